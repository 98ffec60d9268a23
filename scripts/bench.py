#!/usr/bin/env python3
"""The cost of printing a sample document through the driver in each output language, beside
the programs that write the same pages in the same language from the driver's PDF of them, in
one run: the driver's CPU time, wall time, bytes and peak memory per page, and its ratios to each peer.

    scripts/bench.py [--languages pdf,pclxl,pcl5e,zpdl] [--printers M420DN,C750MF]
        [--pages 1,10,100,1000] [--runs 5] [--large-runs 3] [--cores 0] [--document sample]
        [--unchanged-runs 1] [--unchanged-up-to 100]

The peers by language: PDF beside Ghostscript's pdfwrite and cairo (pdftocairo -pdf), PCL XL
beside Ghostscript's pxlmono (grey models) or pxlcolor (colour models), PCL5e beside ljet4, ZPDL
beside ps2write and cairo (pdftocairo -ps), the PCL devices at the driver's 600 dpi. Each peer
reads two PDF files: the fair one, the driver's PDF with its blend modes made /Normal (a blend
such as the sample's /Difference on its third page makes every PostScript and PCL device
flatten the page's transparency, work the driver never does), and the PDF as the driver made it;
both are shown. Pages without a blend make one file, and the unchanged row is left out. The
flattening peers take 3 to 30 times as long (Ghostscript's ps2write one minute a 100 pages), so
they run in --unchanged-runs rounds and up to --unchanged-up-to pages only.

Each program runs as a whole process, start-up included, pinned to one core (started by
posix_spawn on that core, so the figures are the program's own and not those of a copy of the
benchmark's Python process). A round runs
the driver and every peer once, in an order that turns by one program each round; a warm-up round
comes first and is not counted (not at 1000 pages or more). Time ratios are the median over the
rounds of the driver's CPU seconds (and wall seconds) over the peer's in the same round; the
CPU times, wall times and peak memories shown are medians. Runs of 1000 pages or more take --large-runs rounds.

--cores takes a list (0,2-3): each language and printer pair is one task with its own machine
(made by scripts/sample-printers.sh in $OUT_DIR/<language>-<printer>), and the tasks share the
cores, one task a core at a time; each task's table is printed when it has run. Needs a
build (BUILD_DIR, default build) of the driver, the sample models, zoadmin and printhost, and gs
and pdftocairo. Not a test: it judges nothing, it prints figures (scripts/bench_test.py checks it).
"""
import argparse
import concurrent.futures
import os
import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
LANGUAGES = ("pdf", "pclxl", "pcl5e", "zpdl")
LABELS = {"pdf": "PDF", "pclxl": "PCL XL", "pcl5e": "PCL5e", "zpdl": "ZPDL"}
COLOUR_MODELS = ("C750MF",)
LARGE = 1000


class BenchError(Exception):
    pass


def parse_cores(text):
    """'0,2-3' -> [0, 2, 3]; raises ValueError on anything else."""
    cores = []
    for item in text.split(","):
        if not re.fullmatch(r"\d+(-\d+)?", item):
            raise ValueError(f"not a core list: {text!r}")
        first, _, last = item.partition("-")
        cores.extend(range(int(first), int(last or first) + 1))
    if not cores:
        raise ValueError(f"not a core list: {text!r}")
    return cores


def parse_counts(text):
    counts = [int(item) for item in text.split(",") if re.fullmatch(r"[1-9]\d{0,5}", item)]
    if len(counts) != len(text.split(",")):
        raise ValueError(f"not a list of page counts: {text!r}")
    return counts


BLEND = re.compile(rb"/BM\s*/(?!Normal\b|Compatible\b)([A-Za-z]+)")


