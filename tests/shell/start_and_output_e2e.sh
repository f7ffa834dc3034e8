#!/usr/bin/env bash
# The program as the system starts it and as it writes its picture, headless:
# start_and_output_e2e.sh ORINTHAL CASE [NO_TMPFILE_PRELOAD]
#
# How it starts: once more with huge pages for its heap, by its own path and
# only once (never again under secure execution, never through the dynamic
# loader). What it writes: --snapshot replaces a file whole or refuses, and
# never removes what stands at the path; it follows a link only where the
# kernel would, keeps a picture's mode, owner, group and access control
# list, refuses what the user may not write or what a new file could not
# keep, and a bad folder before any work, reports a full disk or the file
# size limit in one line with nothing left behind, removes what a killed run
# of its own left (and nothing else), and quotes outside input escaped. Cases
# that need other users make their own and remove them. Exit status 77
# means "skipped".
set -uo pipefail

saver=$(readlink -f "$1")
case_name=$2
# A module that takes O_TMPFILE away from the program, as some file systems do.
no_tmpfile=${3:+$(readlink -f "$3")}
# Libraries the program runs with under the sanitizers (see CMakeLists.txt).
preload=${ORINTHAL_E2E_PRELOAD:-}
# Under the sanitizers, the list of suppressions used would add lines to
# the messages whose every line is checked.
[[ -n ${LSAN_OPTIONS:-} ]] && export LSAN_OPTIONS="$LSAN_OPTIONS:print_suppressions=0"
run() { env LD_PRELOAD="$preload" "$@"; }

work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config"
export ORINTHAL_TRACE="$work/trace"
pid=
users_made=()
sysctl_saved=
cleanup() {
  [[ -n "$pid" ]] && kill -KILL "$pid" 2>/dev/null
  [[ -n "$sysctl_saved" ]] && echo "$sysctl_saved" >/proc/sys/fs/protected_symlinks
  local user
  for user in "${users_made[@]}"; do userdel "$user" 2>/dev/null || userdel "$user" 2>/dev/null; done
  # A case that failed with a file still append-only or immutable.
  command -v chattr >/dev/null && chattr -R -a -i "$work" 2>/dev/null
  rm -rf "$work"
}
# shellcheck source=../support/on_exit.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/on_exit.sh"
on_exit cleanup

# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
E2E_CASE=$case_name
explain_failure() {
  [[ -f "$work/stderr" ]] && { echo "--- stderr:"; cat "$work/stderr"; }
  [[ -f "$work/execs" ]] && { echo "--- execs:"; cat "$work/execs"; }
  return 0
}
skip() {
  echo "SKIP ($case_name): $*"
  exit 77
}

# A whole PNG: ends with its IEND chunk and decodes.
complete_png() {
  [[ "$(tail -c 8 "$1" | od -An -tx1 | tr -d ' \n')" == "49454e44ae426082" ]] &&
    identify -regard-warnings "$1" >/dev/null 2>&1
}

# execs CMD...: runs CMD under strace; its execve calls land in $work/execs.
execs() {
  command -v strace >/dev/null || skip "strace is not installed"
  # LeakSanitizer cannot run under a tracer; the other cases check for leaks.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" timeout 120 strace -f -qq -e trace=execve -e signal=none -o "$work/execs" env LD_PRELOAD="$preload" "$@" \
    2>"$work/stderr" >/dev/null
}
# The program's own starts (env, which applies the preload, comes first).
exec_count() { grep 'execve(' "$work/execs" | grep -vc 'execve("/usr/bin/env"'; }

loader=$(ldd "$saver" | awk '/ld-linux/ {print $1; exit}')

