#!/usr/bin/env bash
# Finds include circles among our sources. Usage: include_cycles.sh [SOURCE_ROOT]
#
# A header and its source file count as one unit (render/scene.h and
# render/scene.cpp are render/scene): a unit whose source includes another's
# header depends on it. A circle of such dependencies, however long, means
# neither side can be understood, built or tested without the other. Prints
# the units of each circle and exits 1 when there is one.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2

folders=(gl util settings galaxy texture resources text3d render shell tests bench fuzz)
ours='gl|util|settings|galaxy|texture|resources|text3d|render|shell|tests|bench|fuzz'

edges=$(
  for folder in "${folders[@]}"; do
    [[ -d $folder ]] || continue
    while IFS= read -r -d '' file; do
      unit=${file%.*}
      while IFS= read -r text; do
        [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
        target=${BASH_REMATCH[1]}
        [[ $target == */* && ${target%%/*} =~ ^($ours)$ && -f $target ]] || continue
        [[ ${target%.*} == "$unit" ]] && continue
        echo "$unit ${target%.*}"
      done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
    done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print0)
  done | sort -u
)

# tsort orders the units and names the members of every circle it meets.
circles=$(tsort <<<"$edges" 2>&1 >/dev/null)
if [[ -z $circles ]]; then
  echo "include circles: none"
  exit 0
fi
echo "include circle among these units:"
sed -n 's/^tsort: \([^:]*\)$/  \1/p' <<<"$circles"
exit 1
