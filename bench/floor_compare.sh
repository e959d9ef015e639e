#!/usr/bin/env bash
# The idle pomvee against the floor: bench/floor/floor_main.cpp, the least a Qt
# program does to show the same window, tray icon and animated screen area.
# Both run on one private X display (Xvfb, a compositor, a tray host, a session
# bus), by hand, not in CI. For each it prints:
#   exec to the first painted frame (median over START-RUNS first runs, one
#     program at a time, from a fresh data folder);
#   then, both running side by side for the same SECONDS, pomvee with a named
#   pet animating: the CPU share while shown and while hidden (every thread's
#   scheduler time, sampled each second), peak resident memory (VmHWM) and the
#   proportional set size (Pss in /proc/PID/smaps_rollup) at the end of the shown period;
#   and the ratios pomvee / floor. Last, the shared libraries pomvee maps and
#   the floor does not, and the wait of the first sound (pomvee-first-sound).
# Each ratio that has a limit is marked "over" when it exceeds it, and the script
# then exits with 3 (a run that fails exits with 1 and says why): first frame 1.15,
# peak memory 1.10, Pss 1.25, CPU while shown 0.60, and no library of pomvee's
# own at idle. Timings are not for CI: run it by hand, on a quiet machine.
# Usage: bench/floor_compare.sh [BUILD-DIR] [SECONDS] [START-RUNS]
#   POMVEE=path overrides the program measured (default BUILD-DIR/app/pomvee);
#   PROBE and FLOOR override the probe and the floor program; the floor writes
#   one line of text (FLOOR_ARGS=--text, the default: pomvee writes text too, so
#   the fonts are in both); FLOOR_ARGS= leaves the text out. SMAPS_DIR=folder
#   keeps both programs' /proc/PID/smaps from the end of the shown period, for
#   bench/smaps_diff.sh to compare mapping by mapping.
# Under Wine: WINDOWS_BUILD=build-windows (after scripts/package-windows.sh and
#   cmake --build build-windows --target pomvee-floor) measures the staged
#   pomvee.exe against pomvee-floor.exe, both through Wine in a fresh prefix of
#   their own; BUILD-DIR stays the native build the probe and helpers come from.
#   The figures are those of the Wine process (its own DLLs and loader
#   included); the wineserver's share is not counted for either.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
period=${2:-60}
runs=${3:-5}
settle=10  # seconds after the pet is named before the shown period starts
wine=
if [[ -n ${WINDOWS_BUILD:-} ]]; then
    windows_build=$(cd "$WINDOWS_BUILD" && pwd)
    wine=/usr/lib/wine/wine64
    [[ -x $wine ]] || { echo "wine64 is not installed" >&2; exit 2; }
    staged=$windows_build/stage/Pomvee
    # The floor runs beside pomvee.exe, against the same Qt DLLs.
    [[ -f $windows_build/bench/floor/pomvee-floor.exe ]] &&
        cp "$windows_build/bench/floor/pomvee-floor.exe" "$staged/"
    measured=${POMVEE:-$staged/pomvee.exe}
    floor=${FLOOR:-$staged/pomvee-floor.exe}
else
    measured=${POMVEE:-$build/app/pomvee}
    floor=${FLOOR:-$build/bench/floor/pomvee-floor}
fi
probe=${PROBE:-$build/bench/floor/pomvee-first-frame-probe}
# The first-sound check runs in the user's own session, where the sound server is.
user_home=$HOME user_runtime=${XDG_RUNTIME_DIR:-}
source "$here/../tests/e2e/lib.sh"
e2e_take_programs "$measured" "$build/tools/pomvee-sim" \
    "$build/tests/e2e/pomvee-e2e-notifications" "$build/tests/e2e/pomvee-e2e-close"
for program in "$POMVEE" "$floor" "$probe" "$POMVEE_SIM" "$E2E_NOTIFICATIONS" "$E2E_CLOSE"; do
    [[ -f "$program" && ( -n $wine || -x "$program" ) ]] || { echo "not built: $program" >&2; exit 2; }
done
e2e_start_desktop

fresh_data() {
    rm -rf "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" && mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
}
if [[ -n $wine ]]; then
    export WINEPREFIX="$E2E_WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wine_stop() { /usr/lib/wine/wineserver -k 2>/dev/null || true; e2e_cleanup; }
    trap wine_stop EXIT
    "$wine" wineboot --init >"$E2E_WORK/wineboot.out" 2>&1 || fail "wineboot failed"
    /usr/lib/wine/wineserver -w
    SAVE_DIR="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/com.orvik.pomvee"
    SAVE="$SAVE_DIR/save-v2.json"
    fresh_data() { rm -rf "$SAVE_DIR"; }  # the preferences live there too
    # Wine's windows carry no process id of their own; each program has its own title.
    main_window() { big_window Pomvee; }
