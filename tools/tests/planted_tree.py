"""Runs a source check over a small tree of planted files, for the checks' tests."""
import contextlib
import io
import pathlib
import tempfile


def run_over(files, check):
    """Writes `files` (path: text) under a fresh folder and calls `check(folder)`.
    Returns what it returned and what it printed."""
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check(root)
        return status, out.getvalue()
