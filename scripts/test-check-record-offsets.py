#!/usr/bin/env python3
"""Tests scripts/check-record-offsets.py on planted files in a temporary tree.

Every planted case must be refused with its own finding; the named forms beside them must
pass. Exits 0 when the checker behaves, 1 with the differences otherwise.

Usage: test-check-record-offsets.py
"""
import pathlib
import subprocess
import sys
import tempfile

CHECKER = pathlib.Path(__file__).resolve().parent / "check-record-offsets.py"

# A layout header of the tree: its numbers are allowed, and its record sizes are known.
LAYOUT = {
    "core/umcore/src/userdriver/StatusPopupLayout.h": """
#pragma pack(push, 1)
struct StatusPopupMessage { unsigned char bytes[1660]; };
#pragma pack(pop)
static_assert(sizeof(StatusPopupMessage) == 1660);
constexpr unsigned kPopupFlag = 1u << 3;
""",
    "core/umuipt/printerdata/include/printerdata/PrinterValuesLayout.h": """
namespace mailboxrec {
constexpr TypedField<char[32]> TrayList{64};
constexpr size_t kEntrySize = 98;
}
""",
    "core/umuipt/prompts/PromptRecordsLayout.h": """
namespace userboxrec {
constexpr size_t kEntrySize = 414;
}
namespace useridrec {
constexpr size_t kEntrySize = 528;
}
""",
    "core/umuipt/printerdata/types/printerdata/DataTypes.h": """
struct DriverSettingsRecord { unsigned char bytes[2016]; };
static_assert(sizeof(DriverSettingsRecord) == 2016);
""",
    "modules/featureset/fsmain/shared/fsmain/DriverSettingsLayout.h": """
struct DriverSettingsFields {
  uint32_t SettingFlags;
  uint16_t DuplexFlags;
  uint32_t CoverFlags;
  uint32_t PrintSizeFlags;
  uint16_t ColorOption1;
  uint16_t Punch;
  uint32_t PolicyFlags;
};
namespace SettingsBit {
constexpr FieldBit<uint32_t> Collate{SETTINGS_FIELD(SettingFlags), 1u << 7};
// A second reading of the same bit, on purpose; the same mask on another field.
constexpr FieldBit<uint32_t> FinishingOn = Collate;
constexpr FieldBit<uint16_t> DuplexBit7{SETTINGS_FIELD(DuplexFlags), 1u << 7};
constexpr FieldBit<uint16_t> PunchOn{SETTINGS_FIELD(Punch), 1u << 15};
constexpr FieldBit<uint16_t> PunchUnit{SETTINGS_FIELD(Punch), 1u << 14};
}
""",
    "core/umcore/src/ddi/StateRecordLayout.h": """
// A field without a qualifier is this header's own, whatever another header calls Flags.
constexpr Bit StateOwn{Flags, 1u << 1};
""",
    "core/umcore/src/ddi/DrawingRecordLayout.h": """
constexpr Bit DrawingOwn{Flags, 1u << 1};
""",
}

