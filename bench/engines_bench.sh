#!/usr/bin/env bash
# Runs engines_bench against a throwaway PostgreSQL cluster (started here, stopped at the end).
#   bench/engines_bench.sh [BUILD_DIR]     default build-rel
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-rel}
dir=$(mktemp -d /tmp/brevandia-bench-pg.XXXXXX)
trap '"$root/tests/support/pg-cluster.sh" stop "$dir"' EXIT
"$root/tests/support/pg-cluster.sh" start "$dir" >/dev/null
BREVANDIA_PG_HOST=$dir BREVANDIA_PG_USER=postgres QT_QPA_PLATFORM=offscreen "$build/bench/engines_bench"
