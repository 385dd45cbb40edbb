#!/usr/bin/env bash
# The layer check against a copy of src/: the tree as it is passes, includes
# of lower layers written in any form pass, and each planted fault fails
# with a message that names it.
set -u
check=${1:?usage: check_layers_test.sh CHECK_SCRIPT SRC_DIR}
src=${2:?usage: check_layers_test.sh CHECK_SCRIPT SRC_DIR}
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
copy=$tmp/src
failures=0

fresh() { rm -rf "$copy" && cp -R "$src" "$copy"; }

source "$(dirname "${BASH_SOURCE[0]}")/check_cases.sh"

# Each line: the file of the copy that gets the line, then the planted line
# (\t a tab, \n a line break). Every one reaches report/ from below it.
upward=(
  'entry/feed_water.cpp|#include <report/ui/print_window.h>'
  'entry/feed_water.cpp|#include "../report/ui/print_window.h"'
  'entry/feed_water.cpp|    #include "report/ui/print_window.h"'
  'entry/feed_water.cpp|# include "report/ui/print_window.h"'
  'entry/feed_water.cpp|#\tinclude\t<report/ui/print_window.h>  // a comment'
  'entry/feed_water.cpp|#include"report/ui/print_window.h"'
  'entry/feed_water.cpp|#include "core/../report/ui/print_window.h"'
  'entry/feed_water.cpp|#include "./../entry/../report//print_window.h"'
  'entry/feed_water.cpp|#include \\\n  "report/ui/print_window.h"'
  'entry/feed_water.cpp|#include_next <report/ui/print_window.h>'
  'entry/feed_water.cpp|#include "report/not_written_yet.h"'
  'platform/units.h|#include "core/state.h"'
  'core/state.h|#include <dosing/usage.h>'
)
for plant in "${upward[@]}"; do
  fresh
  file=${plant%%|*}
  printf '%b\n' "${plant#*|}" >>"$copy/$file"
  run "$plant" fail "$file:"
done

fresh
printf '%b\n' '#include <core/state.h>' '#include "../core/state.h"' '#include "feed_water.h"' \
  '# include "entry/../core/state.h"' '#include <vector>' '#include <QString>' \
  '#include "QtCore/QString"' >>"$copy/entry/feed_water.cpp"
run "includes of lower layers and of outside headers, in every form" 0 ""

fresh
echo '#include "../../tests/support/scope_end.h"' >>"$copy/entry/feed_water.cpp"
run "an include that climbs out of src/" fail "outside src/"

fresh
echo '#include HEADER_OF_THE_DAY' >>"$copy/entry/feed_water.cpp"
run "an include through a macro" fail "entry/feed_water.cpp:"

fresh
echo "#include \"$copy/report/ui/print_window.h\"" >>"$copy/entry/feed_water.cpp"
run "an include by an absolute path" fail "absolute"

fresh
mkdir "$copy/util" && echo '#include "core/state.h"' >"$copy/util/strings.h"
echo '#include "util/strings.h"' >>"$copy/core/state.h"
run "a folder with no layer" fail "util: a folder with no layer"

fresh
echo '#include "core/state.h"' >"$copy/loose.h"
run "a C++ file outside the folders" fail "loose.h"

fresh
mv "$copy/report" "$copy/reports"
run "a layer renamed" fail "report: missing"

fresh
find "$copy" -type f -exec sed -i '/^[[:space:]]*#[[:space:]]*include/d' {} +
run "no include left to check" fail "nothing was checked"

fresh
run "the tree as it is" 0 ""
mkdir "$tmp/bin" && printf '#!/bin/sh\nexit 2\n' >"$tmp/bin/awk" && chmod +x "$tmp/bin/awk"
PATH="$tmp/bin:$PATH" run "awk failing" fail "the check itself failed"

rm -rf "$copy"
run "a source folder that is not there" fail ""

exit $((failures > 0))
