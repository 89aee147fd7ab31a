#!/usr/bin/env python3
"""Fails when a lambda is written inside a co_await expression.

GCC 12 can destroy the temporaries of a co_await expression twice; a lambda with captures
there frees what it captured twice (a heap corruption found far from its cause). Build the
task in a statement of its own and await it after:

    QCoro::Task<int> reading = read([items] { ... });
    co_await std::move(reading);

Usage: check_coawait_lambdas.py <source root>
"""
import pathlib
import re
import sys

from source_tree import tree_files

LAMBDA = re.compile(r"\[[^\[\]]*\]\s*(\([^()]*\))?\s*(mutable\s*)?(->\s*[\w:<>, ]+?\s*)?\{")


def strip_comments_and_strings(text):
    """The text with comments and string literals blanked, line breaks kept."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(" " * (j + 1 - i))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def findings(text):
    """(line, expression) for each co_await expression that holds a lambda."""
    code = strip_comments_and_strings(text)
    found = []
    for m in re.finditer(r"\bco_await\b", code):
        # The expression runs to the end of its statement, or out of the brackets it sits in.
        depth = 0
        j = m.start()
        while j < len(code):
            c = code[j]
            if c in "([{":
                depth += 1
            elif c in ")]}":
                depth -= 1
                if depth < 0:
                    break
            elif c == ";" and depth == 0:
                break
            j += 1
        expression = code[m.start():j]
        if LAMBDA.search(expression):
            found.append((code.count("\n", 0, m.start()) + 1, " ".join(expression.split())[:120]))
    return found



def main(root):
    bad = 0
    for path in tree_files(root):
        if path.suffix not in (".cpp", ".h") or "build" in path.relative_to(root).parts[0]:
            continue
        for line, expression in findings(path.read_text(encoding="utf-8", errors="replace")):
            print(f"{path.relative_to(root)}:{line}: a lambda inside a co_await expression: {expression}")
            bad += 1
    if bad:
        print(f"{bad} co_await expression(s) hold a lambda; build the task first, then await it")
        return 1
    print("no co_await expression holds a lambda")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
