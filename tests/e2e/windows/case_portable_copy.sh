# Sourced by install_and_run.sh (see the comment above its loop of cases).
# A portable copy (the zip unpacked in a folder of the user's) running while
# the installed program is updated: the update ends only the program of its
# own folder, so the portable pet runs on.
zip_package=${SETUP%-setup.exe}-win64.zip
[[ -f $zip_package ]] || fail "no portable package beside the installer: $zip_package"
portable="$C/users/$user/Portable"
rm -rf "$portable"
mkdir -p "$portable"
# CMake unpacks zip files too, and it is installed for the build already.
(cd "$portable" && cmake -E tar xf "$zip_package") || fail "could not unpack the portable package"
"$WINE" "$INSTDIR/pomvee.exe" --quit >/dev/null 2>&1 || fail "--quit did not end the pet"
wait "$POMVEE_PID" 2>/dev/null || true
(cd "$portable/Pomvee" && exec "$WINE" "$portable/Pomvee/pomvee.exe") >/dev/null 2>&1 &
portable_pid=$!
e2e_pids+=("$portable_pid")
wait_until 60 big_window Pomvee >/dev/null || fail "the portable pet did not show its window"
"$WINE" "$SETUP" /S >"$E2E_WORK/update.out" 2>&1 || fail "the update failed"
sleep 2
kill -0 "$portable_pid" 2>/dev/null || fail "the update ended the portable pet running from another folder"
[[ "$(big_windows)" == 1 ]] || fail "after the update $(big_windows) pet windows show, not the portable one alone"
"$WINE" "$portable/Pomvee/pomvee.exe" --quit >/dev/null 2>&1 || fail "--quit did not end the portable pet"
wait "$portable_pid" 2>/dev/null || true
rm -rf "$portable"
pass "an update of the installed program leaves a portable copy running from another folder alone"
start_installed
wait_for_window 60