# make_user VAR: a user of this run's own, removed again at the end, its
# name in VAR. useradd waits for no lock, so a busy /etc/passwd is retried.
make_user() {
  [[ $(id -u) -eq 0 ]] || skip "needs root to make users"
  local name="orinthal-t${#users_made[@]}-$$"
  for _ in $(seq 20); do
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$name" 2>/dev/null && break
    sleep 0.5
  done
  id "$name" >/dev/null 2>&1 || fail "cannot make the user $name"
  users_made+=("$name")
  printf -v "$1" '%s' "$name"
}
# as USER CMD...: CMD as that user, with the program copied where they can
# run it ($work/bin/orinthal) and a trace of their own ($work/USER.trace).
as() {
  local user=$1
  shift
  if [[ ! -x "$work/bin/orinthal" ]]; then
    mkdir -p "$work/bin" && cp "$saver" "$work/bin/orinthal" && chmod 755 "$work" "$work/bin" || fail "cannot copy the program"
    # The sanitizers' suppressions, where the user can read them.
    if [[ "${LSAN_OPTIONS:-}" == *suppressions=* ]]; then
      local file=${LSAN_OPTIONS#*suppressions=}
      cp "${file%%:*}" "$work/lsan.supp" && chmod 644 "$work/lsan.supp"
      export LSAN_OPTIONS="${LSAN_OPTIONS/suppressions=${file%%:*}/suppressions=$work/lsan.supp}"
    fi
  fi
  : >"$work/$user.trace" && chown "$user" "$work/$user.trace"
  runuser -u "$user" -- env LD_PRELOAD="$preload" XDG_CONFIG_HOME=/nonexistent HOME=/nonexistent \
    ORINTHAL_TRACE="$work/$user.trace" "$@"
}
# Nothing was drawn: the trace of the run has no frame in it.
no_frames() { ! grep -q '^tick' "$1"; }
# The refusal is one line on stderr holding $1.
one_line_saying() {
  [[ $(wc -l <"$work/stderr") -eq 1 ]] && grep -qF -- "$1" "$work/stderr"
}

case "$case_name" in
restarts_once_by_its_name)
  unset GLIBC_TUNABLES  # a heap setting of the caller's would make the restart needless
  execs "$saver" --snapshot "$work/a.png" --size 64x48 || fail "exit status $?"
  [[ $(exec_count) -eq 2 ]] || fail "expected the start and one restart"
  # By its real path, not /proc/self/exe: the kernel names the process after it.
  [[ $(grep -c "execve(\"$saver\"" "$work/execs") -eq 2 ]] || fail "the restart did not run the program by its path"
  complete_png "$work/a.png" || fail "no picture"
  ;;
secure_execution_starts_once)
  [[ $(id -u) -eq 0 ]] || skip "making a setgid copy needs root"
  mkdir -p "$work/bin"
  cp "$saver" "$work/bin/orinthal"
  chgrp nogroup "$work/bin/orinthal" && chmod 2755 "$work/bin/orinthal" || skip "cannot make a setgid copy"
  # glibc drops the heap setting from a setgid process; the restart must not
  # try again and again. Secure execution also drops the sanitizer build's
  # preload, without which its leak check cannot name the GL driver's blocks.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  execs "$work/bin/orinthal" --snapshot "$work/a.png" --size 64x48 || fail "exit status $?"
  [[ $(exec_count) -eq 1 ]] || fail "a setgid start ran $(exec_count) times, expected once"
  complete_png "$work/a.png" || fail "no picture"
  ;;
loader_start)
  [[ -x "$loader" ]] || skip "no dynamic loader found"
  (cd "$work" && execs "$loader" "$saver" --snapshot a.png --size 64x48) || fail "exit status $?"
  [[ $(exec_count) -eq 1 ]] || fail "a start through the loader ran $(exec_count) times, expected once"
  complete_png "$work/a.png" || fail "no picture"
  # --configure finds the settings program beside the program, not the loader;
  # without a display that program answers for itself.
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY LD_PRELOAD="$preload" "$loader" "$saver" --configure 2>"$work/stderr" || status=$?
  [[ $status -ne 0 ]] || fail "--configure without a display exited 0"
  grep -q "cannot run" "$work/stderr" && fail "--configure did not find orinthal-settings"
  grep -q "no X display" "$work/stderr" || fail "the settings program did not answer"
  ;;
