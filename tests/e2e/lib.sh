# Shared by the end-to-end tests: a private desktop for one test (Xvfb, a
# compositor, a tray host, a session bus with a recording notification
# server, private home and data folders), bounded waits, and the user's
# gestures on the program. Sourced, not run.
#
# The caller sets POMVEE, POMVEE_SIM, E2E_NOTIFICATIONS and E2E_CLOSE to the
# built programs (the CTest registration passes them as arguments).

set -euo pipefail

E2E_SKIP=77  # CTest's skip code: the desktop tools are not installed
E2E_SCREEN_W=1280
E2E_SCREEN_H=1024

e2e_pids=()
E2E_WORK=""

fail() {
    echo "FAIL: $*" >&2
    # Once a display is up, every failure keeps what it needs to be understood.
    if [[ -n "${E2E_DISPLAY_UP:-}" && ! -e "$E2E_WORK/keep" ]]; then
        e2e_diagnose >&2
    fi
    if [[ -n "$E2E_WORK" && -s "$E2E_WORK/pomvee.err" ]]; then
        echo "--- pomvee's standard error:" >&2
        tail -n 20 "$E2E_WORK/pomvee.err" >&2
    fi
    exit 1
}

pass() { echo "ok ($SECONDS s): $*"; }

e2e_cleanup() {
    local pid
    for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
        pid=${e2e_pids[i]}
        kill "$pid" 2>/dev/null || true
        kill -CONT "$pid" 2>/dev/null || true  # a test may have stopped it
    done
    for pid in "${e2e_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    # A failure's diagnosis (e2e_diagnose) keeps the folder too.
    if [[ -n "$E2E_WORK" && "${E2E_KEEP:-0}" != 1 && ! -e "$E2E_WORK/keep" ]]; then rm -rf "$E2E_WORK"; fi
}

