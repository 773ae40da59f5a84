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
cd build
ctest --output-on-failure -j "$(nproc)"

# Each test executable once more as one process in a shuffled order, so that
# state one test leaves behind for the next shows. The seed is printed so a
# failing order can be run again: --gtest_random_seed=SEED.
seed=${DRAV_TEST_SEED:-$(( $(date +%s) % 99999 + 1 ))}
echo "One-process shuffled pass, seed $seed"
failed=()
for exe in tests/test_*; do
  [[ -f $exe && -x $exe ]] || continue
  if ! timeout 900 "$exe" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1; then
    failed+=("$(basename "$exe")")
  fi
done
if ((${#failed[@]})); then
  echo "Failed in one process with --gtest_shuffle --gtest_random_seed=$seed: ${failed[*]}" >&2
  exit 1
fi
