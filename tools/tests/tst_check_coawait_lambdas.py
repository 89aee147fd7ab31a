#!/usr/bin/env python3
"""The co_await lambda check: what it must flag and what it must let through."""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from check_coawait_lambdas import findings  # noqa: E402


class Findings(unittest.TestCase):
    def test_flagged(self):
        cases = {
            "argument": "co_await run([items] { use(items); });",
            "coroutine lambda": "co_await store.run([&]() -> QCoro::Task<void> { co_await a(); });",
            "co_return": "co_return co_await read(info,\n  [items](List read) { items->add(read); });",
            "in brackets": "x = (co_await write([n, s]() mutable { return 1; })).failure;",
        }
        for name, text in cases.items():
            with self.subTest(name):
                self.assertEqual(len(findings(text)), 1)

    def test_let_through(self):
        cases = {
            "hoisted": "QCoro::Task<int> t = run([items] { use(items); });\nco_await std::move(t);",
            "named lambda": "auto work = [items] { return 1; };\nco_await runInPool(pool, std::move(work));",
            "comment": "// co_await run([items] { ... })\nco_await next();",
            "string": 'co_await say("[x] {y}");',
            "subscript": "co_await send(list[i], map[key]);",
            "lambda after the statement": "co_await next();\nauto f = [x] { return x; };",
        }
        for name, text in cases.items():
            with self.subTest(name):
                self.assertEqual(findings(text), [])


if __name__ == "__main__":
    unittest.main()
