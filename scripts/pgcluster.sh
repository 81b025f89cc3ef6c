#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests.
#   pgcluster.sh start STATE   initdb + start on a free loopback port; writes STATE (a file:
#                              the cluster folder, port, user and password file, shell syntax)
#   pgcluster.sh stop STATE    stops the cluster and removes its folder
#   pgcluster.sh pause STATE / resume STATE   stop (as a crash would) and start the same
#                              cluster (outage tests)
# Debian keeps initdb and pg_ctl off PATH: pg_config --bindir finds them. The server runs as
# "postgres" (runuser) in a temporary folder owned by it; the tests log in with a password that
# libpq reads from the password file. Any failure exits non-zero with a message: never a skip.
set -euo pipefail
action=${1:?start, stop, pause or resume}
state=${2:?state file}
die() { echo "pgcluster: $*" >&2; exit 1; }

bindir=$(pg_config --bindir 2>/dev/null) || die "pg_config not found: run scripts/deps.sh (postgresql-15, libpq-dev)"
[ -x "$bindir/initdb" ] && [ -x "$bindir/pg_ctl" ] || die "no initdb/pg_ctl in $bindir: install postgresql-15"
as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$action" in
start)
  if [ "$(id -u)" -eq 0 ]; then id postgres >/dev/null 2>&1 || die "no user postgres: install postgresql-15"; fi
  dir=$(mktemp -d /tmp/zarvo-pg.XXXXXX)
  chmod 755 "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
  password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  printf '%s\n' "$password" > "$dir/pw"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir/pw"
  chmod 600 "$dir/pw"
  as_pg "$bindir/initdb" -D "$dir/data" -U zarvo --pwfile="$dir/pw" -A scram-sha-256 -E UTF8 \
    --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || die "initdb failed: $(tail -5 "$dir/initdb.log")"
  rm -f "$dir/pw"
  # The password file belongs to whoever runs the tests.
  port=""
  for attempt in 1 2 3 4 5; do
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    if as_pg "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
         -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c max_connections=300 -c fsync=on -c synchronous_commit=on -c full_page_writes=on" \
         start >/dev/null 2>&1; then
      break
    fi
    port=""
  done
  [ -n "$port" ] || die "PostgreSQL did not start: $(tail -5 "$dir/server.log" 2>/dev/null)"
  pgpass=$(mktemp /tmp/zarvo-pgpass.XXXXXX)
  printf '127.0.0.1:%s:*:zarvo:%s\n' "$port" "$password" > "$pgpass"
  chmod 600 "$pgpass"
  cat > "$state" <<EOT
PG_DIR=$dir
PG_PORT=$port
PG_BINDIR=$bindir
PG_PASSFILE=$pgpass
PG_CONNECTION='host=127.0.0.1 port=$port user=zarvo'
EOT
  echo "pgcluster: PostgreSQL on 127.0.0.1:$port ($dir)"
  ;;
stop)
  [ -f "$state" ] || exit 0
  # shellcheck disable=SC1090
  . "$state"
  as_pg "$PG_BINDIR/pg_ctl" -D "$PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$PG_DIR" "$PG_PASSFILE" "$state"
  ;;
pause)
  . "$state"
  as_pg "$PG_BINDIR/pg_ctl" -D "$PG_DIR/data" -m immediate -w stop >/dev/null
  ;;
resume)
  . "$state"
  as_pg "$PG_BINDIR/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 60 \
    -o "-p $PG_PORT -k $PG_DIR -c listen_addresses=127.0.0.1 -c max_connections=300" start >/dev/null \
    || die "PostgreSQL did not start again: $(tail -5 "$PG_DIR/server.log")"
  ;;
*) die "unknown action $action" ;;
esac
