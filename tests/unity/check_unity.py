#!/usr/bin/env python3
"""The unity build: the .cpp files of one target are compiled in batches, several files as one
translation unit, so a name that is local to one file must be unique in its whole target (the
batches shift as files come and go) and no file may leave a macro defined behind it.

  check_unity.py ROOT [BUILD]   checks the targets that BUILD's configure listed (default
                                ROOT/build, folder unity-targets); exit 1 on any clash
  check_unity.py --self-test    runs the checker on small fixture trees of known clashes

A file-local name is a namespace-scope name of a .cpp file that no other file sees: anything in an
anonymous namespace, a static function or variable, a const or constexpr variable, and a type
(with the enumerators of a plain enum) defined in the .cpp. Files listed in cmake/unity-skip.txt
are compiled alone and are left out. Names are read with universal-ctags."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+([A-Za-z_]\w*)", re.M)
UNDEF = re.compile(r"^[ \t]*#[ \t]*undef[ \t]+([A-Za-z_]\w*)", re.M)
MACRO_CALL = re.compile(r"^[A-Z][A-Z0-9_]*$")
TYPE_KINDS = {"class", "struct", "union", "enum", "typedef"}
NAME_KINDS = TYPE_KINDS | {"function", "prototype", "variable", "externvar"}
USING_DECL = re.compile(r"^using[ \t]+(?!namespace\b)((?:[\w]+::)+)(\w+)[ \t]*;", re.M)
USING = re.compile(r"^using[ \t]+namespace[ \t]+([\w:]+)[ \t]*;", re.M)


def read_skips(root):
    """The files cmake/unity-skip.txt keeps out of the batches, relative to ROOT."""
    path = os.path.join(root, "cmake", "unity-skip.txt")
    out = set()
    if os.path.isfile(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    out.add(os.path.normpath(line))
    return out


def read_targets(root, targets_dir, build):
    """{target: [source relative to ROOT]} from the lists the configure wrote: one file per
    target, its source folder on the first line, then one source per line. Only .cpp files of
    ROOT count; generated ones in the build folder do not."""
    out = {}
    for name in sorted(os.listdir(targets_dir)):
        if not name.endswith(".txt"):
            continue
        with open(os.path.join(targets_dir, name), encoding="utf-8") as f:
            lines = [l.strip() for l in f if l.strip()]
        if not lines:
            continue
        base, srcs = lines[0], []
        for src in lines[1:]:
            full = os.path.normpath(os.path.join(base, src))
            rel = os.path.relpath(full, root)
            if (not rel.endswith(".cpp") or rel.startswith("..")
                    or not os.path.relpath(full, build).startswith("..") or rel in srcs):
                continue
            srcs.append(rel)
        out[name[:-4]] = srcs
    return out


def strip_anon(scope):
    """The named namespace a scope stands for ("orvat::__anon12::x" -> "orvat::x")."""
    if not scope:
        return ""
    return "::".join(p for p in scope.split("::") if not p.startswith("__anon"))


def has_internal_linkage(tag):
    """A namespace-scope variable that is static, constexpr or const at its top level."""
    pattern = tag.get("pattern", "")
    if re.search(r"\bextern\b", pattern):
        return False
    if re.search(r"\b(static|constexpr)\b", pattern):
        return True
    typ = tag.get("typeref", "").replace("typename:", "").strip()
    typ = re.sub(r"\[[^\]]*\]$", "", typ).strip()
    if typ.endswith("const"):
        return True
    return typ.startswith("const ") and "*" not in typ and "&" not in typ


def run_ctags(root, files, kinds):
    """The tags universal-ctags reads from FILES (relative to ROOT), as dicts."""
    if not files:
        return []
    if shutil.which("ctags") is None:
        raise RuntimeError("ctags is missing: install universal-ctags (scripts/install-deps)")
    cmd = ["ctags", "-o", "-", "--language-force=C++", "--fields=+KZsnFe", "--output-format=json",
           "-L", "-"]
    if kinds:
        cmd.insert(1, "--kinds-C++=" + kinds)
    res = subprocess.run(cmd, input="\n".join(files), cwd=root, capture_output=True, text=True)
    if res.returncode != 0:
        raise RuntimeError("ctags failed: " + res.stderr.strip())
    return [json.loads(l) for l in res.stdout.splitlines() if l.startswith("{")]


def file_locals(root, files):
    """{file: [(namespace, name, line)]} of the file-local names in each file."""
    out = {f: [] for f in files}
    if not files:
        return out
    tags = run_ctags(root, files, "")
    enums = {}
    for t in tags:
        if t.get("kind") == "enum":
            full = (t.get("scope") + "::" if t.get("scope") else "") + t["name"]
            enums[(t["path"], full)] = t
    for t in tags:
        name, kind, path = t.get("name", ""), t.get("kind"), t.get("path")
        scope, scope_kind = t.get("scope", ""), t.get("scopeKind")
        if path not in out or name.startswith("__anon") or kind == "macro":
            continue
        if kind == "enumerator":
            parent = enums.get((path, scope))
            if parent is None or re.search(r"\benum\s+(class|struct)\b", parent.get("pattern", "")):
                continue
            if parent.get("scopeKind") not in (None, "namespace"):
                continue
            out[path].append((strip_anon(parent.get("scope", "")), name, t.get("line", 0)))
            continue
        if scope_kind not in (None, "namespace"):
            continue
        if kind == "function" and MACRO_CALL.match(name) and "typeref" not in t:
            continue  # TEST_F(...) { } and the like: a macro's use, not a function of the file
        anon = "__anon" in scope
        local = (anon or kind in TYPE_KINDS or (kind == "function" and t.get("file"))
                 or (kind == "variable" and (t.get("file") or has_internal_linkage(t))))
        if local and kind in TYPE_KINDS | {"function", "variable"}:
            out[path].append((strip_anon(scope), name, t.get("line", 0)))
    return out


def header_names(root):
    """{namespace: {name}} of the names the tree's headers declare in a named namespace."""
    headers = []
    for base, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".") and d != "var"
                   and not os.path.isfile(os.path.join(base, d, "CMakeCache.txt"))]
        headers += [os.path.relpath(os.path.join(base, n), root) for n in names if n.endswith(".h")]
    out = {}
    for t in run_ctags(root, sorted(headers), "+px"):
        kind, scope = t.get("kind"), t.get("scope", "")
        if t.get("scopeKind") == "namespace" and "__anon" not in scope and kind in NAME_KINDS:
            out.setdefault(scope, set()).add(t["name"])
    return out


