#!/usr/bin/env bash
# The help of the scripts that take options (soak.sh, memcheck.sh): --help and -h print
# the whole usage and end with success: the text alone (no line of the script itself),
# the script's synopsis, and every option its argument loop reads.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for script in soak memcheck; do
  path=$root/scripts/$script.sh
  for flag in --help -h; do
    code=0
    help=$(bash "$path" "$flag" 2>&1) || code=$?
    ((code == 0)) || fail "$script.sh $flag exits with $code"
    grep -q -F "scripts/$script.sh [" <<<"$help" || fail "$script.sh $flag shows no synopsis"
    if grep -q -E '^(#|set -|usage\(\)|EOF$)' <<<"$help"; then
      fail "$script.sh $flag prints lines of the script itself:"
      grep -E '^(#|set -|usage\(\)|EOF$)' <<<"$help" | sed 's/^/  | /'
    fi
    # The options the argument loop takes: "  --interval) ..." and "  -h | --help) ...".
    while read -r option; do
      grep -q -e "$option" <<<"$help" || fail "$script.sh $flag does not mention $option"
    done < <(sed -n -E 's/^  (-[a-z] \| )?(--[a-z-]+)\).*/\2/p' "$path" | grep -v -x -e --help)
  done
done

((failures == 0)) || exit 1
echo "test_script_help: passed"
