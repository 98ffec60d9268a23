#!/usr/bin/env python3
"""Tests scripts/check-sources-alone.py on a planted CMake project in a git repository of its own.

The project's library has one unity batch: its first source includes the header that declares
a constant, a later source uses the constant without including the header (the unity build
compiles it), another includes what it uses. On main a faulty source is there already; the
branch adds a faulty one and changes the sound one. The checker must name the branch's faulty
source and neither the sound one nor the faulty one the branch left alone, name both with
--all, and pass once the branch's source includes its header (a change not committed yet).
Exits 0 when the checker behaves, 1 with the differences otherwise.

Usage: test-check-sources-alone.py
"""
import pathlib
import subprocess
import sys
import tempfile

CHECKER = pathlib.Path(__file__).resolve().parent / "check-sources-alone.py"

MAIN = {
    "CMakeLists.txt": """
cmake_minimum_required(VERSION 3.20)
project(Planted CXX)
file(GLOB _sources ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(SORT _sources)
add_library(planted STATIC ${_sources})
""",
    "src/Mix.h": "#pragma once\nconstexpr int kMix = 13;\n",
    "src/A.cpp": '#include "Mix.h"\nint A() { return kMix; }\n',
    "src/C.cpp": '#include "Mix.h"\nint C() { return kMix + 1; }\n',
    "src/D.cpp": "int D() { return kMix + 2; }\n",
}
BRANCH = {
    "src/B.cpp": "int B() { return kMix * 2; }\n",
    "src/C.cpp": '#include "Mix.h"\nint C() { return kMix + 3; }\n',
}


def run(args, cwd):
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True)


def write(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def main():
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        src, build = pathlib.Path(tmp) / "src", pathlib.Path(tmp) / "build"
        src.mkdir()
        git = ["git", "-c", "user.name=t", "-c", "user.email=t@t", "-c", "init.defaultBranch=main"]
        write(src, MAIN)
        for step in (["init", "-q"], ["add", "."], ["commit", "-qm", "main"], ["checkout", "-qb", "topic"]):
            run(git + step, src)
        write(src, BRANCH)
        run(git + ["add", "."], src)
        run(git + ["commit", "-qm", "topic"], src)
        configure = run(["cmake", "-S", str(src), "-B", str(build), "-G", "Ninja", "-DCMAKE_UNITY_BUILD=ON"], tmp)
        built = run(["cmake", "--build", str(build)], tmp)
        if configure.returncode or built.returncode:
            print("the planted project does not build as a unity build:\n" + configure.stderr + built.stdout)
            return 1

        def check(*extra):
            r = run([sys.executable, str(CHECKER), str(build), "--jobs", "2", *extra], tmp)
            named = {n for n in ("A.cpp", "B.cpp", "C.cpp", "D.cpp") if "src/" + n + " does not compile" in r.stdout}
            return r.returncode, named, r.stdout + r.stderr

        cases = [
            ("the branch's changes", [], None, 1, {"B.cpp"}),
            ("--all", ["--all"], None, 1, {"B.cpp", "D.cpp"}),
            ("--base main", ["--base", "main"], None, 1, {"B.cpp"}),
            ("the branch's source mended in the work tree", [], '#include "Mix.h"\nint B() { return kMix * 2; }\n', 0,
             set()),
        ]
        for what, extra, mended, code, expected in cases:
            if mended:
                (src / "src/B.cpp").write_text(mended)
            got_code, named, out = check(*extra)
            if got_code != code or named != expected:
                problems.append("%s: exit %d naming %s, expected exit %d naming %s\n%s" %
                                (what, got_code, sorted(named), code, sorted(expected), out))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
