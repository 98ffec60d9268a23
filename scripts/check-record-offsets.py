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
- a record pointer cast to bytes with a number added (reinterpret_cast<uint8_t*>(paper) + 24,
  static_cast<const uint8_t*>(rec) + 24), a record getter's answer with a number added
  (GetModelRecord() + 54), a field's bytes with a number added (FieldBytes(s, kField) + 4), and
  a byte pointer into a record with a number added: a local byte pointer whose value is a
  field's bytes, a record getter's or finder's answer, or the private part after the public
  DEVMODE (const uint8_t* entry = FieldBytes(...); ... entry + 24);
- private offset constants: named for a record (kSettings..., kModel..., kSetup...) or named
  as an offset (k...At, k...Offset); private size constants that repeat the size of a record
  a layout header declares (kEntrySize = 98 beside MailboxRecord's 98 bytes), and any integer
  constant or variable set to the size of an entry of a record array a layout header declares,
  from 90 bytes on (constexpr size_t kBoxLength = 414; const size_t stride = 528;);
- the driver settings record's size as a bare number (2016) anywhere: sizeof(DriverSettingsRecord);
- in tests, a number added to an entry's start as the offset of a read (U32(data, at + 160)),
  and a multiplication by the entry size of a record array a layout header declares
  (entries[i * 98 + 64] beside MailboxRecord's kEntrySize of 98);
- a PDL language id by number, also when read from the setup bytes (bytes[SetupField::PdlId] == 8).

Bits:
- numeric bit reads and writes through the bit helpers: ModelBit(5, 28), SettingsFlag(7),
  DeviceFlag(12), SetModelBit(M::FlagsA, 14), and numbered flag words: ModelWord(5),
  SetModelWord(6, ...);
- local masks: a constant at namespace scope whose value is one or more single bits
  (constexpr uint32_t kPoster = 1u << 28; constexpr uint32_t kPreview = 0x200;) in a source
  file or a test, outside the files listed in OWN_BITS whose bits are their own state;
- local shifts and masks: a constant at namespace or function scope named k...Shift or
  k...Mask (a letter or digit may follow: kScaleShiftA) whose value is a number, a shift of
  numbers or numbers joined by | (constexpr uint16_t kFoldCountShift = 10;
  constexpr uint32_t kQualityKindMask = 0xFu << 20;), in any source or header outside the
  layout headers and OWN_BITS; a class's own state (static members) and masks built from
  names (XO_TRIVIAL | XO_TABLE) pass;
- inline masks over a record field: a number used as a mask on an expression that reads a
  record field. The rule, as a reader applies it:
  * the expression reads a record field when it names one: SETTINGS_FIELD(...),
    SETTINGS_ELEMENT(...), SetupField::..., modelrec::Model::..., a member of a layout
    header's struct (r->PrintSizeFlags), a record accessor (SettingsFlags(), DeviceFlags(),
    GetSheetFlags(), ModelFlags(), ModelWord()), a local alias of a field
    (constexpr auto kFeed = SETTINGS_FIELD(NupFlags)); or when it is a local variable or a
    one-line function of the same file whose value is such a read
    (const uint16_t fold = ReadField(...); ... fold & (1u << 9));
  * the mask is a number: 1u << n, a hexadecimal or decimal literal, or such numbers joined
    by |; it is refused after &, &=, & ~, and after |, |=, ^ when written as a shift or in
    hexadecimal (a decimal number put into a word is a value), and as the value of a plain
    assignment when written as a shift (r->DuplexFlags = 1u << 2);
  * a run of two or more neighbouring bits (0x3, 0x7, 0x3FFF, 0xC000) is a value part of the
    word, not a bit, and is left alone: (word >> 12) & 0x3, punch & 0x3FFF; a single bit
    and a set of bits that is not one run (0x9, 0x82) are refused;
  * a bit helper (a function whose name ends in Bit, Bits, Flag or Flags) given a record
    field and such a number is refused (SetBits(r, kColourDetail, 1u << 6, true)), and so is
    a bit position by number given to Bit/SetBit with a record read (Bit(flags, 7)).
  Masks over values that are not record fields (pixels, DEVMODE fields with public names,
  hashes, font and file formats) are not record reads and pass.

Names:
- one bit, one name: in the layout headers, two bit declarations with the same field and the
  same mask under different names (constexpr Bit BarcodeWithId{SETTINGS_FIELD(Setting480),
  1u << 2}; beside constexpr Bit BarcodeVertical{SETTINGS_FIELD(Setting480), 1u << 2};) are
  refused, in one header or across two. A second name written as an alias of the first
  (constexpr Bit FaceUpDelivery = OutputBinFlag5;) is a deliberate second reading and passes.
  A field named without a qualifier or macro (Flags) is taken as its header's own.

Widths:
- a text or byte field of a layout header (constexpr TypedField<char[44]> PageRange{104};)
  that runs past the start of the field declared next in its namespace
  (constexpr TypedField<uint32_t> PageRangeReserved{144};) is refused: the field was widened
  over its neighbour. A namespace that declares a record's second form after the first (the
  narrow and the wide entry, each from offset 0) passes: the next field of each field is its
  own form's.

