#!/usr/bin/env bash
# A program of ours that loses memory fails under the suite's own sanitizer options, with the
# leak checker's report naming the function that lost it: no suppression and no option of the
# suite hides a leak of ours. Usage: leaks_fail.sh /path/to/lost_vectors
set -u
output=$("$1" 2>&1)
code=$?
echo "$output"
[ "$code" -ne 0 ] || { echo "FAIL: the leaking program exited 0 (ASAN_OPTIONS=${ASAN_OPTIONS-}, LSAN_OPTIONS=${LSAN_OPTIONS-})"; exit 1; }
grep -q "ERROR: LeakSanitizer: detected memory leaks" <<<"$output" || { echo "FAIL: no leak reported"; exit 1; }
grep -q "LoseEightVectors" <<<"$output" || { echo "FAIL: the report does not name the function that lost the memory"; exit 1; }
echo "leaks_fail: the eight lost vectors were reported and failed the program (exit $code)"
