#!/usr/bin/env python3
"""Checks the includes of the source tree against the layer rules.

    check-layers.py [SOURCE_ROOT]   check every .h/.cpp under the layer folders
    check-layers.py --rules         print the rules

SOURCE_ROOT defaults to the checkout this script lives in. Prints one line per
offence (file:line, the include, the rule it breaks) and exits 1 when there is
any; exits 2 when SOURCE_ROOT holds no sources at all, or when the rule
table below names a part or library it does not define.
"""

import os
import re
import sys

# ----------------------------------------------------------------------------
# The rules. This is the one place they are written down; docs/architecture.md
# points here.
#
# A file belongs to the part whose folder is the longest match for its path
# (so model/util/x.h is in model/util, model/x.h in model). A file in a folder
# that no part covers is an offence: a new folder gets its line here first.
#
# "may include" names the parts whose headers the part's files may include;
# "x/**" is part x and every part below it. Project headers are written from
# the source root ("model/util/idlist.h"); tests and benchmarks also reach
# tests/ ("support/yearbook.h", "fakesite/fakesite.h") and their own folder.
#
# "libraries" names the outside libraries of LIBRARIES the part may use. The
# C++ library, POSIX and any library not in LIBRARIES are free for all.
# ----------------------------------------------------------------------------

PARTS = {
    # folder              may include                                          libraries
    "opf":               ("opf",                                               "sqlite3"),
    "server/localdb":    ("opf server/localdb",                                ""),
    "model/util":        ("opf model/util",                                    "libcrypt"),
    "model/formula":     ("opf model/util model/formula",                      ""),
    "model/settings":    ("opf model/util model/settings",                     ""),
    "model":             ("opf model/util model/formula model/settings model", ""),
    "model/undo":        ("opf model/**",                                      ""),
    "server/web":        ("opf server/web",                                    "JSON libcurl"),
    "server/website":    ("opf model/** server/web server/website",            "JSON"),
    "server/rest":       ("opf model/** server/web server/website server/rest server/visitors", "JSON"),
    "server/visitors":   ("opf model/** server/web server/website server/rest server/visitors", "JSON"),
    "server/admin":      ("opf model/** server/web server/website server/admin", "JSON"),
    "server/synchro":    ("opf model/** server/web server/website server/admin server/synchro", "JSON"),
    # The windows' Qt foundation (prompts, window helpers, edit views) needs
    # only the model; the windows of the grade book build on it.
    "gradesheet/base":   ("opf model/** gradesheet/base",                      "Qt"),
    "gradesheet/views":  ("opf model/** gradesheet/base gradesheet/views",     "Qt"),
    "gradesheet/login":  ("opf model/** server/** gradesheet/base gradesheet/login", "Qt"),
    # The grade sheet: display models and grid (model only), then the mark
    # entry, the column dialogs and the export beside each other, then the
    # window that opens them all.
    "gradesheet/sheet":  ("opf model/** gradesheet/base gradesheet/views gradesheet/sheet", "Qt"),
    "gradesheet/entry":  ("opf model/** server/** gradesheet/base gradesheet/views gradesheet/sheet gradesheet/entry", "Qt"),
    "gradesheet/columns": ("opf model/** server/** gradesheet/base gradesheet/views gradesheet/sheet gradesheet/columns", "Qt"),
    "gradesheet/export": ("opf model/** gradesheet/base gradesheet/views gradesheet/sheet gradesheet/export", "Qt xlsxwriter libzip"),
    "gradesheet/synchro": ("opf model/** server/** gradesheet/base gradesheet/views gradesheet/login gradesheet/sheet gradesheet/synchro", "Qt"),
    # The report engine needs only the windows' foundation; printing feeds it
    # the grade sheet's rows.
    "gradesheet/report": ("opf model/** gradesheet/base gradesheet/report",    "Qt"),
    "gradesheet/print":  ("opf model/** gradesheet/base gradesheet/views gradesheet/sheet gradesheet/report gradesheet/print", "Qt"),
    "gradesheet/upload": ("opf model/** server/** gradesheet/base gradesheet/views gradesheet/login gradesheet/sheet gradesheet/entry gradesheet/upload", "Qt"),
    "gradesheet/pupils": ("opf model/** server/** gradesheet/base gradesheet/views gradesheet/login gradesheet/sheet gradesheet/synchro gradesheet/pupils", "Qt"),
    "gradesheet/window": ("opf model/** server/** gradesheet/**",              "Qt"),
    "gradesheet":        ("opf model/** server/** gradesheet/**",              "Qt"),
    # The program: its non-window core (start-up, definitions, logs, crash
    # report, update check, keyring), its windows, and main() above both.
    "app/core":          ("opf model/** server/** gradesheet/** app/core",     "Qt Keychain"),
    "app/config":        ("opf model/** server/** gradesheet/** app/core app/config", "Qt"),
    "app/sql":           ("opf model/** server/** gradesheet/** app/core app/sql", "Qt"),
    "app/windows":       ("opf model/** server/** gradesheet/** app/core app/config app/sql app/windows", "Qt"),
    "app":               ("opf model/** server/** gradesheet/** app/**",       "Qt"),
    # The demo school website a user runs beside the program: the fake with
    # demo data.
    "demo":              ("tests/fakesite demo",                              "JSON httplib"),

    # The tests of a layer include that layer, the layers below it and the
    # shared helpers, and use GoogleTest; the server's tests also JSON.
    "tests/opf":         ("opf tests/opf tests/support",                      "GoogleTest"),
    "tests/model":       ("opf model/** tests/model tests/support",           "GoogleTest"),
    "tests/server/localdb": ("opf server/localdb tests/server/localdb tests/support", "GoogleTest"),
    # They may talk to the fake website with its own HTTP library.
    "tests/server":      ("opf model/** server/** tests/server tests/support tests/fakesite",
                          "GoogleTest JSON httplib"),
    "tests/gradesheet":  ("opf model/** server/** gradesheet/** tests/gradesheet tests/support tests/fakesite",
                          "GoogleTest Qt JSON"),
    "tests/app":         ("opf model/** server/** gradesheet/** app/** tests/app tests/support tests/fakesite demo",
                          "GoogleTest Qt JSON"),
    # The scenarios: the assembled program on the fake website with the demo school.
    "tests/scenario":    ("opf model/** server/** gradesheet/** app/** tests/scenario tests/support tests/fakesite demo",
                          "GoogleTest Qt JSON"),
    # The program that renders every window to a picture, with demo data.
    "tests/pictures":    ("opf model/** server/** gradesheet/** app/** tests/pictures tests/support tests/fakesite demo",
                          "Qt JSON"),
    # Helpers shared by the tests of every layer; see SHARED.
    "tests/support":     ("opf model/** server/** tests/support tests/fakesite", "GoogleTest JSON"),
    # The demo school as the demo website serves it, without the client's code.
    "tests/demo":        ("demo tests/fakesite tests/demo",                   "GoogleTest JSON"),
    # The fake school website knows only the wire, none of the client's code.
    "tests/fakesite":    ("tests/fakesite",                                   "JSON httplib"),
    "bench":             ("opf model/** server/** gradesheet/** app/** tests/support tests/fakesite bench",
                          "Qt JSON Benchmark"),
}

