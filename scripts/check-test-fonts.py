#!/usr/bin/env python3
"""Checks the tests' font set (platform/testsupport/fonts/fonts.conf) against the Debian font
packages that scripts/install-packages.sh installs: the configuration names every font file of
those packages that the font catalog reads (TrueType and OpenType files in fontconfig's
folders), each once, and no other; its font folders are exactly those files' folders; and every
named file is installed. A font package added to the install script without its files in the
tests' set (or a set naming a file no package of the script has) is named here.

Usage: check-test-fonts.py [fonts.conf [install-packages.sh]]
       check-test-fonts.py --entries   (prints the <dir> and <glob> lines the packages need)
"""
import pathlib
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parent.parent
FONT_SUFFIXES = (".ttf", ".otf", ".ttc", ".otc")
FONT_FOLDERS = "/usr/share/fonts/"


def font_packages(script):
    text = pathlib.Path(script).read_text()
    match = re.search(r'^PACKAGES="([^"]*)"', text, re.M)
    if not match:
        sys.exit(f"{script}: no PACKAGES list")
    return sorted(p for p in match.group(1).replace("\\\n", " ").split() if p.startswith("fonts-"))


def package_files(package):
    out = subprocess.run(["dpkg-query", "-L", package], capture_output=True, text=True)
    if out.returncode != 0:
        return None
    return {line for line in out.stdout.splitlines()
            if line.startswith(FONT_FOLDERS) and line.lower().endswith(FONT_SUFFIXES)}


def main():
    if sys.argv[1:] == ["--entries"]:
        files = set()
        for package in font_packages(ROOT / "scripts/install-packages.sh"):
            files |= package_files(package) or set()
        for folder in sorted({str(pathlib.PurePosixPath(p).parent) for p in files}):
            print(f"  <dir>{folder}</dir>")
        for path in sorted(files):
            print(f"      <glob>{path}</glob>")
        return 0
    conf = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "platform/testsupport/fonts/fonts.conf")
    script = sys.argv[2] if len(sys.argv) > 2 else ROOT / "scripts/install-packages.sh"
    tree = ET.parse(conf).getroot()
    named = [g.text for g in tree.findall("./selectfont/acceptfont/glob")]
    rejected = [g.text for g in tree.findall("./selectfont/rejectfont/glob")]
    folders = {d.text for d in tree.findall("./dir")}
    problems = []
    if rejected != ["*"]:
        problems.append(f"{conf}: the rejected fonts are {rejected}, not every font but the named ones ('*')")
    for path in sorted({p for p in named if named.count(p) > 1}):
        problems.append(f"{conf}: {path} is named twice")

    wanted = set()
    for package in font_packages(script):
        files = package_files(package)
        if files is None:
            problems.append(f"{package} (in {script}) is not installed: run scripts/install-packages.sh")
            continue
        wanted |= files
    for path in sorted(wanted - set(named)):
        problems.append(f"{conf} does not name {path}, a font of a package the install script installs")
    for path in sorted(set(named) - wanted):
        problems.append(f"{conf} names {path}, which no font package of the install script installs")
    for path in sorted(set(named)):
        if not pathlib.Path(path).is_file():
            problems.append(f"{conf} names {path}, which is not installed")
    want_folders = {str(pathlib.PurePosixPath(p).parent) for p in wanted}
    for folder in sorted(want_folders - folders):
        problems.append(f"{conf} does not list the folder {folder}")
    for folder in sorted(folders - want_folders):
        problems.append(f"{conf} lists the folder {folder}, which holds none of the named fonts")
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"{conf}: {len(named)} font files of the install script's font packages, in {len(folders)} folders")
    return 0


if __name__ == "__main__":
    sys.exit(main())