def fair_pdf(data):
    """The PDF with every blend mode other than Normal made /Normal, each name padded with
    blanks to its length so that the cross-reference offsets stay right; and how many changed."""
    changed = 0
    text = b"/BM/Normal"

    def normal(match):
        nonlocal changed
        if len(match.group(0)) < len(text):
            raise BenchError(f"the blend {match.group(0).decode()} is too short to be made Normal in place")
        changed += 1
        return text + b" " * (len(match.group(0)) - len(text))

    out = BLEND.sub(normal, data)
    if changed and b"/ObjStm" in data:
        raise BenchError("the PDF keeps objects in object streams: its blend modes cannot be changed in place")
    return out, changed


def run_pinned(argv, core, log):
    """Runs argv on the core, its output to the log file; answers (CPU seconds, wall seconds,
    peak MiB) of the program itself. Raises BenchError when it fails.

    The program is started by posix_spawn, which does not copy this process: a child forked
    from Python would be charged, before the program starts, the time its exec takes to let
    go of the copy of Python's memory (about 3 ms a run here, as much as a third of a short
    job). The child takes the core from this process, which holds it only while it starts one."""
    with open(log, "wb") as out:
        actions = [(os.POSIX_SPAWN_DUP2, out.fileno(), 1), (os.POSIX_SPAWN_DUP2, out.fileno(), 2)]
        before = os.sched_getaffinity(0)
        start = time.monotonic()
        os.sched_setaffinity(0, {core})
        try:
            pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
        except OSError as error:
            raise BenchError(f"{' '.join(argv)} cannot start: {error}")
        finally:
            os.sched_setaffinity(0, before)
        _, status, usage = os.wait4(pid, 0)
        wall = time.monotonic() - start
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        tail = pathlib.Path(log).read_bytes()[-2000:].decode(errors="replace")
        raise BenchError(f"{' '.join(argv)} failed ({status}): {tail}")
    return usage.ru_utime + usage.ru_stime, wall, usage.ru_maxrss / 1024.0


def paired(programs, rounds, warm_up, core, work, limits=None):
    """Runs every program once a round, the order turning by one each round (a program with a
    limit only in that many first rounds, and in no warm-up); answers per program the list of
    its (CPU, wall, peak) samples, the driver's first."""
    limits = limits or {}
    samples = {name: [] for name, _ in programs}
    for r in range(-1 if warm_up else 0, rounds):
        turn = r % len(programs)
        for name, argv in programs[turn:] + programs[:turn]:
            if name in limits and not 0 <= r < limits[name]:
                continue
            figures = run_pinned(argv, core, work / "run.log")
            if r >= 0:
                samples[name].append(figures)
    return samples


def median_ratio(driver, peer, figure=0):
    """The median over the rounds of the driver's CPU time (figure 1: wall time) over the
    peer's in the same round (a peer that ran in fewer rounds is paired with the driver's first
    ones)."""
    return statistics.median(d[figure] / p[figure] for d, p in zip(driver, peer) if p[figure] > 0)


def peers(language, printer):
    """(name, argv, output file) of each peer of the language over one PDF file."""
    gs = ["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE"]
    if language == "pdf":
        return [("gs pdfwrite", gs + ["-sDEVICE=pdfwrite", "-sOutputFile={out}"], "pdf"),
                ("cairo -pdf", ["pdftocairo", "-pdf", "{in}", "{out}"], "pdf")]
    if language == "pclxl":
        device = "pxlcolor" if printer in COLOUR_MODELS else "pxlmono"
        return [(f"gs {device}", gs + ["-r600", f"-sDEVICE={device}", "-sOutputFile={out}"], "pxl")]
    if language == "pcl5e":
        return [("gs ljet4", gs + ["-r600", "-sDEVICE=ljet4", "-sOutputFile={out}"], "pcl")]
    return [("gs ps2write", gs + ["-sDEVICE=ps2write", "-sOutputFile={out}"], "ps"),
            ("cairo -ps", ["pdftocairo", "-ps", "{in}", "{out}"], "ps")]


def peer_command(template, pdf, output):
    """The peer's command line: {out} is its output file, {in} its input, which comes last
    where the template does not place it."""
    argv = [a.replace("{out}", str(output)).replace("{in}", str(pdf)) for a in template]
    return argv if any("{in}" in a for a in template) else argv + [str(pdf)]


