#!/usr/bin/env bash
# The benchmarks and the example data they share with the tests stand outside
# the layers of src/, beside the tests: bench/ may include src/, the shared
# example data of examples/ and itself, and examples/ only src/ and itself.
# Neither may include the tests (a benchmark that needs a test's helper shows
# that helper belongs in examples/), fuzz/ or anything else of the tree.
#
# Each include line is resolved as the compiler finds it for these programs: a
# quoted name first beside the including file, then (quoted or in angle
# brackets) under src/ and under examples/, the include folders they are
# given; "." and ".." are followed. A name that reaches no file of the tree is
# a system header and is let through, unless it names another folder of the
# tree or climbs out of it. Fails, and says where, on any other include, on an
# include it cannot read or written with an absolute path, and when nothing
# was checked.
set -u
root=${1:?usage: check_bench_includes.sh ROOT_DIR}
cd "$root" || exit 2
root=$PWD
shopt -s nullglob globstar

bad=0
checked=0
report() { echo "$1:$2: $3" >&2; bad=1; }

# The folder of the tree a path (relative to the root, or absolute) lies in,
# "" for the root itself, "..." outside the tree.
folder_of() {
  local p
  p=$(realpath -ms -- "$1") || return 1
  [[ $p == "$root" ]] && { echo ""; return; }
  [[ $p != "$root"/* ]] && { echo "..."; return; }
  p=${p#"$root"/}
  echo "${p%%/*}"
}

for own in bench examples; do
  [[ -d $own ]] || { echo "$root/$own: missing" >&2; bad=1; continue; }
  allowed=" src examples $own "
  for f in "$own"/**; do
    [[ -f $f ]] || continue
    case $f in
      *.h | *.hh | *.hpp | *.hxx | *.inc | *.inl | *.ipp | *.tpp | *.c | *.cc | *.cpp | *.cxx) ;;
      *) continue ;;
    esac
    dir=$(dirname -- "$f")
    # One line per directive: its line number, then what it names (Q for
    # quoted, A for angle brackets, ? when it cannot be read).
    while IFS=$'\t' read -r line kind name; do
      if [[ $kind == "?" ]]; then report "$f" "$line" "an include whose file this check cannot read: $name"; continue; fi
      if [[ $name == /* ]]; then report "$f" "$line" "includes $name by an absolute path"; continue; fi
      cands=()
      [[ $kind == Q ]] && cands+=("$dir/$name")
      cands+=("src/$name" "examples/$name")
      reached=
      for c in "${cands[@]}"; do
        if [[ -f $c ]]; then reached=$(folder_of "$c"); break; fi
      done
      if [[ -z $reached ]]; then
        # No file: a system header, unless a candidate names another folder
        # of the tree below it or climbs out of the tree.
        for c in "${cands[@]}"; do
          top=$(folder_of "$c")
          if [[ $top == "..." ]] || [[ -n $top && -d $top && " $allowed " != *" $top "* ]]; then
            reached=$top
            break
          fi
        done
        [[ -z $reached ]] && continue
      fi
      checked=$((checked + 1))
      if [[ $reached == "..." ]]; then report "$f" "$line" "includes $name, outside the tree"
      elif [[ " $allowed " != *" $reached "* ]]; then
        report "$f" "$line" "$own includes $name, in $reached/; it may include only$allowed"
      fi
    done < <(awk '
      {
        if (!joined) line = FNR
        if (sub(/\\$/, "")) { text = text $0; joined = 1; next }
        text = text $0; joined = 0; d = text; text = ""
        if (d !~ /^[ \t]*#[ \t]*(include|include_next|import)([^a-z_0-9]|$)/) next
        sub(/^[ \t]*#[ \t]*[a-z_]+[ \t]*/, "", d)
        if (d ~ /^"[^"]+"/) { sub(/^"/, "", d); sub(/".*/, "", d); print line "\tQ\t" d }
        else if (d ~ /^<[^>]+>/) { sub(/^</, "", d); sub(/>.*/, "", d); print line "\tA\t" d }
        else print line "\t?\t" d
      }' "$f")
  done
done
if ((checked == 0)); then
  echo "no include of the tree found in bench/ or examples/: nothing was checked" >&2
  exit 2
fi
exit $bad
