#!/usr/bin/env python3
"""Checks that sources a unity build compiles inside a batch compile on their own as well.

A unity build (CMAKE_UNITY_BUILD, as scripts/test.sh builds) compiles the sources of a target in
batches, each one translation unit: a source that uses a declaration without including its
header still compiles there when an earlier source of its batch includes it, and a build
source by source (the README's plain build) then stops at it. This script compiles such
sources alone, with their batch's own command (its flags, include folders and precompiled
header) and -fsyntax-only, and names each one that does not compile with the compiler's
message. The first source of a batch is alone in its translation unit already, and the sources
that cmake/unity-skip.txt names are compiled alone by the build.

Compiling one source alone costs one to two CPU-seconds (the headers are read for it alone),
about twenty CPU-minutes for all of them: by default only the sources changed since the base
are checked (those that differ from it in the work tree, new ones included), which is where a
missing include comes in. The base is --base, else the point where the branch left main
(origin/main, else main), else, on main itself, the commit before.

  check-sources-alone.py <build folder> [--base <commit>] [--all] [--jobs N]

Exit status 0 when every checked source compiles, 1 when one does not, 2 on a usage error.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
UNITY = re.compile(r"/Unity/unity_[0-9]+_(cxx|c)\.(cxx|c)$")


def git(root, *args):
    result = subprocess.run(["git", "-C", root, *args], capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 else None


def base_commit(root, given):
    if given:
        return git(root, "rev-parse", "--verify", given + "^{commit}")
    head = git(root, "rev-parse", "HEAD")
    for ref in ("origin/main", "main"):
        if git(root, "rev-parse", "--verify", "--quiet", ref + "^{commit}"):
            base = git(root, "merge-base", "HEAD", ref)
            if base and base != head:
                return base
            break
    # On main itself (or without it): what the last commit, a merge or not, brought.
    return git(root, "rev-parse", "--verify", "--quiet", "HEAD^1")


def changed_files(root, base):
    names = git(root, "diff", "--name-only", "--diff-filter=AMR", base) or ""
    untracked = git(root, "ls-files", "--others", "--exclude-standard") or ""
    return {os.path.realpath(os.path.join(root, n)) for n in (names + "\n" + untracked).split("\n") if n}


def batches(build):
    """(unity file, its compile command, its sources in order) for every unity batch."""
    result = subprocess.run(["ninja", "-C", build, "-t", "compdb"], capture_output=True, text=True)
    if result.returncode != 0:
        print("check-sources-alone: ninja -t compdb failed in %s: %s" % (build, result.stderr.strip()), file=sys.stderr)
        sys.exit(2)
    for entry in json.loads(result.stdout):
        unity = os.path.join(entry["directory"], entry["file"])
        if not UNITY.search(unity) or not os.path.exists(unity):
            continue
        with open(unity, encoding="utf-8") as f:
            sources = [m.group(1) for m in map(INCLUDE.match, f) if m]
        command = entry.get("command") or " ".join(shlex.quote(a) for a in entry["arguments"])
        yield entry["file"], entry["directory"], shlex.split(command), sources


def alone_command(args, unity, source):
    """The batch's command for one source, checking its syntax only (no object, no depfile)."""
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
        elif a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif a in ("-c", "-MD", "-MMD"):
            pass
        elif a == unity:
            out.append(source)
        else:
            out.append(a)
    return out + ["-fsyntax-only"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--base", help="commit whose changes are checked (default: where the branch left main)")
    parser.add_argument("--all", action="store_true", help="check every source a batch hides (about 20 CPU-minutes)")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("JOBS", os.cpu_count() or 1)))
    options = parser.parse_args()
    source_dir = None
    try:
        with open(os.path.join(options.build, "CMakeCache.txt"), encoding="utf-8") as cache:
            for line in cache:
                if line.startswith("CMAKE_HOME_DIRECTORY:"):
                    source_dir = line.split("=", 1)[1].strip()
    except OSError:
        pass
    if not source_dir:
        print("check-sources-alone: %s is no configured build folder" % options.build, file=sys.stderr)
        return 2
    root = git(source_dir, "rev-parse", "--show-toplevel")
    if not root:
        print("check-sources-alone: the sources %s are not in a git work tree" % source_dir, file=sys.stderr)
        return 2

    wanted = None
    if not options.all:
        base = base_commit(root, options.base)
        if not base:
            print("check-sources-alone: no base commit to compare with; checking every source")
        else:
            wanted = changed_files(root, base)

    work = []
    for unity, directory, args, sources in batches(options.build):
        for source in sources[1:]:
            if wanted is None or os.path.realpath(source) in wanted:
                work.append((directory, alone_command(args, unity, source), source))

    def run(item):
        directory, command, source = item
        r = subprocess.run(command, cwd=directory, capture_output=True, text=True)
        return source, r.returncode, r.stderr

    failed = []
    with ThreadPoolExecutor(max(1, options.jobs)) as pool:
        for source, code, err in pool.map(run, work):
            if code != 0:
                failed.append(source)
                print("%s does not compile on its own (a batch of the unity build hid it):\n%s" %
                      (os.path.relpath(source, root), err.strip()))
    scope = "every source" if wanted is None else "the changed sources"
    print("check-sources-alone: %d of %s compiled alone, %d failed" % (len(work), scope, len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
