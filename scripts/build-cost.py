#!/usr/bin/env python3
"""Prints what a build cost, per source folder, from the build folder's Ninja log.

Every build step Ninja ran is in <build>/.ninja_log with its start and end time. This script
adds up the steps' times per source folder (the folder of the compiled source; a link or a
generated file counts for the folder of its target) and splits them into compiling, linking
and other steps (resources, generated models, precompiled headers count as compiling).
A step's time is its wall time: on a machine that runs no more jobs than it has cores it is
close to the CPU time the step took. Read it after a clean build: Ninja keeps one entry per
output, so an incremental build shows only what it rebuilt on top of the older entries.

Usage: build-cost.py [build folder or .ninja_log] [--depth N] [--by folder|target]
                     [--top N] [--repeats N]
  --depth N    add up folders to their first N path parts (core/umcore/tests at 3)
  --by target  one line per CMake target instead of per folder
  --top N      only the N most costly lines (default: all)
  --repeats N  list the N sources compiled most often (default 10; 0: none)
"""
import argparse
import collections
import os
import pathlib
import re
import sys

OBJECT = re.compile(r"^(?:(?P<dir>.*)/)?CMakeFiles/(?P<target>[^/]+)\.dir/(?P<rel>.+?)\.(?:o|obj|gch|pch)$")
# "build <outputs>: CXX_SHARED_LIBRARY_LINKER__<target>_<configuration> <inputs>"
LINK_RULE = re.compile(r"^build (?P<outs>.+?): (?:CXX|C|ASM)_(?:EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY)"
                       r"_LINKER__(?P<target>\S+)_[A-Za-z]+ ")


def read_log(path):
    """The steps of the last run of each output: [(seconds, output, hash)], one per step."""
    entries = {}
    with open(path, encoding="utf-8", errors="replace") as log:
        first = log.readline()
        if not first.startswith("# ninja log v"):
            raise SystemExit(f"{path}: not a Ninja log")
        for line in log:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 5:
                continue
            start, end, _mtime, output, command_hash = fields[:5]
            entries[output] = (int(start), int(end), command_hash)
    # A step with several outputs is logged once per output, with one command and one time;
    # it is named by its first output in the build folder (a link step also writes the test
    # list under an absolute path).
    steps = {}
    for output, (start, end, command_hash) in entries.items():
        key = (start, end, command_hash)
        if key not in steps or (output.startswith("/"), output) < (steps[key].startswith("/"), steps[key]):
            steps[key] = output
    return [((end - start) / 1000.0, output, start, end) for (start, end, _h), output in steps.items()]


def link_targets(build_dir):
    """Output file -> CMake target, for the link steps named in build.ninja (when it is there)."""
    targets = {}
    ninja = build_dir / "build.ninja"
    if not ninja.is_file():
        return targets
    with open(ninja, encoding="utf-8", errors="replace") as rules:
        for line in rules:
            match = LINK_RULE.match(line)
            if match:
                for out in match.group("outs").split(" | ")[0].split():
                    targets[out.replace("$:", ":").replace("$ ", " ")] = match.group("target")
    return targets


def source_folder(bin_dir, rel):
    """The source folder of an object: CMake writes '..' of the source's path as '__'."""
    parts = [".." if part == "__" else part for part in rel.split("/")]
    path = os.path.normpath(os.path.join(bin_dir or ".", *parts))
    if path.startswith(".."):
        return bin_dir or "."
    return os.path.dirname(path) or "."


