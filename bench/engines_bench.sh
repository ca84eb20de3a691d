#!/usr/bin/env bash
# Runs engines_bench against a throwaway PostgreSQL cluster (started here, stopped at the end).
# The cluster runs with fsync off, as the tests' does: its write figures are those of a server
# whose disk never waits.
#   bench/engines_bench.sh [BUILD_DIR]     default build-rel
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-rel}
dir=$(mktemp -d /tmp/brevandia-bench-pg.XXXXXX)
trap '"$root/tests/support/pg-cluster.sh" stop "$dir"' EXIT
"$root/tests/support/pg-cluster.sh" start "$dir" >/dev/null
# The offscreen platform's notes on window calls it ignores are left out of the figures.
BREVANDIA_PG_HOST=$dir BREVANDIA_PG_USER=postgres QT_QPA_PLATFORM=offscreen \
  "$build/bench/engines_bench" 2> >(grep -v "This plugin does not support" >&2)