A call or declaration split over lines is read as one. Files: every .cpp and .h below the
folders in SCANNED.

Usage: check-record-offsets.py [repository root]
"""
import pathlib
import re
import sys

# The layout headers: the one place where a record's offsets and bits are written as numbers.
LAYOUT_HEADERS = {
    "core/umcore/src/ddi/DrawingRecordLayout.h",
    "core/umcore/src/ddi/RecordHead.h",
    "core/umcore/src/ddi/StateRecordLayout.h",
    "core/umcore/shared/umcore/ChainOpRecords.h",
    "core/umcore/src/userdriver/DocumentInfoLayout.h",
    "core/umcore/src/userdriver/SpoolFileLayout.h",
    "core/umcore/src/userdriver/StatusPopupLayout.h",
    "platform/include/platform/dlgtemplate.h",
    "core/umuipt/printerdata/include/printerdata/CustomPaperListLayout.h",
    "core/umuipt/prompts/PromptRecordsLayout.h",
    "core/umuipt/autoconfig/include/autoconfig/AutoConfigurationLayout.h",
    "core/umuipt/chooser/include/chooser/ChooserLayout.h",
    "core/umuipt/printerdata/types/printerdata/DataTypes.h",
    "core/umuipt/printerdata/include/printerdata/DeviceFontFile.h",
    "core/umuipt/printerdata/include/printerdata/DevModeLayout.h",
    "core/umuipt/printerdata/include/printerdata/SetupDataLayout.h",
    "core/umuipt/printerdata/include/printerdata/UniversalFilesLayout.h",
    "core/umuipt/printerdata/include/printerdata/UniversalModelLayout.h",
    "core/umuipt/printerdata/include/printerdata/ModelRecordLayout.h",
    "core/umuipt/printerdata/include/printerdata/ModulePrivateRecordsLayout.h",
    "core/umuipt/printerdata/include/printerdata/PrinterCommonDataFields.h",
    "core/umuipt/printerdata/include/printerdata/PrinterValuesLayout.h",
    "core/umuipt/printerdata/include/printerdata/PrivateEscapeLayout.h",
    "core/umuipt/printerdata/include/printerdata/ProfileRecordsLayout.h",
    "core/umuipt/printerdata/types/printerdata/RecordField.h",
    "core/umuipt/printerdata/include/printerdata/SystemInfoRecord.h",
    "modules/featureset/fsmain/shared/fsmain/DriverSettingsLayout.h",
    "modules/featureset/fsmain/colour/ColourListLayout.h",
    "modules/profile/include/profile/ProfileLayout.h",
    "modules/featureset/fsmain/optiondialogs/listfiles/ListFileLayout.h",
    "modules/featureset/fsmain/preview/PreviewPayloadLayout.h",
    "modules/pdl/pdlpclxl/stream/PclXLPatternLayout.h",
    "modules/pdl/pdlpcl5e/stream/Pcl5ePatternLayout.h",
}

# Files whose local masks are bits of their own state or of outside formats, not of a record:
# font and PDF file formats, the pen style of the object interface, the font information's
# flags of the PDF module (the module is being moved onto the shared PDL kit; its flags go
# to the interface headers then).
OWN_BITS = {
    "core/umcore/src/ddi/fonts/FontData.cpp",                 # TrueType table flags
    "modules/pdl/pdlpdf2/fonts/PdfFontInfo.cpp",          # PDF font descriptor flags
    "modules/pdl/pdlpdf2/fonts/PdfFontProgram.cpp",       # TrueType composite glyph flags
    "modules/pdl/pdlzpdl/writer/ZpdlType42.cpp",          # TrueType composite glyph flags
    "modules/pdl/pdlpclxl/pdl/PclXLTrueType.cpp",         # TrueType composite glyph flags
    "modules/pdl/pdlpdf2/drawing/PdfDrawFills.cpp",         # its own fill state
    "modules/pdl/pdlpdf2/document/PdfPrinterText.cpp",       # FontInfo flags and its own font cache flags
    "modules/featureset/fsmain/panel/picture/Output3D.cpp",        # highlight codes of the 3D printer-view library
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
     re.compile(r"\b(?:reinterpret|static)_cast\s*<\s*" + BYTE_POINTER + r"\s*>\s*\(\s*&?[\w.>-]+\s*\)\s*\+\s*" + NUMBER + r"\b(?!\s*\*)")),
    ("numeric offset added to a field's bytes",
     re.compile(r"\bField(?:Bytes|Text)\s*\([^()]*(?:\([^()]*(?:\([^()]*\))?[^()]*\))*[^()]*\)\s*\+\s*" + NUMBER + r"\b(?!\s*\*)")),
    ("numeric offset added to a record",
     re.compile(r"\bGet\w*(?:Record|Info|Settings|SetupData|DevMode)\s*\(\s*\)\s*\+\s*" + NUMBER + r"\b")),
    ("numeric PDL language id",
     re.compile(r"(?:\b(?:pdl|pdlId|pdlCode|language|languageId)|PdlCodeOf\s*\([^()]*\)|SetupField::PdlId\s*[)\]])\s*(?:[!=]=|<=|>=)\s*"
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


# Where a comment or a quote may start: the text between two of them is kept as it is.
COMMENT_OR_QUOTE = re.compile(r"//|/\*|[\"']")


def strip_comments(text: str) -> str:
    """Blanks // and /* */ comments and string literals' contents, keeping the line breaks."""
    out = []
    i, n = 0, len(text)
    while i < n:
        m = COMMENT_OR_QUOTE.search(text, i)
        if not m:
            out.append(text[i:])
            break
        out.append(text[i:m.start()])
        i = m.start()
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
        declaration = re.match(r"\s*(?:static\s+|inline\s+)*constexpr\b", joined) is not None
        while ((depth > 0 and not joined.rstrip().endswith("{")) or (declaration and ";" not in joined)) \
                and i + 1 < len(lines) and i - start < 12:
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


