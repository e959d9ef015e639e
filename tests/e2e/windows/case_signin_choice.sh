# Sourced by install_and_run.sh (see the comment above its loop of cases).
# The sign-in choice on update, given silently with /SIGNIN=: "no" deletes
# the Run value (and Windows' switch for it); a silent update without the
# option keeps what is there; "yes" brings it back.
# -a: the profile folder's name has letters beyond ASCII, which reg prints in
# the console's code page, not always as UTF-8.
run_value() { "$WINE" reg query "$RUN_KEY" /v Pomvee 2>/dev/null | tr -d '\r' | grep -a -i 'pomvee.exe'; }
approved_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run'
"$WINE" "$INSTDIR/pomvee.exe" --quit >/dev/null 2>&1 || fail "--quit did not end the pet"
wait "$POMVEE_PID" 2>/dev/null || true
run_value >/dev/null || fail "no Run value before the update"
"$WINE" reg add "$approved_key" /v Pomvee /t REG_BINARY /d 020000000000000000000000 /f >/dev/null 2>&1
"$WINE" "$SETUP" /S /SIGNIN=no >"$E2E_WORK/update.out" 2>&1 || fail "the update without sign-in failed"
! run_value >/dev/null || fail "an update with the sign-in choice unticked kept the Run value: $(run_value)"
! "$WINE" reg query "$approved_key" /v Pomvee >/dev/null 2>&1 ||
    fail "an update with the sign-in choice unticked kept Windows' switch for it"
"$WINE" "$SETUP" /S >"$E2E_WORK/update.out" 2>&1 || fail "the silent update failed"
! run_value >/dev/null || fail "a silent update brought back the sign-in entry the user had removed"
pass "an update with the sign-in choice unticked removes the Run value; a silent one keeps the choice"
# Ticked again: the entry is back, as the first install wrote it, for the cases after this one.
"$WINE" "$SETUP" /S /SIGNIN=yes >"$E2E_WORK/update.out" 2>&1 || fail "the update with sign-in failed"
run_value | grep -aqi -- '--background' || fail "an update with the sign-in choice ticked wrote no Run value: $(run_value)"
pass "an update with the sign-in choice ticked writes the Run value again"
start_installed
wait_for_window 60
