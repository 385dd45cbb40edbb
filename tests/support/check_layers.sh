#!/usr/bin/env bash
# Every folder of src/ includes only itself and the folders below it. The
# layers, lowest first; a subsystem may use one listed before it.
#
# Each include line of every C++ file is resolved as the compiler would find
# it: a quoted name first beside the including file, then (quoted or in angle
# brackets) under src/, the one include folder the sources share; "." and ".."
# are followed. A name that reaches no file of src/ is a system or Qt header
# and is let through, unless it names a folder of src/ (a missing header is
# still an include of that folder) or climbs out of src/. Fails, and says
# where, on an include of a higher layer, on a folder of src/ with no layer,
# on a layer with no folder, on an include it cannot read, and when a tool
# fails or nothing was checked.
set -u
layers="platform core entry projection cleaning dosing report app"

src=${1:?usage: check_layers.sh SRC_DIR}
cd "$src" || exit 2
shopt -s nullglob globstar

bad=0
for layer in $layers; do
  if [[ ! -d $layer ]]; then
    echo "$src/$layer: missing; the layers are $layers" >&2
    bad=1
  fi
done
folders=()
for dir in */; do
  folders+=("${dir%/}")
  if [[ " $layers " != *" ${dir%/} "* ]]; then
    echo "$src/${dir%/}: a folder with no layer; the layers are $layers" >&2
    bad=1
  fi
done

# Every file of src/ (what an include may reach), and the C++ files to read.
files=()
sources=()
for f in **; do
  [[ -f $f ]] || continue
  files+=("$f")
  case $f in
    *.h | *.hh | *.hpp | *.hxx | *.inc | *.inl | *.ipp | *.tpp | *.c | *.cc | *.cpp | *.cxx)
      sources+=("$f") ;;
  esac
done
if ((${#sources[@]} == 0)); then
  echo "$src: no C++ file to check" >&2
  exit 2
fi

FILES=$(printf '%s\n' "${files[@]}") FOLDERS=$(printf '%s\n' "${folders[@]}") \
awk -v order="$layers" '
  # The path without "." and "..", or "../" first when it climbs out of src/.
  function normal(path,    n, parts, out, m, i) {
    n = split(path, parts, "/"); m = 0
    for (i = 1; i <= n; i++) {
      if (parts[i] == "" || parts[i] == ".") continue
      if (parts[i] == "..") {
        if (m == 0) return "../" path
        m--
      } else out[++m] = parts[i]
    }
    path = ""
    for (i = 1; i <= m; i++) path = path (i > 1 ? "/" : "") out[i]
    return path
  }
  function top(path) { sub(/\/.*/, "", path); return path }
  function report(text) { printf "%s:%d: %s\n", FILENAME, line, text; bad = 1 }
  # The folder of src/ an include reaches: the first candidate that is a file
  # of src/, else the first that names a folder of src/ below it, else ""
  # (outside src/); "..." when every candidate climbs out of src/.
  function reached(name, quoted,    cand, n, i, out) {
    n = 0
    if (quoted) cand[++n] = normal(dir "/" name)
    cand[++n] = normal(name)
    for (i = 1; i <= n; i++) if (cand[i] in file) return top(cand[i])
    out = 1
    for (i = n; i >= 1; i--) {
      if (cand[i] ~ /^\.\.\//) continue
      out = 0
      if (cand[i] ~ /\// && top(cand[i]) in folder) return top(cand[i])
    }
    return out ? "..." : ""
  }
  BEGIN {
    n = split(order, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i
    n = split(ENVIRON["FILES"], list, "\n"); for (i = 1; i <= n; i++) file[list[i]] = 1
    n = split(ENVIRON["FOLDERS"], list, "\n"); for (i = 1; i <= n; i++) folder[list[i]] = 1
  }
  FNR == 1 {
    dir = FILENAME; if (!sub(/\/[^\/]*$/, "", dir)) dir = "."
    own = top(FILENAME); files++; text = ""; joined = 0
    if (own == FILENAME) { line = 1; report("a C++ file of src/ outside every layer") }
  }
  {
    # A line that ends in a backslash goes on in the next one.
    if (!joined) line = FNR
    if (sub(/\\$/, "")) { text = text $0; joined = 1; next }
    text = text $0; joined = 0
    directive = text; text = ""
    if (directive !~ /^[ \t]*#[ \t]*(include|include_next|import)([^a-z_0-9]|$)/) next
    sub(/^[ \t]*#[ \t]*[a-z_]+[ \t]*/, "", directive)
    if (directive ~ /^"[^"]+"/) { quoted = 1; sub(/^"/, "", directive); sub(/".*/, "", directive) }
    else if (directive ~ /^<[^>]+>/) { quoted = 0; sub(/^</, "", directive); sub(/>.*/, "", directive) }
    else { report("an include whose file this check cannot read: " directive); next }
    if (directive ~ /^\//) { report("includes " directive " by an absolute path"); next }
    used = reached(directive, quoted)
    if (used == "") next
    checked++
    if (used == "...") report("includes " directive ", outside src/")
    else if (!(used in rank)) report(own " includes " directive ", in " used ", a folder with no layer")
    else if (own in rank && rank[used] > rank[own])
      report(own " includes " directive ", in " used ", a layer above it")
  }
  END {
    if (!checked) { print "no include of src/ found in " files " files: nothing was checked"; exit 2 }
    exit bad
  }' "${sources[@]}" >&2
status=$?
if ((status != 0 && status != 1)); then
  echo "check_layers.sh: the check itself failed (awk ended with $status)" >&2
fi
((status != 0)) && bad=1
exit $bad
