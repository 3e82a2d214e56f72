#!/usr/bin/env bash
# Configures, builds and runs every test. The argument names the build: release (default, gcc)
# or sanitize (clang with AddressSanitizer + UndefinedBehaviorSanitizer; it also builds the fuzz
# targets that scripts/fuzz.sh runs).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