snapshot_targets)
  # Each target stands at the path before and after a refused snapshot.
  mkdir -p "$work/out"
  cd "$work/out" || fail "no work folder"
  targets=(fifo link-to-stdout folder)
  mkfifo fifo
  ln -s /proc/self/fd/1 link-to-stdout
  mkdir folder
  if mknod -m 666 fulldev c 1 7 2>/dev/null; then targets+=(fulldev); fi
  for target in "${targets[@]}"; do
    before=$(stat -c '%F' "$target"; ls -A)
    status=0
    timeout 60 env LD_PRELOAD="$preload" "$saver" --snapshot "$target" --size 64x48 2>"$work/stderr" >/dev/null || status=$?
    [[ $status -eq 1 ]] || fail "$target: exit status $status, expected 1"
    [[ $(wc -l <"$work/stderr") -eq 1 ]] && grep -q "not a regular file" "$work/stderr" ||
      fail "$target: expected a one-line error"
    [[ "$(stat -c '%F' "$target"; ls -A)" == "$before" ]] || fail "$target: the folder changed"
  done
  # "-" is standard output: the picture goes there, and a failed write shows
  # in the exit status.
  run "$saver" --snapshot - --size 64x48 2>"$work/stderr" | cat >"$work/piped.png"
  [[ ${PIPESTATUS[0]} -eq 0 ]] || fail "--snapshot - exited with ${PIPESTATUS[0]}"
  complete_png "$work/piped.png" || fail "--snapshot - wrote no whole picture"
  status=0
  run "$saver" --snapshot - --size 64x48 >/dev/full 2>"$work/stderr" || status=$?
  [[ $status -eq 1 ]] || fail "a failed write to standard output exited with $status"
  ;;
