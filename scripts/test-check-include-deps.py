#!/usr/bin/env python3
"""Tests scripts/check-include-deps.py on a planted CMake project built in a temporary folder.

The project has a target that links what it includes and two programs reading a header of their
own folder (nothing to say), one that reaches a
header through a raw include folder, an interface header that includes a target it does not
link, two targets sharing one public include folder and two interface targets that link each
other. Each planted fault must be refused with its own finding, and the sound targets must not
be named. Exits 0 when the checker behaves, 1 with the differences otherwise.

Usage: test-check-include-deps.py
"""
import pathlib
import subprocess
import sys
import tempfile

SCRIPTS = pathlib.Path(__file__).resolve().parent
CHECKER = SCRIPTS / "check-include-deps.py"
GRAPH_MODULE = SCRIPTS.parent / "cmake" / "TargetGraph.cmake"

FILES = {
    "CMakeLists.txt": f"""
cmake_minimum_required(VERSION 3.20)
project(Planted CXX)
include({GRAPH_MODULE.as_posix()})
foreach(dir base good sneaky loose twin cycle siblings)
  add_subdirectory(${{dir}})
endforeach()
""",
    "base/CMakeLists.txt": """
add_library(base INTERFACE)
target_include_directories(base INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
""",
    "base/include/base/Base.h": "#pragma once\ninline int Base() { return 1; }\n",
    # Links what it includes, directly and through what it links; its program as well.
    "good/CMakeLists.txt": """
add_library(good OBJECT src/Good.cpp)
target_include_directories(good PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(good PUBLIC base)
add_executable(goodprogram src/Main.cpp)
target_link_libraries(goodprogram PRIVATE good)
""",
    "good/include/good/Good.h": '#pragma once\n#include "base/Base.h"\nint Good();\n',
    "good/src/Good.cpp": '#include "good/Good.h"\nint Good() { return Base(); }\n',
    "good/src/Main.cpp": '#include "base/Base.h"\n#include "good/Good.h"\nint main() { return Good() - Base(); }\n',
    # Two programs of one folder: one declares the folder, the other reads the header beside its
    # source; the folder's header is each one's own.
    "siblings/CMakeLists.txt": """
add_executable(siblingone One.cpp)
target_include_directories(siblingone PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_executable(siblingtwo Two.cpp)
""",
    "siblings/Local.h": "#pragma once\ninline int Local() { return 0; }\n",
    "siblings/One.cpp": '#include "Local.h"\nint main() { return Local(); }\n',
    "siblings/Two.cpp": '#include "Local.h"\nint main() { return Local(); }\n',
    # Reaches base's header through a raw include folder instead of linking base.
    "sneaky/CMakeLists.txt": """
add_library(sneaky OBJECT Sneaky.cpp)
target_include_directories(sneaky PRIVATE ${CMAKE_SOURCE_DIR}/base/include)
""",
    "sneaky/Sneaky.cpp": '#include "base/Base.h"\nint Sneaky() { return Base(); }\n',
    # An interface header that includes a header of a target its target does not link.
    "loose/CMakeLists.txt": """
add_library(loose INTERFACE)
target_include_directories(loose INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
""",
    "loose/include/loose/Loose.h": '#pragma once\n#include "base/Base.h"\n',
    # Two targets with one public include folder.
    "twin/CMakeLists.txt": """
add_library(twinone OBJECT One.cpp)
add_library(twintwo OBJECT Two.cpp)
target_include_directories(twinone PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_include_directories(twintwo PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
""",
    "twin/include/twin/Twin.h": "#pragma once\n",
    "twin/One.cpp": '#include "twin/Twin.h"\nint One() { return 1; }\n',
    "twin/Two.cpp": '#include "twin/Twin.h"\nint Two() { return 2; }\n',
    # Two interface targets whose headers include each other's, each linking the other.
    "cycle/CMakeLists.txt": """
add_library(left INTERFACE)
target_include_directories(left INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/left)
add_library(right INTERFACE)
target_include_directories(right INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/right)
target_link_libraries(left INTERFACE right)
target_link_libraries(right INTERFACE left)
""",
    "cycle/left/left/Left.h": '#pragma once\n#include "right/Right.h"\n',
    "cycle/right/right/Right.h": '#pragma once\n#include "left/Left.h"\n',
}

EXPECTED = [
    "CMakeFiles/sneaky.dir/Sneaky.cpp.o: includes base/include/base/Base.h of base, which sneaky does not link",
    "sneaky: declares the include folder base/include outside its own folder sneaky",
    "loose/include/loose/Loose.h (of loose): includes base/include/base/Base.h of base, which it does not link",
    "twinone, twintwo: share the public include folder twin/include",
    "link cycle: left -> right",
]
NEVER = ["good", "goodprogram", "siblingone", "siblingtwo"]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "src"
        build = pathlib.Path(tmp) / "build"
        for name, text in FILES.items():
            path = src / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        subprocess.run(["cmake", "-S", str(src), "-B", str(build), "-G", "Ninja"], check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", str(build)], check=True, stdout=subprocess.DEVNULL)
        run = subprocess.run([sys.executable, str(CHECKER), str(build)], capture_output=True, text=True)
        lines = run.stdout.splitlines()
        if run.returncode != 1:
            failures.append(f"the checker answered {run.returncode}, not 1")
        for expected in EXPECTED:
            if not any(expected in line for line in lines):
                failures.append(f"not refused: {expected}")
        for line in lines:
            if not any(expected in line for expected in EXPECTED):
                failures.append(f"unexpected finding: {line}")
            for name in NEVER:
                if line.startswith(name + ":") or f"which {name} does not" in line:
                    failures.append(f"a sound target named: {line}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
