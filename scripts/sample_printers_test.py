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
BUILD = None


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