# Inline masks over record fields. A record field is read by name: SETTINGS_FIELD(...),
# SetupField::..., modelrec::Model::..., a member of a layout struct (r->PrintSizeFlags), a
# record accessor (view.SettingsFlags(), job->GetSheetFlags()), a local alias of a field
# (constexpr auto kFeed = SETTINGS_FIELD(NupFlags)), or a local variable or one-line function
# of the same file whose value is such a read (const uint32_t fold = ReadField(...)).
FIELD_NAME = (r"\b(?:SETTINGS_FIELD|SETTINGS_ELEMENT|CUSTOM_PAPER_FIELD)\s*\(|\bSetupField\s*::\s*\w+"
              r"|\bmodelrec\s*::\s*Model\s*::\s*\w+|(?<![\w:])Model\s*::\s*(?!k)\w+"
              r"|\b(?:SettingsFlags|DeviceFlags|GetSheetFlags|SheetFlags|ModelFlags|ModelWord)\s*\(|\bsheetFlags\b")
# A number used as a mask: one or more single bits written as shifts, or a literal.
SHIFT_MASK = r"\(\s*1[uUlL]*\s*<<\s*\d+\s*\)|1[uUlL]*\s*<<\s*\d+"
LITERAL_MASK = r"0[xX][0-9a-fA-F]+[uUlL]*|\d+[uUlL]*"
MASK = re.compile(r"(?:" + SHIFT_MASK + r"|" + LITERAL_MASK + r")(?:\s*\|\s*(?:" + SHIFT_MASK + r"|" + LITERAL_MASK + r"))*")
MASK_OPERATOR = re.compile(r"(?<![&|])(&=|\|=|&|\||\^)(?![&|=])\s*~?\s*\(?\s*(?=[0-9(])")
FIELD_ASSIGNMENT = re.compile(r"(?<![=!<>&|^+*/%-])(=)(?!=)\s*\(?\s*(?=1)")
LOCAL_FIELD_ALIAS = re.compile(r"\bconstexpr\s+auto\s+(k\w+)\s*=\s*(?:SETTINGS_FIELD|SETTINGS_ELEMENT|SetupField|modelrec|Model)\b")
LOCAL_VALUE = re.compile(r"\b(?:const\s+)?(?:auto|u?int(?:8|16|32|64)_t|DWORD|WORD|UINT|ULONG|unsigned|int)\s+(\w+)\s*=\s*(?=[^=])")
LOCAL_READER = re.compile(r"\b(?:u?int(?:8|16|32|64)_t|DWORD|WORD|unsigned)\s+(\w+)\s*\([^()]*\)\s*(?:const\s*)?\{\s*return\s+([^;]+);\s*\}")


