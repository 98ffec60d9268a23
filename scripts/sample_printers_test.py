#!/usr/bin/env python3
"""Checks scripts/sample-printers.sh run again on the machine it made: the printers and ports
added since, a failed job waiting for restart-job with its spool file and the printers'
settings stay, a sample printer that was deleted is added again, and --fresh makes the machine
anew; a folder in the machine's place without a store is left alone. Needs a build (the
driver, the sample models, zoadmin, printhost).

    sample_printers_test.py <build folder>   (CTest: sample_printers_rerun)"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent / "sample-printers.sh"
PRINT_SAMPLE = pathlib.Path(__file__).resolve().parent / "print-sample.sh"
BUILD = None

# PCL XL's binary stream, as its format describes it: the data types' sizes (single values,
# arrays with their length, xy pairs and boxes), the attribute ids and embedded data.
_SIZES = {0: 1, 1: 2, 2: 4, 3: 2, 4: 4, 5: 4}


def duplex_pages(job):
    """(pages, pages with a DuplexPageMode attribute) of a PCL XL job (little-endian stream)."""
    start = job.index(b") HP-PCL XL")
    i = job.index(b"\n", start) + 1
    pages = duplex = 0
    attributes = []
    while i < len(job) and not job.startswith(b"\x1b%-12345X", i):
        t = job[i]
        i += 1
        if 0xC0 <= t <= 0xC5:
            i += _SIZES[t - 0xC0]
        elif 0xC8 <= t <= 0xCD:
            length_type = job[i]
            n = int.from_bytes(job[i + 1:i + 1 + _SIZES[length_type - 0xC0]], "little")
            i += 1 + _SIZES[length_type - 0xC0] + n * _SIZES[t - 0xC8]
        elif 0xD0 <= t <= 0xD5:
            i += 2 * _SIZES[t - 0xD0]
        elif 0xE0 <= t <= 0xE5:
            i += 4 * _SIZES[t - 0xE0]
        elif t == 0xF8:
            attributes.append(job[i])
            i += 1
        elif t == 0xF9:
            attributes.append(int.from_bytes(job[i:i + 2], "little"))
            i += 2
        elif t == 0xFA:
            i += 4 + int.from_bytes(job[i:i + 4], "little")
        elif t == 0xFB:
            i += 1 + job[i]
        else:  # an operator (or white space) takes the attributes before it
            if t == 0x43:  # BeginPage
                pages += 1
                duplex += 53 in attributes  # DuplexPageMode
            attributes = []
    return pages, duplex


class SamplePrintersAgain(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="sample_printers_test.")
        self.out = pathlib.Path(self.tmp.name)
        self.machine = self.out / "machine"
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("ZO_DEBUG", "ZO_USER", "ZO_ADMIN", "ZO_TEST_RECORD_PASSTHROUGH")}
        self.env.update(BUILD_DIR=str(BUILD), OUT_DIR=str(self.out), ZO_STORE=str(self.machine / "store.db"),
                        ZO_ROOT=str(self.machine / "root"))

    def tearDown(self):
        self.tmp.cleanup()

    def setup(self, *args):
        return subprocess.run(["sh", str(SCRIPT), *args], env=self.env, capture_output=True, text=True)

    def tool(self, name, *args, check=True):
        r = subprocess.run([str(BUILD / "bin" / name), *args], env=self.env, capture_output=True, text=True)
        if check:
            self.assertEqual(r.returncode, 0, f"{name} {' '.join(args)}: {r.stderr}")
        return r

    def print_sample(self, *args):
        return subprocess.run(["sh", str(PRINT_SAMPLE), *args], env=self.env, capture_output=True, text=True)

    def names(self, command):
        return sorted(line.split("\t")[0] for line in self.tool("zoadmin", command).stdout.splitlines())

    def option(self, printer, name):
        for line in self.tool("zoadmin", "get-options", printer).stdout.splitlines():
            key, _, value = line.partition("\t")
            if key == name:
                return value
        self.fail(f"get-options {printer} has no {name}")

    def test_run_again_keeps_the_machine_and_adds_what_is_missing(self):
        r = self.setup()
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn("keeping", r.stdout)
        # What a user adds and sets after the first run.
        self.tool("zoadmin", "add-port", "Desk_FILE:", "file", "C:\\out\\Desk.prn")
        self.tool("zoadmin", "add-printer", "Desk", "--driver", "Zembria Orlo Printer Driver", "--port",
                  "Desk_FILE:", "--data-file", str(BUILD / "models" / "M420DN.MDX"))
        self.tool("zoadmin", "initialize-printer", "Desk")
        self.tool("zoadmin", "set-option", "M420DN", "copies", "3")
        self.tool("zoadmin", "set-option", "M420DN", "language", "pclxl")
        self.tool("zoadmin", "set-data", "M420DN", "KeptValue", "dword", "7")
        # A job whose delivery failed (its port's folder is gone) waits for restart-job.
        shutil.rmtree(self.machine / "root" / "out")
        failed = self.tool("printhost", "--quiet", "--document", "letter", "M420DN", check=False)
        self.assertEqual(failed.returncode, 1, failed.stderr)
        jobs = self.tool("zoadmin", "list-jobs", "M420DN").stdout.splitlines()
        self.assertEqual(len(jobs), 1, jobs)
        job = jobs[0].split("\t")[0]
        spool = self.machine / "spool" / f"{job}.spl"
        self.assertTrue(spool.stat().st_size > 0)
        # A sample printer and its port deleted: the run adds them again.
        self.tool("zoadmin", "delete-printer", "C750MF")
        self.tool("zoadmin", "delete-port", "C750MF_FILE:")

        r = self.setup()
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(f"keeping the machine in {self.machine}", r.stdout)
        self.assertEqual(self.names("list-printers"), ["C750MF", "Desk", "M420DN"])
        self.assertIn("Desk_FILE:", self.names("list-ports"))
        self.assertIn("C750MF_FILE:", self.names("list-ports"))
        jobs = self.tool("zoadmin", "list-jobs", "M420DN").stdout.splitlines()
        self.assertEqual([j.split("\t")[0] for j in jobs], [job])
        self.assertIn("\tstatus=error\t", jobs[0])
        self.assertTrue(spool.stat().st_size > 0, "the waiting job's spool file")
        self.assertEqual(self.option("M420DN", "copies"), "3")
        self.assertEqual(self.option("M420DN", "language"), "pclxl")
        self.assertIn("7 (0x00000007)", self.tool("zoadmin", "get-data", "M420DN", "KeptValue").stdout)
        # The printer added again is whole: its setup, its modules and the PDF language.
        self.assertEqual(self.option("C750MF", "language"), "pdf")
        modules = self.tool("zoadmin", "list-modules", "C750MF").stdout
        self.assertIn("VZRFQX64.dll", modules)
        self.assertIn("VZPDQX64.dll".lower(), modules.lower())
        # The kept job is delivered once its port works again.
        (self.machine / "root" / "out").mkdir(exist_ok=True)
        self.tool("zoadmin", "restart-job", "M420DN", job)
        self.assertFalse(spool.exists())

        r = self.setup("--fresh")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.names("list-printers"), ["C750MF", "M420DN"])
        self.assertEqual(self.option("M420DN", "copies"), "1")

    def test_a_duplex_set_outside_the_sheet_survives_ok_and_prints(self):
        r = self.setup()
        self.assertEqual(r.returncode, 0, r.stderr)
        # C750MF has its duplex unit installed, M420DN none.
        for printer, unit in (("M420DN", "0"), ("C750MF", "1")):
            self.assertEqual(self.tool("zoadmin", "get-setup", printer, "DuplexUnit").stdout, f"DuplexUnit\t{unit}\n")
        self.tool("zoadmin", "set-option", "C750MF", "duplex", "long-edge")
        self.tool("zoadmin", "set-option", "C750MF", "language", "pclxl")
        # Printing preferences opened, every page looked at, OK pressed, nothing touched.
        shots = self.machine / "shots"
        shots.mkdir()
        module = self.machine / "root/Windows/System32/spool/drivers/x64/3/VZUUQX64.dll"
        self.tool("uishot", "--module", str(module), "--sheet", "document", "--printer", "C750MF", "--apply",
                  "--out", str(shots))
        self.assertEqual(self.option("C750MF", "duplex"), "long-edge")
        self.tool("printhost", "--quiet", "--document", "letter", "C750MF")
        job = (self.machine / "root" / "out" / "C750MF.prn").read_bytes()
        self.assertTrue(b"DUPLEX ON;" in job, "the job's INFO line says duplex")

    def test_print_sample_duplex_needs_the_printers_duplex_unit(self):
        r = self.setup()
        self.assertEqual(r.returncode, 0, r.stderr)
        out = self.machine / "root" / "out"
        # Without the unit: refused with the reason, exit 2, nothing printed.
        r = self.print_sample("--printer", "M420DN", "--language", "pclxl", "--duplex", "long-edge")
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertIn("--duplex long-edge: the printer M420DN has no duplex unit installed", r.stderr)
        self.assertFalse((out / "M420DN.prn").exists(), "nothing was printed")
        # With it: every page of the PCL XL job is a duplex page, and the INFO line says so.
        r = self.print_sample("--printer", "C750MF", "--language", "pclxl", "--duplex", "long-edge")
        self.assertEqual(r.returncode, 0, r.stderr)
        job = (out / "C750MF.prn").read_bytes()
        self.assertIn(b"DUPLEX ON;", job)
        self.assertEqual(duplex_pages(job), (3, 3), "three pages, each with its duplex page mode")

    def test_a_folder_without_a_store_is_left_alone(self):
        self.machine.mkdir()
        (self.machine / "notes.txt").write_text("mine")
        r = self.setup()
        self.assertEqual(r.returncode, 1)
        self.assertIn("holds files but no machine's store: it is left alone (--fresh replaces it)", r.stderr)
        self.assertEqual(sorted(p.name for p in self.machine.iterdir()), ["notes.txt"])
        self.assertEqual(self.setup("--frobnicate").returncode, 2)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BUILD = pathlib.Path(sys.argv.pop(1)).resolve()
    unittest.main()
