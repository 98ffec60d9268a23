#!/usr/bin/env python3
"""Checks scripts/build-cost.py on a small build folder made here: a Ninja log and the link
rules of a build.ninja. Run it directly or through CTest (build_cost_script)."""
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent / "build-cost.py"

# start end mtime output hash (milliseconds); an older run of b.cpp.o comes first and is
# replaced by the later one; the two outputs of the model generation are one step.
LOG = """# ninja log v5
0\t1000\t1\tcore/lib/CMakeFiles/zo_lib.dir/a.cpp.o\tha
0\t9000\t1\tcore/lib/CMakeFiles/zo_lib.dir/b.cpp.o\thb_old
0\t2000\t1\tcore/lib/CMakeFiles/zo_lib.dir/b.cpp.o\thb
0\t3000\t1\tcore/lib/tests/CMakeFiles/lib_test.dir/lib_test.cpp.o\thc
0\t4000\t1\tcore/lib/tests/CMakeFiles/lib_test.dir/__/shared/Variant.cpp.o\thd
0\t5000\t1\ttools/x/CMakeFiles/x_test.dir/__/__/core/lib/shared/Variant.cpp.o\the
5000\t5500\t1\tdriver/LIB.dll\thf
5000\t6000\t1\tcore/lib/tests/lib_test\thg
6000\t6250\t1\tmodels/A.MDX\thh
6000\t6250\t1\tmodels/B.MDX\thh
"""

NINJA = """build driver/LIB.dll: CXX_SHARED_LIBRARY_LINKER__zo_lib_RelWithDebInfo core/lib/CMakeFiles/zo_lib.dir/a.cpp.o
build core/lib/tests/lib_test: CXX_EXECUTABLE_LINKER__lib_test_RelWithDebInfo core/lib/tests/CMakeFiles/lib_test.dir/lib_test.cpp.o | driver/LIB.dll
"""


class BuildCost(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.build = pathlib.Path(self.tmp.name)
        (self.build / ".ninja_log").write_text(LOG)
        (self.build / "build.ninja").write_text(NINJA)

    def tearDown(self):
        self.tmp.cleanup()

    def run_script(self, *args):
        result = subprocess.run([sys.executable, str(SCRIPT), str(self.build), *args],
                                capture_output=True, text=True, check=True)
        lines = result.stdout.splitlines()
        # "total share compile link other steps name" rows, by name
        rows = {}
        for line in lines[2:]:
            fields = line.split()
            if len(fields) >= 7 and fields[1].endswith("%") and fields[6] != "all":
                rows[" ".join(fields[6:])] = [float(f) for f in fields[2:5]] + [int(fields[5])]
        return lines, rows

    def assertSeconds(self, minutes, seconds):
        """Minutes printed with two decimals, against seconds."""
        self.assertEqual(len(minutes), len(seconds))
        for got, want in zip(minutes, seconds):
            self.assertAlmostEqual(got * 60, want, delta=0.31)

    def test_folders_of_sources_links_and_other_steps(self):
        lines, rows = self.run_script()
        # a.cpp and the newer b.cpp (1 s + 2 s) and the library's link (0.5 s)
        self.assertSeconds(rows["core/lib"][:3], [3.0, 0.5, 0.0])
        self.assertEqual(rows["core/lib"][3], 3)
        # the test's own source and its link
        self.assertSeconds(rows["core/lib/tests"][:3], [3.0, 1.0, 0.0])
        # "__" is the parent folder: both copies of Variant.cpp are in core/lib/shared
        self.assertSeconds(rows["core/lib/shared"][:1], [9.0])
        # two outputs of one step count once
        self.assertSeconds(rows["models"][:3], [0.0, 0.0, 0.3])
        self.assertIn("sources compiled more than once: 1", lines)
        self.assertIn("    2  core/lib/shared/Variant.cpp", lines)
        total = [line for line in lines if " all (" in line][0].split()
        self.assertSeconds([float(total[0])], [16.75])
        self.assertEqual(total[5], "8")

    def test_depth_and_targets(self):
        _, rows = self.run_script("--depth", "2", "--repeats", "0")
        # the links count for their targets' folders, the objects for their sources' folders
        self.assertEqual(set(rows), {"core/lib", "models"})
        _, rows = self.run_script("--by", "target", "--repeats", "0")
        self.assertIn("zo_lib", rows)
        self.assertIn("lib_test", rows)
        self.assertIn("x_test", rows)
        self.assertIn("(no target)", rows)

    def test_refuses_other_files(self):
        (self.build / ".ninja_log").write_text("not a log\n")
        result = subprocess.run([sys.executable, str(SCRIPT), str(self.build)], capture_output=True, text=True)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("not a Ninja log", result.stderr)


if __name__ == "__main__":
    unittest.main()
