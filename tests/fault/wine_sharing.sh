#!/usr/bin/env bash
# Under Wine: another program holds the exchange file open, in each sharing
# mode, while q362cli reads it and while it writes its output. The tool must
# refuse to draw over a file it could not read, and a write that cannot
# replace its file must say so and leave no temporary file.
#   wine_sharing.sh WINE_RUN Q362CLI_EXE FAULT_HELPER_EXE WORK_DIR
set -u
run=$1 cli=$2 helper=$3 work=$4
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
winpath() { printf 'Z:%s' "${1//\//\\}"; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
printf 'hq\r\n0 0 10 0\r\n' >host.txt
printf 'a,b\r\n1,2\r\n' >table.csv
printf 'old output\r\n' >old.txt

holder=""
hold() {  # file mode
  rm -f ready
  "$run" "$helper" hold "$(winpath "$PWD/$1")" "$2" 30 "$(winpath "$PWD/ready")" &
  holder=$!
  for _ in $(seq 150); do [ -e ready ] && return 0; sleep 0.1; done
  fail "the helper did not open $1 as $2"
  return 1
}
release() { kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null; holder=""; sleep 0.3; }
trap release EXIT

# While reading: a writer, or a reader that shares nothing, keeps the tool
# from reading; a reader that lets others read does not.
for mode in w0 wr wrw wrwd r0 rr; do
  cp host.txt JWC_TEMP.TXT
  rm -f out.txt
  hold JWC_TEMP.TXT "$mode" || continue
  "$run" "$cli" draw --exchange "$(winpath "$PWD/JWC_TEMP.TXT")" --table table.csv \
    --out "$(winpath "$PWD/out.txt")" >/dev/null 2>err.txt
  rc=$?
  release
  echo "held as $mode while read: exit $rc $(cat err.txt)"
  if [ "$mode" = rr ]; then
    [ $rc = 0 ] && [ -s out.txt ] || fail "read while held as $mode: exit $rc: $(cat err.txt)"
  else
    [ $rc = 1 ] || fail "read while held as $mode: exit $rc, expected 1"
    grep -q "cannot read the exchange file" err.txt || fail "read while held as $mode: $(cat err.txt)"
    [ -e out.txt ] && fail "read while held as $mode: something was written"
  fi
  cmp -s JWC_TEMP.TXT host.txt || fail "read while held as $mode: the exchange file changed"
done

# While writing: a file held without delete sharing cannot be replaced; it
# keeps its content and the message says why. With delete sharing it can.
for mode in w0 wr wrw r0 rr wrwd; do
  cp old.txt out.txt
  hold out.txt "$mode" || continue
  "$run" "$cli" draw --exchange "$(winpath "$PWD/host.txt")" --table table.csv \
    --out "$(winpath "$PWD/out.txt")" >/dev/null 2>err.txt
  rc=$?
  release
  echo "held as $mode while written: exit $rc $(cat err.txt)"
  if [ "$mode" = wrwd ]; then
    [ $rc = 0 ] && grep -q "^0 0 10 0" out.txt || fail "write while held as $mode: exit $rc: $(cat err.txt)"
  else
    [ $rc = 1 ] || fail "write while held as $mode: exit $rc, expected 1"
    grep -q "cannot write" err.txt || fail "write while held as $mode: $(cat err.txt)"
    grep -q "error 32\|error 5)" err.txt || fail "write while held as $mode names no cause: $(cat err.txt)"
    cmp -s out.txt old.txt || fail "write while held as $mode: the held file changed"
  fi
  ls ./~q362-*.tmp >/dev/null 2>&1 && fail "write while held as $mode: a temporary file is left"
  rm -f ./~q362-*.tmp
done
cmp -s host.txt <(printf 'hq\r\n0 0 10 0\r\n') || fail "the host file changed"

[ $failures = 0 ] && echo "all sharing cases passed"
exit $((failures > 0))
