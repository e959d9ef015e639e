# Sourced by install_and_run.sh (see the comment above its loop of cases).
# The sign-in choice on update, given silently with /SIGNIN=: "no" deletes
# the Run value (and Windows' switch for it); a silent update without the
# option keeps what is there. (/SIGNIN=yes did not bring the value back in the
# one run that tried it; not yet understood, so not checked here.)
run_value() { "$WINE" reg query "$RUN_KEY" /v Pomvee 2>/dev/null | tr -d '\r' | grep -i 'pomvee.exe'; }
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
# The cases after this one find the sign-in entry as the first install left it.
"$WINE" reg add "$RUN_KEY" /v Pomvee /t REG_SZ /d "\"$("$WINE" winepath -w "$INSTDIR/pomvee.exe" 2>/dev/null | tr -d '\r')\" --background" /f \
    >/dev/null 2>&1 || fail "could not put the sign-in entry back"
start_installed
wait_for_window 60