# (file, source, the finding expected on it).
REFUSED = [
    ("modules/pdl/x/NumericModelBit.cpp", "bool a = view.ModelBit(5, 28);", "numeric bit in ModelBit"),
    ("modules/pdl/x/NumericRecordModelBit.cpp", "bool a = jobrec::ModelBit(r.model, 6, 13);", "numeric bit in ModelBit"),
    ("modules/pdl/x/NumericSettingsFlag.cpp", "if (view.SettingsFlag(7)) Put(job, x);", "numeric bit in SettingsFlag"),
    ("modules/pdl/x/NumericDeviceFlag.cpp", "if (view.DeviceFlag(12)) return;", "numeric bit in DeviceFlag"),
    ("modules/pdl/x/tests/NumericSetModelBit.cpp", "SetModelBit(M::FlagsE, 19, false);", "numeric bit in SetModelBit"),
    ("modules/pdl/x/SplitCall.cpp", "const bool plain = jobrec::ModelBit(job->GetPrinterData()->GetModelInfo(),\n"
     "                                     6, 13);", "numeric bit in ModelBit"),
    ("modules/pdl/x/NumericWord.cpp", "if (view.ModelWord(5) & 3) return;", "numeric flag word in ModelWord"),
    ("core/umcore/x/LocalShiftMask.cpp", "constexpr uint32_t kPoster = 1u << 28;", "local mask kPoster"),
    ("core/umcore/x/LocalHexMask.cpp", "constexpr uint32_t kSheetPreviewWanted = 0x200;", "local mask kSheetPreviewWanted"),
    ("core/umcore/x/tests/LocalMaskInTest.h", "constexpr uint16_t kStapleSet = (1u << 9) | (1u << 8);", "local mask kStapleSet"),
    ("core/umcore/x/SecondDeclarator.cpp", "constexpr uint32_t kS1 = 2, kS2 = 1u << 2;", "local mask kS2"),
    ("modules/pdl/x/OtherPrefix.cpp", "constexpr size_t kBinListAt = 64;", "private record offset constant"),
    ("tools/standins/X/RecordSize.cpp", "constexpr size_t kMessageSize = 1660;", "private record size constant"),
    ("core/umuipt/x/CastOffset.cpp", "std::memcpy(settings, reinterpret_cast<uint8_t*>(paper) + 24, 20);",
     "numeric offset added to a record cast to bytes"),
    ("core/umuipt/x/SplitCastOffset.cpp", "std::memcpy(FieldBytes(settings, Geometry),\n"
     "            reinterpret_cast<uint8_t*>(paper) + 24, 20);", "numeric offset added to a record cast to bytes"),
    ("core/umcore/x/tests/GetterOffset.cpp", "EXPECT_EQ(std::memcmp(&g.ciDevice, p.printer()->GetModelRecord() + 54, 120), 0);",
     "numeric offset added to a record"),
    ("core/umcore/x/tests/NumberPlusDmSize.cpp", "return 536 + dm->dmSize + dm->dmDriverExtra;", "record arithmetic on dmSize"),
    ("core/umcore/x/DmSizePlusNumber.cpp", "auto* p = base + dm->dmSize + 16;", "record arithmetic on dmSize"),
    ("core/umcore/x/PdlLiteral.cpp", "if (pdl == 7) return;", "numeric PDL language id"),
    ("core/umcore/x/PdlConstant.cpp", "constexpr uint8_t kPdlLanguagePdf = 7;", "numeric PDL language id"),
    ("core/umcore/x/NumericField.cpp", "WriteField(record, TypedField<uint16_t>{190}, 1);", "numeric offset in a typed field"),
    ("modules/pdl/x/MailboxList.cpp", "constexpr size_t kMailboxEntrySize = 98;", "private record size constant"),
    ("modules/pdl/x/tests/MailboxStride.cpp", "std::memcpy(&entries[i * 98 + 64], list, n);",
     "numeric entry size of a record array"),
    ("core/umuipt/x/PdlByte.cpp", "if (r->bytes[SetupField::PdlId] == 8) pdlMode |= 1;", "numeric PDL language id"),
    ("core/umcore/x/SplitLocalMasks.cpp", "constexpr uint32_t kRuleMono = 0x02,\n                   kRulePhoto = 0x04;",
     "local mask kRulePhoto"),
    # Inline masks over record fields.
    ("modules/pdl/x/ShiftOverAccessor.cpp", "if (view.Setting(SETTINGS_FIELD(JobStorage)) & (1u << 20)) return;",
     "numeric mask over a record field"),
    ("modules/pdl/x/HexOverReadField.cpp", "return ReadField(setup, SetupField::PdlMode) & 0x1;",
     "numeric mask over a record field"),
    ("modules/pdl/x/ShiftedThenOne.cpp", "const bool on = (view.Setting(SETTINGS_FIELD(JobStorage)) >> 20) & 1u;",
     "numeric mask over a record field"),
    ("modules/pdl/x/LocalVariable.cpp", "const uint16_t staple = view.Setting(SETTINGS_FIELD(Staple));\nreturn staple & (1u << 9);",
     "numeric mask over a record field: staple &"),
    ("modules/pdl/x/LocalReader.cpp",
     "uint16_t Options(const JobView& v) { return v.Setting(SETTINGS_FIELD(ColorFlags)); }\nbool mono = Options(view) & (1u << 7);",
     "numeric mask over a record field: Options(view) &"),
    ("modules/pdl/x/SplitMask.cpp", "const bool fine = (ReadField(r.settings, SETTINGS_FIELD(ResolutionFlags)) &\n                   1u) != 0;",
     "numeric mask over a record field"),
    ("modules/featureset/x/StructMember.cpp", "if (r->PrintSizeFlags & 0x80000000u) return;", "numeric mask over a record field"),
    ("modules/featureset/x/CompoundWrite.cpp", "s->PolicyFlags |= 1u << 7;", "numeric mask over a record field"),
    ("modules/featureset/x/ClearBit.cpp", "s->CoverFlags &= ~1u;", "numeric mask over a record field"),
    ("modules/featureset/x/AssignedBit.cpp", "r->DuplexFlags = 1u << 2;", "numeric mask over a record field"),
    ("core/umuipt/x/BitHelper.cpp", "constexpr auto kColourDetail = SETTINGS_FIELD(ColorFlags);\nSetBits(r, kColourDetail, 1u << 6, true);",
     "numeric mask over a record field: SetBits"),
    ("core/umuipt/x/tests/FlagSet.cpp", "EXPECT_EQ(pd.Field(SETTINGS_FIELD(DuplexFlags)) & 0x9, 0x9);", "numeric mask over a record field"),
    ("core/umcore/x/SheetFlags.cpp", "*job->GetSheetFlags() |= 0x200;", "numeric mask over a record field"),
    ("core/umuipt/x/BitPosition.cpp", "const uint32_t flags = ReadField(settings, SETTINGS_FIELD(SettingFlags));\ninfo->bCollate = Bit(flags, 7);",
     "numeric bit position over a record field: Bit(flags, 7)"),
    ("core/umuipt/x/SetBitPosition.cpp", "uint32_t ui = ReadField(record, SetupField::UiFlags);\nui = SetBit(ui, 10, quickPrint);",
     "numeric bit position over a record field: SetBit(ui, 10)"),
    # Sizes that repeat a layout's, offsets added to bytes of a record.
    ("modules/pdl/x/MailboxLength.cpp", "constexpr size_t kMailboxLength = 98;", "size constant repeating a record entry's size"),
    ("core/umuipt/x/BoxStride.cpp", "const size_t stride = 414;", "size constant repeating a record entry's size"),
    ("core/umuipt/x/tests/UserIdBytes.cpp", "constexpr uint32_t kUserIdBytes = 528u;", "size constant repeating a record entry's size"),
    ("core/umuipt/x/tests/BareSettingsSize.cpp", "std::vector<uint8_t> settings = Record(1, 0, 324, 2016);",
     "numeric size of the driver settings record"),
    ("core/umcore/x/BareSettingsLength.cpp", "EXPECT_EQ(record->dwLength, 2016u);", "numeric size of the driver settings record"),
    ("core/umuipt/x/StaticCastOffset.cpp", "const uint32_t width = Read32(static_cast<const uint8_t*>(rec) + 24);",
     "numeric offset added to a record cast to bytes"),
    ("core/umuipt/x/FieldBytesPlus.cpp", "std::memcpy(&length, FieldBytes(settings, SETTINGS_FIELD(CustomPaper)) + 4, 4);",
     "numeric offset added to a field's bytes"),
    ("core/umuipt/x/BytePointerPlus.cpp",
     "const uint8_t* entry = FieldBytes(settings, SETTINGS_FIELD(CustomPaper));\nstd::memcpy(&flags, entry + 12, 4);",
     "numeric offset added to a byte pointer into a record: entry + 12"),
    ("core/umuipt/x/tests/PrivatePartPlus.cpp",
     "const uint8_t* part = dm.data() + sizeof(DEVMODEW);\nEXPECT_EQ(found, part + 304);",
     "numeric offset added to a byte pointer into a record: part + 304"),
    # Shifts and masks of record fields declared outside the layout headers.
    ("core/umcore/x/FoldShift.cpp", "constexpr uint16_t kFoldCountShift = 10;", "local shift or mask kFoldCountShift"),
    ("core/umcore/x/FoldMask.cpp", "constexpr uint16_t kFoldCountMask = 0x3F;", "local shift or mask kFoldCountMask"),
    ("modules/featureset/x/ShiftedMask.cpp", "constexpr uint32_t kQualityKindMask = 0xFu << 20;",
     "local shift or mask kQualityKindMask"),
    ("modules/featureset/x/SuffixedShift.cpp", "constexpr uint32_t kPrintSizeScaleShiftA = 7;",
     "local shift or mask kPrintSizeScaleShiftA"),
    ("modules/pdl/x/MaskInHeader.h", "constexpr uint32_t kStorageModeMask = 0xFFFFF;", "local shift or mask kStorageModeMask"),
]

