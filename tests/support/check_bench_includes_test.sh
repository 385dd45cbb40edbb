#!/usr/bin/env bash
# The bench include check against a copy of the tree: the tree as it is
# passes, includes of src/ and of the shared examples pass in every form, and
# each planted include of the tests (or of another folder) fails with a
# message that names it.
set -u
check=${1:?usage: check_bench_includes_test.sh CHECK_SCRIPT ROOT_DIR}
root=${2:?usage: check_bench_includes_test.sh CHECK_SCRIPT ROOT_DIR}
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
copy=$tmp/tree
failures=0

# What an include from bench/ may reach, and what it must not: the tests'
# helpers and the fuzz targets' header.
fresh() {
  rm -rf "$copy" && mkdir -p "$copy/tests" "$copy/fuzz" &&
    cp -R "$root/src" "$root/bench" "$root/examples" "$copy/" &&
    cp -R "$root/tests/support" "$copy/tests/" && cp "$root/fuzz/"*.h "$copy/fuzz/"
}

source "$(dirname "${BASH_SOURCE[0]}")/check_cases.sh"

fresh
run "the tree as it is" 0 ""

# Each line: the file of the copy that gets the line, the planted line (\n a
# line break), then what the message must name.
planted=(
  'bench/projection_bench.cpp|#include "../tests/support/scope_end.h"|in tests/'
  'bench/projection_bench.cpp|#include "../examples/../tests/support/scope_end.h"|in tests/'
  'bench/projection_bench.cpp|#include \\\n  "../tests/support/scope_end.h"|bench/projection_bench.cpp:'
  'bench/projection_bench.cpp|#include "../tests/projection/not_written_yet.h"|in tests/'
  'bench/projection_bench.cpp|#include "../fuzz/reader_targets.h"|in fuzz/'
  'bench/projection_bench.cpp|#include "../../elsewhere.h"|outside the tree'
  'bench/projection_bench.cpp|#include HEADER_OF_THE_DAY|cannot read'
  'bench/projection_bench.cpp|#include "/usr/include/stdio.h"|absolute'
  'examples/example_waters.h|#include "../tests/support/scope_end.h"|in tests/'
  'examples/example_waters.h|#include "../bench/projection_bench.cpp"|in bench/'
)
for plant in "${planted[@]}"; do
  fresh
  file=${plant%%|*}
  rest=${plant#*|}
  printf '%b\n' "${rest%|*}" >>"$copy/$file"
  run "$file: ${rest%|*}" fail "${rest##*|}"
done

fresh
printf '%b\n' '#include "example_waters.h"' '#include <example_waters.h>' '#include <core/state.h>' \
  '#include "../src/core/state.h"' '# include "../examples/example_waters.h"' '#include <vector>' \
  '#include <benchmark/benchmark.h>' >>"$copy/bench/projection_bench.cpp"
run "includes of src/, of the examples and of outside headers, in every form" 0 ""

fresh
rm -rf "$copy/examples"
run "no examples folder" fail "examples: missing"

if ((failures > 0)); then
  echo "$failures case(s) failed"
  exit 1
fi
