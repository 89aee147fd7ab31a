#!/usr/bin/env python3
"""Fails when one of the app's libraries reaches up the library stack: a C++ include, a QML
import or a resource address (qrc: path or asset name) of a library it does not build on; and
when a QML file imports one of the app's modules but names none of its types.

Usage: check_layers.py <source root>. Each library may use itself and the libraries it builds on
(LIBRARIES below); an include is resolved as the compiler would, against the including file's
folder first and then the libraries' folders."""
import os
import re
import sys

# Library: (folder under app/, QML module, the libraries it builds on). The App is the root.
LIBRARIES = {
    "DiaryTexts": ("localizations", None, []),
    "DiaryDocument": ("document", None, []),
    "DiaryCore": ("core", "Diary.Core", ["DiaryDocument", "DiaryTexts"]),
    "DiaryScreenKit": ("screen_kit", "Diary.ScreenKit", ["DiaryCore"]),
    "DiaryEditor": ("editor", "Diary.Editor", ["DiaryScreenKit"]),
    "DiaryFeed": ("feed", "Diary.Feed", ["DiaryEditor"]),
    "DiarySettings": ("settings", "Diary.Settings", ["DiaryScreenKit"]),
    "DiaryStart": ("start", "Diary.Start", ["DiaryFeed", "DiarySettings"]),
    "App": ("", "Diary", ["DiaryStart"]),
}

# Pictures drawn at build time, by the library that bundles them.
GENERATED_PICTURES = {
    "assets/themes/": "DiaryCore",  # core/themes/theme_assets.cmake
    "assets/note_screen/features/stickers/": "DiaryEditor",  # editor/decorations/sticker_pictures.cmake
}

