#!/usr/bin/env python3
"""Runs the check of the run command's sources on made-up build folders: the
configure, the list of compiles, the sources the targets hold and the compiler
are stood in for, so that each case sees how the check judges one list. A
list that compiles nothing, or fewer sources than the targets hold, must fail.

    check_run_build_test.py path/to/check-run-build.py
"""

import contextlib
import importlib.util
import io
import sys

SRC = "/src"


def compile_line(path):
    return f"/usr/bin/c++ -DNDEBUG -O2 -o {path}.o -c {SRC}/{path}"


# name, the compiles the build lists, the sources the targets hold, the
# sources whose compile fails, the --sources text, the exit code expected and
# a text the output must hold.
CASES = [
    ("an empty list of compiles fails",
     [], ["opf/object.cpp", "app/main.cpp"], [], "", 1, "app/main.cpp"),
    ("targets that hold no source fail",
     [], [], [], "", 1, "hold no source"),
    ("fewer compiles than the targets hold fail",
     ["opf/object.cpp"], ["opf/object.cpp", "app/main.cpp"], [], "", 1, "1 of the 2"),
    ("every source compiled passes",
     ["opf/object.cpp", "app/main.cpp"], ["opf/object.cpp", "app/main.cpp"], [], "", 0,
     "2 compiled"),
    ("a source that does not compile fails",
     ["opf/object.cpp", "app/main.cpp"], ["opf/object.cpp", "app/main.cpp"], ["app/main.cpp"],
     "", 1, "1 failed"),
    ("a filter is judged against the sources it names",
     ["app/main.cpp"], ["opf/object.cpp", "app/main.cpp"], [], "app/", 0, "1 compiled"),
    ("a filter whose sources were not compiled fails",
     ["app/main.cpp"], ["opf/object.cpp", "app/main.cpp"], [], "opf/", 1, "opf/object.cpp"),
    ("a filter that names no source is a usage error",
     ["app/main.cpp"], ["opf/object.cpp", "app/main.cpp"], [], "gradesheet/", 2, "gradesheet/"),
]


def load_check(script):
    spec = importlib.util.spec_from_file_location("check_run_build", script)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def run_case(script, compiles, held, broken, sources):
    check = load_check(script)
    check.ROOT = SRC
    check.configure = lambda build: None
    check.commands = lambda build: [compile_line(path) for path in compiles]
    check.target_sources = lambda build: {f"{SRC}/{path}" for path in held}

    def compile_one(words, build):
        source = next(w for w in reversed(words) if w.endswith(".cpp"))
        fails = source[len(SRC) + 1:] in broken
        return source, int(fails), "error: planted" if fails else ""

    check.compile_one = compile_one
    argv = ["--jobs", "1", "--build-dir", "/nowhere"] + (["--sources", sources] if sources else [])
    out = io.StringIO()
    saved = sys.argv
    sys.argv = [script] + argv
    try:
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(out):
            code = check.main()
    finally:
        sys.argv = saved
    return code, out.getvalue()


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    failed = 0
    for name, compiles, held, broken, sources, expected, text in CASES:
        try:
            code, output = run_case(argv[1], compiles, held, broken, sources)
        except Exception as e:  # the check's own fault is this case's failure
            code, output = None, f"{type(e).__name__}: {e}"
        ok = code == expected and text in output
        print(f"{'ok' if ok else 'FAILED'}: {name}")
        if not ok:
            print(f"    exit code {code}, expected {expected} with {text!r} in:")
            print("    " + output.strip().replace("\n", "\n    "))
        failed += not ok
    print(f"{failed} of {len(CASES)} cases failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
