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
]

# Forms that must pass.
ALLOWED = [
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
    ("core/umcore/x/OwnState.h", "class X {\n  static constexpr uint32_t kOwnsBrush = 1u << 3;\n};\n"),
    ("core/umcore/x/NotMasks.cpp",
     "constexpr uint32_t kCopyBufferSize = 0x80000;\nconstexpr int kMaxItems = 0x10000;\n"
     "constexpr uint32_t kFeatureMaskDefault = 0x240007FF;\nconstexpr uint64_t kMaxOffset = 0xFFFFFFFEull;\n"
     "SetFieldAt<uint32_t>(base, 4ull * i, value);\n"),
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
