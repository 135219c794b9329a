#!/bin/sh
# Runs the native q362cli and q362cli.exe under Wine on fresh random corpora
# (tools/cp932/make_corpus.py with seeds FIRST..LAST) and reports every output
# that differs. The fixed corpus runs in the tests; this looks further.
#
#   tools/cp932/differential.sh build/dev/cli/q362cli build/windows 1 20
set -eu
native=$1 windows=$2 first=${3:-1} last=${4:-10}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
differ=0
for seed in $(seq "$first" "$last"); do
  python3 "$here/make_corpus.py" "$work/corpus" "$seed"
  mkdir -p "$work/corpus/expected"
  for part in rewrite rewritep draw; do
    cmake -DCLI="$windows/cli/q362cli.exe" -DEMULATOR="$windows/wine-run.sh" -DPART=$part \
          -DCORPUS="$work/corpus" -DWORK="$work/w" -DUPDATE=ON \
          -P "$here/../../tests/cli/corpus_run.cmake" 2>/dev/null || true
    if ! cmake -DCLI="$native" -DPART=$part -DCORPUS="$work/corpus" -DWORK="$work/n" \
               -P "$here/../../tests/cli/corpus_run.cmake"; then
      echo "seed $seed, $part: the builds differ"
      differ=1
    fi
  done
  rm -rf "$work/corpus"
done
[ $differ -eq 0 ] && echo "seeds $first..$last: both builds wrote the same bytes"
exit $differ
