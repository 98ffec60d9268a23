"""What the source checks of the test command share: the walk over the product's C++ sources
and the run of a check over planted files in a temporary tree.

A product source is a C++ source or header (.cpp, .h, .hpp, .cc) below one of the given roots
that is not a test's, a test support's, a fuzz target's or a benchmark's: no folder on its path
is named tests, testsupport, fuzz, bench or benchmarks, its name does not end in _test.cpp,
_fuzz.cpp or _bench.cpp, and does not start with "build" (a build folder inside the tree).
"""
import pathlib
import subprocess
import sys
import tempfile

SKIP_PARTS = {"tests", "testsupport", "fuzz", "bench", "benchmarks"}
SKIP_SUFFIXES = ("_test.cpp", "_fuzz.cpp", "_bench.cpp")
SUFFIXES = {".cpp", ".h", ".hpp", ".cc"}


def product_sources(root, roots):
    """(path, the path relative to root with '/') of every product source below root/<each
    of roots>, in order."""
    for top in roots:
        base = root / top
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            rel = path.relative_to(root).as_posix()
            if SKIP_PARTS & set(rel.split("/")[:-1]) or path.name.endswith(SKIP_SUFFIXES) or path.name.startswith("build"):
                continue
            yield path, rel


def planted_failures(checker, passes, plants, what):
    """Runs checker over a temporary tree: first with the files of passes ({path: text}) alone,
    which must pass (exit 0, nothing printed); then with the files of plants ([(path, text,
    line)]) added, where the checker must exit 1 and name each planted path:line and nothing
    else. what names the planted findings in the messages ("writes", "bindings"). Answers the
    failures, one text each."""
    def run(root):
        return subprocess.run([sys.executable, str(checker), str(root)], capture_output=True, text=True)

    def write(root, rel, text):
        (root / rel).parent.mkdir(parents=True, exist_ok=True)
        (root / rel).write_text(text)

    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for rel, text in passes.items():
            write(root, rel, text)
        clean = run(root)
        if clean.returncode != 0 or clean.stdout:
            failures.append("the files that must pass were refused:\n" + clean.stdout + clean.stderr)
        for rel, text, _ in plants:
            write(root, rel, text)
        found = run(root)
        if found.returncode != 1:
            failures.append(f"the planted {what}: exit {found.returncode}, not 1")
        named = [l.split(": ")[0] for l in found.stdout.splitlines()]
        expected = {f"{rel}:{line}" for rel, _, line in plants}
        failures += [f"not refused: {n}" for n in sorted(expected - set(named))]
        extra = [n for n in named if n not in expected]
        if extra:
            failures.append(f"refused beyond the planted {what}: " + ", ".join(extra))
    return failures
