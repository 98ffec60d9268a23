#!/usr/bin/env python3
"""Checks what scripts/bench.py measures with: the fair PDF it gives the peers (qpdf reads it),
the pinning of each program to the core it is given, the rotation of the paired rounds and the
median of the paired ratios, and that every benchmark script passes its options on. Run it
directly or through CTest (bench_script)."""
import importlib.util
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = pathlib.Path(__file__).resolve().parent
found = importlib.util.spec_from_file_location("bench", SCRIPTS / "bench.py")
bench = importlib.util.module_from_spec(found)
found.loader.exec_module(bench)


def pdf_with(objects):
    """A PDF of the given object bodies (the first the catalog) with a right cross-reference."""
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


CONTENT = b"/G1 gs 0 0 1 rg 10 10 50 50 re f"
PAGE_PDF = pdf_with([
    b"<< /Type /Catalog /Pages 2 0 R >>",
    b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R"
    b" /Resources << /ExtGState << /G1 5 0 R /G2 6 0 R /G3 7 0 R >> >> >>",
    b"<< /Length %d >>\nstream\n%s\nendstream" % (len(CONTENT), CONTENT),
    b"<< /Type /ExtGState /BM/Difference >>",
    b"<< /Type /ExtGState /BM /Multiply /ca 0.5 >>",
    b"<< /Type /ExtGState /BM/Normal >>",
])


class FairPdf(unittest.TestCase):
    def test_blends_become_normal_in_place(self):
        fair, changed = bench.fair_pdf(PAGE_PDF)
        self.assertEqual(changed, 2)
        self.assertEqual(len(fair), len(PAGE_PDF))
        self.assertNotIn(b"/Difference", fair)
        self.assertNotIn(b"/Multiply", fair)
        self.assertEqual(fair.count(b"/BM/Normal"), 3)
        if shutil.which("qpdf"):
            with tempfile.TemporaryDirectory() as folder:
                path = pathlib.Path(folder) / "fair.pdf"
                path.write_bytes(fair)
                check = subprocess.run(["qpdf", "--check", str(path)], capture_output=True, text=True)
                self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
                self.assertNotIn("WARNING", check.stdout + check.stderr)

    def test_a_pdf_without_blends_stays_as_it_is(self):
        plain = PAGE_PDF.replace(b"/BM/Difference", b"/CA 1         ").replace(b"/BM /Multiply", b"/CA 1        ")
        self.assertEqual(bench.fair_pdf(plain), (plain, 0))

    def test_blends_that_cannot_change_in_place_are_refused(self):
        for pdf in (PAGE_PDF + b"<< /Type /ObjStm >>", PAGE_PDF.replace(b"/BM/Normal", b"/BM/Hue   ")):
            with self.assertRaises(bench.BenchError):
                bench.fair_pdf(pdf)


class Running(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.work = pathlib.Path(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def test_each_program_runs_on_the_core_it_is_given(self):
        for core in sorted(os.sched_getaffinity(0))[-2:]:
            log = self.work / "affinity.log"
            cpu, wall, peak = bench.run_pinned(
                [sys.executable, "-c", "import os; print(sorted(os.sched_getaffinity(0)))"], core, log)
            self.assertEqual(log.read_text().strip(), str([core]))
            self.assertGreaterEqual(wall, 0)
            self.assertGreater(peak, 0)

    def test_peak_memory_is_the_programs_own(self):
        _, _, peak = bench.run_pinned([sys.executable, "-c", "b = bytearray(80 << 20); b[::4096] = b'x' * len(b[::4096])"],
                                      sorted(os.sched_getaffinity(0))[0], self.work / "memory.log")
        self.assertGreater(peak, 80)

    def test_cpu_time_is_the_programs_own(self):
        # The benchmark's own memory (a 1000-page PDF read for its fair copy) is not charged to
        # the program: a child forked from this process paid for letting go of its copy.
        held = bytearray(256 << 20)
        held[::4096] = b"x" * len(held[::4096])
        core = sorted(os.sched_getaffinity(0))[0]
        cpu = min(bench.run_pinned(["true"], core, self.work / "true.log")[0] for _ in range(3))
        self.assertLess(cpu, 0.008)
        del held

    def test_a_failing_program_is_reported(self):
        with self.assertRaises(bench.BenchError) as raised:
            bench.run_pinned([sys.executable, "-c", "import sys; print('broken'); sys.exit(3)"], 0, self.work / "f.log")
        self.assertIn("broken", str(raised.exception))

    def test_rounds_turn_the_order_and_the_warm_up_is_not_counted(self):
        order = self.work / "order"
        programs = [(name, [sys.executable, "-c", f"open({str(order)!r}, 'a').write({name!r})"]) for name in "abc"]
        core = sorted(os.sched_getaffinity(0))[0]
        samples = bench.paired(programs, 3, True, core, self.work)
        self.assertEqual(order.read_text(), "cab" + "abc" + "bca" + "cab")
        self.assertEqual({name: len(s) for name, s in samples.items()}, {"a": 3, "b": 3, "c": 3})

    def test_the_time_ratio_is_the_median_of_the_rounds_ratios(self):
        driver = [(1.0, 0, 0), (2.0, 0, 0), (9.0, 0, 0), (1.0, 0, 0), (1.0, 0, 0)]
        peer = [(4.0, 0, 0), (4.0, 0, 0), (10.0, 0, 0), (1.0, 0, 0), (2.0, 0, 0)]
        # Ratios 0.25, 0.5, 0.9, 1.0, 0.5; the ratio of the medians would be 1/4.
        self.assertAlmostEqual(bench.median_ratio(driver, peer), 0.5)


class Options(unittest.TestCase):
    def test_core_lists_and_page_counts(self):
        self.assertEqual(bench.parse_cores("3"), [3])
        self.assertEqual(bench.parse_cores("0,2-4"), [0, 2, 3, 4])
        self.assertEqual(bench.parse_counts("1,10,1000"), [1, 10, 1000])
        for wrong in ("", "a", "1,,2", "-1"):
            with self.assertRaises(ValueError):
                bench.parse_cores(wrong)
        for wrong in ("", "0", "1,x", "10,"):
            with self.assertRaises(ValueError):
                bench.parse_counts(wrong)

    def test_every_script_passes_its_options_to_the_helper(self):
        # A wrong core list is refused by the helper itself, whichever script was called.
        for script in ("pdf-bench.sh", "pclxl-bench.sh", "pcl5e-bench.sh", "zpdl-bench.sh", "zpdl-text-bench.sh",
                       "bench-table.sh"):
            run = subprocess.run(["sh", str(SCRIPTS / script), "--cores", "x"], capture_output=True, text=True)
            self.assertEqual(run.returncode, 2, script)
            self.assertIn("not a core list: 'x'", run.stderr, script)


if __name__ == "__main__":
    unittest.main()
