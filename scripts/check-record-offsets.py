#!/usr/bin/env python3
"""Fails when a record offset, size or bit is written as a number outside the layout headers.

Shared records (the driver settings record, the setup data, the model records, the private
record head, the printer values' entries, the state and drawing records) are declared once,
in their layout headers, with every field, flag bit, code and id by name; every other file
reads and writes them by name. This check looks for the forms a numeric offset or bit takes in
this code:

Offsets and sizes:
- FieldAt/SetFieldAt/ReadField/WriteField with a number as the offset, TypedField{number};
- a number as the offset given to the test fixtures' record builders (Rec::u16(190, ...)),
  numbered reads of test records (record.U16(14), U16(record, 14)), numbered writes into
  universal model items (Put16(item, 8, ...));
- byte indexing of a record with a number; record arithmetic on dmSize with a number, on
  either side (dmSize + 8, 536 + dm->dmSize);
- a record pointer cast to bytes with a number added (reinterpret_cast<uint8_t*>(paper) + 24),
  a record getter's answer with a number added (GetModelRecord() + 54);
- private offset constants: named for a record (kSettings..., kModel..., kSetup...) or named
  as an offset (k...At, k...Offset); private size constants that repeat the size of a record
  a layout header declares (kEntrySize = 98 beside MailboxRecord's 98 bytes);
- in tests, a number added to an entry's start as the offset of a read (U32(data, at + 160)).

Bits:
- numeric bit reads and writes through the bit helpers: ModelBit(5, 28), SettingsFlag(7),
  DeviceFlag(12), SetModelBit(M::FlagsA, 14), and numbered flag words: ModelWord(5),
  SetModelWord(6, ...);
- local masks: a constant at namespace scope whose value is one or more single bits
  (constexpr uint32_t kPoster = 1u << 28; constexpr uint32_t kPreview = 0x200;) in a source
  file or a test, outside the files listed in OWN_BITS whose bits are their own state.

A call or declaration split over lines is read as one. Files: every .cpp and .h below the
folders in SCANNED.

Usage: check-record-offsets.py [repository root]
"""
import pathlib
import re
import sys

# The layout headers: the one place where a record's offsets and bits are written as numbers.
LAYOUT_HEADERS = {
    "core/umcore/ddi/DrawingRecordLayout.h",
    "core/umcore/ddi/RecordHead.h",
    "core/umcore/ddi/StateRecordLayout.h",
    "core/umcore/shared/umcore/ChainOpRecords.h",
    "core/umcore/userdriver/DocumentInfoLayout.h",
    "core/umcore/userdriver/SpoolFileLayout.h",
    "core/umcore/userdriver/StatusPopupLayout.h",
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
    "modules/pdl/pdlpclxl/PclXLPatternLayout.h",
}

# Files whose local masks are bits of their own state or of outside formats, not of a record:
# font and PDF file formats, the pen style of the object interface, the font information's
# flags of the PDF module (the module is being moved onto the shared PDL kit; its flags go
# to the interface headers then).
OWN_BITS = {
    "core/umcore/ddi/FontData.cpp",                 # TrueType table flags
    "modules/pdl/pdlpdf2/PdfFontInfo.cpp",          # PDF font descriptor flags
    "modules/pdl/pdlpdf2/PdfFontProgram.cpp",       # TrueType composite glyph flags
    "modules/pdl/pdlpdf2/PdfDrawFills.cpp",         # its own fill state
    "modules/pdl/pdlpdf2/PdfDrawLines.cpp",         # the pen style word of CApiObjPen
    "modules/pdl/pdlpdf2/PdfPrinterText.cpp",       # FontInfo flags and its own font cache flags
    "modules/pdl/pdlpdf2/StdEncrypt.cpp",           # the PDF security handler's flags
}

