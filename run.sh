#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/setup.sh
build_dir="${BUILD_DIR:-build}"
cmake --build "$build_dir" --target scrivora
exec "$build_dir/scrivora" "$@"