sigterm_during_write)
  # An older picture, then a large snapshot over it, ended by a closing
  # signal once the frame has been read back (the write is then under way
  # or done): SIGTERM with an unnamed temporary file, and SIGUSR1 and
  # SIGALRM, which end a process by default too, with a named one (a file
  # system without O_TMPFILE). The older picture or a whole new one stands,
  # and nothing else.
  run "$saver" --snapshot "$work/picture.png" --size 64x48 2>"$work/stderr" || fail "no first picture"
  cp "$work/picture.png" "$work/older.png"
  for name_and_how in TERM:unnamed USR1:named ALRM:named; do
    name=${name_and_how%:*}
    modules=$preload
    if [[ ${name_and_how#*:} == named ]]; then
      [[ -n $no_tmpfile ]] || skip "no module to take O_TMPFILE away"
      modules=${preload:+$preload:}$no_tmpfile
    fi
    : >"$ORINTHAL_TRACE"
    # env execs the program, so $! is the program itself (a function would
    # put a subshell in between).
    env LD_PRELOAD="$modules" "$saver" --snapshot "$work/picture.png" --size 4096x3072 2>"$work/stderr" &
    pid=$!
    for _ in $(seq 1200); do
      grep -q '^destroy-gl-context' "$ORINTHAL_TRACE" 2>/dev/null && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill "-$name" "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    pid=
    [[ $status -eq 0 || $status -eq $((128 + $(kill -l "$name"))) ]] || fail "SIG$name: exit status $status"
    if cmp -s "$work/picture.png" "$work/older.png"; then
      echo "SIG$name came first: the older picture stands"
    else
      complete_png "$work/picture.png" || fail "SIG$name: a partial picture was left at the path"
      echo "the write came first: a whole new picture stands"
      cp "$work/picture.png" "$work/older.png"
    fi
    leftovers=$(ls -A "$work" | grep -v -x -e picture.png -e older.png -e trace -e stderr -e config)
    [[ -z "$leftovers" ]] || fail "SIG$name: left behind: $leftovers (exit status $status)"
  done
  ;;
fifo_settings)
  mkdir -p "$XDG_CONFIG_HOME/orinthal"
  mkfifo "$XDG_CONFIG_HOME/orinthal/settings"
  # An open that waited for a writer would never return: bounded here.
  timeout 60 env LD_PRELOAD="$preload" "$saver" --snapshot "$work/a.png" --size 64x48 2>"$work/stderr"
  status=$?
  [[ $status -eq 0 ]] || fail "exit status $status"
  grep -q "settings: not a regular file" "$work/stderr" || fail "no warning about the settings file"
  complete_png "$work/a.png" || fail "no picture"
  ;;
planted_link)
  # Another user's link in a shared sticky folder (as /tmp) to a file of
  # ours: the kernel (fs.protected_symlinks) refuses to follow it for us,
  # and so does the program, before any work. Our own link there is followed.
  [[ -w /proc/sys/fs/protected_symlinks ]] || skip "cannot set fs.protected_symlinks"
  make_user runner
  make_user planter
  sysctl_saved=$(cat /proc/sys/fs/protected_symlinks)
  echo 1 >/proc/sys/fs/protected_symlinks
  chmod 755 "$work"
  install -d -m 700 -o "$runner" "$work/home"
  echo precious >"$work/home/precious.txt"
  chown "$runner" "$work/home/precious.txt"
  install -d -m 1777 "$work/shared"
  runuser -u "$planter" -- ln -s "$work/home/precious.txt" "$work/shared/snap.png" || fail "cannot plant the link"
  status=0
  as "$runner" "$work/bin/orinthal" --snapshot "$work/shared/snap.png" --size 64x48 2>"$work/stderr" || status=$?
  [[ $status -eq 1 ]] || fail "the planted link: exit status $status, expected 1"
  one_line_saying "not followed (fs.protected_symlinks)" || fail "the planted link: expected a one-line refusal"
  [[ "$(cat "$work/home/precious.txt")" == precious ]] || fail "the file the link names was written"
  [[ -L "$work/shared/snap.png" ]] || fail "the planted link is gone"
  no_frames "$work/$runner.trace" || fail "frames were drawn before the refusal"
  runuser -u "$runner" -- ln -s "$work/home/mine.png" "$work/shared/mine.png" || fail "cannot make our own link"
  as "$runner" "$work/bin/orinthal" --snapshot "$work/shared/mine.png" --size 64x48 2>"$work/stderr" ||
    fail "our own link in the shared folder: exit status $?"
  complete_png "$work/home/mine.png" && [[ -L "$work/shared/mine.png" ]] || fail "our own link was not followed"
  ;;
read_only_target)
  # A picture the user could not write in place is refused, as cp refuses
  # it; one they may write keeps its mode.
  make_user runner
  make_user owner
  chmod 755 "$work"
  install -d -m 755 -o "$runner" "$work/home"
  echo older >"$work/home/theirs.png"
  chown "$owner" "$work/home/theirs.png"
  chmod 444 "$work/home/theirs.png"
  status=0
  as "$runner" "$work/bin/orinthal" --snapshot "$work/home/theirs.png" --size 64x48 2>"$work/stderr" || status=$?
  [[ $status -eq 1 ]] || fail "another user's read-only picture: exit status $status, expected 1"
  one_line_saying "Permission denied" || fail "expected a one-line refusal"
  [[ "$(stat -c '%U %a' "$work/home/theirs.png"; cat "$work/home/theirs.png")" == "$owner 444"$'\n'older ]] ||
    fail "the read-only picture changed"
  no_frames "$work/$runner.trace" || fail "frames were drawn before the refusal"
  runuser -u "$runner" -- sh -c "echo older >'$work/home/mine.png' && chmod 600 '$work/home/mine.png'"
  as "$runner" "$work/bin/orinthal" --snapshot "$work/home/mine.png" --size 64x48 2>"$work/stderr" ||
    fail "our own picture: exit status $?"
  complete_png "$work/home/mine.png" || fail "our own picture was not replaced"
  [[ $(stat -c '%U %a' "$work/home/mine.png") == "$runner 600" ]] || fail "the picture's mode or owner changed"
  [[ $(ls -A "$work/home") == $'mine.png\ntheirs.png' ]] || fail "left behind: $(ls -A "$work/home")"
  ;;