SOURCE_SUFFIXES = (".cpp", ".h", ".qml", ".js")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
IMPORT = re.compile(r"^\s*import\s+(Diary(?:\.\w+)?)\b", re.M)
# A page or picture of a module by its address, and a picture by its asset name.
QRC = re.compile(r"qrc:/qt/qml/Diary/([\w./-]+)")
ASSET = re.compile(r"""["'](?::/qt/qml/Diary/|qrc:/qt/qml/Diary/)?(assets/[\w./-]+)""")
# What a QML file may name of a module: its files' names and the C++ types it registers.
QML_NAMED = re.compile(r"QML_(?:NAMED_ELEMENT|VALUE_TYPE)\((\w+)\)")
QML_ELEMENT = re.compile(r"\bQML_ELEMENT\b")
CLASS = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?::[^{;]*)?\{")
REGISTERED = re.compile(r'qmlRegister\w*\s*(?:<[^>]*>)?\s*\(\s*"(Diary(?:\.\w+)?)"\s*,\s*\d+\s*,\s*\d+\s*,\s*"(\w+)"')
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
# A page named inside the modules' folder ("Feed/main/MainScreen.qml").
PAGE = re.compile(r'"((?:Core|ScreenKit|Editor|Feed|Settings|Start)/[\w/]+\.qml)"')


def below(library):
    """The library and every library it builds on."""
    seen = {library}
    todo = [library]
    while todo:
        for lower in LIBRARIES[todo.pop()][2]:
            if lower not in seen:
                seen.add(lower)
                todo.append(lower)
    return seen


def main(root):
    root = os.path.abspath(root)
    app = os.path.join(root, "app")
    folders = {name: os.path.join(app, folder) if folder else app for name, (folder, _, _) in LIBRARIES.items()}
    by_module = {module: name for name, (_, module, _) in LIBRARIES.items() if module}
    # The App's folder holds the others: a file belongs to the deepest library folder it is in.
    nested = sorted(((f, n) for n, f in folders.items()), key=lambda item: -len(item[0]))

    def library_of(path):
        for folder, name in nested:
            if path == folder or path.startswith(folder + os.sep):
                return name
        return None

    # Where each picture lies: a library carries its pictures in its own assets/ folder.
    asset_owner = {}
    for name, folder in folders.items():
        assets = os.path.join(folder, "assets")
        for dirpath, _, files in os.walk(assets):
            for f in files:
                asset_owner[os.path.relpath(os.path.join(dirpath, f), folder)] = name

    def owner_of_address(address):
        """The library a qrc:/qt/qml/Diary/<address> belongs to."""
        first = address.split("/", 1)[0]
        module = "Diary." + first
        if module in by_module:
            return by_module[module]
        if address.startswith("assets/"):
            if address in asset_owner:
                return asset_owner[address]
            for folder, name in GENERATED_PICTURES.items():
                if address.startswith(folder) and (address == folder or not any(p.startswith(address) for p in asset_owner)):
                    return name
            return owner_of_asset_prefix(address)
        return "App"

    def owner_of_asset_prefix(address):
        # A name built at run time ("assets/moods/mood_" + n): the library whose pictures share
        # the longest folder with it.
        best, length = None, 0
        for path, name in asset_owner.items():
            common = os.path.commonprefix([path, address])
            common = common[: common.rfind("/") + 1]
            if len(common) > length:
                best, length = name, len(common)
        return best if length > len("assets/") else None

    def include_target(source, included):
        candidates = [os.path.join(os.path.dirname(source), included)]
        candidates += [os.path.join(folders[name], included) for name in LIBRARIES]
        for candidate in candidates:
            if os.path.isfile(candidate):
                return library_of(os.path.normpath(candidate))
        return None

    # The QML types of each library.
    types = {name: set() for name in LIBRARIES}
    for dirpath, dirnames, files in os.walk(app):
        dirnames[:] = [d for d in dirnames if d != "tests"]
        for f in files:
            path = os.path.join(dirpath, f)
            library = library_of(path)
            if f.endswith(".qml") and library:
                types[library].add(f[:-4])
            elif f.endswith((".h", ".cpp")):
                with open(path, encoding="utf-8") as stream:
                    text = stream.read()
                if library:
                    types[library].update(QML_NAMED.findall(text))
                    for element in QML_ELEMENT.finditer(text):
                        classes = CLASS.findall(text, 0, element.start())
                        if classes:
                            types[library].add(classes[-1])
                for module, name in REGISTERED.findall(text):
                    if module in by_module:
                        types[by_module[module]].add(name)

    def unused_imports(text):
        code = re.sub(r"^\s*import\s[^\n]*", "", COMMENT.sub("", text), flags=re.M)
        words = set(re.findall(r"\b[A-Za-z_]\w*\b", code))
        return [m for m in IMPORT.findall(text) if m in by_module and not words & types[by_module[m]]]

    faults = []
    for dirpath, dirnames, files in os.walk(app):
        # Tests and the generated texts are not in the stack.
        dirnames[:] = [d for d in dirnames if d not in ("tests", "localizations")]
        for f in files:
            if not f.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(dirpath, f)
            library = library_of(path)
            if library is None:
                continue
            allowed = below(library)
            with open(path, encoding="utf-8") as stream:
                text = stream.read()
            uses = []
            if f.endswith((".cpp", ".h")):
                uses += [("include", i, include_target(path, i)) for i in INCLUDE.findall(text)]
            else:
                uses += [("import", m, by_module.get(m)) for m in IMPORT.findall(text)]
                faults += [f"{os.path.relpath(path, root)}: {library} imports {m} and names none of its types"
                           for m in unused_imports(text)]
            uses += [("address", a, owner_of_address(a)) for a in QRC.findall(text)]
            uses += [("picture", a, owner_of_address(a)) for a in ASSET.findall(text)]
            uses += [("page", a, owner_of_address(a)) for a in PAGE.findall(text)]
            for kind, what, target in uses:
                if target is not None and target not in allowed:
                    faults.append(f"{os.path.relpath(path, root)}: {library} {kind} {what} of {target}")
    for fault in sorted(set(faults)):
        print(fault)
    if faults:
        print(f"{len(set(faults))} uses climb the library stack or import what they do not use")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
