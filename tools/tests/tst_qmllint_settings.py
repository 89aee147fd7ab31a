#!/usr/bin/env python3
"""qmllint as the QML modules' lint tests run it (tools/run_qmllint.py, with the settings at the
root of the tree) fails on each kind of finding they stand for, and passes a file with none."""
import os
import subprocess
import sys
import unittest

QMLLINT = None
TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(TOOLS, "tests", "qmllint")


def lint(name):
    run = subprocess.run([sys.executable, os.path.join(TOOLS, "run_qmllint.py"), QMLLINT, os.path.join(FIXTURES, name)],
                         capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


class QmllintSettings(unittest.TestCase):
    def test_each_planted_kind_fails(self):
        cases = {
            "UnqualifiedAccess.qml": "Unqualified access",
            "UnknownProperty.qml": 'Property "count" not found on type "QQuickItem"',
            "UnresolvedImport.qml": "Failed to import Diary.Nowhere",
        }
        for name, message in cases.items():
            with self.subTest(name):
                code, output = lint(name)
                self.assertNotEqual(code, 0, output)
                self.assertIn(message, output)

    def test_a_clean_file_passes(self):
        code, output = lint("Clean.qml")
        self.assertEqual(code, 0, output)


if __name__ == "__main__":
    QMLLINT = sys.argv.pop(1)
    unittest.main()
