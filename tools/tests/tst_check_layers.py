#!/usr/bin/env python3
"""The layer check finds each form in which a library can name or link one above it, and passes a
tree whose uses all go down the graph the build wrote."""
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
        # Core below Feed below the App, each with its QML module and layer, over a document
        # library with no layer; Core exports the app folder as an include root, as a library
        # once did.
        self.graph = {
            "App": {"folder": "app", "module": "Diary", "sources": ["app/root/Root.qml"], "links": "DiaryFeed",
                    "layer": "app", "rank": 5},
            "DiaryFeed": {"folder": "app/feed", "module": "Diary.Feed", "sources": [], "links": "DiaryCore",
                          "layer": "feed", "rank": 3},
            "DiaryCore": {"folder": "app/core", "module": "Diary.Core", "sources": [], "links": "Qt6::Core;DiaryDocument",
                          "layer": "core", "rank": 0},
            "DiaryDocument": {"folder": "app/document", "module": "", "sources": [], "links": "", "layer": "", "rank": -1},
        }
        self.graph["DiaryCore"]["includes"] = os.path.join(self.root, "app")
        self.write("app/feed/main/MainScreen.qml", "import QtQuick\nItem {}\n")
        self.write("app/feed/main/main_screen.h", "#pragma once\n")
        self.write("app/core/note.h", "#pragma once\n")
        self.write("app/document/delta.h", "#pragma once\n")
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
        self.write("app/core/note.cpp", '#include "document/delta.h"\n')
        self.write("app/feed/main/Card.qml", 'import QtQuick\nImage { source: "image://svg/assets/feed/card.svg" }\n')
        self.write("app/feed/assets/feed/card.svg", "<svg/>\n")
        self.assertEqual(self.faults(), [])

    def test_each_climbing_form_is_found(self):
        cases = {
            "address without the scheme": ("app/core/pages.cpp", 'auto page = QStringLiteral(":/qt/qml/Diary/Feed/main/MainScreen.qml");\n'),
            "address with the scheme": ("app/core/pages.cpp", 'auto page = QUrl("qrc:/qt/qml/Diary/Feed/main/MainScreen.qml");\n'),
            "address with three slashes": ("app/core/Holder.qml", 'import QtQuick\nLoader { source: "qrc:///qt/qml/Diary/Feed/main/MainScreen.qml" }\n'),
            "address with no scheme in QML": ("app/core/Holder.qml", 'import QtQuick\nLoader { source: "/qt/qml/Diary/Feed/main/MainScreen.qml" }\n'),
            "picture through the image provider": ("app/core/Holder.qml", 'import QtQuick\nImage { source: "image://svg/assets/feed/card.svg?color=red" }\n'),
            "page name": ("app/core/pages.cpp", 'route("/main", "Feed/main/MainScreen.qml");\n'),
            "relative page in the resources": ("app/core/Holder.qml", 'import QtQuick\nLoader { source: "../Feed/main/MainScreen.qml" }\n'),
            "relative file on disk": ("app/core/Holder.qml", 'import QtQuick\nLoader { source: Qt.resolvedUrl("../feed/main/MainScreen.qml") }\n'),
            "relative file url": ("app/core/Holder.qml", 'import QtQuick\nLoader { source: "file:../feed/main/MainScreen.qml" }\n'),
            "folder import": ("app/core/Holder.qml", 'import QtQuick\nimport "../feed/main"\nItem {}\n'),
            "include through an exported root": ("app/core/note.cpp", '#include "feed/main/main_screen.h"\n'),
            "module import": ("app/core/Holder.qml", "import QtQuick\nimport Diary.Feed\nMainScreen {}\n"),
        }
        self.write("app/feed/assets/feed/card.svg", "<svg/>\n")
        for name, (path, text) in cases.items():
            with self.subTest(name):
                self.write(path, text)
                faults = self.faults()
                self.assertTrue(any(f.startswith(path) and "of DiaryFeed" in f for f in faults), faults)
                os.remove(os.path.join(self.root, path))

    def test_each_climbing_link_is_found(self):
        # (library, what it links, a fault the check must name)
        cases = {
            "up the stack, making a cycle": ("DiaryCore", "Qt6::Core;DiaryDocument;$<LINK_ONLY:DiaryFeed>",
                                             ["DiaryCore (core) links DiaryFeed (feed), not below it",
                                              "links go round: DiaryCore -> DiaryFeed -> DiaryCore"]),
            "to its own layer": ("DiaryFeed", "DiaryCore;DiarySettings", ["DiaryFeed (feed) links DiarySettings (feed), not below it"]),
            "from below the stack into it": ("DiaryDocument", "DiaryCore", ["DiaryDocument links DiaryCore (core), not below it",
                                                                             "links go round: DiaryCore -> DiaryDocument -> DiaryCore"]),
            "round below the stack": ("DiaryDocument", "DiaryText", ["links go round: DiaryDocument -> DiaryText -> DiaryDocument"]),
        }
        self.graph["DiarySettings"] = {"folder": "app/settings", "module": "", "sources": [], "links": "DiaryCore",
                                       "layer": "feed", "rank": 3}
        self.graph["DiaryText"] = {"folder": "app/text", "module": "", "sources": [], "links": "DiaryDocument", "layer": "", "rank": -1}
        self.assertEqual(self.faults(), [])
        for name, (library, links, expected) in cases.items():
            with self.subTest(name):
                kept = self.graph[library]["links"]
                self.graph[library]["links"] = links
                faults = self.faults()
                for fault in expected:
                    self.assertIn(fault, faults)
                self.graph[library]["links"] = kept

    def test_a_use_up_the_stack_is_found_even_when_linked(self):
        # Core linking Feed is itself a fault; the include it would let through is one too.
        self.write("app/core/pages.cpp", '#include "../feed/main/main_screen.h"\n')
        self.graph["DiaryCore"]["links"] = "Qt6::Core;DiaryDocument;DiaryFeed"
        self.assertIn("app/core/pages.cpp: DiaryCore include ../feed/main/main_screen.h of DiaryFeed", self.faults())

    def test_graph_comes_from_the_build(self):
        self.write("app/core/note.cpp", '#include "document/delta.h"\n')
        self.graph["DiaryCore"]["links"] = "Qt6::Core"
        self.assertEqual(["app/core/note.cpp: DiaryCore include document/delta.h of DiaryDocument"], self.faults())
        # The same include is allowed once the build links Core to the document.
        self.graph["DiaryCore"]["links"] = "Qt6::Core;$<LINK_ONLY:DiaryDocument>"
        self.assertEqual(self.faults(), [])

    def test_an_import_naming_no_type_is_found(self):
        self.write("app/root/Other.qml", "import QtQuick\nimport Diary.Feed\nItem {}\n")
        self.graph["App"]["sources"].append("app/root/Other.qml")
        self.assertIn("app/root/Other.qml: App imports Diary.Feed and names none of its types", self.faults())


if __name__ == "__main__":
    unittest.main()
