# Sourced by the scripts the tests run: a test skips only when the environment asks it
# to, and a tool it needs that is missing is a failure, not a skip.
#
#   CURVATRIX_SKIP   names of tests to skip, separated by commas or spaces:
#                    e2e, soak, memcheck, install, package, run (for example
#                    CURVATRIX_SKIP=soak,memcheck on a machine without gdb or valgrind)
#
#   skip_if_asked NAME       exits 77 (CTest's skip code here) when CURVATRIX_SKIP names NAME
#   require_tools NAME TOOL:PACKAGE...
#                            exits 1 naming each missing tool and its Debian package

skip_if_asked() {
  local name skip=${CURVATRIX_SKIP:-}
  for name in ${skip//,/ }; do
    if [[ $name == "$1" ]]; then
      echo "$1: skipped (CURVATRIX_SKIP=$CURVATRIX_SKIP)"
      exit 77
    fi
  done
}

require_tools() {
  local name=$1 entry missing=()
  shift
  for entry in "$@"; do
    command -v "${entry%%:*}" >/dev/null || missing+=("${entry%%:*} (Debian package ${entry#*:})")
  done
  if ((${#missing[@]})); then
    echo "$name: missing ${missing[*]}; scripts/setup-deps.sh installs them," \
      "or CURVATRIX_SKIP=$name skips this test" >&2
    exit 1
  fi
}
