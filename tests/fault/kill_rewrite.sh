#!/usr/bin/env bash
# Kills a large in-place rewrite of an exchange file at random moments, many
# times: afterwards the file must always be the complete old content or the
# complete new one, and the next run must leave no temporary file behind.
#   kill_rewrite.sh Q362CLI WORKDIR [KILLS]
set -u
cli=$1
work=$2
kills=${3:-40}
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

# About 1.6 MB of lines, circles and texts.
awk 'BEGIN {
  srand(7);
  printf "hq\r\n";
  for (i = 0; i < 40000; i++) {
    printf "%d %d %d %d\r\n", i, int(rand() * 1e6), i + 10, int(rand() * 1e6);
    if (i % 3 == 0) printf "ci %d %d %d\r\n", i, i * 2, 1 + i % 7;
    if (i % 5 == 0) printf "ch %d %d 10 0 \"cell %d\r\n", i, -i, i;
  }
}' >host.txt
"$cli" rewrite --exchange host.txt --out new.txt || { echo "FAIL: the first rewrite"; exit 1; }
cmp -s host.txt new.txt && { echo "FAIL: the rewrite changed nothing"; exit 1; }

now_ms() { date +%s%3N; }
cp host.txt JWC_TEMP.TXT
start=$(now_ms)
"$cli" rewrite --exchange JWC_TEMP.TXT || exit 1
span=$(($(now_ms) - start + 20))  # one whole run, in milliseconds

old=0 new=0 lost=0 leftover=0
for ((i = 0; i < kills; i++)); do
  cp host.txt JWC_TEMP.TXT
  "$cli" rewrite --exchange JWC_TEMP.TXT 2>/dev/null &
  pid=$!
  delay=$((RANDOM % span))
  sleep "$((delay / 1000)).$(printf %03d $((delay % 1000)))"
  kill -KILL $pid 2>/dev/null
  wait $pid 2>/dev/null
  if cmp -s JWC_TEMP.TXT host.txt; then
    old=$((old + 1))
  elif cmp -s JWC_TEMP.TXT new.txt; then
    new=$((new + 1))
  else
    lost=$((lost + 1))
    cp JWC_TEMP.TXT "lost-$i.txt" 2>/dev/null
  fi
  ls ./~q362-*.tmp >/dev/null 2>&1 && leftover=$((leftover + 1))
done

# The next run clears what the killed ones left.
cp host.txt JWC_TEMP.TXT
"$cli" rewrite --exchange JWC_TEMP.TXT || { echo "FAIL: the run after the kills"; exit 1; }
survivors=$(ls ./~q362-*.tmp 2>/dev/null | wc -l)
echo "kills $kills (a whole run takes ${span} ms): old file $old, new file $new, damaged $lost;" \
  "temporary files after $leftover kills, after the next run $survivors"
cmp -s JWC_TEMP.TXT new.txt || { echo "FAIL: the run after the kills wrote something else"; exit 1; }
[ "$lost" = 0 ] && [ "$survivors" = 0 ]
