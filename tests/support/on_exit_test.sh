#!/usr/bin/env bash
# on_exit: jobs ended before they exec leave the script's folder alone; the
# script's own end still runs the function.
set -uo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
outer=$(mktemp -d)
trap 'rm -rf "$outer"' EXIT

# A script that stops 200 jobs the moment they start, then ends.
cat >"$outer/script.sh" <<SCRIPT
source "$here/on_exit.sh"
work=\$1
remove_work() { rm -rf "\$work"; }
on_exit remove_work
for _ in \$(seq 200); do
  sleep 30 &
  kill -TERM \$! 2>/dev/null
  wait \$! 2>/dev/null
  [[ -d \$work ]] || { echo "FAIL: a stopped job removed the folder"; exit 1; }
done
echo ok >"\$work/../ran"
SCRIPT
mkdir "$outer/work"
bash "$outer/script.sh" "$outer/work" || exit 1
[[ -f $outer/ran ]] || { echo "FAIL: the script did not run to its end"; exit 1; }
[[ ! -e $outer/work ]] || { echo "FAIL: the script's end did not remove the folder"; exit 1; }
echo "ok: stopped jobs leave the folder; the script's end removes it"
