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

The sources the two programs' targets hold (read from CMake's file API) are
the measure: the check fails when it compiled none of them, or fewer than the
targets hold, so a list of compiles that came out short cannot pass unseen.

    scripts/check-run-build.py [--jobs N] [--build-dir DIR] [--sources TEXT]

Exits 0 when every source compiled, 1 when one did not (its errors printed)
or one was left out, 2 when --sources names no source of the targets.
"""

import argparse
import concurrent.futures
import glob
import json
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
    # CMake answers the query of its file API while it configures.
    query = os.path.join(build, ".cmake", "api", "v1", "query")
    os.makedirs(query, exist_ok=True)
    open(os.path.join(query, "codemodel-v2"), "a").close()
    # The run command's own configure line (scripts/run.sh).
    run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"],
        stdout=subprocess.DEVNULL)


def target_sources(build):
    """The C++ sources that TARGETS and every target they depend on hold, as
    absolute paths, from the answer of CMake's file API (the sources of the
    precompiled headers left out: they are compiled as headers)."""
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    with open(sorted(glob.glob(os.path.join(reply, "index-*.json")))[-1]) as f:
        index = json.load(f)
    with open(os.path.join(reply, index["reply"]["codemodel-v2"]["jsonFile"])) as f:
        codemodel = json.load(f)
    source_dir = codemodel["paths"]["source"]
    targets = codemodel["configurations"][0]["targets"]
    files = {t["id"]: t["jsonFile"] for t in targets}
    todo = [t["id"] for t in targets if t["name"] in TARGETS]
    seen, sources = set(), set()
    while todo:
        target_id = todo.pop()
        if target_id in seen:
            continue
        seen.add(target_id)
        with open(os.path.join(reply, files[target_id])) as f:
            target = json.load(f)
        todo += [d["id"] for d in target.get("dependencies", [])]
        groups = target.get("compileGroups", [])
        for source in target.get("sources", []):
            group = source.get("compileGroupIndex")
            path = source["path"]
            if group is None or groups[group]["language"] != "CXX":
                continue
            if os.path.basename(path) == "cmake_pch.hxx.cxx":
                continue
            sources.add(os.path.realpath(os.path.join(source_dir, path)))
    return sources


def source_of(words):
    return next((w for w in reversed(words) if w.endswith((".cpp", ".cxx"))), "")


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
    return source_of(words) or "?", proc.returncode, proc.stdout + proc.stderr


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
    compiles = [syntax_only(words) for words in compiles if args.sources in source_of(words)]
    # What the targets hold is the measure: a list of compiles that came out
    # short (or empty) must not pass as a clean build.
    expected = {path for path in target_sources(args.build_dir) if args.sources in path}
    if not expected:
        if args.sources:
            print(f"--sources {args.sources!r}: no source of the run command's targets "
                  f"({', '.join(TARGETS)}) holds that text", file=sys.stderr)
            return 2
        print(f"the run command's targets ({', '.join(TARGETS)}) hold no source")
        return 1
    left_out = sorted(expected - {os.path.realpath(source_of(words)) for words in compiles})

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

    for source in left_out:
        print(f"--- {os.path.relpath(source, ROOT)}: held by the run command's targets, "
              "not compiled")
    seconds = int(time.time() - start)
    print(f"run command's sources: {len(compiles)} compiled as the run command compiles them, "
          f"{len(failed)} failed, {len(left_out)} of the {len(expected)} the targets hold left "
          f"out ({seconds} s)")
    return 1 if failed or left_out or not compiles else 0


if __name__ == "__main__":
    sys.exit(main())
