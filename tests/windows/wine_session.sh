#!/usr/bin/env bash
# One Wine session for the Windows test suite: an Xvfb display and a fresh
# Wine prefix under /tmp, shared by every test of a ctest run.
#
#   wine_session.sh start <state dir>         start Xvfb, create and set up the prefix
#   wine_session.sh stop <state dir>          stop Wine and Xvfb, delete the prefix
#   wine_session.sh run <state dir> <cmd...>  run a command inside the session
#   wine_session.sh prefix <dir>              set up one more prefix in <dir>
#                                             (empty) in the caller's locale and
#                                             display, as the session's own; its
#                                             Wine server is the caller's to end
#
# The state dir holds "env" (DISPLAY and WINEPREFIX) and the Xvfb process id
# (tests/support/xvfb.sh starts and stops it).
set -uo pipefail

command=${1:?usage: wine_session.sh start|stop|run <state dir> ... | prefix <dir>}
state=${2:?state or prefix dir missing}
shift 2

# The settings every test runs with: quiet but for loader errors, and no
# .NET or HTML engine installers on first start.
export WINEDEBUG=-all,err+module
export WINEDLLOVERRIDES="mscoree,mshtml="
# A Western machine (code page 1252) whatever the caller's locale; a test of
# another locale sets LANG for its own prefix.
callers_locale=${LANG:-}
export LANG=C.UTF-8
unset LC_ALL

load_env() {
  if [[ ! -f "$state/env" ]]; then
    echo "wine_session: no session in $state (the setup test did not run)" >&2
    exit 2
  fi
  # shellcheck disable=SC1091
  source "$state/env"
  export DISPLAY WINEPREFIX
}

xvfb=$(cd "$(dirname "$0")/../support" && pwd)/xvfb.sh

# Ends the Xvfb this session started, and only that one.
stop_xvfb() {
  "$xvfb" stop "$state"
}

stop_session() {
  if [[ -f "$state/env" ]]; then
    # shellcheck disable=SC1091
    source "$state/env"
    if [[ -n "${WINEPREFIX:-}" && -d "$WINEPREFIX" ]]; then
      WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null
      WINEPREFIX=$WINEPREFIX wineserver -w 2>/dev/null
      case "$WINEPREFIX" in /tmp/orinthal-wine.*) rm -rf "$WINEPREFIX" ;; esac
    fi
  fi
  stop_xvfb
  rm -f "$state/env"
}

# set_up_prefix <log>: makes $WINEPREFIX a prefix as every test wants it, in
# the locale of the environment (LANG), which sets its code page.
set_up_prefix() {
  local log=$1
  if ! wineboot -i >"$log" 2>&1; then
    echo "wine_session: wineboot failed" >&2
    cat "$log" >&2
    return 1
  fi
  # Without a window manager Wine must not wait for one (DestroyWindow stalls
  # otherwise), and the flying text's face maps to the installed Comic Neue.
  local settings="$WINEPREFIX/orinthal-session.reg"
  cat >"$settings" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Comic Sans MS"="Comic Neue"
REG
  if ! wine regedit /S "$(winepath -w "$settings")" >>"$log" 2>&1; then
    echo "wine_session: registry set-up failed" >&2
    return 1
  fi
  rm -f "$settings"
  wineserver -w
}

start_session() {
  mkdir -p "$state"
  stop_session  # whatever an interrupted run left behind

  # A display number nobody uses: Xvfb picks it and reports it.
  local display
  display=$("$xvfb" start "$state") || return 1

  local prefix
  prefix=$(mktemp -d /tmp/orinthal-wine.XXXXXX)
  printf 'DISPLAY=%s\nWINEPREFIX=%s\n' "$display" "$prefix" >"$state/env"
  load_env

  set_up_prefix "$state/wineboot.log" || { stop_session; return 1; }
  echo "wine_session: display $display, prefix $prefix"
}

case "$command" in
  start) start_session ;;
  stop) stop_session ;;
  run)
    load_env
    exec "$@"
    ;;
  prefix)
    export WINEPREFIX=$state LANG=${callers_locale:-C.UTF-8}
    set_up_prefix "$WINEPREFIX/orinthal-setup.log"
    ;;
  *)
    echo "wine_session: unknown command $command" >&2
    exit 2
    ;;
esac