fi

ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

# cpu_during SECONDS PID...: sleeps SECONDS and sets CPU_US[PID] to the CPU
# each process used meanwhile, in microseconds. Each thread's scheduler time
# (/proc/PID/task/TID/schedstat, in ns; utime and stime only come in ticks of
# 10 ms) is sampled every second, so a thread that ends is counted up to its
# last sample (Qt's pool threads end only after 30 s without work).
declare -A CPU_US
cpu_during() {
    local seconds=$1 tick pid task ns key
    shift
    local -A first=() last=()
    for ((tick = 0; tick <= seconds; tick++)); do
        for pid in "$@"; do
            for task in /proc/"$pid"/task/*; do
                read -r ns _ <"$task/schedstat" 2>/dev/null || continue
                key=$pid/${task##*/}
                [[ -n ${first[$key]:-} ]] || first[$key]=$((tick == 0 ? ns : 0))
                last[$key]=$ns
            done
        done
        ((tick < seconds)) && sleep 1
    done
    for pid in "$@"; do CPU_US[$pid]=0; done
    for key in "${!last[@]}"; do
        pid=${key%/*}
        CPU_US[$pid]=$((CPU_US[$pid] + (last[$key] - first[$key]) / 1000))
    done
}
status_kb() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status"; }
pss_kb() { awk '$1 == "Pss:" {print $2}' "/proc/$1/smaps_rollup"; }
libraries() { awk '$6 ~ /\.so/ {print $6}' "/proc/$1/maps" | xargs -r -n1 basename | sort -u; }

launch() {  # launch floor|pomvee: starts it, its id in LAUNCHED
    local program=$floor args=(${FLOOR_ARGS---text})
    [[ $1 == pomvee ]] && program=$POMVEE args=()
    # Wine's loader becomes the program's own process: the id stays the same.
    (cd "$(dirname "$program")" && exec $wine "$program" "${args[@]}") \
        >"$E2E_WORK/$1.out" 2>"$E2E_WORK/$1.err" &
    LAUNCHED=$!
    e2e_pids+=("$LAUNCHED")
}
title_of() { [[ $1 == floor ]] && echo "Pomvee Floor" || echo "Pomvee"; }

# Both windows open centred on the screen; the device's body (and the floor's)
# below the screen area differs from the empty desktop once painted.
probe_x=$(((E2E_SCREEN_W - 340) / 2 + 170)) probe_y=$(((E2E_SCREEN_H - 450) / 2 + 380))
declare -A first_frame
for which in floor pomvee; do
    times=()
    for ((run = 1; run <= runs; run++)); do
        fresh_data
        start=$(date +%s%N)
        launch "$which"
        times+=("$("$probe" "$probe_x" "$probe_y" "$start" 60)") || fail "$which painted nothing"
        kill "$LAUNCHED" && wait "$LAUNCHED" 2>/dev/null || true
    done
    first_frame[$which]=$(median "${times[@]}")
    echo "exec to first painted frame, $which (ms): ${times[*]}"
done

# Side by side: the floor moved to the left, pomvee centred with a named pet.
fresh_data
launch floor
floor_pid=$LAUNCHED
floor_pid_if_own=$floor_pid
[[ -n $wine ]] && floor_pid_if_own=  # Wine's windows carry no process id
wait_until 20 big_window "Pomvee Floor" "$floor_pid_if_own" >/dev/null ||
    fail "the floor window did not appear"
floor_window=$(big_window "Pomvee Floor" "$floor_pid_if_own")
xdotool windowmove "$floor_window" 40 200
launch pomvee
POMVEE_PID=$LAUNCHED
wait_for_window
wait_until 10 test -s "$SAVE" || fail "no save"
name_pet_with_start Gauge
wait_for_field clockState running
libraries "$POMVEE_PID" >"$E2E_WORK/pomvee.libs.start"
sleep "$settle"

declare -A shown hidden peak pss anon file
cpu_during "$period" "$floor_pid" "$POMVEE_PID"
shown[floor]=${CPU_US[$floor_pid]} shown[pomvee]=${CPU_US[$POMVEE_PID]}
for which in floor pomvee; do
    pid=$floor_pid
    [[ $which == pomvee ]] && pid=$POMVEE_PID
    peak[$which]=$(status_kb "$pid" VmHWM)
    pss[$which]=$(pss_kb "$pid")
    anon[$which]=$(status_kb "$pid" RssAnon)
    file[$which]=$(status_kb "$pid" RssFile)
    libraries "$pid" >"$E2E_WORK/$which.libs"
    [[ -z ${SMAPS_DIR:-} ]] || cp "/proc/$pid/smaps" "$SMAPS_DIR/$which.smaps"
done

"$E2E_CLOSE" "$floor_window"
"$E2E_CLOSE" "$MAIN_WINDOW"
wait_until 5 main_window_hidden || fail "pomvee's window did not hide"
wait_until 5 eval '! window_viewable "$floor_window"' || fail "the floor's window did not hide"
sleep 1
cpu_during "$period" "$floor_pid" "$POMVEE_PID"
hidden[floor]=${CPU_US[$floor_pid]} hidden[pomvee]=${CPU_US[$POMVEE_PID]}

mib() { awk -v kb="$1" 'BEGIN { printf "%.1f MiB", kb / 1024 }'; }
share() { awk -v t="$1" -v s="$period" 'BEGIN { printf "%.3f %%", 100 * t / 1e6 / s }'; }
cpu_ms() { awk -v t="$1" 'BEGIN { printf "%.0f", t / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print (a == 0 ? "1.00" : "-"); else printf "%.2f", a / b }'; }
row() { printf '| %s | %s | %s | %s |\n' "$1" "$2" "$3" "$4"; }

echo
echo "Over ${period} s each, after ${settle} s with the pet named; $runs first runs for the start."
exceeds() { awk -v r="$1" -v l="$2" 'BEGIN { exit !(r == "-" || r > l) }'; }
limit() { exceeds "$1" "$2" && echo "over $2" || echo "within $2"; }
ratio_row() {  # ratio_row NAME FLOOR POMVEE RATIO [LIMIT]
    printf '| %s | %s | %s | %s | %s |\n' "$1" "$2" "$3" "$4" "${5:+$(limit "$4" "$5")}"
}
row "" "floor" "pomvee" "ratio" | sed 's/$/ limit |/'
row "---" "---" "---" "---" | sed 's/$/ --- |/'
peak_ratio=$(ratio "${peak[pomvee]}" "${peak[floor]}")
pss_ratio=$(ratio "${pss[pomvee]}" "${pss[floor]}")
shown_ratio=$(ratio "${shown[pomvee]}" "${shown[floor]}")
frame_ratio=$(ratio "${first_frame[pomvee]}" "${first_frame[floor]}")
ratio_row "peak resident memory (VmHWM)" "$(mib "${peak[floor]}")" "$(mib "${peak[pomvee]}")" "$peak_ratio" 1.10
ratio_row "proportional set size (Pss)" "$(mib "${pss[floor]}")" "$(mib "${pss[pomvee]}")" "$pss_ratio" 1.25
ratio_row "resident anonymous / file" "$(mib "${anon[floor]}") / $(mib "${file[floor]}")" "$(mib "${anon[pomvee]}") / $(mib "${file[pomvee]}")" "$(ratio "${anon[pomvee]}" "${anon[floor]}") / $(ratio "${file[pomvee]}" "${file[floor]}")"
ratio_row "CPU shown ($(cpu_ms "${shown[floor]}") / $(cpu_ms "${shown[pomvee]}") ms)" "$(share "${shown[floor]}")" "$(share "${shown[pomvee]}")" "$shown_ratio" 0.60
ratio_row "CPU hidden ($(cpu_ms "${hidden[floor]}") / $(cpu_ms "${hidden[pomvee]}") ms)" "$(share "${hidden[floor]}")" "$(share "${hidden[pomvee]}")" "$(ratio "${hidden[pomvee]}" "${hidden[floor]}")"
ratio_row "exec to first painted frame (median)" "${first_frame[floor]} ms" "${first_frame[pomvee]} ms" "$frame_ratio" 1.15
echo
own_libraries=$(comm -13 "$E2E_WORK/floor.libs" "$E2E_WORK/pomvee.libs" | xargs)
echo "libraries: floor $(wc -l <"$E2E_WORK/floor.libs"), pomvee $(wc -l <"$E2E_WORK/pomvee.libs"); pomvee's own:" \
    "${own_libraries:-none}"
over=0
[[ -z $own_libraries ]] || over=1
for checked in "$peak_ratio 1.10" "$pss_ratio 1.25" "$shown_ratio 0.60" "$frame_ratio 1.15"; do
    exceeds $checked && over=1
done

# The first sound's set-up, in fresh processes, with the user's sound server if there is one.
first_sound=$build/bench/floor/pomvee-first-sound
if [[ -z $wine && -x "$first_sound" ]]; then
    for ((run = 1; run <= runs; run++)); do
        if [[ -n "$user_runtime" ]]; then
            HOME=$user_home XDG_RUNTIME_DIR=$user_runtime "$first_sound"
        else
            env -u XDG_RUNTIME_DIR HOME="$user_home" "$first_sound" 2>/dev/null
        fi
    done
fi

if ((over)); then
    echo "pomvee is over a limit (marked above)"
    exit 3
fi
echo "pomvee is within every limit"
