#!/usr/bin/env python3
"""Runs qmllint over one QML module and fails on what the tree's .qmllint.ini makes a warning
(an unqualified access, a binding to a property the element lacks, an import it cannot resolve)
and on a property read that the type does not have ("Property … not found on type …"), which
qmllint files among its type findings; the other type findings are shown, not failed.

Usage: run_qmllint.py <qmllint> <qmllint's arguments: import folders, resources, files>"""
import json
import subprocess
import sys

NOT_FOUND_ON_TYPE = "not found on type"


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    run = subprocess.run([argv[1], "--json", "-"] + argv[2:], capture_output=True, text=True)
    try:
        report = json.loads(run.stdout)
    except json.JSONDecodeError:
        print(run.stdout + run.stderr)
        return 1
    failed = 0
    for entry in report.get("files", []):
        if not entry.get("success", True) and not entry.get("warnings"):
            print(f"{entry['filename']}: qmllint could not read it")
            failed += 1
        for warning in entry.get("warnings", []):
            fails = warning["type"] in ("warning", "critical") or NOT_FOUND_ON_TYPE in warning["message"]
            where = f"{entry['filename']}:{warning.get('line', 0)}:{warning.get('column', 0)}"
            print(f"{'Warning' if fails else 'Info'}: {where}: {warning['message']}")
            failed += fails
    if failed:
        print(f"{failed} findings fail the module")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
