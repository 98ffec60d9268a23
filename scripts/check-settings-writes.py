#!/usr/bin/env python3
"""Finds writes of the settings model's private bits outside the settings model.

The settings model (modules/featureset/fsmain/shared/fsmain/SettingsModel*.h and the sources of
modules/featureset/fsmain/shared/settingsmodel/) alone writes the private bits it owns; every
other product source asks it. This check reads every C++ source and header of the product
(tests, test support, fuzz targets and benchmarks are left out: they plant settings to test
them) and refuses each statement that writes one of
them (the groups of GROUPS below):
  - duplex: the DuplexFlags word (its bits DuplexOn, ManualDuplex, DuplexSeparator and
    DuplexApplies) and the DuplexBinding field (its binding edge; the remembered edge
    kSettingsSavedDuplexBinding too), named as settings bits or fields;
  - pages per sheet and their order: NupPages, NupOrder and the NupFlags word (its bits
    NupBorders and CellsTurned among them); not the policy's PolicyNupPages nor the saved
    copies kSettingsSavedNupPages and kSettingsSavedNupOrder;
  - the poster: the PosterOn bit of SettingFlags and every field of the poster plug-in's
    record (posterblock: the tiles' layout and count, the format, the overlap, the marks);
  - the booklet: the BookletFlags word (BookletOn, BookletBit1 or BookletAvailable, the binding,
    the sheets per saddle fold);
  - the colour mode: the ColorMode word (its mode bits and ColourModeInvalid), the ColorFlags
    word (the ColourOption bits: grey, four bits, gloss, mono, Mclr2 and their companions),
    the colour correction (ColorCorrect with its Correction bits, ColorCorrectExtra with
    ColourMatchPreset or MonitorSimulationOn), the ink and monitor simulations (ColorOption1
    and ColorOption2), the colour reproduction ColorReprod, the PrintGreys bit, the grey
    adjustment (GrayscaleA, GrayscaleB) and the custom monitor simulation's profile
    (ColorProfileChoice, ColorProfilePrimaries);
  - the colour adjustment: its method and hue detail ColorAdjFlags, the preview's sample kind
    ColorAdjListId, the hue rotation ColorAdjHue, the twelve values ColorAdjValues and the
    chosen preset ColorAdj;
  - covers and inserts: the page list (PageListFlags to PageListValue2, FinishingBlocked among
    its bits), the covers (CoverFlags, CoverOptions), the page inserts (PageInsertFlags,
    PageInsertPages) and the transparencies (OhpInsertFlags), with their media and bin sources;
  - job storage: the JobStorage word (its mode, JobStorageOn, JobStoragePrivate, JobStorageAltUser),
    the second mode JobStorageAlt (JobStorageAltOn), the job process JobStorageAlt2 (JobProcessOn),
    JobStorageOptions (TandemPrint, JobReserveOff), the storage texts JobStorageCode
    (kSettingsStorageText) and SecondAccessCode (kSettingsJobProcessBox), the job's name
    (JobNameFlags with CustomJobName, JobNameText, JobNameAppFlags with JobNameFromApplication,
    JobNameOverwrite) and the user box (UserBoxMode, UserBoxNumber, UserBoxPassword); not the
    setup data's SetupField::JobStorage;
  - the locks and the policy's fixed values: LockKeyFlags (LockKeyOn), the PolicyFlags word
    (PrintingRefused, MonochromeForced, PaperForced, PagesPerSheetForced, QuickPrintTabOnly,
    TonerSaveForced, DuplexForced, MailPageLimit), PolicyPaper, PolicyNupPages,
    PolicyMailPageLimit, the PolicyChanges word (its PolicyChanged bits, MailPageLimitApplied),
    the group policy's markers and values (GroupPolicyMarkers, GroupPolicyPaper,
    GroupPolicyNupPages, GroupPolicyMailPageLimit) and the policy login (PolicyUserName,
    PolicyPassword);
  - paper and source: the paper size, the print size and its PrintSizeFlags word (its bits
    PrintSizeIsPaper and PrintSizeBit6, the fit percentages), the zoom and the scaling, the
    media type, the input bin, the universal paper code, the long-paper flag, the two paper
    geometries (PaperMetrics, PaperMetricsCopy), the PaperListOption bit of SettingFlags and
    the custom paper entries (CustomPaper, CustomPaperW, their CUSTOM_PAPER_FIELD and
    CUSTOM_PAPER_WIDE_FIELD members);
and a statement writes when it is a Put, SetBits or WriteField (of any width or form) naming
them (or a file's own alias of the field, constexpr auto kLayout = SETTINGS_FIELD(NupFlags), or of a
custom paper entry's member, constexpr auto kWidth = CUSTOM_PAPER_FIELD(1, width)),
or an assignment (=, |=, &=, ^=) to one of the members, or a member's address given to a call,
or a memcpy, memset or memmove into one, or a loop over one's elements by a reference that is
not const (a custom paper entry is written through its members too, or a reference or pointer
to it that is not const). Reads
(ReadField, ReadBit, On, Has, a member read) pass. The model's bits of the same names
(ModelBit::ManualDuplex) and the private escape's output fields are not the settings record's.

Usage: check-settings-writes.py [ROOT]   (ROOT: the tree, default the script's)
Exits 0 when nothing is refused, 1 with one line a finding ("file:line: text") otherwise.
"""
import pathlib
import re
import sys