class Machine:
    def __init__(self, build, folder, printer):
        self.build, self.folder, self.printer = build, folder, printer
        folder.mkdir(parents=True, exist_ok=True)
        environment = dict(os.environ, BUILD_DIR=str(build), OUT_DIR=str(folder))
        subprocess.run(["sh", str(ROOT / "scripts/sample-printers.sh")], check=True, env=environment,
                       stdout=subprocess.DEVNULL)
        self.port = folder / "machine/root/out" / f"{printer}.prn"

    def set_language(self, language):
        subprocess.run([str(self.build / "bin/zoadmin"), "set-option", self.printer, "language", language], check=True,
                       stdout=subprocess.DEVNULL, env=self.environment())

    def environment(self):
        return dict(os.environ, ZO_STORE=str(self.folder / "machine/store.db"),
                    ZO_ROOT=str(self.folder / "machine/root"))

    def print_command(self, document, pages):
        return [str(self.build / "bin/printhost"), "--quiet", "--document", document, "--pages", str(pages), self.printer]


def measure(task):
    """One language on one printer at every page count: the rows of its table."""
    language, printer, options, core = task
    folder = options.out / f"{language}-{printer}"
    machine = Machine(options.build, folder, printer)
    os.environ.update(machine.environment())
    work = folder / "work"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir()
    rows = []
    for pages in options.pages:
        # The peers' input: the driver's PDF of the same pages.
        machine.set_language("pdf")
        subprocess.run(machine.print_command(options.document, pages), check=True, stdout=subprocess.DEVNULL)
        original = work / f"printed-{pages}.pdf"
        shutil.copyfile(machine.port, original)
        data, changed = fair_pdf(original.read_bytes())
        fair = work / f"fair-{pages}.pdf"
        fair.write_bytes(data)
        machine.set_language(language)
        programs = [("driver", machine.print_command(options.document, pages))]
        outputs = {"driver": machine.port}
        limits = {}
        for name, template, extension in peers(language, printer):
            inputs = [("fair", fair)]
            if changed and pages <= options.unchanged_up_to:
                inputs.append(("as printed", original))
            for kind, pdf in inputs:
                label = f"{name} ({kind})"
                output = work / (re.sub(r"[^A-Za-z0-9]+", "-", label).strip("-") + f"-{pages}.{extension}")
                programs.append((label, peer_command(template, pdf, output)))
                outputs[label] = output
                if kind != "fair":
                    limits[label] = options.unchanged_runs
        large = pages >= LARGE
        samples = paired(programs, options.large_runs if large else options.runs, not large, core, work, limits)
        for name, _ in programs:
            s = samples[name]
            rows.append({
                "pages": pages, "program": name, "runs": len(s),
                "cpu": statistics.median(x[0] for x in s), "wall": statistics.median(x[1] for x in s),
                "peak": statistics.median(x[2] for x in s),
                "bytes": outputs[name].stat().st_size,
                "ratio": None if name == "driver" else median_ratio(samples["driver"], s),
                "wall ratio": None if name == "driver" else median_ratio(samples["driver"], s, 1),
            })
    return language, printer, core, rows


