#!/usr/bin/env bash
# A longer run of the file-format fuzz tests than CI's fixed count: the workspace reader and the
# recovery index parser on QUILL_FUZZ_CASES random and mutated inputs each (default 1,000,000),
# best under the sanitizers (make test QUILL_SANITIZE=1 builds build-asan).
# Usage: scripts/fuzz.sh [BUILD_DIR]
set -eu
build=${1:-build-asan}
[ -d "$build/tests" ] || build=build
export QUILL_FUZZ_CASES=${QUILL_FUZZ_CASES:-1000000} QT_QPA_PLATFORM=offscreen
"$build/tests/core_tst_workspace_file" RandomAndMutatedFiles
"$build/tests/core_tst_recovery_files" HostileInputIsReadOrReported
