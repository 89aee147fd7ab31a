#!/usr/bin/env python3
"""Runs qmllint over one QML module and fails on what the tree's .qmllint.ini makes a warning
(an unqualified access, a binding to a property the element lacks, an import it cannot resolve)
and on a property read that the type does not have ("Property … not found on type …"), which
qmllint files among its type findings; the other type findings are shown, not failed.

Findings listed in tools/qmllint_known.txt are shown and do not fail; a listed finding of a file
linted here that qmllint no longer makes fails, so the list only shrinks.

Usage: run_qmllint.py <qmllint> <qmllint's arguments: import folders, resources, files>"""
import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

NOT_FOUND_ON_TYPE = "not found on type"


def known_findings():
    with open(os.path.join(ROOT, "tools", "qmllint_known.txt"), encoding="utf-8") as stream:
        return {line.strip() for line in stream if line.strip() and not line.startswith("#")}


def finding(path, warning):
    """How the list of known findings names one: its file and message, and for an unqualified
    access the name read."""
    message = warning["message"]
    if message == "Unqualified access" and warning.get("line"):
        with open(path, encoding="utf-8") as stream:
            line = stream.read().split("\n")[warning["line"] - 1]
        start = warning["column"] - 1
        message += " to " + line[start:start + warning.get("length", 0)]
    return f"{os.path.relpath(path, ROOT)}: {message}"


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    known = known_findings()
    run = subprocess.run([argv[1], "--json", "-"] + argv[2:], capture_output=True, text=True)
    try:
        report = json.loads(run.stdout)
    except json.JSONDecodeError:
        print(run.stdout + run.stderr)
        return 1
    failed = 0
    seen = set()
    for entry in report.get("files", []):
        if not entry.get("success", True) and not entry.get("warnings"):
            print(f"{entry['filename']}: qmllint could not read it")
            failed += 1
        for warning in entry.get("warnings", []):
            fails = warning["type"] in ("warning", "critical") or NOT_FOUND_ON_TYPE in warning["message"]
            name = finding(entry["filename"], warning)
            seen.add(name)
            fails = fails and name not in known
            where = f"{entry['filename']}:{warning.get('line', 0)}:{warning.get('column', 0)}"
            print(f"{'Warning' if fails else 'Info'}: {where}: {warning['message']}")
            failed += fails
    linted = {os.path.relpath(os.path.abspath(path), ROOT) for path in argv[2:] if path.endswith(".qml")}
    for name in sorted(known - seen):
        if name.split(": ", 1)[0] in linted:
            print(f"Warning: {name}: listed in tools/qmllint_known.txt but no longer found; remove it")
            failed += 1
    if failed:
        print(f"{failed} findings fail the module")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