e2e_require_tools() {
    local tool missing=()
    for tool in Xvfb xdotool trayer xcompmgr import xprop xwininfo dbus-daemon "$@"; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    if ((${#missing[@]})); then
        echo "skipped: not installed: ${missing[*]} (scripts/install-deps.sh installs them)"
        exit "$E2E_SKIP"
    fi
}

# wait_until SECONDS COMMAND...: polls COMMAND every 50 ms until it succeeds;
# fails when it has not within SECONDS.
wait_until() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

# Private folders, display, compositor, bus and notification recorder.
e2e_start_desktop() {
    local with_tray=${1:-tray}
    e2e_require_tools
    E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/pomvee-e2e.XXXXXX")
    trap e2e_cleanup EXIT
    export HOME="$E2E_WORK/home"
    export XDG_DATA_HOME="$E2E_WORK/data"
    export XDG_CONFIG_HOME="$E2E_WORK/config"
    export XDG_CACHE_HOME="$E2E_WORK/cache"
    export XDG_RUNTIME_DIR="$E2E_WORK/run"
    mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY SESSION_MANAGER
    SAVE_DIR="$XDG_DATA_HOME/com.orvik.pomvee"
    SAVE="$SAVE_DIR/save-v2.json"

    # -displayfd picks a free display number, so tests can run side by side.
    local fifo="$E2E_WORK/display"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${E2E_SCREEN_W}x${E2E_SCREEN_H}x24" \
        3>"$fifo" 2>"$E2E_WORK/xvfb.err" &
    e2e_pids+=($!)
    local display
    read -r -t 60 display <"$fifo" || fail "Xvfb did not start: $(cat "$E2E_WORK/xvfb.err")"
    export DISPLAY=":$display"
    E2E_DISPLAY_UP=1

    xcompmgr 2>"$E2E_WORK/xcompmgr.err" &
    e2e_pids+=($!)

    e2e_start_bus
    if [[ "$with_tray" == tray ]]; then e2e_start_tray; fi
}

# A session bus of our own, without service activation, so that no real
# desktop service can answer in place of the recorder.
e2e_start_bus() {
    cat >"$E2E_WORK/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$XDG_RUNTIME_DIR</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    dbus-daemon --nofork --config-file="$E2E_WORK/bus.conf" --print-address=1 \
        >"$E2E_WORK/bus.address" 2>"$E2E_WORK/bus.err" &
    e2e_pids+=($!)
    wait_until 30 test -s "$E2E_WORK/bus.address" || fail "dbus-daemon did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$E2E_WORK/bus.address")
    export DBUS_SESSION_BUS_ADDRESS

    NOTIFY_LOG="$E2E_WORK/notifications.log"
    : >"$NOTIFY_LOG"
    "$E2E_NOTIFICATIONS" "$NOTIFY_LOG" >"$E2E_WORK/recorder.out" 2>"$E2E_WORK/recorder.err" &
    e2e_pids+=($!)
    wait_until 30 grep -qs ready "$E2E_WORK/recorder.out" ||
        fail "the notification recorder did not start: $(cat "$E2E_WORK/recorder.err")"
}

# trayer docks the icons in a strip along the top left of the screen; with
# `dock` it is a dock, which a window manager leaves undecorated. Under heavy
# load trayer has been seen never to map its window: one fresh start is tried
# before the test fails.
e2e_start_tray() {
    local dock=false attempt
    [[ ${1:-} == dock ]] && dock=true
    for attempt in 1 2; do
        trayer --edge top --align left --widthtype pixel --width 64 --heighttype pixel --height 32 \
            --SetDockType "$dock" --SetPartialStrut false --expand false --transparent false \
            >"$E2E_WORK/trayer.out" 2>&1 &
        e2e_pids+=($!)
        wait_until 30 tray_window >/dev/null && return 0
        kill "$!" 2>/dev/null || true
        echo "trayer did not map its window (attempt $attempt)" >&2
    done
    fail "trayer did not map its window"
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# A real window manager (openbox), then the tray host as its dock.
e2e_start_window_manager() {
    openbox --sm-disable >"$E2E_WORK/openbox.out" 2>&1 &
    e2e_pids+=($!)
    wait_until 30 wm_running || fail "openbox did not start: $(cat "$E2E_WORK/openbox.out")"
    e2e_start_tray dock
}

tray_window() { xdotool search --onlyvisible --class '^trayer$' 2>/dev/null | head -n 1 | grep .; }

# Starts the program; its id is in POMVEE_PID.
start_pomvee() {
    "$POMVEE" >"$E2E_WORK/pomvee.out" 2>"$E2E_WORK/pomvee.err" &
    POMVEE_PID=$!
    e2e_pids+=("$POMVEE_PID")
}

pomvee_running() { kill -0 "$POMVEE_PID" 2>/dev/null; }

# A large mapped window of the title, of the process if one is given:
# big_window TITLE [PID]. The tray icon and the tray menu are windows of the
# same name, but small; Wine's windows carry no process id.
big_window() {
    local w by_pid=()
    [[ -n ${2:-} ]] && by_pid=(--pid "$2")
    for w in $(xdotool search --all --onlyvisible "${by_pid[@]}" --name "^$1\$" 2>/dev/null); do
        window_geometry "$w"
        ((WIDTH >= 200 && HEIGHT >= 200)) && { echo "$w"; return 0; }
    done
    return 1
}

# The program's main window, when it is mapped.
main_window() { big_window Pomvee "$POMVEE_PID"; }

window_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
main_window_hidden() { ! window_viewable "$MAIN_WINDOW"; }
main_window_shown() { window_viewable "$MAIN_WINDOW"; }

wait_for_window() {
    # Asked until it answers: a window that is mapped again just as it is
    # found (a change of its flags can do that) answers a moment later.
    MAIN_WINDOW=$(wait_until "${1:-60}" main_window) || fail "the window did not appear"
}

# The usual start: the program, its window, and the first save it writes.
start_pomvee_until_saved() {
    start_pomvee
    wait_for_window
    wait_until 10 test -s "$SAVE" || fail "no save was written after start"
}

# Sets X, Y, WIDTH and HEIGHT of a window.
window_geometry() {
    local key value
    while IFS== read -r key value; do
        case $key in X | Y | WIDTH | HEIGHT) printf -v "$key" %s "$value" ;; esac
    done < <(xdotool getwindowgeometry --shell "$1")
}

# The save file's text once it exists.
save_text() { cat "$SAVE" 2>/dev/null; }

# The first value of a key in a JSON text: field KEY [TEXT]
field() {
    local text=${2-$(save_text)}
    grep -o "\"$1\":\(\"[^\"]*\"\|[^,}]*\)" <<<"$text" | head -n 1 | cut -d: -f2- | tr -d '"' || true
}

# Waits until the save's KEY holds VALUE.
wait_for_field() {
    local key=$1 value=$2 limit=${3:-30}
    wait_until "$limit" eval '[[ "$(field "$key")" == "$value" ]]' ||
        fail "save field $key is '$(field "$key")', expected '$value'"
}

# The document the program wrote is one the save rules accept as it stands:
# a repair changes nothing but the moment of saving.
# The save is read once, and the moment taken after it: the program may save
# again at any time (its 30-second tick, a refresh), and a second read or an
# earlier moment would compare two different saves.
check_reads_back() {
    local saved now repaired
    saved=$(save_text)
    now=$(now_ms)
    repaired=$("$POMVEE_SIM" repair --now "$now" <<<"$saved") || fail "pomvee-sim could not read the save"
    [[ "$(sed 's/"savedAt":[0-9]*//' <<<"$repaired")" == "$(sed 's/"savedAt":[0-9]*//' <<<"$saved")" ]] ||
        fail "the save does not read back unchanged: $saved"
}

# Key presses go to the window with the keyboard focus; the window takes it
# when shown, and the test gives it again to be independent of the pointer.
press() {
    xdotool windowfocus --sync "$MAIN_WINDOW" 2>/dev/null || true
    xdotool key --clearmodifiers --delay 60 "$@"
}

# Clicks with BUTTON in the middle of the program's tray icon, once the icon
# is embedded in the tray host and no menu of the program is open. Under load
# either may lag behind: a click on a host without the icon is lost, and one
# while a menu is still open only closes that menu.
click_tray_icon() {
    local icon
    wait_until 30 eval '! tray_menu >/dev/null' || fail "a menu of the program is still open"
    wait_until 30 tray_icon >/dev/null || fail "the tray icon is not docked"
    icon=$(tray_icon)
    window_geometry "$icon"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click "$1"
}

# The program's tray icon once the tray host has embedded it: a small
# viewable window of the program inside the host's strip.
tray_icon() {
    local tray inside w
    tray=$(tray_window) || return 1
    inside=$(xwininfo -tree -id "$tray" 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
    for w in $(xdotool search --onlyvisible --pid "$POMVEE_PID" 2>/dev/null); do
        grep -qx "$(printf '0x%x' "$w")" <<<"$inside" || continue
        window_geometry "$w"
        ((WIDTH >= 8 && HEIGHT >= 8)) && { echo "$w"; return 0; }
    done
    return 1
}

# The tray menu: a visible pop-up (a window the window manager leaves alone)
# of the program, larger than its tray icon and tooltip.
tray_menu() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$POMVEE_PID" 2>/dev/null); do
        [[ "$w" == "${MAIN_WINDOW:-}" ]] && continue
        xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
        window_geometry "$w"
        ((HEIGHT > 40 && WIDTH > 40)) && { echo "$w"; return 0; }
    done
    return 1
}

# What a failure needs to be understood later: the program's windows, the
# pointer and the focus, and a picture of the screen in the kept work folder.
e2e_diagnose() {
    local w
    touch "$E2E_WORK/keep"
    screenshot "$E2E_WORK/failure.png" 2>/dev/null || true
    echo "  the program's visible windows:"
    for w in $(xdotool search --onlyvisible --pid "${POMVEE_PID:-0}" 2>/dev/null); do
        echo "    $(xwininfo -id "$w" 2>/dev/null | grep -E 'Window id|Absolute|Width|Height|Override' | tr -s ' ' | tr '\n' ' ')"
    done
    echo "  pointer: $(xdotool getmouselocation 2>/dev/null); focus: $(xdotool getwindowfocus 2>/dev/null)"
    echo "  screen and logs kept in $E2E_WORK"
}

# Chooses item INDEX (0 Show, 1 Hide, 2 Reset Pet, 3 Quit) of the tray menu.
choose_tray_item() {
    local index=$1 menu
    click_tray_icon 3
    wait_until 30 tray_menu >/dev/null || fail "the tray menu did not open"
    menu=$(tray_menu)
    window_geometry "$menu"
    # Four items of equal height fill the menu between its thin margins.
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * (2 * index + 1) / 8)) click 1
}

