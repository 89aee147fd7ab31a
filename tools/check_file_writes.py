#!/usr/bin/env python3
"""Fails when a file is written other than through the one atomic writer.

Every file the app, the native kits, the host, the backup engine, plinth_* and the widget write
goes through platform/storage/atomic_file (a hidden temporary file beside the target, every write
and the flush checked, then a rename): on any failure the old file stays whole. This check fails
on QSaveFile anywhere (its commit publishes a file whose buffered tail failed to reach the disk)
and on a file opened for writing, copied or saved outside the writer. Memory buffers open as
`QBuffer::WriteOnly`, which is not flagged.

Usage: check_file_writes.py <source root>
"""
import pathlib
import re
import sys

from source_tree import tree_files

from check_coawait_lambdas import strip_comments_and_strings

# The libraries and programs whose files must stay whole.
SHIPPED = ("app", "native", "host", "backup", "platform", "widget")
SHIPPED_PREFIXES = ("plinth_",)

# The writer itself.
WRITER = "platform/storage/atomic_file.cpp"

# Files that write outside the writer, and why.
ALLOWED = {
    "app/core/util/logger.cpp": "the app's append-only log",
    "host/host_log.cpp": "the host's append-only log",
    "host/single_instance.cpp": "the lock file: locked in place, its process id a note for people",
}

# Programs that run on the build machine only, writing into the build folder.
BUILD_MACHINE = {
    "app/editor/decorations/extract_stickers.cpp",
}

SAVE_FILE = re.compile(r"\bQSaveFile\b")
QT_WRITE_MODE = re.compile(
    r"\b(?:QIODevice|QIODeviceBase|QFile|QFileDevice|QSaveFile|QTemporaryFile)::"
    r"(?:WriteOnly|ReadWrite|Append|Truncate|NewOnly)\b")
POSIX_WRITE_FLAG = re.compile(r"\bO_(?:WRONLY|RDWR|APPEND|TRUNC|CREAT)\b")
C_OPEN = re.compile(r"\b(?:std::)?(?:fopen|freopen|fdopen)\s*\(")
# A C open whose mode is a plain read ("r", "rb", "re"), given in the call.
READ_MODE = re.compile(r"\b(?:fopen|fdopen|freopen)\s*\([^;]*,\s*\"r[be]*\"")
WRITERS = [
    (re.compile(r"\b(?:std::)?(?:o?fstream|basic_o?fstream)\b"), "a C++ file stream"),
    (re.compile(r"(?<![\w.])(?:::)?creat\s*\("), "creat()"),
    (re.compile(r"\bQFile::copy\s*\(|\b\w+\.copy\s*\(\s*\w"), "a file copied"),
    (re.compile(r"\bstd::filesystem::copy(?:_file)?\s*\(|\bcopy_file\s*\("), "a file copied"),
    (re.compile(r"\bQTemporaryFile\b|\bQLockFile\b"), "a file Qt writes"),
    (re.compile(r"\bQImageWriter\s+\w+\s*\(\s*(?!&)"), "a picture written to a file"),
    # QImage::save, QPixmap::save: a save given somewhere to save to.
    (re.compile(r"\.save\s*\(\s*[^)\s]"), "a picture saved to a file"),
]


def is_shipped(relative):
    top = relative.parts[0]
    return (top in SHIPPED or top.startswith(SHIPPED_PREFIXES)) and "tests" not in relative.parts


def findings(text, shipped=True):
    """(line, what) for each write outside the writer; only QSaveFile when not `shipped`."""
    raw_lines = text.split("\n")
    code = strip_comments_and_strings(text)
    found = []
    for number, line in enumerate(code.split("\n"), 1):
        if SAVE_FILE.search(line):
            found.append((number, "QSaveFile (publishes a file whose tail failed)"))
            continue
        if not shipped:
            continue
        what = None
        if QT_WRITE_MODE.search(line):
            what = "a file opened for writing"
        elif POSIX_WRITE_FLAG.search(line) and "/dev/null" not in raw_lines[number - 1]:
            what = "a file opened for writing"
        elif C_OPEN.search(line) and not READ_MODE.search(raw_lines[number - 1]):
            what = "a file opened for writing"
        else:
            for pattern, name in WRITERS:
                if pattern.search(line):
                    what = name
                    break
        if what:
            found.append((number, what))
    return found



def main(root):
    root = pathlib.Path(root)
    bad = 0
    for path in tree_files(root):
        if path.suffix not in (".cpp", ".h", ".mm", ".c", ".cc", ".hpp"):
            continue
        relative = path.relative_to(root)
        if relative.parts[0] in ("third_party", "node_modules") or relative.parts[0].startswith("build"):
            continue
        name = relative.as_posix()
        shipped = is_shipped(relative) and name != WRITER and name not in ALLOWED and name not in BUILD_MACHINE
        for line, what in findings(path.read_text(encoding="utf-8", errors="replace"), shipped):
            print(f"{name}:{line}: {what}: write it through platform/storage/atomic_file")
            bad += 1
    if bad:
        print(f"{bad} file write(s) outside the atomic writer")
        return 1
    print("every file is written through the atomic writer")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