def layout_members(root: pathlib.Path):
    """The names of the members of the layout headers' structs that start with a capital
    (the settings record's SettingFlags, PrintSizeFlags...)."""
    names = set()
    member = re.compile(r"^\s*(?:u?int(?:8|16|32|64)_t|char16_t|char|WCHAR|BYTE|WORD|DWORD)\s+([A-Z]\w*)\s*(?:\[[^\]]*\])?\s*;")
    for rel in LAYOUT_HEADERS:
        path = root / rel
        if path.is_file():
            for line in path.read_text(encoding="utf-8", errors="replace").split("\n"):
                m = member.match(line)
                if m:
                    names.add(m.group(1))
    return names


def is_contiguous_run(value: int) -> bool:
    """Two or more neighbouring bits and nothing else (a value part such as 0x7 or 0x3FFF)."""
    if value == 0:
        return False
    low = value & -value
    run = value // low
    return run & (run + 1) == 0 and run > 1


def mask_value(text: str):
    """The value of a mask written as shifts and literals, or None."""
    total = 0
    for part in text.split("|"):
        part = part.strip().strip("()").strip()
        m = re.fullmatch(r"1[uUlL]*\s*<<\s*(\d+)", part)
        if m:
            total |= 1 << int(m.group(1))
            continue
        m = re.fullmatch(r"(0[xX][0-9a-fA-F]+|\d+)[uUlL]*", part)
        if not m:
            return None
        total |= int(m.group(1), 0)
    return total


def is_bit_mask(text: str) -> bool:
    """A mask the rule refuses: one bit, or bits that are not one run (a set of flags).
    A run of neighbouring bits (0x3, 0x7, 0x3FFF, 0xFF00) is a value part, and a number
    written without a shift that is not a power of two or a flag set is not a mask."""
    value = mask_value(text)
    if value is None or value == 0:
        return False
    return not is_contiguous_run(value)


def left_operand(statement: str, at: int) -> str:
    """The operand that ends just before position at: a name chain with its calls,
    subscripts and parenthesised groups (r->Setting480, view.Setting(X), (word >> 5))."""
    k = at
    while k > 0 and statement[k - 1] == " ":
        k -= 1
    end = k
    while k > 0:
        c = statement[k - 1]
        if c in ")]":
            depth, j = 0, k - 1
            while j >= 0:
                if statement[j] in ")]":
                    depth += 1
                elif statement[j] in "([":
                    depth -= 1
                    if depth == 0:
                        break
                j -= 1
            if j < 0:
                break
            k = j
        elif c.isalnum() or c in "_.:":
            k -= 1
        elif c == ">" and k > 1 and statement[k - 2] == "-":
            k -= 2
        elif c == "*" and k > 1 and not (statement[k - 2].isalnum() or statement[k - 2] in "_)] "):
            k -= 1
        else:
            break
    return statement[k:end]


