# Sourced by install_and_run.sh (see the comment above its loop of cases).
# Both installed programs carry one process manifest, read back from the
# files: per-monitor DPI awareness (v2, with the older fallback), Windows 10
# and 11 as supported systems, long paths, and the user's own rights.
read_manifest="$E2E_WORK/read_manifest.exe"
x86_64-w64-mingw32-gcc-posix -municode -O2 -o "$read_manifest" "$(dirname "$0")/read_manifest.c" ||
    fail "could not build the manifest reader"
for program in pomvee.exe pomvee-standalone.exe; do
    manifest=$("$WINE" "$read_manifest" "$("$WINE" winepath -w "$INSTDIR/$program" 2>/dev/null | tr -d '\r')" 2>/dev/null | tr -d '\r') ||
        fail "$program has no process manifest"
    for entry in 'manifests=1' \
        '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>' \
        '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' \
        '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
        '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>' \
        '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>'; do
        grep -qF -- "$entry" <<<"$manifest" || fail "$program's manifest lacks $entry: $manifest"
    done
done
pass "both installed programs carry one manifest: per-monitor DPI v2, Windows 10 and 11, long paths, the user's rights"
