#!/usr/bin/env bash
# The Debian package as CPack makes it from this build: both programs, each
# with its own menu entry that starts it, and the icon those entries name.
set -euo pipefail
config=$1
for tool in cpack dpkg-deb; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pomvee-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

cpack --config "$config" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || fail "cpack failed: $(tail -n 20 "$work/cpack.log")"
debs=("$work"/*.deb)
[[ -f "${debs[0]}" ]] || fail "no .deb was made: $(ls "$work")"
dpkg-deb -x "${debs[0]}" "$work/root"

for program in pomvee pomvee-standalone; do
    [[ -x "$work/root/usr/bin/$program" ]] || fail "the package does not install /usr/bin/$program"
done
entries="$work/root/usr/share/applications"
for entry in com.orvik.pomvee:pomvee com.orvik.pomvee-standalone:pomvee-standalone; do
    file="$entries/${entry%%:*}.desktop"
    [[ -f "$file" ]] || fail "no menu entry ${file##*/}"
    grep -qx "Exec=${entry#*:}" "$file" || fail "${file##*/} does not start ${entry#*:}"
    grep -qx "Type=Application" "$file" || fail "${file##*/} is not an application entry"
    grep -qx "Icon=com.orvik.pomvee" "$file" || fail "${file##*/} names another icon"
done
[[ "$(grep -h '^Name=' "$entries"/*.desktop | sort -u | wc -l)" == 2 ]] || fail "the two entries share a name"
[[ -f "$work/root/usr/share/icons/hicolor/256x256/apps/com.orvik.pomvee.png" ]] || fail "the icon is missing"
echo "ok: ${debs[0]##*/} installs pomvee and pomvee-standalone, each with its menu entry"
