#!/usr/bin/env python3
"""The QML base check: an object type without a base is flagged, the rest let through."""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from check_qml_bases import findings, main  # noqa: E402
from planted_tree import run_over  # noqa: E402


def component(name, semantics="reference", prototype=None):
    lines = ['        file: "x.h"', f'        name: "{name}"', f'        accessSemantics: "{semantics}"']
    if prototype:
        lines.append(f'        prototype: "{prototype}"')
    lines += ["        Property {", '            name: "prototype"', '            type: "int"', "        }"]
    return "    Component {\n" + "\n".join(lines) + "\n    }\n"


def module(*components):
    return "import QtQuick.tooling 1.2\n\nModule {\n" + "".join(components) + "}\n"


class Findings(unittest.TestCase):
    def test_flagged(self):
        text = module(component("diary::ChangePinController"),
                      component("diary::PinEntryController", prototype="QObject"))
        self.assertEqual(findings(text), ["diary::ChangePinController (x.h)"])

    def test_let_through(self):
        cases = {
            "a base": component("diary::NoteScreenPageState", prototype="diary::BasePageState"),
            "a value type": component("diary::NoteScreenView", semantics="value"),
            "a namespace": component("diary::Kinds", semantics="none"),
            "QObject itself": component("QObject"),
        }
        for name, text in cases.items():
            with self.subTest(name):
                self.assertEqual(findings(module(text)), [])


class Main(unittest.TestCase):
    def run_on(self, files):
        return run_over(files, lambda folder: main(["check_qml_bases.py", folder]))

    def test_fails_on_a_type_without_base(self):
        code, out = self.run_on({
            "Diary/Settings/DiarySettings.qmltypes": module(component("diary::RemovePinController")),
            "Diary/Core/DiaryCore.qmltypes": module(component("diary::A", prototype="QObject")),
        })
        self.assertEqual(code, 1)
        self.assertIn("diary::RemovePinController", out)
        self.assertNotIn("diary::A ", out)

    def test_passes_when_every_type_has_one(self):
        core = module(component("diary::A", prototype="QObject"))
        code, _ = self.run_on({"Diary/Core/DiaryCore.qmltypes": core})
        self.assertEqual(code, 0)

    def test_fails_when_nothing_was_built(self):
        self.assertEqual(self.run_on({})[0], 1)


if __name__ == "__main__":
    unittest.main()