import sourcecheck

# The settings model's own files, the only writers: its headers (fsmain/SettingsModel.h and
# one fsmain/SettingsModel<Group>.h a group of operations) and the sources of its folder.
MODEL_HEADERS = re.compile(r"modules/featureset/fsmain/shared/fsmain/SettingsModel\w*\.h")
MODEL_SOURCES = "modules/featureset/fsmain/shared/settingsmodel/"
# The record's layout header names the bits and fields; it writes none.
LAYOUT_FILES = {"modules/featureset/fsmain/shared/fsmain/DriverSettingsLayout.h"}
PRODUCT_ROOTS = ("core", "modules", "tools", "platform")

# The bits and fields each group of the model owns: (bits, fields), each a regular expression
# of names. A bit is written through its Bit constant; a field through its SETTINGS_FIELD name.
GROUPS = {
    "duplex": (r"DuplexOn|ManualDuplex|DuplexApplies|DuplexSeparator",
               r"DuplexFlags|DuplexBinding"),
    "pages per sheet": (r"NupBorders|CellsTurned",
                        r"(?<!Policy)(?<!Saved)NupPages|(?<!Saved)NupOrder|NupFlags"),
    "poster": (r"PosterOn|posterblock::(?!kId\b|kSize\b)\w+", None),
    "booklet": (r"BookletOn|BookletBit1|BookletAvailable", r"BookletFlags"),
    "colour mode": (r"Correction(?:Driver|Off|InkSimulation|System)|ColourMatchPreset|MonitorSimulationOn|"
                    r"ColourModeInvalid|ColourOption(?:Grey|FourBits|Gloss|Mono|Mclr2|\d+)|PrintGreys",
                    r"(?<![A-Za-z0-9_])(?:ColorMode|ColorCorrect|ColorCorrectExtra|ColorOption[12]|ColorFlags|"
                    r"ColorReprod|GrayscaleA|GrayscaleB|ColorProfileChoice|ColorProfilePrimaries)(?![A-Za-z0-9_])"),
    "covers and inserts": (r"PageList(?:Flag0|FrontCover|BackCover|PrintedCover|BookletCover[25]|InsertOn|InsertPages"
                           r"|InterleaveOn|InterleaveCopy)|FinishingBlocked|CoverOn|CoverFrontOnly|CoverBack|CoverBit3"
                           r"|CoverOption1|(?:Front|Back)CoverPrint(?:Front|Back)|CoverInsidePrinted|PageInsertsOn"
                           r"|PageInsertOption1|PageInsertPrinted|PageInsertPrint(?:Front|Back)|OhpInsertOn|OhpInsertOption"
                           r"|OhpPrintBacking|InsertSourcePrinted|(?:Ohp|Insert|Cover)SourceByMediaType"
                           r"|(?:Cover|Insert|Ohp)SourceIsBin",
                           r"PageListFlags|PageListMode|PageListOptions2?|PageListPages|PageListValue[12]|CoverFlags"
                           r"|CoverMediaSource|CoverBinSource|CoverOptions|PageInsertFlags|PageInsertPages"
                           r"|PageInsertMediaSource|PageInsertBinSource|OhpInsertFlags|OhpInsertMediaSource"
                           r"|OhpInsertBinSource"),
    "job storage": (r"JobStorageOn|JobStoragePrivate|JobStorageAltUser|JobStorageAltOn|JobProcessOn|TandemPrint"
                    r"|JobReserveOff|CustomJobName|JobNameFromApplication",
                    r"(?<!SetupField::)(?<!\w)JobStorage(?:Code|Alt2?|Options)?\b|SecondAccessCode|JobNameFlags|JobNameText"
                    r"|JobNameAppFlags|JobNameOverwrite|UserBox(?:Mode|Number|Password)\b"
                    r"|kSettingsStorageText|kSettingsJobProcessBox"),
    "locks": (r"LockKeyOn|PrintingRefused|MonochromeForced|PaperForced|PagesPerSheetForced|QuickPrintTabOnly"
              r"|TonerSaveForced|DuplexForced|MailPageLimit|MailPageLimitApplied|PolicyChanged\w+",
              r"LockKeyFlags|PolicyFlags|(?:Group)?Policy(?:Paper|NupPages|MailPageLimit)\b|PolicyChanges"
              r"|GroupPolicyMarkers|PolicyUserName|PolicyPassword"),
    "paper": (r"PrintSizeIsPaper|PrintSizeBit6|PaperListOption",
              r"InputBinIndex|MediaTypeIndex|PaperSizeIndex|PrintSizeIndex|PrintSizeFlags|ZoomPercent|"
              r"ScalingPercent|UniversalPaperCode|LongPaperFlag|PaperMetrics(?:Copy)?\b|CustomPaperW?\b|"
              r"CUSTOM_PAPER(?:_WIDE)?_FIELD"),
    "colour adjustment": (None, r"(?<![A-Za-z0-9_])ColorAdj(?:Flags|ListId|Hue|Values)?(?![A-Za-z0-9_])"),
}
BITS = "(?:" + "|".join(bits for bits, _ in GROUPS.values() if bits) + ")"
FIELDS = "(?:" + "|".join(fields for _, fields in GROUPS.values() if fields) + ")"
# Names of the same spelling that are not the settings record's.
NOT_SETTINGS = [
    re.compile(r"\b(?:ModelBit|MB|mb|Bit|modelrec::ModelBit)::ManualDuplex\w*"),
    re.compile(r"\bManualDuplex\w+"),               # ManualDuplexCommand, ManualDuplexOption, ...
    re.compile(r"\w+\w*ManualDuplex\w*\s*\("),      # functions named for it
    re.compile(r"PRIVESC_FIELD\s*\([^)]*\)"),        # the private escape's output record
    re.compile(r"\b\w+\.ManualDuplex\b"),            # the escape's answer read into a struct
    re.compile(r"\b(?:k|m_)\w*ManualDuplex\w*"),     # constants and members named for it
    re.compile(r"&\s*(?:SettingsBit|SB|sb)::\w+\s*\)\s*\?"),  # a bit tested to choose: (word & Bit) ? a : b
    re.compile(r"\bdocinfo::\w+"),                  # the document information block's fields
]
# A read inside a write call's argument is no write: ReadField(...), a view's Setting(...).
READS = re.compile(r"\b(?:ReadField\w*|Setting\w*|ReadBit|On|Has)\s*\([^()]*(?:\([^()]*\)[^()]*)*\)")
WRITE_CALL = re.compile(r"\b(?:Put|SetBits|WriteField\w*|Keep)\s*(?:<[^>]*>)?\s*\(")
NAMES_BIT = re.compile(r"\b" + BITS + r"\b")
NAMES_FIELD = re.compile(FIELDS)  # also an alias (kDuplexFlags): its writes go through the field
ASSIGNS = re.compile(r"(?:->|\.)\s*" + FIELDS + r"(?:\s*\[[^\]]*\])?\s*(?:[|&^]?=)(?!=)|\b" + FIELDS + r"\s*(?:[|&^]=)")
# A member's address given away (a helper writes through it) or a member array a memory copy
# fills: writes as well.
ADDRESSED = re.compile(r"(?:[(,={]|\breturn)\s*&\s*\w+\s*(?:->|\.)\s*" + FIELDS + r"\b"
                       r"|\bmem(?:cpy|set|move)\s*\(\s*\w+\s*(?:->|\.)\s*" + FIELDS + r"\b")
