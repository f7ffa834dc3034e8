#!/usr/bin/env bash
# Keeps the layers one-way. Usage: include_direction.sh [SOURCE_ROOT]
#
# Each folder of the portable core may include only from itself and the
# folders listed after it; nothing in the core includes from shell/ (the
# programs). Inside shell/ the folders are layers too: the program's options
# lowest, then the driver of the saver's run, then the POSIX services, then
# the hosts (X11, Wayland, headless, GTK, Windows, the idle watcher), none
# of which includes another, and the Linux program (app/) on top; every one
# of them may include
# the core. No source sits directly in shell/. Platform headers (the OS, the
# window system, the decoders' and the PNG writer's libraries) appear, in the
# core and in shell/ alike, only in files named <platform>_<concern>.
# Prints every offending line and exits 1 when there is one.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2

core="render text3d galaxy texture resources settings util gl"
hosts="shell/x11 shell/wayland shell/headless shell/gtk shell/win32 shell/idle"
declare -A allowed=(
  [gl]="gl"
  [util]="util"
  [settings]="settings util"
  [galaxy]="galaxy settings util"
  [texture]="texture gl util"
  [resources]="resources texture"
  [text3d]="text3d texture settings util gl"
  [render]="render text3d galaxy texture resources settings util gl"
  [shell/options]="shell/options $core"
  [shell/driver]="shell/driver shell/options $core"
  [shell/posix]="shell/posix shell/driver shell/options $core"
  [shell/app]="shell/app $hosts shell/posix shell/driver shell/options $core"
)
for host in $hosts; do
  allowed[$host]="$host shell/posix shell/driver shell/options $core"
done
ours='gl|util|settings|galaxy|texture|resources|text3d|render|shell|tests|bench|fuzz'
platform_prefix='^(linux|posix|win32|wgl|x11|glx|egl|gtk|wayland)_'
platform_header='^(windows|ole2|olectl|objbase|commctrl|winuser|wingdi|unistd|fcntl|strings|dlfcn|pthread|glib|gtk/.*|gio/.*|X11/.*|GL/glx|GL/glxext|EGL/.*|sys/.*|fontconfig/.*|ft2build|freetype/.*|jpeglib|jerror|gif_lib|pixman|png|stb/.*|wayland-.*|.*-client-protocol)\.h$'

bad=0
report() { echo "$1"; bad=1; }

for layer in "${!allowed[@]}"; do
  [[ -d $layer ]] || continue
  while IFS= read -r -d '' file; do
    name=$(basename "$file")
    while IFS= read -r hit; do
      line=${hit%%:*}
      text=${hit#*:}
      if [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
        target=${BASH_REMATCH[1]}
        top=${target%%/*}
        [[ $target == */* && $top =~ ^($ours)$ ]] || continue
        # Inside shell/ the layer is the folder below it.
        if [[ $top == shell ]]; then
          rest=${target#shell/}
          [[ $rest == */* ]] && top=shell/${rest%%/*}
        fi
        if [[ " ${allowed[$layer]} " != *" $top "* ]]; then
          report "$file:$line: $layer/ may not include $target"
        fi
      elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
        target=${BASH_REMATCH[1]}
        # A resource script is Windows' own by nature.
        if [[ $target =~ $platform_header && ! $name =~ $platform_prefix && $name != *.rc ]]; then
          report "$file:$line: platform header <$target> outside a <platform>_ file"
        fi
      fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$file")
  done < <(find "$layer" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.rc' \) -print0)
done

# Every source of the programs belongs to one of shell/'s layers.
if [[ -d shell ]]; then
  while IFS= read -r -d '' file; do
    report "$file: a source directly in shell/, in no layer"
  done < <(find shell -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.rc' \) -print0)
  while IFS= read -r -d '' folder; do
    [[ -n ${allowed[$folder]+set} ]] || report "$folder/: a folder of shell/ that is no layer"
  done < <(find shell -mindepth 1 -maxdepth 1 -type d -print0)
fi

if ((bad == 0)); then
  echo "include direction: clean"
fi
exit $bad