bad_folder)
  # A folder the picture cannot go to is found before the rendering (a
  # large snapshot used to render for half a minute first).
  status=0
  timeout 120 env LD_PRELOAD="$preload" "$saver" --snapshot /nonexistent/x.png --size 2048x1536 --frames 300 \
    2>"$work/stderr" || status=$?
  [[ $status -eq 1 ]] || fail "a missing folder: exit status $status, expected 1"
  one_line_saying "/nonexistent does not exist" || fail "a missing folder: expected a one-line refusal"
  no_frames "$ORINTHAL_TRACE" || fail "frames were drawn before the refusal"
  install -d -m 755 "$work/closed"
  if [[ $(id -u) -eq 0 ]]; then
    make_user runner
    chmod 755 "$work"
    status=0
    as "$runner" "$work/bin/orinthal" --snapshot "$work/closed/x.png" --size 64x48 --frames 300 2>"$work/stderr" ||
      status=$?
    trace="$work/$runner.trace"
  else
    chmod 555 "$work/closed"
    status=0
    run "$saver" --snapshot "$work/closed/x.png" --size 64x48 --frames 300 2>"$work/stderr" || status=$?
    trace=$ORINTHAL_TRACE
  fi
  [[ $status -eq 1 ]] || fail "a folder we may not write: exit status $status, expected 1"
  one_line_saying "cannot write in the folder $work/closed" || fail "a closed folder: expected a one-line refusal"
  no_frames "$trace" || fail "frames were drawn before the refusal"
  [[ -z $(ls -A "$work/closed") ]] || fail "something was made in the closed folder"
  ;;
file_size_limit)
  # A file size limit smaller than the picture: exit 1 and one line that
  # names the limit, never death by SIGXFSZ; the older picture whole and
  # nothing else left, with an unnamed temporary file and with a named one
  # (a file system without O_TMPFILE).
  mkdir -p "$work/out"
  run "$saver" --snapshot "$work/out/x.png" --size 64x48 2>"$work/stderr" || fail "no first picture"
  cp "$work/out/x.png" "$work/older.png"
  for how in unnamed named; do
    modules=$preload
    if [[ $how == named ]]; then
      [[ -n $no_tmpfile ]] || skip "no module to take O_TMPFILE away"
      modules=${preload:+$preload:}$no_tmpfile
    fi
    status=0
    (ulimit -f 20; exec env LD_PRELOAD="$modules" "$saver" --snapshot "$work/out/x.png" --size 1024x768) \
      2>"$work/stderr" || status=$?
    [[ $status -eq 1 ]] || fail "$how: exit status $status, expected 1"
    one_line_saying "file size limit of 20480 bytes" || fail "$how: expected one line naming the limit"
    [[ $(grep -oF x.png "$work/stderr" | wc -l) -eq 1 ]] || fail "$how: the picture is not named once"
    cmp -s "$work/out/x.png" "$work/older.png" || fail "$how: the older picture changed"
    [[ $(ls -A "$work/out") == x.png ]] || fail "$how: left behind: $(ls -A "$work/out")"
  done
  ;;
full_disk)
  # A disk too small for the picture, in a mount of this case's own: one
  # line that says the disk is full, the older picture whole, nothing left.
  [[ $(id -u) -eq 0 ]] || skip "needs root to mount a small disk"
  mkdir -p "$work/disk"
  for how in unnamed named; do
    modules=$preload
    if [[ $how == named ]]; then
      [[ -n $no_tmpfile ]] || skip "no module to take O_TMPFILE away"
      modules=${preload:+$preload:}$no_tmpfile
    fi
    status=0
    unshare --mount --propagation private sh -c '
      mount -t tmpfs -o size=96k orinthal-test "$1" || exit 99
      env LD_PRELOAD="$2" "$3" --snapshot "$1/x.png" --size 64x48 || exit 98
      cp "$1/x.png" "$1/../older.png"
      env LD_PRELOAD="$2" "$3" --snapshot "$1/x.png" --size 1024x768 2>"$1/../stderr"
      status=$?
      ls -A "$1" >"$1/../listing"
      cmp -s "$1/x.png" "$1/../older.png" || echo changed >>"$1/../listing"
      exit $status' sh "$work/disk" "$modules" "$saver" || status=$?
    [[ $status -ne 99 ]] || skip "cannot mount a tmpfs"
    [[ $status -ne 98 ]] || fail "$how: no first picture"
    [[ $status -eq 1 ]] || fail "$how: exit status $status, expected 1"
    one_line_saying "the disk is full" || fail "$how: expected one line saying the disk is full"
    [[ $(cat "$work/listing") == x.png ]] || fail "$how: the folder holds afterwards: $(cat "$work/listing")"
  done
  ;;