def initialiser(text: str, at: int) -> str:
    """The expression from position at to the first ; or , outside brackets."""
    depth = 0
    for k in range(at, min(len(text), at + 400)):
        c = text[k]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth < 0:
                return text[at:k]
        elif c in ";," and depth == 0:
            return text[at:k]
    return text[at:at + 400]


class FieldReads:
    """What a file names as a record field: the fixed names and its aliases anywhere in an
    operand; its variables and one-line readers set from a field as the whole operand
    (fold, (word >> 5), Options(view))."""

    def __init__(self, text: str, members):
        names = [FIELD_NAME]
        if members:
            names.append(r"(?:->|\.)\s*(?:" + "|".join(sorted(members)) + r")\b(?!\s*\()")
        aliases = sorted(set(LOCAL_FIELD_ALIAS.findall(text)))
        if aliases:
            names.append(r"\b(?:" + "|".join(aliases) + r")\b")
        self.pattern = re.compile("|".join(names))
        self.values, self.readers = set(), set()
        for _ in range(3):
            before = (len(self.values), len(self.readers))
            for m in LOCAL_READER.finditer(text):
                if self.reads(m.group(2)) and not MASK_OPERATOR.search(m.group(2)):
                    self.readers.add(m.group(1))
            for m in LOCAL_VALUE.finditer(text):
                value = initialiser(text, m.end())
                if self.reads(value) and not re.search(r"[&|?<>=!+*/-]|\bsizeof\b", value.replace("->", "")):
                    self.values.add(m.group(1))
            if (len(self.values), len(self.readers)) == before:
                break

    def reads(self, operand: str) -> bool:
        if self.pattern.search(operand):
            return True
        bare = operand.strip()
        while bare.startswith("(") and bare.endswith(")"):
            bare = bare[1:-1].strip()
        bare = re.sub(r"\s*>>\s*\d+\s*$", "", bare).strip("() ")
        if bare in self.values:
            return True
        m = re.match(r"(?:\w+::)*(\w+)\s*\(", bare)
        return bool(m and m.group(1) in self.readers)


def inline_masks(statement: str, fields: FieldReads):
    """Numbers used as bit masks over a record field: `field & (1u << 9)`, `field & 0x200`,
    `(field >> 3) & 1`, `field |= 1u << 2`, `field & ~0x8`, `field = 1u << 31`, and a bit
    helper given a field and a number (SetBits(r, kField, 1u << 6, on))."""
    for m in MASK_OPERATOR.finditer(statement):
        rest = statement[m.end() - (1 if statement[m.end() - 1] == "(" else 0):]
        mask = MASK.match(rest.lstrip("(").lstrip())
        if not mask:
            continue
        after = rest.lstrip("(").lstrip()[mask.end():].lstrip()
        if after[:1] in tuple("+-*/%") or after.startswith(("<<", ">>")):
            continue  # the number is part of a larger expression
        if not is_bit_mask(mask.group(0)):
            continue
        if m.group(1) in ("|", "|=", "^") and not re.fullmatch(r"[^|]*(?:<<|0[xX])[^|]*(?:\|[^|]*(?:<<|0[xX])[^|]*)*", mask.group(0)):
            continue  # a decimal number put into a word is a value, not a bit
        operand = left_operand(statement, m.start())
        if operand and fields.reads(operand):
            yield f"numeric mask over a record field: {operand.strip()} {m.group(1)} {mask.group(0).strip()}"
    for m in FIELD_ASSIGNMENT.finditer(statement):
        mask = MASK.match(statement[m.end():].lstrip("(").lstrip())
        if not mask or "<<" not in mask.group(0) or not is_bit_mask(mask.group(0)):
            continue
        operand = left_operand(statement, m.start())
        if operand and fields.reads(operand):
            yield f"numeric mask over a record field: {operand.strip()} {m.group(1)} {mask.group(0).strip()}"
    for call in re.finditer(r"\b((?:Set|Test|Clear|Has)?Bit)\s*\(", statement):
        args = plain_arguments(statement, call.end() - 1)
        if args and len(args) >= 2 and NUMBER_RE.match(args[1]) and fields.reads(args[0]):
            yield f"numeric bit position over a record field: {call.group(1)}({args[0].strip()}, {args[1].strip()})"
    for call in re.finditer(r"\b(\w*(?:Bits?|Flags?))\s*(?:<[\w\s:]*>\s*)?\(", statement):
        args = plain_arguments(statement, call.end() - 1)
        if not args or not any(fields.reads(a) for a in args):
            continue
        for a in args:
            if re.fullmatch(r"\s*(?:" + MASK.pattern + r")\s*", a) and re.search(r"<<|0[xX]", a) and is_bit_mask(a):
                yield f"numeric mask over a record field: {call.group(1)}(..., {a.strip()}, ...)"


