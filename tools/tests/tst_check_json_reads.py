#!/usr/bin/env python3
"""The JSON read check: what it must flag, what it must let through, and that it fails a tree."""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from check_json_reads import findings, main  # noqa: E402
from planted_tree import run_over  # noqa: E402


class Findings(unittest.TestCase):
    def test_flagged(self):
        cases = {
            "library parse": "auto j = nlohmann::json::parse(text);",
            "ordered parse": "object = ordered_json::parse(text.toStdString());",
            "alias": "using json = nlohmann::ordered_json;\njson::parse(a, b, onEvent);",
            "accept": "if (!nlohmann::json::accept(text)) return;",
            "sax": "json::sax_parse(bytes.begin(), bytes.end(), &reader);",
            "spaced": "nlohmann::json :: parse (text);",
            "binary format": "auto j = json::from_cbor(bytes);",
            "literal": 'auto j = "{}"_json;',
            "library parser class": "nlohmann::detail::parser<json, Adapter> p(adapter);",
            "Qt document": "const QJsonDocument d = QJsonDocument::fromJson(bytes, &error);",
            "Qt CBOR from JSON": "QCborValue v = QCborValue::fromJson(bytes);",
        }
        for name, text in cases.items():
            with self.subTest(name):
                self.assertEqual(len(findings(text)), 1)

    def test_flagged_in_qml(self):
        self.assertEqual(len(findings("onClicked: model = JSON.parse(text)", ".qml")), 1)
        self.assertEqual(len(findings("var m = JSON.parse(t);", ".js")), 1)

    def test_let_through(self):
        cases = {
            "the reader": "const auto j = platform::readJson(text);",
            "the reader's events": "platform::readJsonEvents(text, reader, JsonLimits::settings());",
            "a Qt document through the reader": "platform::readQtJson(bytes).value_or(QJsonDocument());",
            "writing": "const std::string text = json.dump(); QJsonDocument(object).toJson();",
            "comment": "// json::parse(text) would take any depth\nreadJson(text);",
            "string": 'fail("json::parse failed");',
            "a member named like it": "m_json = 1; parser.parse(x);",
            "JSON.parse outside QML": "// in C++ JSON.parse is only a word\nint JSON;",
        }
        for name, text in cases.items():
            with self.subTest(name):
                self.assertEqual(findings(text), [])


class Tree(unittest.TestCase):
    def run_on(self, files):
        return run_over(files, main)

    def test_fails_on_a_planted_parse(self):
        code, out = self.run_on({
            "platform/json/json_reader.cpp": "return json::parse(text);",
            "app/core/planted.cpp": "auto j = nlohmann::ordered_json::parse(text);",
        })
        self.assertEqual(code, 1)
        self.assertIn("app/core/planted.cpp:1", out)
        self.assertNotIn("json_reader.cpp", out)

    def test_passes_the_reader_tests_and_benchmarks(self):
        code, _ = self.run_on({
            "platform/json/json_reader.cpp": "return json::parse(text);",
            "backup/tests/tst_x.cpp": "auto j = json::parse(text);",
            "bench/bench_x.cpp": "auto j = json::parse(text);",
            "app/core/reads.cpp": "auto j = platform::readJson(text);",
        })
        self.assertEqual(code, 0)


if __name__ == "__main__":
    unittest.main()
