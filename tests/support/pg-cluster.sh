#!/usr/bin/env bash
# The throwaway PostgreSQL cluster of a test run: `start DIR` makes a new cluster in DIR (data,
# socket and log there, no TCP port, fsync off) and starts it; `stop DIR` stops it and removes
# DIR. `halt DIR` shuts the server down as an administrator would (its clients cut off) and
# `resume DIR` starts it again on the same data, for tests of a server that goes away. No system service or system folder is touched. Run as root (as CI does), the server runs
# as the postgres user, since initdb refuses root.
# Local users connect without a password, except the role volontario (password
# segreto-di-prova), which the tests use to see a refused password.
set -euo pipefail
action=${1:?start or stop} dir=${2:?cluster folder}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -n "$bin" ] || { echo "PostgreSQL server programs not found (package postgresql)" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

run_server() {
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -s \
    -o "-k $dir -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
    start || { cat "$dir/server.log" >&2; exit 1; }
}

case $action in
start)
  stop
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -U postgres --auth-local=trust -N -E UTF8 \
    --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  as_owner sh -c "printf 'local all volontario scram-sha-256\n' | cat - '$dir/data/pg_hba.conf' \
    > '$dir/data/pg_hba.new' && mv '$dir/data/pg_hba.new' '$dir/data/pg_hba.conf'"
  run_server
  "$bin/psql" -h "$dir" -U postgres -d postgres -q -v ON_ERROR_STOP=1 \
    -c "CREATE ROLE volontario LOGIN PASSWORD 'segreto-di-prova'"
  echo "PostgreSQL cluster running, socket in $dir"
  ;;
stop)
  stop
  ;;
halt)
  as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -s stop
  ;;
resume)
  as_owner "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1 || run_server
  ;;
*)
  echo "usage: $0 start|stop|halt|resume DIR" >&2
  exit 2
  ;;
esac
