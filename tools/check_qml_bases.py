#!/usr/bin/env python3
"""Fails when a QML object type of the project's modules has no base in the type descriptions the
build writes (the .qmltypes files under the build's QML folder).

Qt 6.4's type registrar writes no base for a class whose base it cannot follow: one named without
its namespace inside the namespace (`public PinEntryController` in `namespace diary`) or a class
template (`public BaseCubit<State>`). qmllint then knows none of the inherited members and takes
the type for one unrelated to its base. Name the base with its namespace; a template goes after
a QObject base the registrar can follow.

Usage: check_qml_bases.py <build QML folder>"""
import pathlib
import re
import sys

COMPONENT = re.compile(r"^    Component \{\n(.*?)^    \}", re.M | re.S)
FIELD = re.compile(r'^        (\w+): "([^"]*)"', re.M)


def findings(text):
    """The object types of one .qmltypes text that have no base."""
    found = []
    for component in COMPONENT.finditer(text):
        fields = dict(FIELD.findall(component.group(1)))
        if fields.get("accessSemantics") == "reference" and "prototype" not in fields \
                and fields.get("name") != "QObject":
            found.append(f'{fields.get("name")} ({fields.get("file", "?")})')
    return found


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    files = sorted(pathlib.Path(argv[1]).rglob("*.qmltypes"))
    if not files:
        print(f"no .qmltypes under {argv[1]}")
        return 1
    failed = 0
    for path in files:
        for name in findings(path.read_text(encoding="utf-8")):
            print(f"{path}: {name} has no base the type registrar could follow")
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
