#!/usr/bin/env bash
# A second start's hand-over under Wine: from its start to the running
# program's hidden window shown again, ten times, and the median.
#   bench/handover_time_wine.sh [BUILD] [cold]   (after scripts/package-windows.sh)
# cold: the sign-in case, a first pet still starting: A starts as the sign-in
# entry starts it and B (the Start-menu shortcut) right after; from A's start
# until one of them has ended and the pet's window shows (whichever takes the
# place first keeps it), five times, beside A starting alone.
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tests/e2e/lib.sh"
build=${1:-build}
WINE=/usr/lib/wine/wine64
SETUP=$(ls "$here"/build-windows/packages/Pomvee-*-setup.exe | head -1)
E2E_CLOSE="$here/$build/tests/e2e/pomvee-e2e-close"
E2E_WORK=$(mktemp -d /tmp/wine-handover.XXXXXX)
export WINEPREFIX="$E2E_WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap '/usr/lib/wine/wineserver -k; e2e_cleanup' EXIT
fifo="$E2E_WORK/display"; mkfifo "$fifo"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$fifo" 2>/dev/null & e2e_pids+=($!)
read -r display <"$fifo"; export DISPLAY=":$display"
xcompmgr 2>/dev/null & e2e_pids+=($!)
e2e_start_tray
"$WINE" wineboot --init >/dev/null 2>&1; /usr/lib/wine/wineserver -w
"$WINE" "$SETUP" /S >/dev/null 2>&1
INSTDIR="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/Pomvee"
(cd "$INSTDIR" && exec "$WINE" "$INSTDIR/pomvee.exe") >/dev/null 2>&1 & e2e_pids+=($!)
main_window() { big_window Pomvee; }
wait_until 60 main_window >/dev/null || fail "no window"
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
if [[ ${2:-} == cold ]]; then
  shown() { local w; w=$(main_window) && window_viewable "$w"; }
  quit_pet() { "$WINE" "$INSTDIR/pomvee.exe" --quit >/dev/null 2>&1; wait_until 20 eval '! main_window >/dev/null' || fail "did not end"; }
  pair=() alone=() holder=()
  for i in $(seq 5); do
    quit_pet; sleep 1
    t0=$(date +%s%N)
    (cd "$INSTDIR" && exec "$WINE" "$INSTDIR/pomvee.exe" --background) >/dev/null 2>&1 & first=$!
    "$WINE" "$INSTDIR/pomvee.exe" >/dev/null 2>&1 & second=$!
    # Either may take the place (the two race for it): the pair is done when
    # the window shows and the other has handed over and ended.
    ended() { ! kill -0 "$first" 2>/dev/null || ! kill -0 "$second" 2>/dev/null; }
    wait_until 60 eval 'shown && ended' || fail "no window, or neither start ended"
    t1=$(date +%s%N)
    pair+=($(( (t1 - t0) / 1000000 )))
    kill -0 "$first" 2>/dev/null && holder+=(sign-in) || holder+=(shortcut)
    quit_pet; sleep 1
    t0=$(date +%s%N)
    (cd "$INSTDIR" && exec "$WINE" "$INSTDIR/pomvee.exe" --background) >/dev/null 2>&1 & first=$!
    wait_until 60 shown || fail "no window"
    t1=$(date +%s%N)
    alone+=($(( (t1 - t0) / 1000000 )))
  done
  echo "first start with a second right after: ${pair[*]} ms; median $(printf '%s\n' "${pair[@]}" | median) ms"
  echo "the place was taken by:                ${holder[*]}"
  echo "first start alone:                     ${alone[*]} ms; median $(printf '%s\n' "${alone[@]}" | median) ms"
  exit 0
fi
W=$(main_window)
times=()
for i in $(seq 10); do
  "$E2E_CLOSE" "$W"; wait_until 10 eval '! window_viewable "$W"' || fail "not hidden"
  sleep 0.5
  t0=$(date +%s%N)
  "$WINE" "$INSTDIR/pomvee.exe" >/dev/null 2>&1 & second=$!
  wait_until 10 window_viewable "$W" || fail "not shown"
  t1=$(date +%s%N)
  wait "$second"
  times+=($(( (t1 - t0) / 1000000 )))
done
printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' '; echo
echo "median: $(printf '%s\n' "${times[@]}" | sort -n | sed -n '5p;6p' | awk '{s+=$1} END {print s/2}') ms"