# Forms that must pass.
# Bits declared twice under different names, in one layout header (the same mask written two
# ways) and across two.
REFUSED += [
    ("core/umuipt/printerdata/include/printerdata/SetupDataLayout.h",
     "namespace SetupFlag {\nconstexpr Bit StorageDevice{SetupField::Flags, 1u << 1};\n"
     "constexpr Bit RamDisk{SetupField::Flags, 1u << 2};\nconstexpr Bit HardDisk{SetupField::Flags, 0x2u};\n}",
     "bit declared twice under different names"),
    ("modules/pdl/pdlpclxl/stream/PclXLPatternLayout.h",
     "constexpr FieldBit<uint32_t> Sorted{SETTINGS_FIELD(SettingFlags),\n                                  1u << 7};",
     "bit declared twice under different names"),
    ("core/umuipt/printerdata/include/printerdata/PrivateEscapeLayout.h",
     "constexpr Bit BarcodeWithId{SETTINGS_FIELD(Setting480), 1u << 2};\n"
     "constexpr Bit BarcodeVertical{SETTINGS_FIELD(Setting480), 0x4};",
     "bit declared twice under different names"),
]
# A text field widened over the reserved word the record keeps behind it.
REFUSED += [
    ("core/umuipt/printerdata/include/printerdata/ModulePrivateRecordsLayout.h",
     "namespace watermarkblock {\nconstexpr TypedField<int32_t> Enabled{20};\n"
     "constexpr TypedField<char[44]> PageRange{104};\nconstexpr TypedField<uint32_t> PageRangeReserved{144};\n"
     "constexpr TypedField<int32_t> PrintOnCover{148};\n}",
     "field runs into the next field"),
]