# The program's paths, in the order the CTest registration passes them.
e2e_take_programs() {
    POMVEE=$1 POMVEE_SIM=$2 E2E_NOTIFICATIONS=$3 E2E_CLOSE=$4
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Writes $SAVE: a baby named Mochi in its first hour whose last hunger heart
# but one runs out DROP-IN-MS from now, so that its hunger call opens at the
# first tick after that: write_hunger_due_save DROP-IN-MS
write_hunger_due_save() {
    local now early_interval_ms=$((15 * 60000))
    now=$(now_ms)
    mkdir -p "$SAVE_DIR"
    "$POMVEE_SIM" new --now $((now - 600000)) --name Mochi |
        "$POMVEE_SIM" set-clock --now $((now - 600000)) |
        "$POMVEE_SIM" advance --now "$now" |
        sed -e 's/"hungerHearts":[0-9]*/"hungerHearts":2/' \
            -e "s/\"hungerHeartLastChangedAt\":[0-9]*/\"hungerHeartLastChangedAt\":$((now + $1 - early_interval_ms))/" \
            -e 's/"happyHearts":[0-9]*/"happyHearts":4/' \
            -e "s/\"happyHeartLastChangedAt\":[0-9]*/\"happyHeartLastChangedAt\":$now/" >"$SAVE"
    [[ "$(field stage) $(field hungerHearts) $(field kind)" == "baby 2 none" ]] ||
        fail "the prepared save is not as intended: $(save_text)"
}

# Clicks at a point of the window given in window coordinates.
click_in_window() {
    window_geometry "$MAIN_WINDOW"
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1
}

# The name entry's Start button, in window coordinates.
START_BUTTON_X=170
START_BUTTON_Y=224

# Types NAME over the entered name and presses Start with the pointer.
name_pet_with_start() {
    press ctrl+a
    xdotool type --delay 40 "$1"
    click_in_window "$START_BUTTON_X" "$START_BUTTON_Y"
}

# The colour of one pixel of a picture, as ImageMagick names it.
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

screenshot() { import -window root "$1"; }

# The program's icon is docked and mapped in the tray host's strip.
tray_icon_docked() { tray_icon >/dev/null; }
