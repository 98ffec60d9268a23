#!/usr/bin/env python3
"""Finds bindings of a user-interface object to its window outside the user-interface kit.

Every dialog, property-sheet page and window of the system binds its object through the kit
(core/umuipt/uikit/: uikit::DialogProc, uikit::WindowProc, CBoundDialog), which alone keeps
the object in a window: DWLP_USER for dialogs and pages, GWLP_USERDATA for plain windows. This
check reads every C++ source and header of the product (tests, test support, fuzz targets and
benchmarks are left out: their fixtures host dialogs of their own; the window layer, platform/,
is what it stands in for) and refuses each line outside the kit that
  - names GWLP_USERDATA, GWL_USERDATA or DWLP_USER (a read is a binding's other half), or
  - puts an object into a window's or a class's extra bytes (SetWindowLongPtr, SetWindowLong,
    SetClassLongPtr or SetClassLong with a numeric index), the binding by window extra bytes.
A control's own hook goes through SetWindowSubclass, whose reference data is the object.
Comments and string literals are not read.

Usage: check-ui-binding.py [ROOT]   (ROOT: the tree, default the script's)
Exits 0 when nothing is refused, 1 with one line a finding ("file:line: text") otherwise.
"""
import pathlib
import re
import sys

import sourcecheck

KIT = "core/umuipt/uikit/"
PRODUCT_ROOTS = ("core", "modules", "tools")

SLOT = re.compile(r"\b(?:GWLP_USERDATA|GWL_USERDATA|DWLP_USER)\b")
EXTRA_BYTES = re.compile(r"\bSet(?:Window|Class)Long(?:Ptr)?[AW]?\s*\(\s*[^,;()]+(?:\([^()]*\))?\s*,\s*\d+\s*,")
COMMENT_OR_STRING = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'', re.S)


def code_lines(text):
    """The text with comments and string literals blanked (line breaks kept), by line."""
    def blank(match):
        return re.sub(r"[^\n]", " ", match.group(0))
    return COMMENT_OR_STRING.sub(blank, text).split("\n")


def findings(root):
    for path, rel in sourcecheck.product_sources(root, PRODUCT_ROOTS):
        if rel.startswith(KIT):
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        raw = text.split("\n")
        for number, line in enumerate(code_lines(text), 1):
            if SLOT.search(line) or EXTRA_BYTES.search(line):
                yield f"{rel}:{number}: {raw[number - 1].strip()}"


def main(argv):
    root = pathlib.Path(argv[1]).resolve() if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    found = list(findings(root))
    for line in found:
        print(line)
    if found:
        print(f"check-ui-binding: {len(found)} bindings outside the user-interface kit ({KIT}); bind through "
              "uikit::DialogProc, uikit::WindowProc or SetWindowSubclass", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