SCANNED = ("core", "modules", "tools")
NUMBER = r"(?:0[xX][0-9a-fA-F]+|\d+)[uUlL]*"
NUMBER_RE = re.compile(r"^\s*" + NUMBER + r"\s*$")
BYTE_POINTER = r"(?:const\s+)?(?:uint8_t|BYTE|char|unsigned\s+char)(?:\s+const)?\s*\*"
PATTERNS = [
    ("numeric offset in a field access",
     re.compile(r"\b(?:Set)?FieldAt\s*<[^<>]*(?:<[^<>]*>)?[^<>]*>\s*\([^,()]*(?:\([^()]*\))?[^,()]*,\s*" + NUMBER + r"\b(?!\s*\*)")),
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
    ("record arithmetic on dmSize",
     re.compile(r"(?<![\w.])" + NUMBER + r"\s*\+\s*(?:\w+\s*(?:->|\.)\s*)?dmSize\b")),
    ("numeric offset added to a record cast to bytes",
     re.compile(r"\breinterpret_cast\s*<\s*" + BYTE_POINTER + r"\s*>\s*\(\s*&?[\w.>-]+\s*\)\s*\+\s*" + NUMBER + r"\b")),
    ("numeric offset added to a record",
     re.compile(r"\bGet\w*(?:Record|Info|Settings|SetupData|DevMode)\s*\(\s*\)\s*\+\s*" + NUMBER + r"\b")),
    ("numeric PDL language id",
     re.compile(r"(?:\b(?:pdl|pdlId|pdlCode|language|languageId)|PdlCodeOf\s*\([^()]*\)|SetupField::PdlId\s*\))\s*(?:[!=]=|<=|>=)\s*"
                r"(?:[0-9]|1[01])\b(?!\s*[.x'])")),
    ("numeric PDL language id",
     re.compile(r"\bconstexpr\s+uint8_t\s+k\w*(?:Pdl|Language|Pdf)\w*\s*=\s*(?:[0-9]|1[01])\s*[;,]")),
    ("private record offset constant",
     re.compile(r"\bconstexpr\s+(?:size_t|auto)\s+k(?:Model|Setup|Settings)\w*(?<!Size)(?<!Count)(?<!Max)(?<!Compare)(?<!Buffer)\s*=\s*"
                + NUMBER + r"\s*;")),
    ("private record offset constant",
     re.compile(r"^\s*(?:inline\s+)?constexpr\s+(?:size_t|auto|u?int(?:8|16|32|64)_t|int|unsigned)\s+k(?!Max)\w*(?:At|Offset)\s*=\s*"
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

# The bit helpers: a number among their arguments is a bit (or a flag word) by number.
BIT_CALL = re.compile(r"\b((?:Set)?(?:Model|Settings?|Device|Setup)(?:Bit|Flag))\s*\(")
WORD_CALL = re.compile(r"\b((?:Set)?ModelWord|ModelFlags)\s*\(")

# A local constant whose value is made of single bits.
CONSTANT = re.compile(r"^\s*(?:inline\s+)?constexpr\s+(?:u?int(?:8|16|32|64)_t|unsigned|int|long|DWORD|WORD|UINT|ULONG)\s+(.*);")
SHIFT = r"\(?\s*1[uUlL]*\s*<<\s*\d+\s*\)?"
BITS_VALUE = re.compile(r"^\s*(?:" + SHIFT + r"(?:\s*\|\s*" + SHIFT + r")*|0[xX][0-9a-fA-F]+[uUlL]*)\s*$")


def strip_comments(text: str) -> str:
    """Blanks // and /* */ comments and string literals' contents, keeping the line breaks."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and (text[i - 1].isalnum()))):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * max(0, min(j, n) - i - 1) + (c if j < n and text[j] == c else ""))
            i = j + 1 if j < n and text[j] == c else j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def statements(text: str):
    """Yields (first line number, text) with a line joined to the next ones while its
    parentheses or braces are open (at most 12 lines), so that calls split over lines are read
    whole."""
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        start = i
        joined = lines[i]
        depth = joined.count("(") - joined.count(")") + joined.count("{") - joined.count("}")
        while depth > 0 and i + 1 < len(lines) and i - start < 12 and not joined.rstrip().endswith("{"):
            i += 1
            joined += " " + lines[i].strip()
            depth = joined.count("(") - joined.count(")") + joined.count("{") - joined.count("}")
        yield start + 1, joined
        i += 1


def call_arguments(text: str, open_paren: int):
    """The top-level arguments of the call whose "(" is at open_paren, or None."""
    depth, args, current = 0, [], []
    for k in range(open_paren, len(text)):
        c = text[k]
        if c in "([{<" and not (c == "<" and text[k:k + 2] == "<<"):
            depth += 1
            if depth == 1:
                continue
        elif c in ")]}>" and not (c == ">" and (text[k - 1:k + 1] == ">>" or text[k:k + 2] == ">>" or text[k - 1] == "-")):
            depth -= 1
            if depth == 0:
                args.append("".join(current))
                return args
        elif c == "," and depth == 1:
            args.append("".join(current))
            current = []
            continue
        if depth >= 1:
            current.append(c)
    return None


def numeric_bit_calls(statement: str):
    for m in BIT_CALL.finditer(statement):
        args = call_arguments(statement, m.end() - 1)
        if args and any(NUMBER_RE.match(a) for a in args):
            yield f"numeric bit in {m.group(1)}"
    for m in WORD_CALL.finditer(statement):
        args = call_arguments(statement, m.end() - 1)
        if not args:
            continue
        word = args[1] if m.group(1) == "ModelFlags" and len(args) > 1 else args[0]
        if NUMBER_RE.match(word):
            yield f"numeric flag word in {m.group(1)}"


def is_bits(value: str) -> bool:
    if not BITS_VALUE.match(value):
        return False
    value = value.strip()
    if value.lower().startswith("0x"):
        v = int(value.rstrip("uUlL"), 16)
        return v != 0 and v & (v - 1) == 0
    return True


def local_masks(statement: str):
    m = CONSTANT.match(statement)
    if not m:
        return
    for declarator in m.group(1).split(","):
        if "=" not in declarator:
            continue
        name, value = declarator.split("=", 1)
        name = name.strip()
        if name.startswith("k") and not re.search(r"Size|Max|Min|First|Last|Base|Default|Mask", name) and is_bits(value):
            yield f"local mask {name.strip()}"


def record_sizes(root: pathlib.Path):
    """The sizes of the records the layout headers declare (at least 50 bytes)."""
    sizes = set()
    size_re = re.compile(r"(?:\bk\w*Size\s*=\s*|sizeof\s*\(\s*\w+\s*\)\s*==\s*)(\d+)\b")
    for rel in LAYOUT_HEADERS:
        path = root / rel
        if path.is_file():
            for m in size_re.finditer(path.read_text(encoding="utf-8", errors="replace")):
                if int(m.group(1)) >= 50:
                    sizes.add(int(m.group(1)))
    return sizes


def findings(root: pathlib.Path, path: pathlib.Path, sizes):
    text = strip_comments(path.read_text(encoding="utf-8", errors="replace"))
    rel = path.relative_to(root).as_posix()
    patterns = PATTERNS + (ITEM_PATTERNS if rel.startswith(ITEM_WRITERS) and rel != "tools/modelgen/UniversalWriter.cpp" else [])
    test = "/tests/" in rel or rel.startswith("tests/")
    if test:
        patterns = patterns + TEST_PATTERNS
    size_constant = re.compile(r"\bconstexpr\s+(?:size_t|auto|u?int(?:16|32|64)_t|int|unsigned)\s+k\w*(?:Entry|Record|Message)\w*(?:Size|Bytes)\s*=\s*(\d+)\s*;")
    source_lines = path.read_text(encoding="utf-8", errors="replace").split("\n")
    for number, statement in statements(text):
        shown = source_lines[number - 1].strip() if number - 1 < len(source_lines) else statement.strip()
        for what, pattern in patterns:
            if pattern.search(statement):
                yield number, what, shown
        for what in numeric_bit_calls(statement):
            yield number, what, shown
        if (rel.endswith(".cpp") or test) and rel not in OWN_BITS and not statement.lstrip().startswith("static"):
            for what in local_masks(statement):
                yield number, what, shown
        m = size_constant.search(statement)
        if m and int(m.group(1)) in sizes:
            yield number, "private record size constant", shown


def main(argv):
    args = argv[1:]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent)
    sizes = record_sizes(root)
    failed = 0
    for top in SCANNED:
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            rel = path.relative_to(root).as_posix()
            if rel in LAYOUT_HEADERS:
                continue
            for number, what, line in findings(root, path, sizes):
                print(f"{rel}:{number}: {what}: {line}")
                failed += 1
    if failed:
        print(f"{failed} numeric record offset(s) or bit(s) outside the layout headers; use the names of "
              "DriverSettingsLayout.h, SetupDataLayout.h, ModelRecordLayout.h, DataTypes.h or the record's "
              "own layout header", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