access_kept)
  # A picture another user may read through its access control list, and
  # one in a group of the user's with a set-id bit: the new file keeps the
  # list, the owner, the group and the mode, so no one gains or loses access.
  command -v setfacl >/dev/null || skip "setfacl is not installed"
  make_user runner
  make_user reader
  chmod 755 "$work"
  install -d -m 755 -o "$runner" "$work/home"
  runuser -u "$runner" -- sh -c "echo older >'$work/home/shared.png' && chmod 600 '$work/home/shared.png'"
  setfacl -m "u:$reader:r--" "$work/home/shared.png" 2>/dev/null || skip "no access control lists on $work"
  runuser -u "$runner" -- setfattr -n user.origin -v camera "$work/home/shared.png" 2>/dev/null
  before=$(getfacl -c "$work/home/shared.png"; stat -c '%U %G %a' "$work/home/shared.png"; getfattr -d "$work/home/shared.png" 2>/dev/null)
  as "$runner" "$work/bin/orinthal" --snapshot "$work/home/shared.png" --size 64x48 2>"$work/stderr" ||
    fail "exit status $?"
  complete_png "$work/home/shared.png" || fail "no new picture"
  after=$(getfacl -c "$work/home/shared.png"; stat -c '%U %G %a' "$work/home/shared.png"; getfattr -d "$work/home/shared.png" 2>/dev/null)
  [[ "$after" == "$before" ]] || fail "access changed: before"$'\n'"$before"$'\n'"after"$'\n'"$after"
  runuser -u "$reader" -- cat "$work/home/shared.png" >/dev/null || fail "the reader named in the list cannot read it"
  # A folder whose default list lets the reader in, and a picture without
  # a list of its own: the new picture gets none either.
  runuser -u "$runner" -- sh -c "echo older >'$work/home/private.png' && chmod 600 '$work/home/private.png'"
  setfacl -d -m "u:$reader:rw-" "$work/home"
  as "$runner" "$work/bin/orinthal" --snapshot "$work/home/private.png" --size 64x48 2>"$work/stderr" ||
    fail "a folder with a default list: exit status $?"
  getfacl -c "$work/home/private.png" | grep -q "$reader" && fail "the folder's default list let the reader in"
  runuser -u "$reader" -- cat "$work/home/private.png" >/dev/null 2>&1 && fail "the reader can read a private picture"
  [[ $(stat -c '%a' "$work/home/private.png") == 600 ]] || fail "the private picture's mode changed"
  [[ $(ls -A "$work/home") == $'private.png\nshared.png' ]] || fail "left behind: $(ls -A "$work/home")"
  ;;
foreign_group_refused)
  # A picture the user may write through its group (mode 4770) but whose
  # group the user is not in, and one of another owner: a new file would be
  # the user's own, in the user's group, handing the group's rights to
  # another group and dropping the set-id bit. Refused in one line, before
  # any frame, and left as it was.
  make_user runner
  make_user other
  chmod 755 "$work"
  install -d -m 777 "$work/home"
  echo older >"$work/home/group.png"
  chown "$runner:$other" "$work/home/group.png" && chmod 4770 "$work/home/group.png"
  echo older >"$work/home/theirs.png"
  chown "$other:$other" "$work/home/theirs.png" && chmod 666 "$work/home/theirs.png"
  for picture in group theirs; do
    before=$(stat -c '%U %G %a' "$work/home/$picture.png"; cat "$work/home/$picture.png")
    status=0
    as "$runner" "$work/bin/orinthal" --snapshot "$work/home/$picture.png" --size 64x48 2>"$work/stderr" ||
      status=$?
    [[ $status -eq 1 ]] || fail "$picture: exit status $status, expected 1"
    case $picture in
    group) one_line_saying "is in the group $other, which this user is not in" ;;
    theirs) one_line_saying "belongs to $other" ;;
    esac || fail "$picture: expected a one-line refusal"
    [[ "$(stat -c '%U %G %a' "$work/home/$picture.png"; cat "$work/home/$picture.png")" == "$before" ]] ||
      fail "$picture: the picture changed"
    no_frames "$work/$runner.trace" || fail "$picture: frames were drawn before the refusal"
  done
  [[ $(ls -A "$work/home") == $'group.png\ntheirs.png' ]] || fail "left behind: $(ls -A "$work/home")"
  ;;
