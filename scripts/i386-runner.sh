#!/usr/bin/env bash
# How this machine starts 32-bit x86 programs, for the 32-bit test stage.
#   i386-runner.sh mode      prints "native" or "emulated"
#   i386-runner.sh run CMD.. runs CMD; where emulated, the 32-bit programs
#                            that CMD and its children start run through
#                            qemu-i386 too (binfmt_misc), and nothing outside
#                            CMD is handed to qemu-i386 (see "run" below)
#   i386-runner.sh start     lets the kernel hand every 32-bit program of the
#                            machine to qemu-i386; prints what it registered,
#                            for "stop"
#   i386-runner.sh stop NAME removes that registration again
# SCRIVORA_I386_EMULATOR=1 takes the emulated path on any machine.
set -euo pipefail
misc=/proc/sys/fs/binfmt_misc
entry=scrivora-i386

runs_natively() {
  local dir rc=1
  dir="$(mktemp -d)"
  printf 'int main(void){return 0;}\n' >"$dir/t.c"
  if i686-linux-gnu-gcc "$dir/t.c" -o "$dir/t" 2>/dev/null && "$dir/t" 2>/dev/null; then
    rc=0
  fi
  rm -rf "$dir"
  return $rc
}

# ELF, 32-bit, little-endian, executable or position-independent, i386.
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

# An enabled i386 handler of the system's own (qemu-user-binfmt).
system_handler() {
  local f
  for f in "$misc"/*; do
    case "$(basename "$f")" in register | status) continue ;; esac
    if grep -q 'magic 7f454c46010101' "$f" 2>/dev/null && grep -q '^enabled' "$f"; then
      return 0
    fi
  done
  return 1
}

# in_namespace CMD...: runs "$0 private UID GID CMD..." in a new user and
# mount namespace, as root of it. For root, the namespace maps every user to
# itself (written from here, as unshare maps one user only without
# newuidmap), so files of other users and chown to them work as outside.
in_namespace() {
  local uid gid pid status=0
  uid="$(id -u)" gid="$(id -g)"
  if [ "$uid" != 0 ]; then
    unshare --user --map-root-user --mount -- "$0" private "$uid" "$gid" "$@"
    return
  fi
  unshare --user --mount -- "$0" private 0 0 "$@" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null' INT TERM
  while kill -0 "$pid" 2>/dev/null && [ "$(readlink "/proc/$pid/ns/user")" = "$(readlink /proc/self/ns/user)" ]; do
    sleep 0.01
  done
  echo "0 0 4294967295" >"/proc/$pid/uid_map" 2>/dev/null || true
  echo "0 0 4294967295" >"/proc/$pid/gid_map" 2>/dev/null || true
  wait "$pid" || status=$?
  trap - INT TERM
  return "$status"
}

case "${1:-}" in
private)
  # Inside a user and mount namespace of its own: a binfmt_misc instance of
  # that namespace (Linux 6.7 and later) serves only the processes in it.
  if [ "$2" = 0 ] && [ -z "$(cat /proc/self/gid_map)" ]; then
    # Until the map is written this runs as nobody without privileges; the
    # program started again after it is root of the namespace.
    while [ -z "$(cat /proc/self/uid_map)" ] || [ -z "$(cat /proc/self/gid_map)" ]; do sleep 0.01; done
    exec "$0" "$@"
  fi
  shift
  uid="$1" gid="$2"
  shift 2
  mount -t binfmt_misc binfmt_misc "$misc" 2>/dev/null || exit 97
  echo ":$entry:M::$magic:$mask:$(command -v qemu-i386):F" >"$misc/register" 2>/dev/null || exit 97
  if [ "$uid" = 0 ]; then exec "$@"; fi
  # Back to the caller's own user, so that file permissions hold as outside.
  exec unshare --user --map-user="$uid" --map-group="$gid" -- "$@"
  ;;
run)
  shift
  if [ "$("$0" mode)" = native ]; then exec "$@"; fi
  if [ -e "$misc/register" ] && system_handler; then exec "$@"; fi
  # A registration of its own in a namespace leaves every other 32-bit
  # program on the machine to the kernel, natively where it can.
  if in_namespace true 2>/dev/null; then
    in_namespace "$@"
    exit
  fi
  # The kernel cannot: where it runs 32-bit programs itself, they keep
  # running natively; only where it cannot, the machine-wide registration.
  if runs_natively; then
    echo "qemu-i386 runs the tests; the programs they start run natively (no binfmt_misc namespace here)" >&2
    exec "$@"
  fi
  registered="$("$0" start || true)"
  status=0
  "$@" || status=$?
  "$0" stop "$registered"
  exit "$status"
  ;;
mode)
  if [ "${SCRIVORA_I386_EMULATOR:-0}" = "1" ] || ! runs_natively; then
    echo emulated
  else
    echo native
  fi
  ;;
start)
  qemu="$(command -v qemu-i386)"
  if [ ! -d "$misc" ] || [ ! -e "$misc/register" ]; then
    mount -t binfmt_misc binfmt_misc "$misc" 2>/dev/null || true
  fi
  if [ ! -e "$misc/register" ]; then
    echo "no binfmt_misc here: programs that the 32-bit tests start themselves cannot run" >&2
    exit 0
  fi
  # An i386 handler of the system's own (qemu-user-binfmt) serves as well.
  if system_handler; then exit 0; fi
  [ -e "$misc/$entry" ] && echo -1 >"$misc/$entry"
  echo ":$entry:M::$magic:$mask:$qemu:F" >"$misc/register"
  echo "$entry"
  ;;
stop)
  if [ -n "${2:-}" ] && [ -e "$misc/$2" ]; then
    echo -1 >"$misc/$2"
  fi
  ;;
*)
  echo "usage: $0 mode|start|stop NAME" >&2
  exit 2
  ;;
esac
