#!/usr/bin/env python3
"""The layer check finds each form in which a library can name one above it, and passes a tree
whose uses all go down the graph the build wrote."""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_layers  # noqa: E402


class LayerCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        # Core below Feed below the App, each with its QML module; Core exports the app folder
        # as an include root, as a library once did.
        self.graph = {
            "App": {"folder": "app", "module": "Diary", "sources": ["app/root/Root.qml"], "links": "DiaryFeed"},
            "DiaryFeed": {"folder": "app/feed", "module": "Diary.Feed", "sources": [], "links": "DiaryCore"},
            "DiaryCore": {"folder": "app/core", "module": "Diary.Core", "sources": [], "links": "Qt6::Core"},
        }
        self.graph["DiaryCore"]["includes"] = os.path.join(self.root, "app")
        self.write("app/feed/main/MainScreen.qml", "import QtQuick\nItem {}\n")
        self.write("app/feed/main/main_screen.h", "#pragma once\n")
        self.write("app/core/note.h", "#pragma once\n")
        self.write("app/core/Card.qml", "import QtQuick\nItem {}\n")
        self.write("app/root/Root.qml", 'import QtQuick\nLoader { source: "qrc:/qt/qml/Diary/Feed/main/MainScreen.qml" }\n')

    def tearDown(self):
        self.dir.cleanup()

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as stream:
            stream.write(text)

    def faults(self):
        graph_file = os.path.join(self.root, "library_graph.json")
        with open(graph_file, "w", encoding="utf-8") as stream:
            json.dump(self.graph, stream)
        return check_layers.check(self.root, graph_file)

    def test_uses_down_the_graph_pass(self):
        self.write("app/feed/main/screen.cpp", '#include "note.h"\n#include "main_screen.h"\n')
        self.assertEqual(self.faults(), [])

    def test_each_climbing_form_is_found(self):
        cases = {
            "address without the scheme": ("app/core/pages.cpp", 'auto page = QStringLiteral(":/qt/qml/Diary/Feed/main/MainScreen.qml");\n'),
            "address with the scheme": ("app/core/pages.cpp", 'auto page = QUrl("qrc:/qt/qml/Diary/Feed/main/MainScreen.qml");\n'),
            "page name": ("app/core/pages.cpp", 'route("/main", "Feed/main/MainScreen.qml");\n'),
            "relative page in the resources": ("app/core/Holder.qml", 'import QtQuick\nLoader { source: "../Feed/main/MainScreen.qml" }\n'),
            "relative file on disk": ("app/core/Holder.qml", 'import QtQuick\nLoader { source: Qt.resolvedUrl("../feed/main/MainScreen.qml") }\n'),
            "relative file url": ("app/core/Holder.qml", 'import QtQuick\nLoader { source: "file:../feed/main/MainScreen.qml" }\n'),
            "folder import": ("app/core/Holder.qml", 'import QtQuick\nimport "../feed/main"\nItem {}\n'),
            "include through an exported root": ("app/core/note.cpp", '#include "feed/main/main_screen.h"\n'),
            "module import": ("app/core/Holder.qml", "import QtQuick\nimport Diary.Feed\nMainScreen {}\n"),
        }
        for name, (path, text) in cases.items():
            with self.subTest(name):
                self.write(path, text)
                faults = self.faults()
                self.assertTrue(any(f.startswith(path) and "of DiaryFeed" in f for f in faults), faults)
                os.remove(os.path.join(self.root, path))

    def test_graph_comes_from_the_build(self):
        self.write("app/core/pages.cpp", '#include "feed/main/main_screen.h"\n')
        self.assertTrue(self.faults())
        # The same include is allowed once the build links Core to Feed.
        self.graph["DiaryCore"]["links"] = "Qt6::Core;$<LINK_ONLY:DiaryFeed>"
        self.graph["DiaryFeed"]["links"] = ""
        self.assertEqual(self.faults(), [])

    def test_an_import_naming_no_type_is_found(self):
        self.write("app/root/Other.qml", "import QtQuick\nimport Diary.Feed\nItem {}\n")
        self.graph["App"]["sources"].append("app/root/Other.qml")
        self.assertIn("app/root/Other.qml: App imports Diary.Feed and names none of its types", self.faults())


if __name__ == "__main__":
    unittest.main()
