#!/usr/bin/env bash
# Checks of the 32-bit build against its own files and the 64-bit probe:
#   same-as-64-bit.sh roundtrip PROBE FIXTURE_DIR
#   same-as-64-bit.sh sql PROBE PROBE64 SQL_DIR
#   same-as-64-bit.sh too-large PROBE
set -uo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

case "$1" in
roundtrip)
  probe="$2"
  for f in "$3"/*; do
    [ -f "$f" ] || continue
    if ! "$probe" lines-roundtrip "$f" "$work/out" >/dev/null; then
      fail "lines-roundtrip refused $f"
    elif ! cmp -s "$f" "$work/out"; then
      fail "lines-roundtrip changed the bytes of $f"
    fi
  done
  ;;
sql)
  probe="$2" probe64="$3"
  [ -x "$probe64" ] || { echo "no 64-bit probe at $probe64" >&2; exit 77; }
  count=0
  for f in "$4"/*.sql; do
    [ -f "$f" ] || continue
    "$probe" sql-format PostgreSQL "$f" >"$work/a" 2>&1
    a=$?
    "$probe64" sql-format PostgreSQL "$f" >"$work/b" 2>&1
    b=$?
    if [ "$a" != "$b" ] || ! cmp -s "$work/a" "$work/b"; then
      fail "the builds format $f differently"
    fi
    count=$((count + 1))
  done
  [ "$count" -gt 0 ] || fail "no SQL scripts in $4"
  echo "$count scripts formatted alike"
  ;;
too-large)
  # A sparse 3 GiB file does not fit a 32-bit address space: each store must
  # refuse it with a message and exit status 1.
  probe="$2"
  truncate -s 3G "$work/large" || exit 77
  for cmd in "lines-load" "hex-find:00"; do
    IFS=: read -r sub arg <<<"$cmd"
    "$probe" "$sub" "$work/large" ${arg:+"$arg"} >"$work/out" 2>"$work/err"
    rc=$?
    if [ "$rc" != 1 ] || [ ! -s "$work/err" ]; then
      fail "$sub on 3 GiB: exit status $rc, message: $(cat "$work/err")"
    else
      echo "$sub: $(head -1 "$work/err")"
    fi
  done
  ;;
*)
  echo "unknown check $1" >&2
  exit 2
  ;;
esac
exit "$failed"
