#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# Extra arguments go to ctest (for example: ./test.sh -R Utils).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/setup.sh
build_dir="${BUILD_DIR:-build}"
cmake --build "$build_dir" ${BUILD_JOBS:+-j "$BUILD_JOBS"}
export QT_QPA_PLATFORM=offscreen
cd "$build_dir"
ctest --output-on-failure -j "$(nproc)" "$@"
