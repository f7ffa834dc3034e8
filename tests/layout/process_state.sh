#!/usr/bin/env bash
# Keeps the core free of mutable process-wide state. Usage:
#   process_state.sh BUILD_DIR
#
# Every static library built from galaxy/, render/, text3d/, settings/ and
# util/ must hold no object in .data, .bss, .tdata or .tbss (file-local ones
# included): several savers, views and contexts live side by side, so state
# lives in objects the programs own. Constants (.rodata, .data.rel.ro) are
# fine. In util/ only the hold of the closing signals around a file's
# replacement keeps state, whose handler can reach nothing but flags of the
# whole process (posix_replacement_signals.cpp). The compiler's own
# references to the exception personality and type info (DW.ref.*) are not
# ours and are passed over, as are the tables of the system's
# stb_image_resize (linux_image_resize.cpp is its implementation and nothing
# else): never written, but not declared const, so only an optimised build
# puts them in .rodata.
# Prints every offending symbol and exits 1 when there is one.
set -uo pipefail
build=${1:?usage: process_state.sh BUILD_DIR}
objdump=${OBJDUMP:-objdump}

bad=0
checked=0
for folder in galaxy render text3d settings util texture; do
  for archive in "$build/$folder"/*.a; do
    [ -e "$archive" ] || continue
    checked=$((checked + 1))
    while IFS= read -r line; do
      echo "$line"
      bad=1
    done < <("$objdump" -t "$archive" | awk -v folder="$folder" -v archive="${archive#"$build"/}" '
      /file format/ { member = $1; sub(/:$/, "", member); next }
      {
        # A symbol line: address, flags, section, size, name. Section
        # symbols (flag d) name a section, not a variable.
        if ($0 ~ /^[0-9a-f]+ .....d/) next
        section = ""
        for (i = 1; i <= NF; i++) if ($i ~ /^\./) { section = $i; break }
        if (section !~ /^\.(data|bss|tdata|tbss)(\.|$)/) next
        if (section ~ /^\.data\.rel\.ro(\.|$)/) next
        name = $NF
        if (name ~ /^DW\.ref\./) next
        if (folder == "texture" && member ~ /^linux_image_resize\.cpp\.(o|obj)$/) next
        if (folder == "util" && member ~ /^posix_replacement_signals\.cpp\.(o|obj)$/) next
        printf "%s(%s): %s in %s\n", archive, member, name, section
      }')
  done
done
if [ "$checked" -eq 0 ]; then
  echo "process_state.sh: no libraries under $build" >&2
  exit 2
fi
exit $bad
