#!/usr/bin/env bash
# How this machine starts 32-bit x86 programs, for the 32-bit test stage.
#   i386-runner.sh mode      prints "native" or "emulated"
#   i386-runner.sh start     where emulated, lets the kernel hand every 32-bit
#                            program to qemu-i386 (binfmt_misc), so that the
#                            programs the tests start work too; prints what
#                            it registered, for "stop"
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

case "${1:-}" in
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
  for f in "$misc"/*; do
    case "$(basename "$f")" in register | status) continue ;; esac
    if grep -q 'magic 7f454c46010101' "$f" 2>/dev/null && grep -q '^enabled' "$f"; then
      exit 0
    fi
  done
  [ -e "$misc/$entry" ] && echo -1 >"$misc/$entry"
  # ELF, 32-bit, little-endian, executable or position-independent, i386.
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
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
