#!/usr/bin/python3
"""Reads a machine-readable debian/copyright with python3-debian's parser and
checks it against the picture table of CREDITS.md: every picture named
there has a Files paragraph with the same licence and, where the credit
names someone, that name among its copyright holders; every licence used
has its text. Prints each mismatch and exits 1 when there is one.
Usage: copyright_check.py COPYRIGHT CREDITS.md"""
import re
import sys

from debian.copyright import Copyright

# CREDITS.md's licence column and the short names of the copyright format.
LICENCES = {
    "CC BY 3.0": "CC-BY-3.0",
    "CC BY 4.0": "CC-BY-4.0",
    "CC0 1.0": "CC0-1.0",
    "public domain": "public-domain",
    "MIT, as the project (see `LICENSE`)": "Expat",
}


def pictures(credits_path):
    """(file, credit, licence) for each row of the picture table."""
    rows = []
    with open(credits_path, encoding="utf-8") as credits:
        for line in credits:
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            if len(cells) == 5 and re.fullmatch(r"\d{3}", cells[0]):
                rows.append((cells[1], cells[3], cells[4]))
    return rows


def main(copyright_path, credits_path):
    problems = []
    with open(copyright_path, encoding="utf-8") as text:
        copyright = Copyright(text, strict=True)
    if not copyright.header.format:
        problems.append("no Format field")
    texts = {paragraph.license.synopsis for paragraph in copyright.all_license_paragraphs()}
    rows = pictures(credits_path)
    if len(rows) != 12:
        problems.append(f"CREDITS.md: expected the twelve pictures, read {len(rows)}")
    for file, credit, licence in rows:
        paragraph = copyright.find_files_paragraph("resources/" + file)
        if paragraph is None or paragraph.files == ("*",):
            problems.append(f"{file}: no Files paragraph of its own")
            continue
        expected = LICENCES.get(licence)
        if expected is None:
            problems.append(f"{file}: licence {licence!r} has no short name here")
        elif paragraph.license.synopsis != expected:
            problems.append(f"{file}: licence {paragraph.license.synopsis}, CREDITS.md says {licence}")
        if credit != "made for this project" and credit not in paragraph.copyright:
            problems.append(f"{file}: copyright {paragraph.copyright!r} does not name {credit!r}")
    for paragraph in copyright.all_files_paragraphs():
        synopsis = paragraph.license.synopsis
        if not paragraph.license.text and synopsis not in texts:
            problems.append(f"{' '.join(paragraph.files)}: licence {synopsis} has no text")
    for problem in problems:
        print("copyright:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
