#!/usr/bin/env python3
"""Fails when one of the project's libraries reaches a library it does not build on: a C++
include, a QML import, or a page or picture named by its resource address (qrc:/…, qrc:///…, :/…
or /qt/qml/… alone), through an image provider (image://svg/assets/…), by its page name, or by a
path relative to the naming file; when a QML file imports one of the project's modules but names
none of its types; and when a library links one of its own layer or above, or the links go round.

Usage: check_layers.py <source root> <library graph>. The graph is the one the build writes
(library_graph.json in the build folder): each library's folder, layer, QML module, sources,
include folders and the libraries it links. A library may use itself and what it links, directly
or through the libraries it links, where that lies in a lower layer (the layers' order is stated
in cmake/DiaryLayers.cmake; a library with no layer lies below all of them). An include is resolved as the compiler would: against the
including file's folder first, then the library's include folders."""
import json
import os
import posixpath
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".qml", ".js")
SKIPPED_FOLDERS = {"tests", "testing", "bench", "third_party", "node_modules"}
# Pictures drawn at build time, by the library that bundles them (under the App's module path).
GENERATED_PICTURES = {
    "assets/themes/": "DiaryCore",  # core/themes/theme_assets.cmake
    "assets/note_screen/features/stickers/": "DiaryEditor",  # editor/decorations/sticker_pictures.cmake
}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
IMPORT = re.compile(r"^\s*import\s+([A-Z]\w*(?:\.\w+)*)\b", re.M)
DIRECTORY_IMPORT = re.compile(r'^\s*import\s+"([^"]+)"', re.M)
# A page or picture by its resource address, in any of the forms Qt resolves to it: "qrc:/",
# "qrc:///", ":/", "/" alone (against a QML file's own qrc: address), or inside an image
# provider's id.
ADDRESS = re.compile(r"/qt/qml/([A-Z][\w./-]*[\w])")
# A picture by its asset name, under the App's module path, also as an image provider's id
# ("image://svg/assets/…", "image://themepicture/assets/…").
ASSET = re.compile(r"""(?:["']|image://\w+/(?:\d+/)?)(assets/[\w./-]+)""")
# A string naming a file by a path relative to the file it stands in.
RELATIVE = re.compile(r"""["'](?:file:)?((?:\.\.?/)+[\w./-]+\.(?:qml|js|svg|png|webp|jpg|json))["']""")
QML_NAMED = re.compile(r"QML_(?:NAMED_ELEMENT|VALUE_TYPE)\((\w+)\)")
QML_ELEMENT = re.compile(r"\bQML_ELEMENT\b")
CLASS = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?::[^{;]*)?\{")
REGISTERED = re.compile(r'qmlRegister\w*\s*(?:<[^>]*>)?\s*\(\s*"([\w.]+)"\s*,\s*\d+\s*,\s*\d+\s*,\s*"(\w+)"')
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


class Graph:
    def __init__(self, root, graph_file):
        with open(graph_file, encoding="utf-8") as stream:
            raw = json.load(stream)
        self.root = root
        self.libraries = {}
        for name, entry in raw.items():
            # Link items may be wrapped in generator expressions: take every name in them.
            links = re.findall(r"[A-Za-z_][\w]*", re.sub(r"::@\([^)]*\)", "", entry["links"]))
            self.libraries[name] = {
                "folder": os.path.normpath(os.path.join(root, entry["folder"])),
                "module": entry["module"] or None,
                "sources": {os.path.normpath(os.path.join(root, s)) for s in entry["sources"]},
                "includes": [d for d in entry.get("includes", "").split(";") if d],
                "links": links,
                "program": entry.get("type") == "EXECUTABLE",
                "layer": entry.get("layer") or None,
                # Below every layer without one; a program stands above everything.
                "rank": float("inf") if entry.get("type") == "EXECUTABLE" else entry.get("rank", -1),
            }
        for library in self.libraries.values():
            library["links"] = [link for link in library["links"] if link in self.libraries]
        self.owner_by_source = {}
        for name, library in sorted(self.libraries.items(), key=lambda item: len(item[1]["folder"])):
            for source in library["sources"]:
                self.owner_by_source[source] = name
        # A file no source list names belongs to the library of the deepest folder holding it; a
        # program owns only the sources it lists.
        self.nested = sorted(((lib["folder"], name) for name, lib in self.libraries.items() if not lib["program"]),
                             key=lambda item: -len(item[0]))
        # Resource paths of the modules, longest first: "Diary/Feed" before "Diary".
        self.modules = sorted(((lib["module"].replace(".", "/"), name) for name, lib in self.libraries.items() if lib["module"]),
                              key=lambda item: -len(item[0]))
        self.by_module = {lib["module"]: name for name, lib in self.libraries.items() if lib["module"]}
        self.app_module = self.by_module.get("Diary")
        self.asset_owner = {}
        if self.app_module:
            for name in self.libraries_under(self.libraries[self.app_module]["folder"]):
                assets = os.path.join(self.libraries[name]["folder"], "assets")
                for dirpath, _, files in os.walk(assets):
                    for f in files:
                        self.asset_owner[os.path.relpath(os.path.join(dirpath, f), self.libraries[name]["folder"])] = name

    def libraries_under(self, folder):
        return [name for name, lib in self.libraries.items()
                if not lib["program"] and (lib["folder"] == folder or lib["folder"].startswith(folder + os.sep))]

    def below(self, library):
        seen = {library}
        todo = [library]
        while todo:
            for lower in self.libraries[todo.pop()]["links"]:
                if lower not in seen:
                    seen.add(lower)
                    todo.append(lower)
        return seen

    def climbs(self, library, other):
        """Whether `other` lies in `library`'s layer or above: out of its reach, linked or not."""
        rank, other_rank = self.libraries[library]["rank"], self.libraries[other]["rank"]
        return library != other and (other_rank > rank or (other_rank == rank and rank >= 0))

    def allowed(self, library):
        return {lower for lower in self.below(library) if not self.climbs(library, lower)}

    def describe(self, library):
        layer = self.libraries[library]["layer"]
        return f"{library} ({layer})" if layer else library

    def link_faults(self):
        faults = []
        for name, library in sorted(self.libraries.items()):
            for link in library["links"]:
                if self.climbs(name, link):
                    faults.append(f"{self.describe(name)} links {self.describe(link)}, not below it")
        # Links that go round, each cycle once, from its first library by name.
        cycles = set()
        done = set()

        def visit(name, path):
            for link in self.libraries[name]["links"]:
                if link in path:
                    cycle = path[path.index(link):]
                    start = cycle.index(min(cycle))
                    cycles.add(tuple(cycle[start:] + cycle[:start]))
                elif link not in done:
                    visit(link, path + [link])
            done.add(name)

        for name in sorted(self.libraries):
            if name not in done:
                visit(name, [name])
        faults += ["links go round: " + " -> ".join(cycle + (cycle[0],)) for cycle in sorted(cycles)]
        return faults

    def library_of(self, path):
        if path in self.owner_by_source:
            return self.owner_by_source[path]
        for folder, name in self.nested:
            if path == folder or path.startswith(folder + os.sep):
                return name
        return None

    def resource_dir(self, path, library):
        """The folder a file of `library` lies in under the resource tree, or None."""
        module = self.libraries[library]["module"]
        if not module:
            return None
        relative = os.path.relpath(os.path.dirname(path), self.libraries[library]["folder"])
        return posixpath.normpath(posixpath.join(module.replace(".", "/"), relative.replace(os.sep, "/")))

    def owner_of_address(self, address):
        """The library a resource path under /qt/qml/ belongs to."""
        for prefix, name in self.modules:
            if address == prefix and name == self.app_module:
                return None  # the root every module's pictures share
            if address == prefix or address.startswith(prefix + "/"):
                rest = address[len(prefix) + 1:]
                if name == self.app_module and rest.startswith("assets/"):
                    return self.owner_of_asset(rest)
                return name
        return None

    def owner_of_asset(self, address):
        if address in self.asset_owner:
            return self.asset_owner[address]
        for folder, name in GENERATED_PICTURES.items():
            if address.startswith(folder) and name in self.libraries:
                return name
        # A name built at run time ("assets/moods/mood_" + n): the library whose pictures share
        # the longest folder with it.
        best, length = None, 0
        for path, name in self.asset_owner.items():
            common = os.path.commonprefix([path, address])
            common = common[: common.rfind("/") + 1]
            if len(common) > length:
                best, length = name, len(common)
        return best if length > len("assets/") else None

    def owner_of_page(self, page):
        """A page named inside the App's module path ("Feed/main/MainScreen.qml")."""
        if not self.app_module:
            return None
        return self.owner_of_address("Diary/" + page)

    def include_target(self, source, library, included):
        candidates = [os.path.join(os.path.dirname(source), included)]
        candidates += [os.path.join(d, included) for d in self.libraries[library]["includes"]]
        for candidate in candidates:
            if os.path.isfile(candidate):
                return self.library_of(os.path.normpath(os.path.realpath(candidate)))
        return None


def qml_types(graph):
    types = {name: set() for name in graph.libraries}
    for name, library in graph.libraries.items():
        for dirpath, dirnames, files in os.walk(library["folder"]):
            dirnames[:] = [d for d in dirnames if d not in SKIPPED_FOLDERS]
            for f in files:
                path = os.path.join(dirpath, f)
                owner = graph.library_of(path)
                if owner != name:
                    continue
                if f.endswith(".qml"):
                    types[name].add(f[:-4])
                elif f.endswith((".h", ".cpp")):
                    with open(path, encoding="utf-8") as stream:
                        text = stream.read()
                    types[name].update(QML_NAMED.findall(text))
                    for element in QML_ELEMENT.finditer(text):
                        classes = CLASS.findall(text, 0, element.start())
                        if classes:
                            types[name].add(classes[-1])
                    for module, registered in REGISTERED.findall(text):
                        if module in graph.by_module:
                            types[graph.by_module[module]].add(registered)
    return types


def check(root, graph_file):
    root = os.path.abspath(root)
    graph = Graph(root, graph_file)
    types = qml_types(graph)
    page = re.compile(r'"((?:%s)/[\w/]+\.qml)"' % "|".join(
        re.escape(m.split(".", 1)[1]) for m in graph.by_module if m.startswith("Diary.")) or "$^")

    def unused_imports(text):
        code = re.sub(r"^\s*import\s[^\n]*", "", COMMENT.sub("", text), flags=re.M)
        words = set(re.findall(r"\b[A-Za-z_]\w*\b", code))
        return [m for m in IMPORT.findall(text) if m in graph.by_module and not words & types[graph.by_module[m]]]

    def relative_targets(path, library, relative):
        """The libraries a relative path names: in the resource tree and on disk."""
        targets = []
        resource_dir = graph.resource_dir(path, library)
        if resource_dir is not None:
            targets.append(graph.owner_of_address(posixpath.normpath(posixpath.join(resource_dir, relative))))
        on_disk = os.path.normpath(os.path.join(os.path.dirname(path), relative))
        if os.path.exists(on_disk):
            targets.append(graph.library_of(on_disk))
        return targets

    faults = graph.link_faults()
    scanned = set()
    for name, library in graph.libraries.items():
        for dirpath, dirnames, files in os.walk(library["folder"]):
            dirnames[:] = [d for d in dirnames if d not in SKIPPED_FOLDERS]
            for f in files:
                path = os.path.join(dirpath, f)
                if not f.endswith(SOURCE_SUFFIXES) or path in scanned:
                    continue
                scanned.add(path)
                owner = graph.library_of(path)
                if owner is None:
                    continue
                allowed = graph.allowed(owner)
                with open(path, encoding="utf-8") as stream:
                    text = stream.read()
                uses = []
                if f.endswith((".cpp", ".h")):
                    uses += [("include", i, graph.include_target(path, owner, i)) for i in INCLUDE.findall(text)]
                else:
                    uses += [("import", m, graph.by_module.get(m)) for m in IMPORT.findall(text)]
                    for folder in DIRECTORY_IMPORT.findall(text):
                        uses += [("import", folder, t) for t in relative_targets(path, owner, folder.removeprefix("file:"))]
                    faults += [f"{os.path.relpath(path, root)}: {owner} imports {m} and names none of its types"
                               for m in unused_imports(text)]
                    for relative in RELATIVE.findall(text):
                        uses += [("path", relative, t) for t in relative_targets(path, owner, relative)]
                uses += [("address", a, graph.owner_of_address(a)) for a in ADDRESS.findall(text)]
                if graph.app_module:
                    uses += [("picture", a, graph.owner_of_asset(a)) for a in ASSET.findall(text)]
                    uses += [("page", p, graph.owner_of_page(p)) for p in page.findall(text)]
                for kind, what, target in uses:
                    if target is not None and target not in allowed:
                        faults.append(f"{os.path.relpath(path, root)}: {owner} {kind} {what} of {target}")
    return sorted(set(faults))


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    faults = check(argv[1], argv[2])
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} uses or links climb the library stack, or imports name nothing they import")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