def plain_arguments(text: str, open_paren: int):
    """The top-level arguments of the call whose "(" is at open_paren (brackets only; a
    shift is not a template), or None."""
    depth, args, current = 0, [], []
    for k in range(open_paren, len(text)):
        c = text[k]
        if c in "([{":
            depth += 1
            if depth == 1:
                continue
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append("".join(current))
                return args
        elif c == "," and depth == 1:
            args.append("".join(current))
            current = []
            continue
        current.append(c)
    return None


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


def entry_sizes(root: pathlib.Path):
    """The sizes of the entries of record arrays the layout headers declare (k...EntrySize,
    kRecordSize; at least 40 bytes, below which a number is too common to tell)."""
    sizes = set()
    size_re = re.compile(r"\bk\w*(?:EntrySize|RecordSize)\s*=\s*(\d+)\b")
    for rel in LAYOUT_HEADERS:
        path = root / rel
        if path.is_file():
            for m in size_re.finditer(path.read_text(encoding="utf-8", errors="replace")):
                if int(m.group(1)) >= 40:
                    sizes.add(int(m.group(1)))
    return sizes


def settings_size(root: pathlib.Path):
    """The driver settings record's size as its layout header asserts it, or None."""
    for rel in LAYOUT_HEADERS:
        path = root / rel
        if path.is_file():
            m = re.search(r"sizeof\s*\(\s*DriverSettingsRecord\s*\)\s*==\s*(\d+)", path.read_text(encoding="utf-8", errors="replace"))
            if m:
                return int(m.group(1))
    return None


# A constant named as a shift or a mask of bits, and a value made of numbers only.
SHIFT_MASK_CONSTANT = re.compile(
    r"^\s*(?:inline\s+)?(?:constexpr|const)\s+(?:u?int(?:8|16|32|64)_t|unsigned|int|long|DWORD|WORD|UINT|ULONG|size_t)\s+"
    r"(k\w*(?:Shift|Mask)[A-Z0-9]?)\s*=\s*([^;]+);")
NUMERIC_VALUE = re.compile(r"^[\s()|<~]*" + NUMBER + r"(?:[\s()|<~]*" + NUMBER + r")*[\s()]*$")


def local_shifts_and_masks(statement: str):
    m = SHIFT_MASK_CONSTANT.match(statement)
    if m and NUMERIC_VALUE.match(m.group(2)):
        yield f"local shift or mask {m.group(1)}"


# A local byte pointer whose value points into a record: a field's bytes, a record getter's
# or finder's answer, or the private part after the public DEVMODE.
BYTE_POINTER_DECLARATION = re.compile(r"\b" + BYTE_POINTER + r"\s*(?:const\s+)?(\w+)\s*=\s*([^;]+);")
INTO_RECORD = re.compile(r"\bField(?:Bytes|Text)\s*\(|\bFind\w*Record\w*\s*\(|\bGet\w*(?:Record|Info|Settings|SetupData|DevMode)\w*\s*\("
                         r"|\bsizeof\s*\(?\s*DEVMODEW\b|\bpublicSize\b")


def record_byte_pointers(text: str):
    names = set()
    for m in BYTE_POINTER_DECLARATION.finditer(text):
        if INTO_RECORD.search(m.group(2)):
            names.add(m.group(1))
    return names