# A custom paper entry is written through its members (s->CustomPaper[1].width = ...), through
# a reference or pointer to it that is not const, or by a memcpy or memset into it.
ENTRY_ASSIGNS = re.compile(r"(?:->|\.)\s*CustomPaperW?\s*\[[^\]]*\]\s*\.\s*\w+\s*(?:\[[^\]]*\])?\s*[|&^]?=(?!=)")
ENTRY_HANDLE = re.compile(r"(?<!const )\bCustomPaperEntryW?\s*[&*]")
MEMORY_WRITE = re.compile(r"\b(?:std::)?mem(?:cpy|set|move)\s*\(")
# A loop over a member array by a reference that is not const writes its elements.
LOOP_REFERENCE = re.compile(r"\bfor\s*\(\s*(?!const\b)[\w:]+\s*&{1,2}\s*\w+\s*:\s*\w+\s*(?:->|\.)\s*" + FIELDS)


# Where a comment or a quote may start: the text between two of them is kept as it is.
COMMENT_OR_QUOTE = re.compile(r"//|/\*|[\"']")
# Where a statement ends, and the line breaks that count its lines.
STATEMENT_END_OR_LINE = re.compile(r"[;{}\n]")


def strip_comments(text):
    """The text with comments and string literals blanked, lines kept."""
    out, i, n = [], 0, len(text)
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
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        else:
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * max(0, j - i - 1) + (c if j < n else ""))
            i = j + 1
    return "".join(out)


