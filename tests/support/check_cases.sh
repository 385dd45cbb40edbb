# The cases of a check script's own test, sourced by it. The test sets
# `check` (the script), `copy` (the tree the check reads) and `failures`.

# run NAME STATUS EXPECTED: runs the check on the copy; the status must be
# STATUS (0 or "fail") and the output must hold EXPECTED.
run() {
  local name=$1 want=$2 expected=$3 out status
  out=$(bash "$check" "$copy" 2>&1)
  status=$?
  if [[ $want == 0 && $status != 0 ]] || [[ $want == fail && $status == 0 ]] ||
     [[ $out != *"$expected"* ]]; then
    echo "FAILED: $name: status $status, output:"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}