def table(language, printer, core, rows, options):
    lines = [f"{LABELS[language]} on {printer}, {options.document} document, core {core}; "
             f"medians of {options.runs} paired runs ({options.large_runs} from {LARGE} pages); the peers"
             f" over the PDF as printed in {options.unchanged_runs} run(s), up to {options.unchanged_up_to} pages"]
    lines.append(f"{'pages':>6}  {'program':<26} {'cpu ms/page':>11} {'time':>7} {'wall ms/page':>12} {'wall':>7}"
                 f" {'bytes/page':>11} {'bytes':>7} {'peak MiB':>9}")
    driver = {}
    for row in rows:
        if row["program"] == "driver":
            driver = row
        bytes_ratio = driver["bytes"] / row["bytes"] if row["bytes"] else 0.0
        lines.append(f"{row['pages']:>6}  {row['program']:<26} {1000 * row['cpu'] / row['pages']:>11.2f} "
                     f"{'-' if row['ratio'] is None else format(row['ratio'], '.3f'):>7} "
                     f"{1000 * row['wall'] / row['pages']:>12.2f} "
                     f"{'-' if row['wall ratio'] is None else format(row['wall ratio'], '.3f'):>7} "
                     f"{row['bytes'] / row['pages']:>11.0f} "
                     f"{'-' if row['program'] == 'driver' else format(bytes_ratio, '.3f'):>7} {row['peak']:>9.1f}")
    return "\n".join(lines)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--languages", default=",".join(LANGUAGES))
    parser.add_argument("--printers", default="M420DN,C750MF")
    parser.add_argument("--pages", default="1,10,100,1000")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--large-runs", type=int, default=3)
    parser.add_argument("--cores", default="0")
    parser.add_argument("--unchanged-runs", type=int, default=1)
    parser.add_argument("--unchanged-up-to", type=int, default=100)
    parser.add_argument("--document", default="sample", choices=("sample", "letter"))
    options = parser.parse_args(argv)
    try:
        options.pages = parse_counts(options.pages)
        cores = parse_cores(options.cores)
    except ValueError as error:
        parser.error(str(error))
    languages = options.languages.split(",")
    if any(language not in LANGUAGES for language in languages):
        parser.error(f"--languages takes some of {','.join(LANGUAGES)}")
    printers = options.printers.split(",")
    if any(not re.fullmatch(r"[A-Za-z0-9-]+", p) for p in printers):
        parser.error("--printers takes printer names")
    if options.runs < 1 or options.large_runs < 1 or options.unchanged_runs < 1:
        parser.error("--runs, --large-runs and --unchanged-runs take a count above 0")
    options.unchanged_runs = min(options.unchanged_runs, options.runs)
    options.build = pathlib.Path(os.environ.get("BUILD_DIR", "build")).resolve()
    options.out = pathlib.Path(os.environ.get("OUT_DIR", str(options.build / "bench"))).resolve()
    for tool in ("gs", "pdftocairo"):
        if not shutil.which(tool):
            sys.exit(f"{sys.argv[0]}: {tool} is not installed")
    for program in ("printhost", "zoadmin"):
        if not os.access(options.build / "bin" / program, os.X_OK):
            sys.exit(f"{sys.argv[0]}: {options.build / 'bin' / program} is not built")
    commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=ROOT, capture_output=True, text=True).stdout
    gs = subprocess.run(["gs", "--version"], capture_output=True, text=True).stdout.strip()
    print(f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, cores {options.cores} of {os.cpu_count()}, "
          f"{commit.strip() or '?'}, gs {gs}")
    print("time: the driver's CPU seconds over the peer's in the same round (below 1: the driver is faster);"
          " wall: the same of the wall time from start to exit; bytes: its bytes over the peer's", flush=True)
    tasks = [(language, printer) for language in languages for printer in printers]
    # The longest tasks start first, so that the cores end together.
    queue = sorted(tasks, key=lambda task: ("zpdl", "pclxl", "pcl5e", "pdf").index(task[0]))
    # Each core takes the next task when its last one ends; a task keeps its core throughout.
    free = list(cores)
    start = time.monotonic()
    try:
        with concurrent.futures.ProcessPoolExecutor(max_workers=len(cores)) as pool:
            pending = {}
            while queue or pending:
                while queue and free:
                    language, printer = queue.pop(0)
                    core = free.pop(0)
                    pending[pool.submit(measure, (language, printer, options, core))] = core
                done, _ = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
                for future in done:
                    free.append(pending.pop(future))
                    language, printer, core, rows = future.result()
                    print()
                    print(table(language, printer, core, rows, options), flush=True)
    except (BenchError, subprocess.CalledProcessError) as error:
        sys.exit(f"{sys.argv[0]}: {error}")
    print(f"\n{time.monotonic() - start:.0f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
