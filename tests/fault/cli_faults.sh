#!/usr/bin/env bash
# Real faults driven through q362cli: an exchange file that exists but cannot
# be read, links and devices as outputs, numbers that overflow, endless
# inputs, too little memory, a full disk and a read-only folder.
#   cli_faults.sh Q362CLI WORKDIR [sanitized]
# "sanitized": the build runs under AddressSanitizer, whose shadow memory
# does not fit under a memory limit, so the memory cases are left out.
set -u
cli=$1
export Q362_LANG=en  # the messages the checks below look for
work=$2
sanitized=${3:-}
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# run NAME EXPECTED_RC STDERR_TEXT -- ARGS...: runs q362cli, checks the exit
# code and that standard error holds the text.
run() {
  local name=$1 want=$2 text=$3
  shift 4
  "$cli" "$@" >out.stdout 2>out.stderr
  local rc=$?
  if [ "$rc" != "$want" ]; then
    fail "$name: exit $rc, expected $want: $(cat out.stderr)"
  elif [ -n "$text" ] && ! grep -qF -- "$text" out.stderr; then
    fail "$name: stderr lacks '$text': $(cat out.stderr)"
  fi
}
same() { cmp -s "$1" "$2" || fail "$3: $1 differs from $2"; }

printf 'hq\r\n0 0 10 0\r\nci 5 5 2\r\n' >host.txt
printf 'a,b\n1,2\n' >table.csv

# An exchange file that exists but cannot be read: this file reads as an
# input/output error, even for root.
ln -s /proc/self/mem unreadable.txt
run "draw, unreadable exchange" 1 "cannot read the exchange file 'unreadable.txt'" -- \
  draw --exchange unreadable.txt --table table.csv --out drawn.txt
[ -e drawn.txt ] && fail "draw wrote although the exchange file could not be read"
[ -L unreadable.txt ] || fail "the unreadable exchange file was replaced"
run "preview, unreadable exchange" 1 "cannot read the exchange file" -- \
  preview --exchange unreadable.txt --svg pic.svg
[ -e pic.svg ] && fail "preview wrote although the exchange file could not be read"
run "rewrite, unreadable exchange" 1 "Input/output error" -- \
  rewrite --exchange unreadable.txt --out rewritten.txt
run "extract, unreadable exchange" 1 "cannot read the exchange file 'unreadable.txt'" -- \
  extract --exchange unreadable.txt --out table-out.csv
[ -e table-out.csv ] && fail "extract wrote although the exchange file could not be read"

# A linked exchange file is replaced at its target; the link stays.
cp host.txt target.txt
ln -s target.txt JWC_TEMP.TXT
run "draw through a link" 0 "" -- draw --exchange JWC_TEMP.TXT --table table.csv
[ -L JWC_TEMP.TXT ] || fail "the link to the exchange file was replaced by a file"
grep -q "^0 0 10 0" target.txt || fail "the link's target did not get the drawing"

# Devices and standard output are written as they are.
run "svg to /dev/null" 0 "" -- preview --exchange host.txt --svg /dev/null
[ -c /dev/null ] || fail "/dev/null is no longer a device"
run "svg to standard output" 0 "" -- preview --exchange host.txt --svg -
grep -q "<svg" out.stdout || fail "--svg - did not write the picture to standard output"
run "draw to standard output" 0 "" -- draw --exchange host.txt --table table.csv --out -
grep -q "^ci 5 5 2" out.stdout || fail "--out - did not write the drawing to standard output"
same host.txt <(printf 'hq\r\n0 0 10 0\r\nci 5 5 2\r\n') "--out - changed the exchange file"
run "draw to a full device" 1 "No space left on device" -- \
  draw --exchange host.txt --table table.csv --out /dev/full
run "extract into a missing folder" 1 "(creating a temporary file beside it: No such file" -- \
  extract --exchange target.txt --out missing/table.csv

# Margins that would make a coordinate infinite are a usage error: they are
# far beyond any margin a table has.
cp host.txt margins.txt
for m in 1e308,0,0,0 0,0,1e308,1e308 -1e308,-1e308,0,0; do
  run "margins $m" 2 "e308 is beyond" -- draw --exchange margins.txt --table table.csv "--margins=$m"
  same margins.txt host.txt "margins $m changed the exchange file"
done

# Endless inputs stop at the limit, however much memory is left.
cp host.txt endless.txt
([ -z "$sanitized" ] && ulimit -v 1000000
 "$cli" draw --exchange endless.txt --table /dev/zero >/dev/null 2>zero.stderr
 echo $? >zero.rc)
