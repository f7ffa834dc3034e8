#!/usr/bin/env bash
# Keeps the layers one-way. Usage: include_direction.sh [SOURCE_ROOT]
#
# Each folder of the portable core may include only from itself and the
# folders listed after it; nothing in the core includes from shell/ (the
# programs), which may include from every layer. Platform headers (the OS,
# the window system, the decoders' and the PNG writer's libraries) appear,
# in the core and in shell/ alike, only in files named <platform>_<concern>.
# Prints every offending line and exits 1 when there is one.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2

declare -A allowed=(
  [gl]="gl"
  [util]="util"
  [settings]="settings util"
  [galaxy]="galaxy settings util"
  [texture]="texture gl util"
  [resources]="resources texture"
  [text3d]="text3d texture settings util gl"
  [render]="render text3d galaxy texture resources settings util gl"
  [shell]="shell render text3d galaxy texture resources settings util gl"
)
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

if ((bad == 0)); then
  echo "include direction: clean"
fi
exit $bad
