#!/usr/bin/env bash
# Tries the README's two commands as a newcomer meets them: bootstraps a
# minimal Debian 12 (debootstrap --variant=minbase) into a temporary folder,
# clones this checkout into it, and runs `.ci/run` there as root, in a chroot
# with /proc, /sys and /dev as a real machine has them and no locale set. Then
# starts `scripts/run.sh` there and waits for the program's window. Prints
# each step's result and time, and removes everything it made.
#
#   bash scripts/check-fresh-machine.sh [--with-qt-cache] [--with-apt-cache] [--keep]
#                                       [--command CMD]
#
#   --with-qt-cache  bring this machine's finished Qt-for-Windows builds along
#                    (read-only), as a developer's CI has them: minutes instead
#                    of the hour that building Qt for Windows takes
#   --with-apt-cache take the packages this machine has already downloaded
#                    (/var/cache/apt/archives) instead of fetching them again;
#                    what is missing is still fetched, and nothing installed
#                    comes from this machine but the .deb files themselves
#   --keep           leave the system in place for a look (its folder is printed)
#   --command CMD    run CMD in the checkout instead of `bash .ci/run`
#
# Run it after any change to scripts/install-deps.sh or to what the build and
# the tests need. As root, on Debian (debootstrap is installed if missing).
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD

with_qt_cache=0
with_apt_cache=0
keep=0
command="bash .ci/run"
while (($#)); do
  case $1 in
    --with-qt-cache) with_qt_cache=1 ;;
    --with-apt-cache) with_apt_cache=1 ;;
    --keep) keep=1 ;;
    --command)
      command=$2
      shift
      ;;
    *)
      echo "unknown option: $1" >&2
      exit 2
      ;;
  esac
  shift
done
((EUID == 0)) || {
  echo "run this as root (debootstrap, chroot and mounts need it)" >&2
  exit 2
}

started=$SECONDS
elapsed() { printf '%dm%02ds' $(((SECONDS - $1) / 60)) $(((SECONDS - $1) % 60)); }
say() { echo "== $* [$(elapsed "$started")]"; }

# The Debian archive this machine already uses, from either source format.
mirror() {
  local files=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
  local uri
  uri=$(cat "${files[@]}" 2>/dev/null | awk '
    /^deb[ \t]/ && $0 ~ /bookworm/ && $0 ~ /main/ { for (i = 2; i <= NF; i++) if ($i ~ /^https?:/) { print $i; exit } }
    /^Types:.*deb([ \t]|$)/ { deb = 1 } /^Types:/ && !/deb([ \t]|$)/ { deb = 0 }
    /^URIs:/ && deb { u = $2 } /^Suites:.*bookworm([ \t]|$)/ && deb && u != "" { print u; exit }
  ')
  echo "${uri:-http://deb.debian.org/debian}"
}

if ! command -v debootstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/pomvee-fresh.XXXXXX")
# mktemp makes a folder only its owner may enter; a machine's / is open to all.
chmod 755 "$root"
mounts=()
cleanup() {
  local status=$?
  # End what the check started inside the system (a virtual display, Wine),
  # found by the root folder each process sees.
  local proc pid
  for proc in /proc/[0-9]*; do
    pid=${proc#/proc/}
    [[ "$(readlink "$proc/root" 2>/dev/null)" == "$root" ]] && kill -9 "$pid" 2>/dev/null
  done
  sleep 1
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount -l "${mounts[i]}" 2>/dev/null || true
  done
  # debootstrap mounts /proc and /sys of its own while it installs; a check
  # ended in the middle leaves them behind.
  local mounted
  while read -r mounted; do
    umount -l "$mounted" 2>/dev/null || true
  done < <(awk -v r="$root/" 'index($2, r) == 1 { print $2 }' /proc/mounts | sort -r)
  if grep -q " $root/" /proc/mounts; then
    echo "something is still mounted under $root; left in place" >&2
  elif ((keep)); then
    echo "the system is kept in $root (remove it with: rm -rf $root, after: umount -R $root/*)"
  else
    rm -rf --one-file-system "$root"
  fi
  exit "$status"
}
trap cleanup EXIT

archive=$(mirror)
say "bootstrapping a minimal Debian 12 from $archive into $root"
step=$SECONDS
debootstrap_options=()
apt_archives=/var/cache/apt/archives
((with_apt_cache)) && debootstrap_options+=(--cache-dir="$apt_archives")
debootstrap --variant=minbase "${debootstrap_options[@]}" bookworm "$root" "$archive" >"$root.debootstrap.log" 2>&1 || {
  tail -20 "$root.debootstrap.log"
  rm -f "$root.debootstrap.log"
  exit 1
}
rm -f "$root.debootstrap.log"
say "bootstrapped in $(elapsed "$step")"

cp /etc/resolv.conf "$root/etc/resolv.conf"
mount_into() {  # mount_into TARGET MOUNT-ARGS...
  mkdir -p "$root$1"
  mount "${@:2}" "$root$1"
  mounts+=("$root$1")
}
mount_into /proc -t proc proc
mount_into /sys -t sysfs sysfs
mount_into /dev --rbind /dev
mount --make-rslave "$root/dev"
((with_apt_cache)) && mount_into "$apt_archives" --bind "$apt_archives"

if ((with_qt_cache)); then
  cache=${POMVEE_QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pomvee}
  found=0
  for prefix in "$cache"/qt-*; do
    [[ -f "$prefix/.pomvee-complete" ]] || continue
    # At the same path as here: the prefix's CMake files name it.
    mount_into "$prefix" --bind "$prefix"
    mount -o remount,bind,ro "$root$prefix"
    say "Qt for Windows brought along (read-only): $prefix"
    found=1
  done
  ((found)) || {
    echo "no finished Qt-for-Windows build in $cache" >&2
    exit 1
  }
fi

say "cloning the checkout ($(git rev-parse --short HEAD)) into /root/pomvee"
git clone -q --no-hardlinks "$checkout" "$root/root/pomvee"
git -C "$root/root/pomvee" checkout -q "$(git rev-parse HEAD)"

# As a newcomer's root shell: no locale, no display, no session bus.
in_system() {
  chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
    TERM="${TERM:-dumb}" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "cd /root/pomvee && $1"
}

say "running: $command"
step=$SECONDS
status=0
in_system "$command" || status=$?
if ((status != 0)); then
  say "FAILED: '$command' exited $status after $(elapsed "$step")"
  exit 1
fi
say "passed: '$command' in $(elapsed "$step")"

# The README's run command: it builds what is missing and shows the window on
# a virtual display of its own.
say "running: bash scripts/run.sh"
step=$SECONDS
log=$root/root/run.log
in_system "exec bash scripts/run.sh" >"$log" 2>&1 &
run_pid=$!
window_shown() {
  local display
  display=$(sed -n 's/.*DISPLAY=\(:[0-9]*\) .*/\1/p' "$log" | head -1)
  [[ -n "$display" ]] &&
    in_system "DISPLAY=$display xdotool search --onlyvisible --name ^Pomvee\$" >/dev/null 2>&1
}
deadline=$((SECONDS + 1800))
until window_shown; do
  if ! kill -0 "$run_pid" 2>/dev/null || ((SECONDS > deadline)); then
    tail -20 "$log"
    say "FAILED: scripts/run.sh showed no window"
    exit 1
  fi
  sleep 1
done
say "passed: scripts/run.sh showed the window after $(elapsed "$step")"
say "the fresh machine passed in $(elapsed "$started")"