abandoned_temporary)
  # What a run killed between naming its finished file and the rename left
  # (or, without O_TMPFILE, killed while writing) is removed by the next
  # snapshot to that picture; a name of a run still going, a link, a folder,
  # another picture's temporary file and names not quite ours stay.
  mkdir -p "$work/out"
  sleep 600 &
  live=$!
  pid=$live
  sh -c 'exit 0' &
  gone=$!
  wait "$gone"
  cd "$work/out" || fail "no work folder"
  echo leftover >".x.png.orinthal-new-$gone-abcdefABCDEF"
  echo leftover >".x.png.orinthal-new-$gone-abcdefABCDE"
  echo running >".x.png.orinthal-new-$live-abcdefABCDEF"
  echo precious >precious
  ln -s precious ".x.png.orinthal-new-$gone-linkABCDEFGH"
  mkdir ".x.png.orinthal-new-$gone-folderABCDEF"
  echo other >".y.png.orinthal-new-$gone-abcdefABCDEF"
  echo user >".x.png.orinthal-new-$gone-abcdefABCDEF.mine"
  expected=$(ls -A | grep -v -x -e ".x.png.orinthal-new-$gone-abcdefABCDEF"; echo x.png)
  expected=$(sort <<<"$expected")
  run "$saver" --snapshot x.png --size 64x48 2>"$work/stderr" || fail "exit status $?"
  complete_png x.png || fail "no picture"
  [[ "$(ls -A | sort)" == "$expected" ]] || fail "the folder holds"$'\n'"$(ls -A | sort)"$'\n'"expected"$'\n'"$expected"
  [[ $(cat precious) == precious && -L ".x.png.orinthal-new-$gone-linkABCDEFGH" ]] || fail "the link or its file changed"
  # Killed while writing under a name of its own (no O_TMPFILE): the next
  # snapshot removes that name too.
  if [[ -n $no_tmpfile ]]; then
    env LD_PRELOAD="${preload:+$preload:}$no_tmpfile" "$saver" --snapshot x.png --size 2048x1536 2>"$work/stderr" &
    writer=$!
    for _ in $(seq 1200); do
      compgen -G ".x.png.orinthal-new-$writer-*" >/dev/null && break
      kill -0 "$writer" 2>/dev/null || break
      sleep 0.05
    done
    kill -KILL "$writer" 2>/dev/null
    wait "$writer"
    run "$saver" --snapshot x.png --size 64x48 2>"$work/stderr" || fail "after a killed run: exit status $?"
    compgen -G ".x.png.orinthal-new-$writer-*" >/dev/null && fail "the killed run's temporary file stayed"
  fi
  kill "$live" 2>/dev/null
  ;;
writes_that_cannot_go_on)
  # A write that cannot go on is an error the program reports, never its
  # death by SIGXFSZ or SIGPIPE: a picture and its error message both past
  # the file size limit (the message is lost, the status says it), and a
  # picture or the credits sent to a pipe no one reads.
  mkdir -p "$work/out"
  status=0
  (cd "$work/out" && ulimit -f 0 && exec env LD_PRELOAD="$preload" "$saver" --snapshot z.png --size 32x24 \
    2>"$work/out/err.txt") || status=$?
  [[ $status -eq 1 ]] || fail "past the file size limit: exit status $status, expected 1"
  [[ $(ls -A "$work/out") == err.txt ]] || fail "past the file size limit: left behind: $(ls -A "$work/out")"
  status=$(
    env LD_PRELOAD="$preload" "$saver" --snapshot - --size 320x240 2>"$work/stderr" | true
    echo "${PIPESTATUS[0]}"
  )
  [[ $status -eq 1 ]] || fail "a picture to a pipe no one reads: exit status $status, expected 1"
  one_line_saying "standard output: " || fail "a picture to a pipe no one reads: expected one line"
  status=$(
    env LD_PRELOAD="$preload" "$saver" --credits 2>"$work/stderr" | true
    echo "${PIPESTATUS[0]}"
  )
  [[ $status -eq 1 ]] || fail "the credits to a pipe no one reads: exit status $status, expected 1"
  ;;
