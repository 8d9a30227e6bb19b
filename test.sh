#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite,
# then the same in the 32-bit x86 build (I386=0 skips it), then the
# AddressSanitizer build of the editor control and the document tabs.
# Extra arguments go to ctest of the main tree only (for example:
# ./test.sh -R Utils); the 32-bit and AddressSanitizer builds then run only in CI
# (CI=true) or with ASAN=1.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
root="$(pwd)"
scripts/setup.sh

# Each tree is built with the compiler cache's counters zeroed first, and the
# hits are printed after it, so that a cache that stopped hitting shows.
build_tree() {
  if command -v ccache >/dev/null; then ccache -z >/dev/null; fi
  cmake --build "$1" ${BUILD_JOBS:+-j "$BUILD_JOBS"}
  if command -v ccache >/dev/null; then
    echo "Compiler cache of $1:" >&2
    ccache -s | sed -n -e '/Hits:/p' -e '/Misses:/p' -e '/Cache size/p' >&2
  fi
}

build_dir="${BUILD_DIR:-build}"
build_tree "$build_dir"
export QT_QPA_PLATFORM=offscreen
cd "$build_dir"
ctest --output-on-failure -j "$(nproc)" "$@"

if [ $# -gt 0 ] && [ "${CI:-}" != "true" ] && [ "${ASAN:-}" != "1" ]; then
  exit 0
fi

# The same program built for 32-bit x86 (I386=0 skips it).
cd "$root"
if [ "${I386:-1}" != "0" ]; then
  scripts/setup-i386.sh
  i386_dir="${I386_BUILD_DIR:-build-i386}"
  build_tree "$i386_dir"
  if [ "$(scripts/i386-runner.sh mode)" = "emulated" ]; then
    echo "The 32-bit tests run through qemu-i386: this kernel starts no 32-bit program${SCRIVORA_I386_EMULATOR:+ (SCRIVORA_I386_EMULATOR=1)}." >&2
  fi
  (cd "$i386_dir" && "$root/scripts/i386-runner.sh" run ctest --output-on-failure -j "$(nproc)")
fi

# The editor control and the document tabs under AddressSanitizer, in a small
# build of its own (the libraries up to the application units and two check
# executables).
asan_dir="${ASAN_BUILD_DIR:-build-asan}"
if [ ! -f "$asan_dir/build.ninja" ]; then
  cmake -S . -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCRIVORA_ASAN_CHECK=ON
fi
build_tree "$asan_dir"
cd "$asan_dir"
ctest --output-on-failure
