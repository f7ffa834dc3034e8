# Sourced by the end-to-end test scripts: one way to fail, to wait for a
# condition and to say what a script is doing.
#
#   E2E_CASE=NAME      optional: failures and steps name the case
#   explain_failure    optional function of the script's own: what else a
#                      failure shows (traces, the program's stderr), to stderr
#
#   fail MESSAGE...            FAIL line, explain_failure, exit 1
#   wait_until SECONDS CMD...  polls CMD every 50 ms until it succeeds (0) or
#                              the bound is reached (1). The bound only ends a
#                              wait that would never succeed: it is counted in
#                              polls, so a loaded machine gets longer, never
#                              judges anything by how long it took
#   step MESSAGE...            a line saying what the script does next, with
#                              the seconds since the script began

fail() {
  echo "FAIL${E2E_CASE:+ ($E2E_CASE)}: $*" >&2
  if declare -F explain_failure >/dev/null; then
    explain_failure >&2
  fi
  exit 1
}

wait_until() {
  local limit=$(($1 * 20)) i
  shift
  for ((i = 0; i < limit; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# The seconds since the script began, to show where a slow run spent them.
step() {
  echo "--- [${SECONDS}s]${E2E_CASE:+ ($E2E_CASE)} $*"
}
