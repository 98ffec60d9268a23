#!/usr/bin/env python3
"""Fails when a numeric record offset appears outside the record layout headers.

Shared records (the driver settings record, the setup data, the model records, the private
record head) are declared once, in their layout headers; every other file reads and writes
their fields by name. This check looks for the forms a numeric offset takes in this code:
FieldAt/SetFieldAt/ReadField/WriteField with a number as the offset, TypedField{number}, a
number as the offset given to the test fixtures' record builders (Rec::u16(190, ...)),
numbered reads of test records (record.U16(14), U16(record, 14)), numbered writes into
universal model items (Put16(item, 8, ...)),
byte indexing of a record with a number, record arithmetic on dmSize with a number,
private offset constants named for a record, and, in tests, a number added to an entry's
start as the offset of a read (U32(data, at + 160), Get32(file.data() + at + 4)).

Usage: check-record-offsets.py [repository root]
"""
import pathlib
import re
import sys

# The layout headers: the one place where a record's offsets are written as numbers.
LAYOUT_HEADERS = {
    "core/umcore/ddi/DrawingRecordLayout.h",
    "core/umcore/ddi/RecordHead.h",
    "core/umcore/ddi/StateRecordLayout.h",
    "core/umcore/shared/umcore/ChainOpRecords.h",
    "core/umcore/userdriver/DocumentInfoLayout.h",
    "core/umcore/userdriver/SpoolFileLayout.h",
    "core/umuipt/printerdata/CustomPaperListLayout.h",
    "core/umuipt/printerdata/DataTypes.h",
    "core/umuipt/printerdata/DeviceFontFile.h",
    "core/umuipt/printerdata/DevModeLayout.h",
    "core/umuipt/printerdata/SetupDataLayout.h",
    "core/umuipt/printerdata/UniversalFilesLayout.h",
    "core/umuipt/printerdata/UniversalModelLayout.h",
    "core/umuipt/printerdata/ModelRecordLayout.h",
    "core/umuipt/printerdata/ModulePrivateRecordsLayout.h",
    "core/umuipt/printerdata/PrinterCommonDataFields.h",
    "core/umuipt/printerdata/PrinterValuesLayout.h",
    "core/umuipt/printerdata/PrivateEscapeLayout.h",
    "core/umuipt/printerdata/ProfileRecordsLayout.h",
    "core/umuipt/printerdata/RecordField.h",
    "core/umuipt/printerdata/SystemInfoRecord.h",
    "modules/featureset/fsmain/shared/fsmain/DriverSettingsLayout.h",
}

SCANNED = ("core", "modules", "tools/modelgen", "tools/fdfgen")
NUMBER = r"(?:0[xX][0-9a-fA-F]+|\d+)"
PATTERNS = [
    ("numeric offset in a field access",
     re.compile(r"\b(?:Set)?FieldAt\s*<[^<>]*(?:<[^<>]*>)?[^<>]*>\s*\([^,()]*(?:\([^()]*\))?[^,()]*,\s*" + NUMBER + r"\b")),
    ("numeric offset in a typed field", re.compile(r"\bTypedField\s*<[^<>]+>\s*\{\s*" + NUMBER + r"\s*\}")),
    ("numeric offset in a record's bytes",
     re.compile(r"\b\w*(?:setup|Setup|settings|Settings|model|Model)\w*\s*(?:->|\.)(?:bytes|data)\s*\[\s*" + NUMBER + r"\b")),
    ("numeric offset passed to a record builder",
     re.compile(r"\.(?:u8|u16|u32|text)\s*\(\s*" + NUMBER + r"\s*[,+]")),
    ("numeric offset read from a test record",
     re.compile(r"(?:\.|->)U(?:8|16|32)\s*\(\s*" + NUMBER + r"\s*[)+]")),
    ("numeric offset given to a record reader",
     re.compile(r"\bU(?:8|16|32)\s*\([^,()]+(?:\([^()]*\))?[^,()]*,\s*" + NUMBER + r"\s*[)+]")),
    ("record arithmetic on dmSize", re.compile(r"\bdmSize\s*\+\s*" + NUMBER + r"\b")),
    ("private record offset constant",
     re.compile(r"\bconstexpr\s+(?:size_t|auto)\s+k(?:Model|Setup|Settings)\w*(?<!Size)(?<!Count)(?<!Max)(?<!Compare)(?<!Buffer)\s*=\s*"
                + NUMBER + r"\s*;")),
]

# Patterns for tests only: elsewhere a number added to a position also steps through
# elements or texts.
TEST_PATTERNS = [
    ("numeric offset added to an entry's start in a read",
     re.compile(r"\b(?:U(?:8|16|32)|Get(?:16|32)|(?:Set)?FieldAt\s*<[^<>]*>)\s*\([^,()]+(?:\([^()]*\))?[^,()]*,\s*"
                r"[A-Za-z_][\w.:]*\s*\+\s*" + NUMBER + r"\s*[),]")),
    ("numeric offset added to an entry's start in a read",
     re.compile(r"(?:\bGet(?:16|32)\s*\(\s*\w+\.data\(\)|(?:\.|->)U(?:8|16|32)\s*\(\s*[A-Za-z_]\w*)"
                r"\s*\+\s*(?:[A-Za-z_]\w*\s*\+\s*)?" + NUMBER + r"\s*\)")),
]

# Patterns for the writers of universal model items and their tests only (elsewhere the same
# helpers write other files' layouts).
ITEM_WRITERS = ("tools/modelgen/", "core/umuipt/printerdata/tests/")
ITEM_PATTERNS = [
    ("numeric offset written into a universal model item",
     re.compile(r"\bPut(?:8|16|32)\s*\(\s*\w+\s*,\s*" + NUMBER + r"\s*[,+]")),
]


def findings(root: pathlib.Path, path: pathlib.Path):
    text = path.read_text(encoding="utf-8", errors="replace")
    rel = path.relative_to(root).as_posix()
    patterns = PATTERNS + (ITEM_PATTERNS if rel.startswith(ITEM_WRITERS) and rel != "tools/modelgen/UniversalWriter.cpp" else [])
    if "/tests/" in rel:
        patterns = patterns + TEST_PATTERNS
    for number, line in enumerate(text.splitlines(), 1):
        code = line.split("//", 1)[0]
        for what, pattern in patterns:
            if pattern.search(code):
                yield number, what, line.strip()


def main(argv):
    args = argv[1:]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent)
    failed = 0
    for top in SCANNED:
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            rel = path.relative_to(root).as_posix()
            if rel in LAYOUT_HEADERS:
                continue
            for number, what, line in findings(root, path):
                print(f"{rel}:{number}: {what}: {line}")
                failed += 1
    if failed:
        print(f"{failed} numeric record offset(s) outside the layout headers; use the names of "
              "DriverSettingsLayout.h, SetupDataLayout.h, ModelRecordLayout.h or DataTypes.h", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