def byte_pointer_offsets(statement: str, pointers):
    for name in pointers:
        for m in re.finditer(r"(?<![\w.>])" + re.escape(name) + r"\s*\+\s*(" + NUMBER + r")\b(?!\s*[*.x'])", statement):
            if int(m.group(1).rstrip("uUlL"), 0) >= 2:
                yield f"numeric offset added to a byte pointer into a record: {name} + {m.group(1)}"


def findings(root: pathlib.Path, path: pathlib.Path, sizes, members=frozenset(), entries=frozenset(), settings=None):
    text = strip_comments(path.read_text(encoding="utf-8", errors="replace"))
    rel = path.relative_to(root).as_posix()
    patterns = PATTERNS + (ITEM_PATTERNS if rel.startswith(ITEM_WRITERS) and rel != "tools/modelgen/UniversalWriter.cpp" else [])
    test = "/tests/" in rel or rel.startswith("tests/")
    if test:
        patterns = patterns + TEST_PATTERNS
        if entries:
            stride = "|".join(str(n) for n in sorted(entries))
            # A product with an entry size used as a position: inside an index or beside an
            # addition (entries[i * 98 + 64], base + 98 * i); a product elsewhere is a value.
            product = (r"(?:[\w)]+\s*\*\s*(?:" + stride + r")[uU]?\b(?!\s*[.x'])"
                       r"|(?<![\w.])(?:" + stride + r")[uU]?\s*\*\s*\w+)")
            patterns = patterns + [("numeric entry size of a record array",
                                    re.compile(r"(?:(?<=[\[+])\s*" + product + "|" + product + r"(?=\s*[\]+]))"))]
    size_constant = re.compile(r"\bconstexpr\s+(?:size_t|auto|u?int(?:16|32|64)_t|int|unsigned)\s+k\w*(?:Entry|Record|Message)\w*(?:Size|Bytes)\s*=\s*(\d+)\s*;")
    source_lines = path.read_text(encoding="utf-8", errors="replace").split("\n")
    fields = FieldReads(text, members) if rel not in OWN_BITS else None
    pointers = record_byte_pointers(text) if rel not in OWN_BITS else set()
    large_entries = sorted(n for n in entries if n >= 90)
    entry_value = re.compile(r"^\s*(?:static\s+|inline\s+)*(?:constexpr\s+|const\s+)+(?:size_t|auto|u?int(?:16|32|64)_t|int|unsigned|DWORD|UINT)\s+"
                             r"\w*(?i:size|bytes|length|stride|step|entry|entries|record)\w*\s*=\s*(?:"
                             + "|".join(str(n) for n in large_entries) + r")[uU]?\s*;") if large_entries else None
    bare_settings = re.compile(r"(?<![\w.])" + str(settings) + r"[uU]?(?![\w.])") if settings else None
    for number, statement in statements(text):
        shown = source_lines[number - 1].strip() if number - 1 < len(source_lines) else statement.strip()
        for what, pattern in patterns:
            if pattern.search(statement):
                yield number, what, shown
        for what in numeric_bit_calls(statement):
            yield number, what, shown
        if fields:
            for what in inline_masks(statement, fields):
                yield number, what, shown
        if (rel.endswith(".cpp") or test) and rel not in OWN_BITS and not statement.lstrip().startswith("static"):
            for what in local_masks(statement):
                yield number, what, shown
        m = size_constant.search(statement)
        if m and int(m.group(1)) in sizes:
            yield number, "private record size constant", shown
        elif entry_value and entry_value.search(statement):
            yield number, "size constant repeating a record entry's size", shown
        if bare_settings and bare_settings.search(statement):
            yield number, "numeric size of the driver settings record", shown
        for what in byte_pointer_offsets(statement, pointers):
            yield number, what, shown
        if rel not in OWN_BITS and not statement.lstrip().startswith("static"):
            for what in local_shifts_and_masks(statement):
                yield number, what, shown


# A bit declaration of a layout header: constexpr <type> <name>{<field>, <mask>};
BIT_DECLARATION = re.compile(r"^\s*(?:inline\s+)?constexpr\s+[\w:]+(?:\s*<[^<>;]*>)?\s+(\w+)\s*\{\s*"
                             r"([A-Za-z_][\w:]*(?:\s*\([^(){};]*\))?)\s*,\s*([^{};]+?)\s*\}\s*;")