def statements(text):
    """(line, statement) pairs: the text cut at ';', '{' and '}'."""
    line, start, start_line = 1, 0, 1
    for m in STATEMENT_END_OR_LINE.finditer(text):
        i = m.start()
        if text[i] == "\n":
            line += 1
        else:
            yield start_line, text[start:i + 1]
            start, start_line = i + 1, line


def call_arguments(text, open_paren):
    """The top-level arguments of the call whose '(' is at open_paren."""
    args, depth, start = [], 0, open_paren + 1
    for i in range(open_paren, len(text)):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(text[start:i])
                return args
        elif c == "," and depth == 1:
            args.append(text[start:i])
            start = i + 1
    return args


ALIAS = re.compile(r"\b(\w+)\s*(?:=|\{)\s*(?:SETTINGS_FIELD\s*\(\s*" + FIELDS + r"\s*\)|CUSTOM_PAPER(?:_WIDE)?_FIELD\b)")


def writes(stmt, aliases):
    """Whether the statement writes a checked bit or field: the target of a write call (its
    second argument, and a SetBits' mask), or the member on the left of an assignment. aliases
    matches the file's own names of the checked fields (constexpr auto kLayout = ...)."""
    plain = stmt
    for pattern in NOT_SETTINGS:
        plain = pattern.sub(" ", plain)
    for m in WRITE_CALL.finditer(plain):
        args = call_arguments(plain, m.end() - 1)
        name = m.group(0)
        targets = args[1:3] if name.startswith(("SetBits", "Keep")) else args[1:2]
        targets = [READS.sub(" ", a) for a in targets]
        if any(NAMES_BIT.search(a) or NAMES_FIELD.search(a) or (aliases and aliases.search(a)) for a in targets):
            return True
    for m in MEMORY_WRITE.finditer(plain):
        target = (call_arguments(plain, m.end() - 1) or [""])[0]
        if NAMES_FIELD.search(target) or (aliases and aliases.search(target)):
            return True
    return bool(ASSIGNS.search(plain) or ADDRESSED.search(plain) or ENTRY_ASSIGNS.search(plain) or ENTRY_HANDLE.search(plain)
                or LOOP_REFERENCE.search(plain))


def findings_in(path, rel):
    text = strip_comments(path.read_text(encoding="utf-8", errors="replace"))
    names = sorted({m.group(1) for m in ALIAS.finditer(text)})
    aliases = re.compile(r"\b(?:" + "|".join(map(re.escape, names)) + r")\b") if names else None
    for line, stmt in statements(text):
        if writes(stmt, aliases):
            lines = stmt.splitlines()
            offset = next((k for k, l in enumerate(lines) if l.strip()), 0)
            yield f"{rel}:{line + offset}: a write of the settings model's bits outside the model: {lines[offset].strip()}"


def model_free_sources(root):
    """The product's sources but the model's own files and the layout header."""
    for path, rel in sourcecheck.product_sources(root, PRODUCT_ROOTS):
        if not (MODEL_HEADERS.fullmatch(rel) or rel.startswith(MODEL_SOURCES) or rel in LAYOUT_FILES):
            yield path, rel


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = [f for path, rel in model_free_sources(root) for f in findings_in(path, rel)]
    for f in found:
        print(f)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
