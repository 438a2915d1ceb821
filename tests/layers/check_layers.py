#!/usr/bin/env python3
"""The include layers: every folder's CMakeLists.txt declares the folders its files may include
(orvat_layer(ALLOWS ...), see cmake/OrvatLayers.cmake), and no include leaves them.

  check_layers.py ROOT         checks the tree under ROOT; exit 1 on any fault
  check_layers.py --self-test  runs the checker on small fixture trees of known faults

A folder is a top-level folder, or one of core's rooms (core/data, core/procs, core/ui) that
declare their own order. Test folders (any path with a tests/ part) are not checked: they wire
what they test. Besides the includes, the declarations themselves must hold the layer rules
below, name only folders that exist, and be free of cycles."""
import os
import re
import sys
import tempfile

CARE = ["indications", "messaging", "declarations", "support_plans", "hours", "tasks", "uwv",
        "trajectories", "hr", "invoicing", "notifications", "reports"]
LOWER = ["platform", "core", "documents", "clients"]
# The most a folder may ever declare (None: no limit). A declaration may name less, never more.
CEILING = {
    "platform": [],
    "core": ["platform"],
    "documents": ["core", "platform"],
    "clients": ["documents", "core", "platform"],
    "updater": ["platform", "core"],
}
for _c in CARE:
    CEILING[_c] = LOWER + [o for o in CARE if o != _c]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
DECLARE = re.compile(r"^\s*orvat_layer\s*\(([^)]*)\)", re.M)
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc")


def declaration(folder_dir):
    """The folders a CMakeLists.txt's orvat_layer names, or None when it has none."""
    path = os.path.join(folder_dir, "CMakeLists.txt")
    if not os.path.isfile(path):
        return None
    with open(path, encoding="utf-8") as f:
        text = re.sub(r"#.*", "", f.read())
    m = DECLARE.search(text)
    if not m:
        return None
    words = m.group(1).split()
    if words[:1] != ["ALLOWS"] and words:
        return None
    return words[1:]


def source_folders(root):
    """Top-level folders holding sources outside test folders."""
    out = []
    for top in sorted(os.listdir(root)):
        base = os.path.join(root, top)
        if top.startswith(".") or top in ("build", "var", "tests", "cmake") or not os.path.isdir(base):
            continue
        if os.path.isfile(os.path.join(base, "CMakeCache.txt")):
            continue
        for dirpath, dirs, files in os.walk(base):
            dirs[:] = [d for d in dirs if d != "tests"]
            if any(f.endswith(SOURCE_EXT) for f in files):
                out.append(top)
                break
    return out


def rooms(root, top):
    """The subfolders of a top-level folder that declare their own layer (core's rooms)."""
    base = os.path.join(root, top)
    return [f"{top}/{d}" for d in sorted(os.listdir(base))
            if d != "tests" and os.path.isdir(os.path.join(base, d)) and declaration(os.path.join(base, d)) is not None]


def unit_of(path, units):
    """The declared folder a project path (file or include) belongs to: the longest that holds it."""
    best = None
    for u in units:
        if path == u or path.startswith(u + "/"):
            if best is None or len(u) > len(best):
                best = u
    return best


def allowed(unit, target, decl):
    # Its own folder, a declared folder, or a room inside a declared folder.
    if target == unit:
        return True
    return any(target == a or target.startswith(a + "/") for a in decl.get(unit, []))


def find_cycle(decl):
    """A cycle among the declarations as a list of folders, or None."""
    state = {}

    def visit(u, stack):
        state[u] = 1
        stack.append(u)
        for a in decl.get(u, []):
            for v in [w for w in decl if w == a or w.startswith(a + "/")]:
                if v == u or v.startswith(u + "/") or u.startswith(v + "/"):
                    continue
                if state.get(v) == 1:
                    return stack[stack.index(v):] + [v]
                if not state.get(v):
                    found = visit(v, stack)
                    if found:
                        return found
        stack.pop()
        state[u] = 2
        return None

    for u in sorted(decl):
        if not state.get(u):
            found = visit(u, [])
            if found:
                return found
    return None


