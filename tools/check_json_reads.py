#!/usr/bin/env python3
"""Fails when JSON is parsed anywhere but in the one bounded reader.

Every JSON text the system reads goes through platform/json/json_reader (readJson, tryReadJson,
readJsonEvents, readQtJson, readJsonObjectList), which refuses a text past its limits on
depth, size and values at once. A parser called elsewhere can take a text deep enough to end
the process or long enough to stand still for minutes.

Tests, benchmarks and the build's own tools may parse what they wrote themselves.

Usage: check_json_reads.py <source root>
"""
import pathlib
import re
import sys

from source_tree import tree_files

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from check_coawait_lambdas import strip_comments_and_strings  # noqa: E402

# Folders whose code may parse freely: tests, test support, benchmarks, the build's tools.
SKIPPED_FOLDERS = {"tests", "testing", "bench", "tools", "third_party", "node_modules"}

# Files that may parse, and why.
ALLOWED = {
    "platform/json/json_reader.cpp": "the reader itself",
}

PARSES = [
    # nlohmann: json::parse, ordered_json::parse, json::accept, json::sax_parse, the binary
    # formats, and the _json literal.
    (re.compile(r"\b\w*json\s*::\s*(parse|accept|sax_parse|from_cbor|from_msgpack|from_bson|from_ubjson|"
                r"from_bjdata)\s*\(", re.I), None),
    (re.compile(r"\bnlohmann\s*::\s*(detail\s*::\s*)?(parser|json_sax_dom_parser|json_sax_dom_callback_parser)\b"),
     None),
    (re.compile(r"(?<![\w.])_json\b"), None),
    # Qt.
    (re.compile(r"\bQ(Json|Cbor)(Document|Value)\s*::\s*(fromJson|fromRawData|fromBinaryData)\s*\("), None),
    # QML and JavaScript.
    (re.compile(r"\bJSON\s*\.\s*parse\s*\("), (".qml", ".js", ".mjs")),
]
SUFFIXES = (".cpp", ".h", ".hpp", ".qml", ".js", ".mjs")


def findings(text, suffix=".cpp"):
    """(line, text) for each JSON parse in a source's code (comments and strings aside)."""
    code = strip_comments_and_strings(text)
    found = []
    for pattern, only in PARSES:
        if only and suffix not in only:
            continue
        for m in pattern.finditer(code):
            line = code.count("\n", 0, m.start()) + 1
            found.append((line, text.splitlines()[line - 1].strip()[:120]))
    return sorted(found)



def sources(root):
    root = pathlib.Path(root)
    for path in tree_files(root):
        if path.suffix not in SUFFIXES or not path.is_file():
            continue
        parts = path.relative_to(root).parts
        if parts[0].startswith("build") or parts[0].startswith(".") or SKIPPED_FOLDERS & set(parts[:-1]):
            continue
        yield path, path.relative_to(root).as_posix()


def main(root):
    bad = 0
    for path, name in sources(root):
        if name in ALLOWED:
            continue
        for line, code in findings(path.read_text(encoding="utf-8", errors="replace"), path.suffix):
            print(f"{name}:{line}: JSON parsed outside the bounded reader: {code}")
            bad += 1
    if bad:
        print(f"{bad} JSON parse(s) outside platform/json/json_reader; read through it (readJson, "
              "tryReadJson, readJsonEvents, readQtJson, readJsonObjectList)")
        return 1
    print("every JSON parse goes through the bounded reader")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
