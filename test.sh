#!/usr/bin/env bash
# Sets up what the tests need, builds everything and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
tools/bootstrap
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/data" "$scratch/config" "$scratch/cache" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime"
export QT_QPA_PLATFORM=offscreen
# A print service of their own, which is none: the machine's default queue
# would otherwise be the print dialog's first choice and take the prints.
export CUPS_SERVER="$scratch/runtime/no-print-service"
unset PRINTER LPDEST
# Each test executable runs as one process in a shuffled order and prints
# its seed; DRAV_TEST_SEED=N gives every one that order again.
[ -n "${DRAV_TEST_SEED:-}" ] && export GTEST_RANDOM_SEED=$DRAV_TEST_SEED
cd build
ctest --output-on-failure -j "$(nproc)"
