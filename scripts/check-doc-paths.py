#!/usr/bin/env python3
"""The paths and routines docs/development.md names are still where it says.

Every path written in backticks (starting with src/, tests/, scripts/, bench/, data/, docs/ or
cmake/; a trailing `.*` stands for any extension, a trailing `/` for a folder) must exist. In a
table row that names files, every other name in backticks that looks like a routine
(`buildFileMenu`, `SiteRun`, `TFCheck`) must occur in one of that row's files (for `A::b`, `b`),
so a renamed or moved routine fails the check as a moved file does.

  check-doc-paths.py <repository>   exit 1 and list what is missing
  check-doc-paths.py --self-check   proves the check notices a missing path and a routine
                                    gone from its row's file (exit 1 if it does not)
"""
import pathlib
import re
import sys
import tempfile

PATH = re.compile(r"^(src|tests|scripts|bench|data|docs|cmake)/[\w./*-]*$")
ROUTINE = re.compile(r"^[A-Za-z_]\w*(::[A-Za-z_~]\w*)*$")
BACKTICKED = re.compile(r"`([^`]+)`")


def path_exists(root, path):
    if path.endswith(".*"):
        stem = root / path[:-2]
        return any(stem.parent.glob(stem.name + ".*"))
    return (root / path).exists()


def check(root, document):
    failures = []
    text = (root / document).read_text(encoding="utf-8")
    for number, line in enumerate(text.splitlines(), 1):
        names = BACKTICKED.findall(line)
        paths = [n for n in names if PATH.match(n)]
        for p in paths:
            if not path_exists(root, p):
                failures.append(f"{document}:{number}: no {p}")
        files = [root / p for p in paths if not p.endswith(("/", ".*")) and (root / p).is_file()]
        if not line.lstrip().startswith("|") or not files:
            continue
        contents = "\n".join(f.read_text(encoding="utf-8", errors="replace") for f in files)
        for n in names:
            if n in paths or not ROUTINE.match(n):
                continue
            last = n.split("::")[-1]
            if not re.search(r"\b" + re.escape(last) + r"\b", contents):
                failures.append(f"{document}:{number}: {n} is in none of {', '.join(paths)}")
    return failures


def self_check():
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        (root / "src" / "html").mkdir(parents=True)
        (root / "src" / "html" / "personentries.cpp").write_text("QString PersonEntries::DatabaseChildrenHtml() {}\n")
        (root / "docs").mkdir()
        (root / "docs" / "development.md").write_text(
            "See `src/html/` and `src/html/personentries.*`.\n"
            "| a child entry | `src/html/personentries.cpp` `PersonEntries::DatabaseChildrenHtml` |\n"
            "| a gone routine | `src/html/personentries.cpp` `ChildDetailsHtml` |\n"
            "| a gone file | `src/html/treepages.cpp` |\n")
        found = check(root, "docs/development.md")
        expected = ["docs/development.md:3: ChildDetailsHtml is in none of src/html/personentries.cpp",
                    "docs/development.md:4: no src/html/treepages.cpp"]
        if found != expected:
            print(f"check-doc-paths self-check: found {found}, expected {expected}")
            return False
    return True


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-check":
        return 0 if self_check() else 1
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    failures = check(pathlib.Path(argv[1]), "docs/development.md")
    if failures:
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
