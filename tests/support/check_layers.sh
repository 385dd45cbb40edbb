#!/usr/bin/env bash
# Every folder of src/ includes only itself and the folders below it. The
# layers, lowest first; a subsystem may use one listed before it.
set -u
src=${1:?usage: check_layers.sh SRC_DIR}
cd "$src" || exit 2
grep -rnE '^#include "[a-z_]+/' platform core entry projection cleaning dosing report app |
  awk -v order="platform core entry projection cleaning dosing report app" '
    BEGIN { n = split(order, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i }
    {
      split($0, path, "/"); folder = path[1]
      used = $0; sub(/^[^"]*"/, "", used); sub(/\/.*/, "", used)
      if (!(used in rank) || rank[used] > rank[folder]) {
        split($0, where, ":"); print where[1] ":" where[2] ": " folder " includes " used ", a layer above it"
        bad = 1
      }
    }
    END { exit bad }'
