#!/usr/bin/env python3
"""deterministic_zip.py <archive> <folder> <name>...

Writes the named files of the folder into a zip archive, in the order given,
with one fixed time and fixed permissions and no extra fields (no access
times, owners or other traits of the machine that built them), so that the
same files always give the same archive. Replaces the archive atomically."""
import os
import sys
import zipfile

FIXED_TIME = (2026, 1, 1, 0, 0, 0)


def main():
    archive, folder, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    temporary = archive + ".new"
    with zipfile.ZipFile(temporary, "w") as out:
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            info = zipfile.ZipInfo(name, FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0  # MS-DOS: no Unix owner or mode bits
            info.external_attr = 0x20  # the archive attribute, as Windows tools write it
            out.writestr(info, data, compresslevel=9)
    os.replace(temporary, archive)


if __name__ == "__main__":
    main()
