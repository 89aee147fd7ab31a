#!/usr/bin/env python3
"""The file-write check: what it must flag and what it must let through, in a line and in a tree."""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from check_file_writes import findings, main  # noqa: E402
from planted_tree import run_over  # noqa: E402


class Findings(unittest.TestCase):
    def test_flagged(self):
        cases = {
            "QSaveFile": "QSaveFile file(path);",
            "QSaveFile include": "#include <QSaveFile>",
            "write only": "if (!file.open(QIODevice::WriteOnly)) return;",
            "read and write": "f.open(QFile::ReadWrite | QFile::Truncate);",
            "append": "log.open(QIODeviceBase::Append);",
            "posix": "const int fd = ::open(path, O_WRONLY | O_CREAT, 0600);",
            "stream": "std::ofstream out(path, std::ios::binary);",
            "C write": 'FILE* f = fopen(path, "wb");',
            "C mode not given": "FILE* f = std::fopen(path, mode);",
            "copy": "QFile::copy(from, to);",
            "copy of an open file": "source.copy(target);",
            "picture": 'image.save(path, "JPEG");',
            "picture writer": 'QImageWriter writer(path, "jpeg");',
            "temporary file": "QTemporaryFile scratch;",
        }
        for name, text in cases.items():
            with self.subTest(name):
                self.assertEqual(len(findings(text)), 1, findings(text))

    def test_let_through(self):
        cases = {
            "read only": "file.open(QIODevice::ReadOnly);",
            "memory buffer": "buffer.open(QBuffer::WriteOnly);",
            "picture into memory": 'QImageWriter writer(&buffer, "jpeg");',
            "C read": 'std::FILE* status = std::fopen("/proc/self/status", "r");',
            "folder": "::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);",
            "null device": '::open("/dev/null", O_WRONLY);',
            "comment": "// Not QSaveFile: it publishes a failed tail.\n/* file.open(QIODevice::WriteOnly) */",
            "string": 'say("QFile::copy(a, b)");',
            "painter": "p.save();",
            "the writer": "platform::writeFileAtomically(path, bytes);",
        }
        for name, text in cases.items():
            with self.subTest(name):
                self.assertEqual(findings(text), [])

    def test_tests_may_write_fixtures_but_never_through_QSaveFile(self):
        self.assertEqual(findings("f.open(QIODevice::WriteOnly);", shipped=False), [])
        self.assertEqual(len(findings("QSaveFile f(path);", shipped=False)), 1)


class Tree(unittest.TestCase):
    """The check over a small tree: clean, then each planted write fails it."""

    def run_over(self, files):
        return run_over(files, main)

    clean = {
        "platform/storage/atomic_file.cpp": "int fd = ::open(t, O_WRONLY | O_CREAT | O_EXCL, 0600);",
        "app/core/util/logger.cpp": "m_file->open(QIODevice::WriteOnly | QIODevice::Append);",
        "app/tests/tst_x.cpp": "QVERIFY(f.open(QIODevice::WriteOnly));",
        "tools/gen.cpp": "std::ofstream out(path);",
        "app/core/a.cpp": "platform::writeFileAtomically(path, bytes);",
    }

    def test_clean_tree_passes(self):
        self.assertEqual(self.run_over(self.clean)[0], 0)

    def test_planted_writes_fail(self):
        planted = {
            "QSaveFile in the app": ("native/corekit/b.cpp", "QSaveFile file(path);"),
            "QSaveFile in a test": ("host/tests/tst_y.cpp", "QSaveFile file(path);"),
            "QSaveFile in a tool": ("tools/gen2.cpp", "QSaveFile file(path);"),
            "open for writing": ("host/c.cpp", "file.open(QIODevice::WriteOnly);"),
            "open in a plinth library": ("plinth_ui/d.cpp", "std::ofstream out(path);"),
            "copy in the backup engine": ("backup/e.cpp", "QFile::copy(a, b);"),
        }
        for name, (path, text) in planted.items():
            with self.subTest(name):
                status, out = self.run_over({**self.clean, path: text})
                self.assertEqual(status, 1)
                self.assertIn(path + ":1:", out)


if __name__ == "__main__":
    unittest.main()
