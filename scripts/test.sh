#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
# Installs what Mirtal needs, builds it with its tests and runs them.
#   scripts/test.sh                 the normal build in build/
#   scripts/test.sh --sanitize      the same under AddressSanitizer and UBSan in build-asan/
#   scripts/test.sh --tsan          the audio layer's and the store's tests under ThreadSanitizer
#                                   in build-tsan/ (its default target builds only those two test
#                                   programs, CMakeLists.txt)
#   ... --build-only                builds (any of the three) without running the tests
#   ... --configure-only            configures it only (the checks that read with the build's flags)
#   ... --hold-alone                runs all tests but the scenarios judged by the clock (label
#                                   "alone"), which want a quiet machine
#   ... --alone-only                runs only those
#   ... --checks-tested             leaves out the checks' own test (label "checks"), run already
# MIRTAL_WERROR=ON in the environment makes any compiler warning fail the build (CI).
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=0
configure_only=0
args=()
select=()
left_out=()
for a in "$@"; do
  case "$a" in
    --build-only) build_only=1 ;;
    --configure-only) configure_only=1 ;;
    --hold-alone) left_out+=(alone) ;;
    --alone-only) select=(-L alone) ;;
    --checks-tested) left_out+=(checks) ;;
    *) args+=("$a") ;;
  esac
done
if [ ${#left_out[@]} -gt 0 ]; then
  select+=(-LE "^($(IFS='|'; echo "${left_out[*]}"))\$")
fi
set -- "${args[@]}"

build=build
# The benchmarks are built (not run) with the normal build, so they keep compiling.
extra=(-DMIRTAL_BENCH=ON)
tests=()
tests_per_core=1
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  extra=(-DMIRTAL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DMIRTAL_BENCH=OFF)
  # The browser engine's own code frees with mismatched operators; its leaks at exit are in lsan.supp.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:new_delete_type_mismatch=0"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
elif [ "${1:-}" = "--tsan" ]; then
  build=build-tsan
  # Line tables only: a report names each frame's file and line; the full debug information
  # took a third of the build.
  extra=(-DMIRTAL_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
    -DMIRTAL_BENCH=OFF)
  # The choreography search's row limit races its 5 s limit at the sanitizer's pace.
  tests=(-R '^(platform_audio|store):' -E '^store:ChoreoSearch$')
  # Under this sanitizer the store's other hands and the audio tests mostly wait on other
  # processes and the clock (two at a time kept 2 cores 71 % busy): twice the cores at once.
  tests_per_core=2
  # FluidSynth loads sound fonts with OpenMP, whose library is not instrumented.
  export TSAN_OPTIONS="ignore_noninstrumented_modules=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
fi
extra+=(-DMIRTAL_WERROR="${MIRTAL_WERROR:-OFF}")

# The browser engine will not run as root with its sandbox on (CI containers).
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

./scripts/setup.sh
jobs=$(nproc)
# A scenario mostly waits on the program (two at once kept 2 cores a quarter busy): below
# four cores each asks for one of ctest's slots, so that two run at once even there.
e2e_slots=2
if [ "$jobs" -lt 4 ]; then e2e_slots=1; fi
cmake -S . -B "$build" -G Ninja "${extra[@]}" -DMIRTAL_E2E_SLOTS=$e2e_slots >/dev/null
if [ "$configure_only" -eq 1 ]; then exit 0; fi
cmake --build "$build" -j "$jobs"
if [ "$build_only" -eq 1 ]; then exit 0; fi
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=ignore -j $((jobs * tests_per_core)) --timeout 600 "${tests[@]}" \
  "${select[@]}"
