"""The project's files as the source checks read them."""
import os
import pathlib


def tree_files(root):
    """Every file below `root` but the build folders and hidden ones, in order. The build folders
    are left out while walking: tests create and remove folders there as this runs."""
    root = pathlib.Path(root)
    found = []
    for dirpath, dirnames, files in os.walk(root):
        if pathlib.Path(dirpath) == root:
            dirnames[:] = [d for d in dirnames if not d.startswith(("build", ".")) and d != "node_modules"]
        dirnames.sort()
        found.extend(pathlib.Path(dirpath) / f for f in files)
    return sorted(found)