def source_root(build_dir):
    """The source folder the build was configured from (CMakeCache.txt), or None."""
    cache = build_dir / "CMakeCache.txt" if build_dir else None
    if not cache or not cache.is_file():
        return None
    with open(cache, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            if line.startswith("CMAKE_HOME_DIRECTORY:"):
                return line.split("=", 1)[1].strip()
    return None


def unity_sources(build_dir, root, bin_dir, target, rel):
    """The sources of a unity build's batch (relative to the source folder), or []."""
    if not build_dir or not root:
        return []
    batch = build_dir / (bin_dir or ".") / "CMakeFiles" / f"{target}.dir" / rel
    if not batch.is_file():
        return []
    sources = []
    with open(batch, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            match = re.match(r'#include "(?P<path>[^"]+)"', line)
            if match:
                sources.append(os.path.relpath(match.group("path"), root))
    return sources


def classify(steps, links, build_dir=None):
    """[(seconds, kind, folder, target, source)] for each step. A unity build's batch counts in
    equal shares for the folders of its sources."""
    target_dirs = {}
    rows = []
    root = source_root(build_dir)
    for seconds, output, _start, _end in steps:
        match = OBJECT.match(output)
        if match:
            bin_dir, target, rel = match.group("dir") or "", match.group("target"), match.group("rel")
            target_dirs.setdefault(target, bin_dir or ".")
            batch = unity_sources(build_dir, root, bin_dir, target, rel) if rel.startswith("Unity/") else []
            for source in batch:
                rows.append([seconds / len(batch), "compile", os.path.dirname(source) or ".", target, source])
            if not batch:
                rows.append([seconds, "compile", source_folder(bin_dir, rel), target, rel])
        elif output in links:
            rows.append([seconds, "link", None, links[output], output])
        else:
            rows.append([seconds, "other", os.path.dirname(output) or ".", None, output])
    for row in rows:
        if row[2] is None:
            row[2] = target_dirs.get(row[3], os.path.dirname(row[4]) or ".")
    return rows


def minutes(seconds):
    return f"{seconds / 60.0:7.2f}"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("build", nargs="?", default="build", help="build folder or its .ninja_log")
    parser.add_argument("--depth", type=int, default=0)
    parser.add_argument("--by", choices=("folder", "target"), default="folder")
    parser.add_argument("--top", type=int, default=0)
    parser.add_argument("--repeats", type=int, default=10)
    args = parser.parse_args(argv)

    path = pathlib.Path(args.build)
    log = path / ".ninja_log" if path.is_dir() else path
    if not log.is_file():
        raise SystemExit(f"no Ninja log at {log}")
    steps = read_log(log)
    rows = classify(steps, link_targets(log.parent), log.parent)

    totals = collections.defaultdict(lambda: collections.Counter())
    for seconds, kind, folder, target, _source in rows:
        if args.by == "target":
            key = target or "(no target)"
        else:
            key = folder
            if args.depth > 0:
                key = "/".join(folder.split("/")[:args.depth])
        totals[key][kind] += seconds
        totals[key]["steps"] += 1

    total = sum(row[0] for row in rows)
    span = (max(s[3] for s in steps) - min(s[2] for s in steps)) / 1000.0 if steps else 0.0
    lines = sorted(totals.items(), key=lambda item: -(item[1]["compile"] + item[1]["link"] + item[1]["other"]))
    if args.top > 0:
        lines = lines[:args.top]
    print(f"build cost from {log}, in minutes of step time")
    print(f"{'total':>7} {'share':>6} {'compile':>7} {'link':>7} {'other':>7} {'steps':>5}  {args.by}")
    for key, cost in lines:
        sum_ = cost["compile"] + cost["link"] + cost["other"]
        share = 100.0 * sum_ / total if total else 0.0
        print(f"{minutes(sum_)} {share:5.1f}% {minutes(cost['compile'])} {minutes(cost['link'])} "
              f"{minutes(cost['other'])} {cost['steps']:5d}  {key}")
    kinds = collections.Counter()
    for seconds, kind, *_ in rows:
        kinds[kind] += seconds
    print(f"{minutes(total)} 100.0% {minutes(kinds['compile'])} {minutes(kinds['link'])} {minutes(kinds['other'])} "
          f"{len(rows):5d}  all ({span / 60.0:.2f} minutes from first start to last end)")

    if args.repeats > 0:
        compiles = collections.Counter()
        for _seconds, kind, folder, _target, source in rows:
            if kind == "compile":
                compiles[os.path.join(folder, os.path.basename(source))] += 1
        repeated = [(n, source) for source, n in compiles.items() if n > 1]
        repeated.sort(key=lambda item: (-item[0], item[1]))
        print(f"sources compiled more than once: {len(repeated)}")
        for n, source in repeated[:args.repeats]:
            print(f"{n:5d}  {source}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