refused_before_frames)
  # Targets whose replacement the system would refuse, each refused before
  # any frame in one line that names the file once: an append-only and an
  # immutable picture (chattr; root cannot pass them either), a picture in
  # an immutable folder, and a picture with a file capability, which only
  # root may give the new file.
  command -v chattr >/dev/null || skip "chattr is not installed"
  mkdir -p "$work/out" "$work/frozen"
  echo older >"$work/out/appended.png"
  echo older >"$work/out/frozen.png"
  echo older >"$work/frozen/x.png"
  chattr +a "$work/out/appended.png" 2>/dev/null || skip "no inode flags on $work"
  chattr +i "$work/out/frozen.png" "$work/frozen" || skip "cannot make files immutable"
  cases=("appended.png|$work/out/appended.png|append-only (chattr +a)"
         "frozen.png|$work/out/frozen.png|immutable (chattr +i)"
         "x.png|$work/frozen/x.png|the folder $work/frozen is immutable")
  for entry in "${cases[@]}"; do
    IFS='|' read -r name path saying <<<"$entry"
    : >"$ORINTHAL_TRACE"
    status=0
    run "$saver" --snapshot "$path" --size 64x48 --frames 300 2>"$work/stderr" || status=$?
    [[ $status -eq 1 ]] || fail "$name: exit status $status, expected 1"
    one_line_saying "$saying" || fail "$name: expected a one-line refusal"
    [[ $(grep -oF "$name" "$work/stderr" | wc -l) -eq 1 ]] || fail "$name: the file is not named once"
    no_frames "$ORINTHAL_TRACE" || fail "$name: frames were drawn before the refusal"
    [[ $(cat "$path") == older ]] || fail "$name: the picture changed"
  done
  chattr -a -i "$work/out/appended.png" "$work/out/frozen.png" "$work/frozen"
  if [[ $(id -u) -eq 0 ]] && command -v setcap >/dev/null; then
    make_user runner
    chmod 755 "$work"
    install -d -m 755 -o "$runner" "$work/home"
    runuser -u "$runner" -- sh -c "echo older >'$work/home/c.png'"
    setcap cap_net_raw+ep "$work/home/c.png" 2>/dev/null || skip "cannot set a file capability"
    status=0
    as "$runner" "$work/bin/orinthal" --snapshot "$work/home/c.png" --size 64x48 --frames 300 2>"$work/stderr" ||
      status=$?
    [[ $status -eq 1 ]] || fail "a file capability: exit status $status, expected 1"
    one_line_saying "could not keep its extended attribute security.capability" ||
      fail "a file capability: expected a one-line refusal"
    [[ $(grep -oF "c.png" "$work/stderr" | wc -l) -eq 1 ]] || fail "a file capability: the file is not named once"
    no_frames "$work/$runner.trace" || fail "a file capability: frames were drawn before the refusal"
    [[ $(ls -A "$work/home") == c.png ]] || fail "a file capability: left behind: $(ls -A "$work/home")"
  fi
  ;;
escaped_messages)
  # Outside input quoted in a message reaches the terminal escaped.
  control=$'[\x01-\x09\x0b-\x1f\x7f]'
  status=0
  run "$saver" --snapshot $'/nonexistent/\e[2J/x.png' --size 64x48 2>"$work/stderr" || status=$?
  [[ $status -eq 1 ]] || fail "exit status $status, expected 1"
  LC_ALL=C grep -q "$control" "$work/stderr" && fail "a control byte of the path reached the terminal"
  grep -qF '/nonexistent/\x1b[2J does not' "$work/stderr" || fail "the path is not shown escaped"
  status=0
  env -u WAYLAND_DISPLAY DISPLAY=$'\e]0;x\a:99' LD_PRELOAD="$preload" "$saver" --size 64x48 2>"$work/stderr" || status=$?
  [[ $status -eq 1 ]] || fail "a display that cannot be opened: exit status $status, expected 1"
  LC_ALL=C grep -q "$control" "$work/stderr" && fail "a control byte of DISPLAY reached the terminal"
  grep -qF '\x1b]0;x\x07:99' "$work/stderr" || fail "DISPLAY is not shown escaped"
  ;;
*)
  fail "unknown case"
  ;;
esac
echo "PASS ($case_name)"