[ "$(cat zero.rc)" = 2 ] || fail "/dev/zero as table: exit $(cat zero.rc): $(cat zero.stderr)"
grep -q "larger than 64 MiB" zero.stderr || fail "/dev/zero as table: $(cat zero.stderr)"
head -c 70000000 /dev/zero | "$cli" draw --exchange endless.txt --table - >/dev/null 2>stdin.stderr
[ $? = 2 ] || fail "an endless standard input was not refused: $(cat stdin.stderr)"
same endless.txt host.txt "an endless table changed the exchange file"

# Too little memory for a big table: a clear message and exit 1, never an
# abort, and the exchange file as it was.
if [ -z "$sanitized" ]; then
  yes 'a,b,c,d,e,f,g,h' | head -c 60000000 >tiny_cells.csv
  cp host.txt memory.txt
  (ulimit -v 400000 && "$cli" draw --exchange memory.txt --table tiny_cells.csv) \
    >/dev/null 2>memory.stderr
  rc=$?
  echo "a 60 MB table of tiny cells under a 400 MB memory limit: exit $rc"
  if [ $rc = 1 ]; then
    grep -q "not enough memory" memory.stderr || fail "out of memory: $(cat memory.stderr)"
    same memory.txt host.txt "running out of memory changed the exchange file"
  elif [ $rc != 0 ]; then
    fail "out of memory: exit $rc: $(cat memory.stderr)"
  fi
  ls ./~q362-*.tmp >/dev/null 2>&1 && fail "running out of memory left a temporary file"
fi

# A full disk and a read-only folder, on a small file system of their own
# (needs the right to mount; left out where that is missing).
if unshare -m true 2>/dev/null && [ "$(id -u)" = 0 ]; then
  mkdir -p disk
  unshare -m bash -s "$cli" "$PWD/disk" "$PWD/host.txt" >disk.log 2>&1 <<'EOF'
cli=$1 disk=$2 host=$3
mount -t tmpfs -o size=256k tmpfs "$disk" || exit 77
cd "$disk" || exit 1
bad=0
# Full disk: 100000 rows cannot fit in 256 KiB.
seq 1 100000 | sed 's/$/,x/' >/dev/shm/q362-fault-rows.csv
cp "$host" JWC_TEMP.TXT
"$cli" draw --exchange JWC_TEMP.TXT --table /dev/shm/q362-fault-rows.csv 2>err.txt
rc=$?
rm -f /dev/shm/q362-fault-rows.csv
[ $rc = 1 ] || { echo "full disk: exit $rc"; bad=1; }
grep -q "No space left on device" err.txt || { echo "full disk: $(cat err.txt)"; bad=1; }
grep -q "the file was removed" err.txt || { echo "full disk: $(cat err.txt)"; bad=1; }
[ -e JWC_TEMP.TXT ] && { echo "full disk: a partial exchange file is left"; bad=1; }
ls ./~q362-*.tmp >/dev/null 2>&1 && { echo "full disk: a temporary file is left"; bad=1; }
# Read-only folder: nothing can be written or removed; the message says so.
printf 'a,b\n' >/dev/shm/q362-fault-t.csv
cp "$host" JWC_TEMP.TXT
mount -o remount,ro "$disk"
"$cli" draw --exchange JWC_TEMP.TXT --table /dev/shm/q362-fault-t.csv 2>/dev/shm/q362-fault-err
rc=$?
rm -f /dev/shm/q362-fault-t.csv
[ $rc = 1 ] || { echo "read-only folder: exit $rc"; bad=1; }
grep -q "Read-only file system" /dev/shm/q362-fault-err &&
  grep -q "could not be removed either" /dev/shm/q362-fault-err ||
  { echo "read-only folder: $(cat /dev/shm/q362-fault-err)"; bad=1; }
rm -f /dev/shm/q362-fault-err
cmp -s JWC_TEMP.TXT "$host" || { echo "read-only folder: the exchange file changed"; bad=1; }
exit $bad
EOF
  rc=$?
  [ $rc = 0 ] || [ $rc = 77 ] || fail "disk faults: $(cat disk.log)"
  [ $rc = 77 ] && echo "note: no tmpfs could be mounted; full disk and read-only folder left out"
else
  echo "note: no right to mount; full disk and read-only folder left out"
fi

[ $failures = 0 ] && echo "all cli fault cases passed"
exit $((failures > 0))
