#!/usr/bin/env bash
# Adds Debian's i386 architecture, installs the missing packages of
# scripts/debian-packages-i386.txt and configures the 32-bit build tree.
# Safe to run again: it does nothing when all is there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
scripts/install-missing.sh scripts/debian-packages-i386.txt

# Where this kernel runs no 32-bit program, CTest starts every 32-bit test
# through qemu-i386.
emulator=""
if [ "$(scripts/i386-runner.sh mode)" = "emulated" ]; then
  emulator="$(command -v qemu-i386)"
fi

build_dir="${I386_BUILD_DIR:-build-i386}"
configured_emulator=""
if [ -f "$build_dir/CMakeCache.txt" ]; then
  configured_emulator="$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$build_dir/CMakeCache.txt")"
fi
if [ ! -f "$build_dir/build.ninja" ] || [ "$configured_emulator" != "$emulator" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/i386-linux-gnu.cmake" \
    -DSCRIVORA_HOST_PROBE="$here/${BUILD_DIR:-build}/tests/probe" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator"
fi