# Parts whose headers serve tests of several layers: including one of them
# counts as including everything it pulls in, so a model test may use a helper
# that needs only the model but not one that starts the fake website.
SHARED = {"tests/support"}

# Outside libraries whose use is limited, by the header name between < >.
LIBRARIES = {
    "Qt":        r"Q.*",
    "Keychain":  r"qt6keychain/.*",            # QtKeychain, the desktop keyring
    "JSON":      r"nlohmann/.*",             # nlohmann JSON
    "libcurl":   r"curl/.*",
    "httplib":   r"httplib\.h",               # cpp-httplib
    "sqlite3":   r"sqlite3(ext)?\.h",
    "libcrypt":  r"crypt\.h",
    "GoogleTest": r"(gtest|gmock)/.*",
    "Benchmark": r"benchmark/.*",             # Google Benchmark
    "xlsxwriter": r"xlsxwriter(\.h|/.*)",      # libxlsxwriter
    "libzip":    r"zip\.h",
}

# Includes that break a rule today and stay until they are fixed. Each names
# its file exactly; when the include is gone from that file the check fails,
# so the entry gets removed with the fix.
EXCEPTIONS = [
    # file                                      include
]

# The folders that are read (those of them that exist), and the files in them.
TOP_FOLDERS = ["opf", "model", "server", "gradesheet", "app", "demo", "tests", "bench"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")

# ----------------------------------------------------------------------------

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]*)[>"]')
MOC_INCLUDE = re.compile(r"^moc_(\w+)\.cpp$")


def is_moc_include(path, kind, name, tree):
    """Whether the include is the moc output of the source's own header
    ("moc_x.cpp" at the end of x.cpp, made by the build's AUTOMOC)."""
    match = MOC_INCLUDE.match(name)
    if kind != '"' or not match or not path.endswith(".cpp"):
        return False
    stem = os.path.splitext(os.path.basename(path))[0]
    header = os.path.join(os.path.dirname(path), stem + ".h").replace(os.sep, "/")
    return match.group(1) == stem and tree.exists(header)


def expand(names):
    """The parts a "may include" column names ("x/**" is x and all below)."""
    parts = set()
    for name in names.split():
        if name.endswith("/**"):
            base = name[:-3]
            parts |= {p for p in PARTS if p == base or p.startswith(base + "/")}
        else:
            parts.add(name)
    return parts


ALLOWED = {part: expand(rule[0]) for part, rule in PARTS.items()}
LIBRARIES_OF = {part: set(rule[1].split()) for part, rule in PARTS.items()}


def table_faults():
    """Names in the tables that mean nothing: a typo there would quietly
    weaken a rule."""
    faults = []
    for part, (may_include, libraries) in PARTS.items():
        for name in may_include.split():
            base = name[:-3] if name.endswith("/**") else None
            known = (any(p == base or p.startswith(base + "/") for p in PARTS) if base
                     else name in PARTS)
            if not known:
                faults.append(f"{part}: may include {name}, which is no part")
        faults += [f"{part}: uses {library}, which is not in LIBRARIES"
                   for library in libraries.split() if library not in LIBRARIES]
    return faults


def part_of(path):
    """The part a root-relative path belongs to, or None."""
    best = None
    for part in PARTS:
        if path.startswith(part + "/") and (best is None or len(part) > len(best)):
            best = part
    return best


def library_of(name):
    for library, pattern in LIBRARIES.items():
        if re.fullmatch(pattern, name):
            return library
    return None


def is_test_code(part):
    return part == "bench" or part.startswith("tests/")


def strip_block_comments(lines):
    """The lines with /* */ comments blanked out; line numbers stay."""
    out = []
    in_comment = False
    for line in lines:
        text = ""
        i = 0
        while i < len(line):
            if in_comment:
                end = line.find("*/", i)
                if end < 0:
                    i = len(line)
                else:
                    in_comment = False
                    i = end + 2
            else:
                start = line.find("/*", i)
                line_comment = line.find("//", i)
                if start < 0 or (0 <= line_comment < start):
                    text += line[i:]
                    i = len(line)
                else:
                    text += line[i:start] + " "
                    in_comment = True
                    i = start + 2
        out.append(text)
    return out


class Tree:
    def __init__(self, root):
        self.root = root
        self.files = {}        # root-relative path -> [(line, kind, name)]
        for top in TOP_FOLDERS:
            for folder, dirs, names in os.walk(os.path.join(root, top)):
                dirs[:] = sorted(d for d in dirs if not d.startswith("."))
                for name in sorted(names):
                    if name.endswith(SOURCE_SUFFIXES):
                        full = os.path.join(folder, name)
                        self.files[os.path.relpath(full, root).replace(os.sep, "/")] = self.read(full)

    @staticmethod
    def read(path):
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = strip_block_comments(f.read().splitlines())
        includes = []
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if match:
                includes.append((number, match.group(1), match.group(2).strip()))
        return includes

    def exists(self, path):
        return os.path.isfile(os.path.join(self.root, path))

    def resolve(self, path, kind, name):
        """The root-relative file an include names, or None when it names none
        in the tree. Returns (file, written_from_root)."""
        part = part_of(path)
        test_code = part is not None and is_test_code(part)
        candidates = []
        if kind == '"' and test_code:
            candidates.append(os.path.dirname(path))
        candidates.append("")
        if test_code:
            candidates.append("tests")
        for base in candidates:
            target = os.path.normpath(os.path.join(base, name)).replace(os.sep, "/")
            if not target.startswith("../") and self.exists(target):
                return target, True
        if kind == '"':
            # Found only next to the file: the compiler takes it, the rules
            # want it written from the root.
            target = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
            if not target.startswith("../") and self.exists(target):
                return target, False
        return None, True

    def pulled_in(self, start):
        """Every project file and every outside header that `start` brings in,
        with the file that includes it: {("file", path) | ("lib", name): via}."""
        seen = {}
        todo = [start]
        visited = {start}
        while todo:
            current = todo.pop()
            includes = self.files.get(current)
            if includes is None:
                includes = self.read(os.path.join(self.root, current)) if self.exists(current) else []
            for _, kind, name in includes:
                target, _ = self.resolve(current, kind, name)
                key = ("file", target) if target else ("lib", name)
                seen.setdefault(key, current)
                if target and target not in visited:
                    visited.add(target)
                    todo.append(target)
        return seen


def describe(part):
    return part if part else "a folder no rule covers"


def check(root):
    tree = Tree(root)
    if not tree.files:
        print(f"{root}: no sources under {', '.join(TOP_FOLDERS)}", file=sys.stderr)
        return None
    offences = []
    used_exceptions = set()

    def offence(path, line, kind, name, rule):
        include = f"<{name}>" if kind == "<" else f'"{name}"'
        if (path, include) in set(EXCEPTIONS):
            used_exceptions.add((path, include))
            return
        offences.append(f"{path}:{line}: #include {include}: {rule}")

    def library_rule(part, library):
        users = [p for p, libs in LIBRARIES_OF.items() if library in libs]
        return f"{library} is used only in {', '.join(users) or 'no part'}, not in {part}"

    for path, includes in tree.files.items():
        part = part_of(path)
        if part is None:
            offences.append(f"{path}:1: no rule covers {os.path.dirname(path)}/: "
                            "give the folder its line in the rule table")
            continue
        allowed = ALLOWED[part]
        for line, kind, name in includes:
            if is_moc_include(path, kind, name, tree):
                continue
            target, from_root = tree.resolve(path, kind, name)
            if target is None:
                library = library_of(name)
                if library and library not in LIBRARIES_OF[part]:
                    offence(path, line, kind, name, library_rule(part, library))
                elif kind == '"':
                    offence(path, line, kind, name,
                            "names no file in the tree (a stale path, or an outside header "
                            "that wants < >)")
                continue
            if not from_root:
                offence(path, line, kind, name,
                        f'project headers are written from the source root ("{target}")')
                continue
            target_part = part_of(target)
            if target_part not in allowed:
                offence(path, line, kind, name,
                        f"{part} may not include {describe(target_part)} "
                        f"({part} may include {', '.join(sorted(allowed))})")
                continue
            if target_part in SHARED and target_part != part:
                wrong = []
                for (what, item), via in sorted(tree.pulled_in(target).items()):
                    if what == "file":
                        item_part = part_of(item)
                        if item_part not in allowed:
                            wrong.append(f'"{item}" ({describe(item_part)}, through {via})')
                    else:
                        library = library_of(item)
                        if library and library not in LIBRARIES_OF[part]:
                            wrong.append(f"<{item}> ({library}, through {via})")
                if wrong:
                    offence(path, line, kind, name,
                            f"pulls in what {part} may not use: {'; '.join(wrong)}")

    for path, include in sorted(set(EXCEPTIONS) - used_exceptions):
        if tree.exists(path):
            offences.append(f"{path}: #include {include} is gone: remove it from the "
                            "exceptions in scripts/check-layers.py")
    return offences


def print_rules():
    width = max(len(p) for p in PARTS)
    print("Parts (a file belongs to the longest folder that matches its path;")
    print('"x/**" is x and every part below it):')
    print()
    for part, (may_include, libraries) in PARTS.items():
        print(f"  {part:<{width}}  may include  {may_include}")
        if libraries:
            print(f"  {'':<{width}}  libraries    {libraries}")
    print()
    print("Headers of these parts count with all they pull in: " + ", ".join(sorted(SHARED)))
    print()
    print("Limited outside libraries (the header between < >); any other is free:")
    for library, pattern in LIBRARIES.items():
        users = [p for p, libs in LIBRARIES_OF.items() if library in libs]
        print(f"  {library:<11} <{pattern}>  only in {', '.join(users)}")
    print()
    print("Kept for now, to be fixed:")
    for path, include in sorted(EXCEPTIONS):
        print(f"  {path}: #include {include}")


def main(argv):
    if len(argv) > 1 and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    faults = table_faults()
    if faults:
        for fault in faults:
            print(f"scripts/check-layers.py: rule table: {fault}", file=sys.stderr)
        return 2
    if len(argv) > 1 and argv[1] == "--rules":
        print_rules()
        return 0
    if len(argv) > 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    root = os.path.abspath(root)
    if not os.path.isdir(root):
        print(f"{root}: no such folder", file=sys.stderr)
        return 2
    offences = check(root)
    if offences is None:
        return 2
    for line in offences:
        print(line)
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
