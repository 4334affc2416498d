#!/usr/bin/env python3
"""Compiles the run command's sources as the run command compiles them.

The test command builds with Clang and compiles each program's sources in
batches, where a batch-mate's include can hide a missing one; the run command
(scripts/run.sh) builds the program and the demo website with the system's
compiler (GCC), Release, one source at a time. This check configures a build
folder exactly as the run command does, runs the code generators the two
programs need (moc) and then gives every source of the two programs (the
libraries they link included) to that compiler with that source's own command
line, with -fsyntax-only in place of writing an object: a missing include or
an error only GCC reports fails here as it would fail the run command. What is
not done is the code generation and the link, which the test command's build
does for the same sources.

    scripts/check-run-build.py [--jobs N] [--build-dir DIR] [--sources TEXT]

Exits 0 when every source compiled, 1 when one did not (its errors printed).
"""

import argparse
import concurrent.futures
import os
import shlex
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TARGETS = ["scorelon", "demosite"]


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def configure(build):
    # The run command's own configure line (scripts/run.sh).
    run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"],
        stdout=subprocess.DEVNULL)


def commands(build):
    out = subprocess.run(["ninja", "-C", build, "-t", "commands"] + TARGETS, check=True,
                         capture_output=True, text=True).stdout
    return [line for line in out.splitlines() if line.strip()]


def is_compile(words):
    return "-c" in words and "-o" in words and any(w.endswith((".cpp", ".cxx")) for w in words)


def syntax_only(words):
    """The compile command without its launcher, object and dependency file,
    with -fsyntax-only."""
    out = []
    skip = 0
    for i, word in enumerate(words):
        if skip:
            skip -= 1
            continue
        if i == 0 and os.path.basename(word) == "ccache":
            continue
        if word in ("-o", "-MT", "-MF"):
            skip = 1
            continue
        if word in ("-MD", "-c"):
            continue
        out.append(word)
    return out + ["-fsyntax-only"]


def compile_one(words, build):
    # Ninja runs the commands in the build folder.
    proc = subprocess.run(words, capture_output=True, text=True, cwd=build)
    source = next((w for w in reversed(words) if w.endswith((".cpp", ".cxx"))), "?")
    return source, proc.returncode, proc.stdout + proc.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build", "runcheck"))
    parser.add_argument("--sources", default="",
                        help="only the sources whose path holds this text (a quick look)")
    args = parser.parse_args()
    start = time.time()

    configure(args.build_dir)
    lines = commands(args.build_dir)
    compiles, headers = [], []
    for line in lines:
        words = shlex.split(line)
        if is_compile(words):
            (headers if "c++-header" in words else compiles).append(words)
    compiles = [syntax_only(words) for words in compiles
                if args.sources in next((w for w in words if w.endswith((".cpp", ".cxx"))), "")]

    # The generated sources (moc) the compiles include, as the run command's
    # build makes them; nothing is linked.
    for line in lines:
        if "cmake_autogen" in line:
            run(["sh", "-c", line], stdout=subprocess.DEVNULL)

    # The precompiled headers, built as the run command builds them, so that
    # each source is compiled with the headers it is compiled with there.
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for source, code, text in pool.map(compile_one, headers, [args.build_dir] * len(headers)):
            if code != 0:
                print(text.rstrip())
                failed.append(source)
    if failed:
        print("the run command's precompiled headers did not compile")
        return 1

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for source, code, text in pool.map(compile_one, compiles, [args.build_dir] * len(compiles)):
            if code != 0 or text.strip():
                print(f"--- {os.path.relpath(source, ROOT)}")
                print(text.rstrip())
            if code != 0:
                failed.append(source)

    seconds = int(time.time() - start)
    print(f"run command's sources: {len(compiles)} compiled as the run command compiles them, "
          f"{len(failed)} failed ({seconds} s)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
