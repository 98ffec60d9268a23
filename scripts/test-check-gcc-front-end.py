#!/usr/bin/env python3
"""Tests scripts/check-gcc-front-end.py on a planted CMake project configured with g++.

The project has a product library in one unity batch of two sources and a source its build
generates, and a test-code library (ZO_TEST_CODE, as zo_test_code marks it; the project writes
its target graph with the project's cmake/TargetGraph.cmake). A front-end warning (an unused
variable, an error with -Werror) in the batch's second source and in the generated source must
be named, the same warning in test code must not, and once the product's sources are sound the
checker must pass, making the generated source itself.
Exits 0 when the checker behaves, 1 with the differences otherwise.

Usage: test-check-gcc-front-end.py
"""
import pathlib
import subprocess
import sys
import tempfile

SCRIPTS = pathlib.Path(__file__).resolve().parent
CHECKER = SCRIPTS / "check-gcc-front-end.py"
GRAPH = SCRIPTS.parent / "cmake" / "TargetGraph.cmake"

PROJECT = {
    "CMakeLists.txt": f"""
cmake_minimum_required(VERSION 3.20)
project(Planted CXX)
set(CMAKE_UNITY_BUILD ON)
add_compile_options(-Wall -Werror)
add_custom_command(OUTPUT ${{CMAKE_BINARY_DIR}}/Made.cpp
  COMMAND ${{CMAKE_COMMAND}} -E copy ${{CMAKE_SOURCE_DIR}}/src/Made.in ${{CMAKE_BINARY_DIR}}/Made.cpp
  DEPENDS src/Made.in)
add_library(product STATIC src/A.cpp src/B.cpp ${{CMAKE_BINARY_DIR}}/Made.cpp)
add_library(checks STATIC tests/T.cpp)
set_target_properties(checks PROPERTIES ZO_TEST_CODE ON)
include({GRAPH})
""",
    "src/A.cpp": "int A() { return 1; }\n",
    "src/B.cpp": "int B() { int unusedInB = 2; return 2; }\n",
    "src/Made.in": "int Made() { int unusedInMade = 3; return 3; }\n",
    "tests/T.cpp": "int T() { int unusedInTest = 4; return 4; }\n",
}
SOUND = {
    "src/B.cpp": "int B() { return 2; }\n",
    "src/Made.in": "int Made() { return 3; }\n",
}


def write(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def check(root, build):
    configured = subprocess.run(["cmake", "-S", str(root), "-B", str(build), "-G", "Ninja",
                                 "-DCMAKE_CXX_COMPILER=g++"], capture_output=True, text=True)
    if configured.returncode != 0:
        return None, configured.stdout + configured.stderr
    r = subprocess.run([sys.executable, str(CHECKER), str(build), "--jobs", "2"], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def main():
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp) / "project"
        write(root, PROJECT)
        code, out = check(root, pathlib.Path(tmp) / "build-warned")
        if code != 1:
            problems.append("the warned sources: exit %s, expected 1:\n%s" % (code, out))
        for named in ("unusedInB", "unusedInMade"):
            if named not in out:
                problems.append("the warned sources: %s is not named:\n%s" % (named, out))
        if "unusedInTest" in out:
            problems.append("test code was checked:\n%s" % out)

        write(root, SOUND)
        code, out = check(root, pathlib.Path(tmp) / "build-sound")
        if code != 0 or "0 failed" not in out:
            problems.append("the sound sources: exit %s, expected 0:\n%s" % (code, out))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