ALLOWED = [
    # Two forms of one entry in one namespace, each from offset 0; a text field that ends
    # where the next begins.
    ("core/umuipt/printerdata/include/printerdata/CustomPaperListLayout.h",
     "namespace custompaperlist {\nconstexpr TypedField<char[32]> Name{0};\nconstexpr TypedField<uint32_t> Width{32};\n"
     "constexpr TypedField<char16_t[32]> WideName{0};\nconstexpr TypedField<uint32_t> WideWidth{64};\n}"),
    ("modules/pdl/x/Named.cpp",
     "bool a = view.ModelBit(modelrec::ModelBit::ColourDevice);\n"
     "bool b = jobrec::ModelBit(r.model, modelrec::ModelBit::PlainBinNumbers);\n"
     "if (view.SettingsFlag(SettingsBit::Collate)) Put(job, x);\n"
     "SetModelBit(modelrec::ModelBit::LogonUserName, false);\n"
     "constexpr size_t kEntrySize = mailboxrec::kEntrySize;\n"
     "if (pdl == PdlLanguage::Pdf && language == 1033) return;\n"
     "std::memcpy(FieldBytes(settings, Geometry), FieldBytes(paper, modelrec::Paper::Geometry), 20);\n"),
    ("modules/pdl/x/CommentsAndTexts.cpp",
     "// view.ModelBit(5, 28) and constexpr uint32_t kPoster = 1u << 28; in a comment\n"
     "/* SettingsFlag(7) */ const char* text = \"ModelBit(5, 28)\";\n"),
    ("modules/pdl/x/tests/ProductAsValue.cpp",
     "auto y = static_cast<int16_t>(i * 98);\nint area = 98 * width;\n"),
    ("core/umcore/x/OwnState.h", "class X {\n  static constexpr uint32_t kOwnsBrush = 1u << 3;\n};\n"),
    ("modules/pdl/x/NamedBitsAndValueParts.cpp",
     "if (view.SettingsFlag(SettingsBit::JobStorageOn)) return;\n"
     "const bool gdi = ReadBit(setup, SetupPdlMode::RasterMode);\n"
     "if (r->PrintSizeFlags & SettingsBit::PrintSizeIsPaper) return;\n"
     "s->PolicyFlags |= SettingsBit::MailPageLimit;\n"
     "switch (view.Setting(SETTINGS_FIELD(ColorMode)) & 0x7) {}\n"
     "if ((r->Punch & 0x3FFF) > 13) return;\n"
     "const uint16_t word = view.Setting(SETTINGS_FIELD(BindingEdge));\n"
     "const uint32_t first = (word >> 12) & 0x3;\n"
     "r->ColorOption1 = static_cast<uint16_t>((r->ColorOption1 & ~7u) | 1u);\n"
     "const uint32_t installed = ReadField(setup, SetupField::InstalledOptions);\n"
     "if (!Bit(installed, i)) return;\n"),
    ("modules/pdl/x/NotRecordMasks.cpp",
     "if (devmode->dmFields & DM_COLLATE) return;\n"
     "const uint32_t green = pixel & 0xFF00;\n"
     "const uint32_t hash = seed ^ 0x9E3779B9;\n"
     "const uint32_t flags = font.flags;\n"
     "const bool italic = (flags >> 4) & 1;\n"
     "const bool bold = flags & (1u << 5);\n"),
    ("core/umcore/x/NotMasks.cpp",
     "constexpr uint32_t kCopyBufferSize = 0x80000;\nconstexpr int kMaxItems = 0x10000;\n"
     "constexpr uint32_t kFeatureMaskDefault = 0x240007FF;\nconstexpr uint64_t kMaxOffset = 0xFFFFFFFEull;\n"
     "SetFieldAt<uint32_t>(base, 4ull * i, value);\n"),
    ("core/umcore/x/NotRecordSizesOrShifts.cpp",
     "constexpr int kLegalTemplate = 528;\nconstexpr size_t kFileBuffer = 414;\n"
     "constexpr size_t kSettingsBytes = sizeof(DriverSettingsRecord);\n"
     "constexpr uint32_t kStretchMaskRop4 = 0xAACC;\n"
     "constexpr FLONG kVolatileTestMask = XO_TRIVIAL | XO_TABLE;\n"
     "constexpr uint32_t kEditMask = SettingsBit::ColourModeMask << SettingsBit::DimPrintShift;\n"
     "class Page {\n  static constexpr uint32_t kDepthShift = 2;\n};\n"
     "const uint8_t* glyph = table.data() + offset;\nconst uint16_t n = Read16(glyph + 10);\n"
     "const uint8_t* entry = FieldBytes(settings, SETTINGS_FIELD(CustomPaper)) + sizeof(CustomPaperEntry);\n"
     "return CompareUInt16(static_cast<const uint8_t*>(a) + sizeof(uint16_t), b);\n"),
]


def run(root: pathlib.Path):
    done = subprocess.run([sys.executable, str(CHECKER), str(root)], capture_output=True, text=True)
    return done.returncode, done.stdout


def plant(root: pathlib.Path, files):
    for rel, text in files:
        path = root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text + "\n", encoding="utf-8")


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        plant(root, LAYOUT.items())
        plant(root, ALLOWED)
        code, out = run(root)
        if code != 0 or out:
            failures.append(f"the named forms and the layout header are refused:\n{out}")
        plant(root, [(rel, text) for rel, text, _ in REFUSED])
        code, out = run(root)
        if code == 0:
            failures.append("the checker passes a tree with planted numeric bits and offsets")
        lines = out.splitlines()
        for rel, _, finding in REFUSED:
            if not any(line.startswith(rel + ":") and f": {finding}" in line for line in lines):
                failures.append(f"{rel}: no finding '{finding}'")
        refused_files = {rel for rel, _, _ in REFUSED}
        for line in lines:
            if line.split(":", 1)[0] not in refused_files:
                failures.append(f"a finding on an allowed form: {line}")
    for failure in failures:
        print(failure)
    if not failures:
        print(f"{len(REFUSED)} planted cases refused, {len(ALLOWED)} named forms passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