def using_directives(root, path):
    """[(namespace, line)] of the using-directives at file scope that stay in force after the file."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    return [(m.group(1).lstrip(":"), text.count("\n", 0, m.start()) + 1) for m in USING.finditer(text)]


def using_declarations(root, path):
    """[(namespace, name, line)] of the using-declarations at file scope (using ns::Name;)."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    return [(m.group(1)[:-2].lstrip(":"), m.group(2), text.count("\n", 0, m.start()) + 1)
            for m in USING_DECL.finditer(text)]


def leaked_macros(root, path):
    """[(macro, line)] defined in a file and not undefined after their last definition."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    last_def, last_undef = {}, {}
    for m in DEFINE.finditer(text):
        last_def[m.group(1)] = m.start()
    for m in UNDEF.finditer(text):
        last_undef[m.group(1)] = m.start()
    return [(name, text.count("\n", 0, pos) + 1) for name, pos in sorted(last_def.items())
            if last_undef.get(name, -1) < pos]


def check(root, targets):
    skips = read_skips(root)
    files = sorted({s for srcs in targets.values() for s in srcs if s not in skips})
    locals_ = file_locals(root, files)
    usings = {f: using_directives(root, f) for f in files}
    decls = {f: using_declarations(root, f) for f in files}
    declared_names = header_names(root) if any(usings.values()) or any(decls.values()) else {}
    faults = []
    for f in files:
        for name, line in leaked_macros(root, f):
            faults.append(f"{f}:{line}: macro {name} is not #undef'd at the end of the file; "
                          "in a unity batch it reaches the files after it")
    for target in sorted(targets):
        seen = {}
        for src in targets[target]:
            if src in skips:
                continue
            for ns, name, line in locals_.get(src, []):
                seen.setdefault((ns, name), []).append((src, line))
        for (ns, name), where in sorted(seen.items()):
            owners = sorted({src for src, _ in where})
            if len(owners) < 2:
                continue
            shown = (ns + "::" if ns else "") + name
            places = ", ".join(f"{src}:{line}" for src, line in where)
            faults.append(f"{target}: file-local name {shown} is defined in {len(owners)} files "
                          f"({places}); rename it in all but one (e.g. prefix the file's stem)")
        # A using-directive at file scope stays in force for the files after it in its batch: a
        # file-local name there that the namespace also declares becomes ambiguous.
        met = {}
        for src in targets[target]:
            if src in skips:
                continue
            for used, uline in usings.get(src, []):
                declared = declared_names.get(used, set())
                for (ns, name), where in seen.items():
                    if ns or name not in declared:
                        continue
                    for other, line in where:
                        if other != src:
                            met.setdefault((other, line, name, used), []).append(f"{src}:{uline}")
        # Two namespaces that file-scope using-directives pull in and that declare the same name:
        # in a batch holding both directives, every unqualified use of that name is ambiguous.
        pulled = {}
        for src in targets[target]:
            if src not in skips:
                for used, uline in usings.get(src, []):
                    pulled.setdefault(used, []).append(f"{src}:{uline}")
        spaces = sorted(pulled)
        for i, first in enumerate(spaces):
            for second in spaces[i + 1:]:
                common = declared_names.get(first, set()) & declared_names.get(second, set())
                if common:
                    faults.append(f"{target}: 'using namespace {first};' ({pulled[first][0]}) and "
                                  f"'using namespace {second};' ({pulled[second][0]}) both bring in "
                                  f"{', '.join(sorted(common))}; qualify the uses in one of them or "
                                  "keep its files apart in cmake/unity-skip.txt")
        # A using-declaration at file scope puts its name into the global namespace of the batch.
        brought = {}
        for src in targets[target]:
            if src not in skips:
                for ns, name, uline in decls.get(src, []):
                    brought.setdefault(name, {}).setdefault(ns, f"{src}:{uline}")
        for name, by_ns in sorted(brought.items()):
            entities = sorted(by_ns)
            if len(entities) > 1:
                faults.append(f"{target}: using-declarations bring in {name} from " +
                              " and ".join(f"{ns} ({by_ns[ns]})" for ns in entities) +
                              "; qualify the uses in one file or rename")
            for (ns, local), where in sorted(seen.items()):
                if ns == "" and local == name:
                    for other, line in where:
                        faults.append(f"{target}: file-local name {name} of {other}:{line} meets "
                                      f"{entities[0]}::{name}, which {by_ns[entities[0]]} brings in "
                                      f"with a using-declaration; rename it (e.g. prefix the file's stem)")
            for used in sorted(pulled):
                if used not in by_ns and name in declared_names.get(used, set()):
                    faults.append(f"{target}: the using-declaration of {entities[0]}::{name} "
                                  f"({by_ns[entities[0]]}) meets {used}::{name}, which "
                                  f"'using namespace {used};' ({pulled[used][0]}) brings in; qualify "
                                  "the uses in one of them or keep its files apart in cmake/unity-skip.txt")
        for (other, line, name, used), by in sorted(met.items()):
            more = f" and {len(by) - 1} more file(s)" if len(by) > 1 else ""
            faults.append(f"{target}: file-local name {name} of {other}:{line} meets {used}::{name}, "
                          f"which {by[0]}{more} bring in with 'using namespace {used};'; rename it "
                          "(e.g. prefix the file's stem)")
    return faults


# Fixture trees for --self-test: each case adds or changes files of one target and names the
# start of the fault it must give.
GOOD = {
    "a.cpp": "namespace {\nconst int kAlpha = 1;\nint alphaHelper() { return kAlpha; }\n}\n"
             "#define A_ONLY 1\nint aUse() { return A_ONLY + alphaHelper(); }\n#undef A_ONLY\n"
             "struct Row { int x; };\nvoid Row2::f() {}\nconst char* aName = \"a\";\n",
    "b.cpp": "namespace orvat {\nnamespace {\nint alphaHelper() { return 2; }\n}\n}\n"
             "namespace {\nstruct Part { int row; };\nenum class Col { kAlpha };\n}\n"
             "void Row2::g() { int alphaHelper = 0; }\nconst char* aOther = \"b\";\n",
    "skipped.cpp": "#define LEAKS 1\nnamespace {\nint alphaHelper() { return 3; }\n}\n",
    "cmake/unity-skip.txt": "skipped.cpp  # stands apart in the fixture\n",
}
TARGETS = {"lib": ["a.cpp", "b.cpp", "skipped.cpp"], "other": ["c.cpp"]}
CASES = [
    ("two anonymous-namespace functions",
     {"lib": ["a.cpp", "b.cpp", "skipped.cpp", "d.cpp"]},
     {"d.cpp": "namespace {\nbool alphaHelper(int) { return true; }\n}\n"},
     "lib: file-local name alphaHelper is defined in 2 files (a.cpp:3, d.cpp:2)"),
    ("a static function in a named namespace", {"lib": ["b.cpp", "d.cpp"]},
     {"d.cpp": "namespace orvat {\nstatic int alphaHelper() { return 1; }\n}\n"},
     "lib: file-local name orvat::alphaHelper is defined in 2 files"),
    ("a const global beside an anonymous constant", {"lib": ["a.cpp", "d.cpp"]},
     {"d.cpp": "const QString kAlpha = QStringLiteral(\"x\");\n"},
     "lib: file-local name kAlpha is defined in 2 files"),
    ("a constexpr", {"lib": ["a.cpp", "d.cpp"]},
     {"d.cpp": "constexpr int kAlpha = 4;\n"},
     "lib: file-local name kAlpha is defined in 2 files"),
    ("a type defined in two files", {"lib": ["b.cpp", "d.cpp"]},
     {"d.cpp": "namespace {\nclass Part : public QObject { };\n}\n"},
     "lib: file-local name Part is defined in 2 files"),
    ("a plain enum's value", {"lib": ["a.cpp", "d.cpp"]},
     {"d.cpp": "enum { kAlpha, kBeta };\n"},
     "lib: file-local name kAlpha is defined in 2 files"),
    ("a type alias", {"lib": ["a.cpp", "d.cpp"]},
     {"d.cpp": "namespace {\nusing Row = int;\n}\n"},
     "lib: file-local name Row is defined in 2 files"),
    ("a macro left defined", {"lib": ["a.cpp", "d.cpp"]},
     {"d.cpp": "#define SQL_TABLE \"t\"\nint x() { return 0; }\n"},
     "d.cpp:1: macro SQL_TABLE is not #undef'd"),
    ("a macro undefined before it is defined again", {"lib": ["a.cpp", "d.cpp"]},
     {"d.cpp": "#define ROW 1\n#undef ROW\n#define ROW 2\n"},
     "d.cpp:3: macro ROW is not #undef'd"),
    ("a file-local name that a using-directive of another file makes ambiguous",
     {"lib": ["a.cpp", "d.cpp"]},
     {"rep.h": "namespace report {\nstruct Row { int y; };\nint Page(int);\n}\n",
      "d.cpp": "#include \"rep.h\"\nusing namespace report;\nint x() { return Page(1); }\n"},
     "lib: file-local name Row of a.cpp:8 meets report::Row, which d.cpp:2 bring in"),
    ("two using-directives that bring in the same name", {"lib": ["d.cpp", "e.cpp"]},
     {"rep.h": "namespace report {\nstruct Memo { int y; };\n}\nnamespace planui {\nint Memo(int);\n}\n",
      "d.cpp": "#include \"rep.h\"\nusing namespace report;\n",
      "e.cpp": "#include \"rep.h\"\nusing namespace planui;\n"},
     "lib: 'using namespace planui;' (e.cpp:2) and 'using namespace report;' (d.cpp:2) both bring in Memo"),
    ("a using-declaration beside another file's local name", {"lib": ["a.cpp", "d.cpp"]},
     {"rep.h": "namespace report {\nstruct Row { int y; };\n}\n",
      "d.cpp": "#include \"rep.h\"\nusing report::Row;\n"},
     "lib: file-local name Row of a.cpp:8 meets report::Row, which d.cpp:2 brings in"),
    ("a using-declaration beside a using-directive that declares the name", {"lib": ["d.cpp", "e.cpp"]},
     {"rep.h": "namespace report {\nstruct Memo { int y; };\n}\nnamespace planui {\nint Memo(int);\n}\n",
      "d.cpp": "#include \"rep.h\"\nusing namespace report;\n",
      "e.cpp": "#include \"rep.h\"\nusing planui::Memo;\n"},
     "lib: the using-declaration of planui::Memo (e.cpp:2) meets report::Memo"),
    ("two using-declarations of one name", {"lib": ["d.cpp", "e.cpp"]},
     {"d.cpp": "using relations::F;\n", "e.cpp": "using wmofile::F;\n"},
     "lib: using-declarations bring in F from relations (d.cpp:1) and wmofile (e.cpp:1)"),
    ("the same name in the same file of two targets", {"lib": ["a.cpp"], "t": ["a.cpp", "d.cpp"]},
     {"d.cpp": "static const int kAlpha = 9;\n"},
     "t: file-local name kAlpha is defined in 2 files"),
]


def write_tree(base, files):
    for rel, text in files.items():
        path = os.path.join(base, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def self_test():
    failed = 0
    with tempfile.TemporaryDirectory(prefix="orvat-unity-") as tmp:
        good = os.path.join(tmp, "good")
        write_tree(good, {**GOOD, "c.cpp": ""})
        faults = check(good, TARGETS)
        if faults:
            failed += 1
            print("FAIL: the good tree gives faults:\n  " + "\n  ".join(faults))
        for i, (name, targets, change, expected) in enumerate(CASES):
            tree = os.path.join(tmp, f"case{i}")
            write_tree(tree, {**GOOD, "c.cpp": "", **change})
            faults = check(tree, targets)
            if not any(f.startswith(expected) for f in faults):
                failed += 1
                print(f"FAIL: {name}: expected a fault starting with\n  {expected}\ngot:\n  " +
                      ("\n  ".join(faults) or "(none)"))
    print("the fixture trees are judged right" if not failed else f"{failed} fixture tree(s) misjudged")
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) not in (2, 3):
        print(__doc__)
        return 2
    root = os.path.abspath(argv[1])
    build = os.path.abspath(argv[2]) if len(argv) == 3 else os.path.join(root, "build")
    targets_dir = os.path.join(build, "unity-targets")
    if not os.path.isdir(targets_dir):
        print(f"{targets_dir} is missing: configure with -DORVAT_UNITY_BUILD=ON first")
        return 2
    faults = check(root, read_targets(root, targets_dir, build))
    for f in faults:
        print(f)
    print(f"{len(faults)} clash(es) in the unity build" if faults else "the unity build's names are unique")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