def bit_declarations(root: pathlib.Path):
    """(file, line, name, field, mask) of every bit declared in the layout headers whose mask
    is a number: one bit or a set of bits."""
    for rel in sorted(LAYOUT_HEADERS):
        path = root / rel
        if not path.is_file():
            continue
        text = strip_comments(path.read_text(encoding="utf-8", errors="replace"))
        for number, statement in statements(text):
            m = BIT_DECLARATION.match(statement)
            if not m:
                continue
            mask = mask_value(m.group(3))
            if not mask:
                continue
            field = re.sub(r"\s+", "", m.group(2))
            # A bare member name means the header's own record; a macro or a qualified name is
            # the same field wherever it is written.
            key = field if ("(" in field or "::" in field) else f"{rel}:{field}"
            yield rel, number, m.group(1), key, mask


def duplicate_bits(root: pathlib.Path):
    """Findings for a field's bit declared twice under different names."""
    first = {}
    for rel, number, name, key, mask in bit_declarations(root):
        seen = first.setdefault((key, mask), (rel, number, name))
        if seen[2] != name:
            field = key.split(":", 1)[1] if key.startswith(rel + ":") else key
            yield (rel, number, "bit declared twice under different names",
                   f"{name} is {field} mask {mask:#x}, as {seen[2]} ({seen[0]}:{seen[1]}); "
                   f"keep one name or write constexpr ... {name} = {seen[2]};")


# A field of a layout header: constexpr TypedField<type> or TypedField<type[count]> Name{offset};
FIELD_DECLARATION = re.compile(r"^\s*(?:inline\s+)?constexpr\s+TypedField<\s*(\w+)\s*(?:\[\s*(\d+)\s*\])?\s*>\s+"
                               r"(\w+)\s*\{\s*(\d+)\s*\}\s*;")
ELEMENT_WIDTHS = {"char": 1, "uint8_t": 1, "int8_t": 1, "BYTE": 1, "char16_t": 2, "WCHAR": 2, "uint16_t": 2,
                  "int16_t": 2, "WORD": 2, "uint32_t": 4, "int32_t": 4, "DWORD": 4, "LONG": 4, "float": 4,
                  "uint64_t": 8, "int64_t": 8, "double": 8}


def widened_fields(root: pathlib.Path):
    """Findings for a text or byte field that runs into the next field of its namespace."""
    for rel in sorted(LAYOUT_HEADERS):
        path = root / rel
        if not path.is_file():
            continue
        text = strip_comments(path.read_text(encoding="utf-8", errors="replace"))
        scopes, fields = [], []
        for number, statement in statements(text):
            opened = re.match(r"\s*namespace\s+(\w+)\s*\{\s*$", statement)
            if opened:
                scopes.append(opened.group(1))
                continue
            if re.match(r"\s*\}\s*$", statement) and scopes:
                scopes.pop()
                continue
            m = FIELD_DECLARATION.match(statement)
            if m and m.group(1) in ELEMENT_WIDTHS:
                count = int(m.group(2)) if m.group(2) else 0
                fields.append(("::".join(scopes), number, m.group(3), int(m.group(4)),
                               ELEMENT_WIDTHS[m.group(1)] * count))
        for i, (scope, number, name, offset, width) in enumerate(fields):
            if not width:
                continue
            following = next((f for f in fields[i + 1:] if f[0] == scope), None)
            if following and offset < following[3] < offset + width:
                yield (rel, number, "field runs into the next field",
                       f"{name} takes bytes {offset}-{offset + width - 1}, {following[2]} starts at "
                       f"{following[3]} ({rel}:{following[1]})")


def main(argv):
    args = argv[1:]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent)
    sizes = record_sizes(root)
    members = layout_members(root)
    entries = entry_sizes(root)
    settings = settings_size(root)
    failed = 0
    for top in SCANNED:
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            rel = path.relative_to(root).as_posix()
            if rel in LAYOUT_HEADERS:
                continue
            for number, what, line in findings(root, path, sizes, members, entries, settings):
                print(f"{rel}:{number}: {what}: {line}")
                failed += 1
    for rel, number, what, line in [*duplicate_bits(root), *widened_fields(root)]:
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