def check(root):
    """Every fault as one line of text; empty when the layers hold."""
    faults = []
    tops = source_folders(root)
    decl = {}
    for top in tops:
        d = declaration(os.path.join(root, top))
        if d is None:
            faults.append(f"{top}/CMakeLists.txt: no orvat_layer(ALLOWS ...): declare the folders {top}/ may include")
            continue
        decl[top] = d
        for room in rooms(root, top):
            decl[room] = declaration(os.path.join(root, room))
    for unit, names in sorted(decl.items()):
        where = f"{unit}/CMakeLists.txt"
        for name in names:
            if not os.path.isdir(os.path.join(root, name)):
                faults.append(f"{where}: declares {name}, which is no folder")
            elif name == unit or name.startswith(unit + "/"):
                faults.append(f"{where}: declares its own folder {name}")
        top = unit.split("/")[0]
        ceiling = CEILING.get(top)
        if top == "startup":
            ceiling = [t for t in tops if t not in ("startup", "app")]
        if ceiling is not None:
            for name in names:
                name_top = name.split("/")[0]
                if name_top != top and name_top not in ceiling and os.path.isdir(os.path.join(root, name)):
                    faults.append(f"{where}: declares {name}, but {top}/ may include only "
                                  f"{', '.join(ceiling) if ceiling else 'itself'}")
    cycle = find_cycle(decl)
    if cycle:
        faults.append("the declarations form a cycle: " + " -> ".join(cycle) +
                      ": move the shared piece down, or let the lower one offer a hook")
    units = list(decl)
    for top in tops:
        for dirpath, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d != "tests")
            for f in sorted(files):
                if not f.endswith(SOURCE_EXT):
                    continue
                path = os.path.join(dirpath, f)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                unit = unit_of(rel, units)
                if unit is None:
                    continue
                with open(path, encoding="utf-8", errors="replace") as fh:
                    for n, line in enumerate(fh, 1):
                        m = INCLUDE.match(line)
                        if not m or "/" not in m.group(1):
                            continue
                        inc = m.group(1)
                        if inc.split("/")[0] not in tops and inc.split("/")[0] != "tests":
                            continue
                        target = unit_of(inc, units) or inc.split("/")[0]
                        if not allowed(unit, target, decl):
                            faults.append(f"{rel}:{n}: #include \"{inc}\": {unit}/ does not declare "
                                          f"{target} (orvat_layer in {unit}/CMakeLists.txt)")
    return faults


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


# A tree that holds the rules; each case below plants one fault in a copy of it.
GOOD = {
    "platform/CMakeLists.txt": "orvat_layer(ALLOWS)\n",
    "platform/db/query.h": "#pragma once\n",
    "core/CMakeLists.txt": "# core\norvat_layer(ALLOWS platform)\n",
    "core/data/CMakeLists.txt": "orvat_layer(ALLOWS platform)\n",
    "core/data/data_module.h": '#pragma once\n#include "platform/db/query.h"\n',
    "core/ui/CMakeLists.txt": "orvat_layer(ALLOWS platform core/data)\n",
    "core/ui/picker.h": '#pragma once\n#include "core/data/data_module.h"\n#include <QString>\n',
    "core/tests/picker_test.cpp": '#include "hours/log.h"\n',
    "hours/CMakeLists.txt": "orvat_layer(ALLOWS platform core)\n",
    "hours/log.h": '#pragma once\n#include "core/ui/picker.h"\n#include "local.h"\n',
    "tasks/CMakeLists.txt": "orvat_layer(ALLOWS platform core hours)\n",
    "tasks/plan.cpp": '#include "hours/log.h"\n#include "core/data/data_module.h"\n',
}
CASES = [
    ("an include outside the declaration",
     {"hours/log.cpp": '#include "hours/log.h"\n\n#include "tasks/plan.h"\n'},
     'hours/log.cpp:3: #include "tasks/plan.h": hours/ does not declare tasks'),
    ("a room including a room above it",
     {"core/data/user.cpp": '#include "core/data/data_module.h"\n#include "core/ui/picker.h"\n'},
     'core/data/user.cpp:2: #include "core/ui/picker.h": core/data/ does not declare core/ui'),
    ("a declaration above the layer's rules",
     {"core/CMakeLists.txt": "orvat_layer(ALLOWS platform hours)\n"},
     "core/CMakeLists.txt: declares hours, but core/ may include only platform"),
    ("two subsystems declaring each other",
     {"hours/CMakeLists.txt": "orvat_layer(ALLOWS platform core tasks)\n"},
     "the declarations form a cycle: hours -> tasks -> hours"),
    ("a folder without a declaration",
     {"uwv/CMakeLists.txt": "orvat_folder()\n", "uwv/traject.cpp": '#include "hours/log.h"\n'},
     "uwv/CMakeLists.txt: no orvat_layer(ALLOWS ...)"),
    ("a declared folder that does not exist",
     {"tasks/CMakeLists.txt": "orvat_layer(ALLOWS platform core hours taks)\n"},
     "tasks/CMakeLists.txt: declares taks, which is no folder"),
]


def self_test():
    failed = 0
    with tempfile.TemporaryDirectory(prefix="orvat-layers-") as tmp:
        good = os.path.join(tmp, "good")
        write_tree(good, GOOD)
        faults = check(good)
        if faults:
            failed += 1
            print("FAIL: the good tree gives faults:\n  " + "\n  ".join(faults))
        for i, (name, change, expected) in enumerate(CASES):
            tree = os.path.join(tmp, f"case{i}")
            write_tree(tree, {**GOOD, **change})
            faults = check(tree)
            if not any(f.startswith(expected) for f in faults):
                failed += 1
                print(f"FAIL: {name}: expected a fault starting with\n  {expected}\ngot:\n  " +
                      ("\n  ".join(faults) or "(none)"))
    print(f"{len(CASES) + 1 - failed} of {len(CASES) + 1} fixture trees judged right")
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    faults = check(os.path.abspath(argv[1]))
    for f in faults:
        print(f)
    print(f"{len(faults)} fault(s) in the include layers" if faults else "the include layers hold")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
