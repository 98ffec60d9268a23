#!/usr/bin/env python3
"""Compiles the product's sources with g++'s front end, warnings as errors.

The test command builds and tests everything with clang (the instrumented build); this keeps
the product's code compiling with g++ as well (the main job and a plain build use it), with
g++'s own front-end warnings. It takes a g++ build folder that is configured but not built
(`cmake --preset gcc-front-end`), and runs the command of every C and C++ object of a target
that is not test code (the libraries, the tools, the benchmarks; test code is what zo_test_code
marks, "ZO_TEST_CODE" in the folder's zo-target-graph.txt) with -fsyntax-only: the unity
batches as the build has them, no object written, with the precompiled header of the standard
headers the configuration gives g++ there (ZO_GCC_LIBRARY_PCH), made first. A source the build
generates is made first by its own command.

What -fsyntax-only gives up against a full g++ build: the warnings of g++'s optimiser and code
generator (-Wmaybe-uninitialized, -Wuninitialized, -Wreturn-type's "control reaches end",
-Warray-bounds, -Wstringop-overflow and its kin, -Wfree-nonheap-object, -Wuse-after-free,
-Wdangling-pointer); clang's front end warns of most of the first three in the instrumented
build, and the sanitizers catch at run time what the others guess at. It costs about a
quarter of an -O2 compile, and half that again with the precompiled header.

  check-gcc-front-end.py <build folder> [--jobs N]

Exit status 0 when every source compiles, 1 when one does not, 2 on a usage error.
"""

import argparse
import json
import os
import re
import runpy
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

OBJECT = re.compile(r"(?:^|/)CMakeFiles/(?P<target>[^/]+)\.dir/.+\.o$")
SOURCE = re.compile(r"\.(c|cc|cpp|cxx)$")
UNITY = re.compile(r"/Unity/unity_[0-9]+_(cxx|c)\.(cxx|c)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def load_alone_command():
    """check-sources-alone.py's edit of a compile command into a check of its syntax only
    (no object, no depfile)."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-sources-alone.py")
    return runpy.run_path(script, run_name="sources_alone")["alone_command"]


def test_code_targets(build):
    """The targets zo_test_code marks, from the target graph written at configure."""
    found = set()
    with open(os.path.join(build, "zo-target-graph.txt"), encoding="utf-8") as graph:
        for line in graph:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[1] == "ZO_TEST_CODE" and parts[2] == "ON":
                found.add(parts[0])
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("JOBS", os.cpu_count() or 1)))
    options = parser.parse_args()
    if not os.path.exists(os.path.join(options.build, "zo-target-graph.txt")):
        print("check-gcc-front-end: %s is no configured build folder" % options.build, file=sys.stderr)
        return 2
    result = subprocess.run(["ninja", "-C", options.build, "-t", "compdb"], capture_output=True, text=True)
    if result.returncode != 0:
        print("check-gcc-front-end: ninja -t compdb failed in %s: %s" % (options.build, result.stderr.strip()),
              file=sys.stderr)
        return 2
    tests = test_code_targets(options.build)
    alone_command = load_alone_command()

    entries = json.loads(result.stdout)
    headers = {}  # precompiled header (.gch) -> the command that makes it
    for entry in entries:
        if entry.get("output", "").endswith(".gch"):
            headers[os.path.normpath(os.path.join(entry["directory"], entry["output"]))] = entry
    work, generated, used = [], [], set()
    for entry in entries:
        output = entry.get("output", "")
        match = OBJECT.search(output)
        if not match or not SOURCE.search(entry["file"]) or match.group("target") in tests:
            continue
        command = entry.get("command") or " ".join(shlex.quote(a) for a in entry["arguments"])
        args = shlex.split(command)
        if "-fsyntax-only" in args or not any(a == "-c" for a in args):
            continue
        source = os.path.join(entry["directory"], entry["file"])
        # A generated source is compiled alone or included by its unity batch.
        sources = [source]
        if UNITY.search(source) and os.path.exists(source):
            with open(source, encoding="utf-8") as batch:
                sources = [m.group(1) for m in map(INCLUDE.match, batch) if m]
        generated += [os.path.relpath(s, os.path.abspath(options.build)) for s in sources if not os.path.exists(s)]
        # g++ takes "-include <x>" from <x>.gch when that was made with the same options.
        for i, a in enumerate(args[:-1]):
            if a == "-include":
                gch = os.path.normpath(os.path.join(entry["directory"], args[i + 1] + ".gch"))
                if gch in headers:
                    used.add(gch)
        work.append((entry["directory"], alone_command(args, None, None), entry["file"]))
    if not work:
        print("check-gcc-front-end: no product source in %s" % options.build, file=sys.stderr)
        return 2
    if generated:
        # Made by their own commands (through Ninja they would wait for the objects of their
        # target's dependencies).
        makers = {os.path.normpath(os.path.join(e["directory"], e.get("output", ""))): e for e in entries}
        for name in generated:
            maker = makers.get(os.path.normpath(os.path.join(os.path.abspath(options.build), name)))
            made = maker and subprocess.run(maker["command"], shell=True, cwd=maker["directory"],
                                            capture_output=True, text=True)
            if not made or made.returncode != 0:
                print("check-gcc-front-end: making the generated source %s failed:\n%s" %
                      (name, (made.stdout + made.stderr)[-4000:] if made else "no command makes it"))
                return 1

    def run(item):
        directory, command, source = item
        r = subprocess.run(command, cwd=directory, capture_output=True, text=True)
        return source, r.returncode, r.stderr

    failed = []
    # The precompiled headers first (the standard headers, read once instead of once a batch).
    with ThreadPoolExecutor(max(1, options.jobs)) as pool:
        pch = [(headers[h]["directory"], shlex.split(headers[h]["command"]), headers[h]["file"]) for h in sorted(used)]
        for source, code, err in pool.map(run, pch):
            if code != 0:
                failed.append(source)
                print("%s (a precompiled header) does not compile with g++:\n%s" % (source, err.strip()))
    if failed:
        return 1
    with ThreadPoolExecutor(max(1, options.jobs)) as pool:
        for source, code, err in pool.map(run, work):
            if code != 0:
                failed.append(source)
                print("%s does not compile with g++:\n%s" % (source, err.strip()))
    print("check-gcc-front-end: %d product translation units checked, %d failed" % (len(work), len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
