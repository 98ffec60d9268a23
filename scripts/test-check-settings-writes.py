#!/usr/bin/env python3
"""Tests scripts/check-settings-writes.py on planted files in a temporary tree.

Every planted write must be refused on its own line (duplex, pages per sheet, the poster, the booklet, the colour
mode, the colour adjustment, the covers and inserts, the paper, job storage and the policy's values, by name, through a file's own alias of the
field, a member's address, a memory copy into it or a loop's reference to its elements); the reads beside them, the saved copies of the pages per
sheet, a bit tested to choose a command, the setup data's and the escapes' fields of
the same names, the model's own files and the tests must pass. Exits 0 when the checker behaves, 1 with the
differences otherwise.

Usage: test-check-settings-writes.py
"""
import pathlib
import sys

import sourcecheck

CHECKER = pathlib.Path(__file__).resolve().parent / "check-settings-writes.py"

# Each planted write: (file, its text, the line the checker must name).
WRITES = [
    ("modules/featureset/fsmain/tabs/basic/Put.cpp", "void F(S* s) {\n  rules::Put(s, SettingsBit::DuplexOn, true);\n}\n", 2),
    ("modules/featureset/fsmain/tabs/basic/Either.cpp",
     "void F(S* s, bool m) {\n  Put(s, m ? SB::ManualDuplex : SB::DuplexOn, false);\n}\n", 2),
    ("core/umuipt/printcaps/Offered.cpp", "void F(S* s) {\n  Put(s, sb::DuplexApplies, true);\n}\n", 2),
    ("core/umuipt/printerdata/data/Bits.cpp",
     "void F(R* r) {\n  SetBits(r, kDuplexFlags,\n          SettingsBit::DuplexOn | SettingsBit::DuplexApplies, false);\n}\n", 2),
    ("core/umuipt/printschema/Word.cpp",
     "void F(uint8_t* s) {\n  WriteField(s, SETTINGS_FIELD(DuplexFlags), uint16_t(0));\n}\n", 2),
    ("core/umuipt/printschema/Edge.cpp",
     "void F(uint8_t* s) {\n  WriteField(s, SETTINGS_FIELD(DuplexBinding), uint16_t(3));\n}\n", 2),
    ("core/umuipt/printschema/Kept.cpp", "void F(uint8_t* s, const uint8_t* p) {\n  Keep(s, p, SETTINGS_FIELD(DuplexFlags));\n}\n", 2),
    ("core/umcore/src/userdriver/Member.cpp",
     "void F(DriverSettingsFields* s) {\n  s->DuplexFlags = static_cast<uint16_t>(s->DuplexFlags & ~1);\n}\n", 2),
    ("core/umcore/src/userdriver/OrEquals.cpp", "void F(DriverSettingsFields* s) {\n  s->DuplexFlags |= 1;\n}\n", 2),
    ("tools/joboptions/Dot.cpp", "void F(DriverSettingsFields& s) {\n  s.DuplexBinding = 2;\n}\n", 2),
    ("modules/featureset/fsmain/tabs/frame/Saved.cpp",
     "void F(uint8_t* s) {\n  WriteField(s, kSettingsSavedDuplexBinding, uint16_t(2));\n}\n", 2),
    ("modules/featureset/fsmain/tabs/layout/Nup.cpp", "void F(S* s) {\n  s->NupPages = 4;\n}\n", 2),
    ("modules/featureset/fsmain/tabs/layout/Order.cpp",
     "void F(uint8_t* s) {\n  WriteField(s, SETTINGS_FIELD(NupOrder), uint16_t(12));\n}\n", 2),
    ("modules/featureset/fsmain/tabs/layout/Cells.cpp", "void F(S* s) {\n  Put(s, SB::CellsTurned, true);\n}\n", 2),
    ("modules/featureset/fsmain/engine/Alias.cpp",
     "constexpr auto kLayout = SETTINGS_FIELD(NupFlags);\nvoid F(uint8_t* s) {\n  WriteField(s, kLayout, 0u);\n}\n", 3),
    ("modules/featureset/fsmain/tabs/layout/Poster.cpp", "void F(S* s) {\n  rules::Put(s, SettingsBit::PosterOn, true);\n}\n", 2),
    ("core/umuipt/printschema/Tiles.cpp",
     "void F(uint8_t* poster) {\n  WriteField(poster, posterblock::TileCount, 4u);\n}\n", 2),
    ("modules/featureset/fsmain/tabs/layout/Booklet.cpp", "void F(S* s) {\n  Put(s, SB::BookletAvailable, false);\n}\n", 2),
    ("core/umcore/src/userdriver/Fold.cpp",
     "void F(S* s) {\n  s->BookletFlags = static_cast<uint16_t>(s->BookletFlags & 0xF000);\n}\n", 2),
    ("modules/featureset/fsmain/tabs/imaging/Mode.cpp",
     "void F(S* s) {\n  s->ColorMode = static_cast<uint16_t>((s->ColorMode & ~7u) | 2u);\n}\n", 2),
    ("core/umuipt/printschema/Grey.cpp", "void F(uint8_t* s) {\n  SetBits(s, SettingsBit::ColourOptionGrey, true);\n}\n", 2),
    ("modules/featureset/fsmain/controlsets/Correct.cpp",
     "void F(S* s) {\n  Put(s, SB::CorrectionSystem, false);\n}\n", 2),
    ("core/umuipt/printerdata/data/Preset.cpp",
     "constexpr auto kExtra = SETTINGS_FIELD(ColorCorrectExtra);\nvoid F(uint8_t* r) {\n  SetBits<uint32_t>(r, kExtra, 0, 1);\n}\n", 3),
    ("modules/featureset/fsmain/tabs/imaging/Greys.cpp", "void F(S* s) {\n  rules::Put(s, SB::PrintGreys, true);\n}\n", 2),
    ("modules/featureset/fsmain/optiondialogs/Ink.cpp", "void F(S* s) {\n  s->ColorOption1 = 1;\n}\n", 2),
    ("core/umuipt/printschema/Reprod.cpp",
     "void F(uint8_t* s) {\n  WriteField(s, SETTINGS_FIELD(ColorReprod), uint16_t{0});\n}\n", 2),
    ("modules/featureset/fsmain/colour/Grey.cpp", "void F(S* s) {\n  s->GrayscaleA = s->GrayscaleB = 0;\n}\n", 2),
    ("core/umuipt/printschema/Primary.cpp",
     "void F(uint8_t* s) {\n  WriteField(s, SETTINGS_ELEMENT(ColorProfilePrimaries, 6), 22);\n}\n", 2),
    ("core/umcore/src/userdriver/Four.cpp", "void F(S* s) {\n  s->ColorFlags |= SettingsBit::ColourOptionFourBits;\n}\n", 2),
    ("core/umuipt/printcaps/Inserts.cpp", "void F(S* s) {\n  Put(s, sb::PageInsertsOn, false);\n}\n", 2),
    ("modules/featureset/fsmain/controlsets/Blocked.cpp",
     "void F(S* s) {\n  Put(s, SB::FinishingBlocked, true);\n}\n", 2),
    ("core/umuipt/printschema/Inside.cpp",
     "void F(uint8_t* s) {\n  SetBits(s, CoverInsidePrinted, true);\n}\n", 2),
    ("core/umuipt/printerdata/data/CoverAlias.cpp",
     "constexpr auto kCoverPrinting = SETTINGS_FIELD(CoverOptions);\nvoid F(uint8_t* r) {\n  WriteField(r, kCoverPrinting, 0u);\n}\n", 3),
    ("modules/featureset/fsmain/controlsets/List.cpp", "void F(S* r) {\n  r->PageListPages[0] &= ~0x1FFu;\n}\n", 2),
    ("modules/featureset/fsmain/controlsets/Source.cpp",
     "void F(S* r) {\n  SetMediaSource(&r->CoverMediaSource, 1, 1);\n}\n", 2),
    ("modules/featureset/fsmain/controlsets/Pages.cpp",
     "void F(S* r, const uint32_t* w) {\n  std::memcpy(r->PageInsertPages, w, 12);\n}\n", 2),
    ("modules/featureset/fsmain/tabs/layout/Bin.cpp", "void F(S* s) {\n  s->OhpInsertBinSource = 0;\n}\n", 2),
    ("modules/featureset/fsmain/tabs/job/Storage.cpp", "void F(S* s) {\n  rules::Put(s, SettingsBit::JobStorageOn, false);\n}\n", 2),
    ("core/umuipt/printschema/StorageMode.cpp", "void F(uint8_t* s) {\n  WriteField(s, SETTINGS_FIELD(JobStorage), 5u);\n}\n", 2),
    ("modules/featureset/fsmain/controlsets/Second.cpp",
     "void F(S* s) {\n  s->JobStorageAlt = (s->JobStorageAlt & ~0x3FFFFFFFu) | 5;\n}\n", 2),
    ("core/umuipt/printschema/Name.cpp", "void F(uint8_t* s) {\n  SetBits(s, SettingsBit::CustomJobName, true);\n}\n", 2),
    ("core/umuipt/prompts/Box.cpp", "void F(DriverSettingsFields* s) {\n  s->UserBoxNumber = 3;\n}\n", 2),
    ("core/umuipt/prompts/Policy.cpp",
     "void F(uint8_t* r) {\n  WriteField(r, SETTINGS_FIELD(GroupPolicyPaper), uint16_t(9));\n}\n", 2),
    ("core/umuipt/printerdata/data/Rules.cpp",
     "constexpr auto kRuleFlags = SETTINGS_FIELD(PolicyFlags);\nvoid F(uint8_t* r) {\n  WriteField(r, kRuleFlags, 0u);\n}\n", 3),
    ("core/umcore/src/userdriver/Changes.cpp",
     "void F(uint8_t* r) {\n  SetBits(r, kChanged, SettingsBit::PolicyChangedDuplex, true);\n}\n", 2),
    ("modules/featureset/fsmain/tabs/basic/PolicyPages.cpp", "void F(S* s) {\n  s->PolicyNupPages = 1;\n}\n", 2),
    ("core/umcore/src/userdriver/LockKey.cpp", "void F(S* s) {\n  s->LockKeyFlags |= 1;\n}\n", 2),
    ("modules/featureset/fsmain/tabs/basic/Login.cpp",
     "void F(S* s, const S& k) {\n  std::memcpy(s->PolicyUserName, k.PolicyUserName, sizeof s->PolicyUserName);\n}\n", 2),
    ("modules/featureset/fsmain/tabs/basic/Paper.cpp", "void F(S* s) {\n  s->PaperSizeIndex = s->PrintSizeIndex = 3;\n}\n", 2),
    ("modules/featureset/fsmain/tabs/basic/Follows.cpp",
     "void F(S* s) {\n  rules::Put(s, SettingsBit::PrintSizeIsPaper, false);\n}\n", 2),
    ("core/umuipt/printschema/Bin.cpp",
     "void F(uint8_t* s) {\n  WriteField(s, SETTINGS_FIELD(InputBinIndex), uint16_t(1));\n}\n", 2),
    ("core/umuipt/printerdata/data/Zoom.cpp",
     "constexpr auto kZoomFactor = SETTINGS_FIELD(ScalingPercent);\nvoid F(uint8_t* r) {\n  WriteField(r, kZoomFactor, 100);\n}\n", 3),
    ("core/umcore/src/userdriver/Flags.cpp", "void F(S* s) {\n  s->PrintSizeFlags &= ~1u;\n}\n", 2),
    ("modules/featureset/fsmain/controlsets/Long.cpp", "void F(S* s) {\n  s->LongPaperFlag = 1;\n}\n", 2),
    ("modules/featureset/fsmain/controlsets/Metrics.cpp",
     "void F(uint8_t* s) {\n  WriteField(s, SETTINGS_ELEMENT(PaperMetricsCopy, 2), uint16_t(7));\n}\n", 2),
    ("modules/featureset/fsmain/optiondialogs/custompaper/List.cpp",
     "void F(uint8_t* s) {\n  ::WriteField(s, SettingsBit::PaperListOption.field, 0u);\n}\n", 2),
    ("modules/featureset/fsmain/tabs/basic/Entry.cpp", "void F(S* s) {\n  s->CustomPaper[1].length = 11000;\n}\n", 2),
    ("modules/featureset/fsmain/tabs/basic/EntryRef.cpp",
     "void F(S* s) {\n  CustomPaperEntryW& b = s->CustomPaperW[0];\n  b.width = 1;\n}\n", 2),
    ("core/umuipt/printschema/EntryField.cpp",
     "void F(uint8_t* s, bool h) {\n  WriteField(s, h ? CUSTOM_PAPER_FIELD(1, length) : CUSTOM_PAPER_FIELD(1, width), 5u);\n}\n", 2),
    ("modules/featureset/fsmain/optiondialogs/custompaper/Name.cpp",
     "void F(uint8_t* bytes, const char* n) {\n  std::memcpy(bytes + CUSTOM_PAPER_WIDE_FIELD(0, name).offset, n, 64);\n}\n", 2),
    ("core/umuipt/printerdata/data/EntryAlias.cpp",
     "constexpr auto kCustomHeight = CUSTOM_PAPER_FIELD(1, length);\nvoid F(uint8_t* r) {\n"
     "  const uint32_t h = ReadField(r, kCustomHeight);\n  WriteField(r, kCustomHeight, h + 1);\n}\n", 4),
    ("core/umuipt/printerdata/data/Geometry.cpp",
     "constexpr size_t kPrintGeometry = SETTINGS_FIELD(PaperMetrics);\nvoid F(uint8_t* s, const uint8_t* g) {\n"
     "  std::memcpy(s + kPrintGeometry, g, 20);\n}\n", 3),
    ("modules/featureset/fsmain/colour/Preset.cpp", "void F(S* s, int32_t id) {\n  s->ColorAdj = id;\n}\n", 2),
    ("core/umuipt/printschema/Method.cpp",
     "void F(uint8_t* s) {\n  WriteField(s, SETTINGS_FIELD(ColorAdjFlags),\n"
     "             (ReadField(s, SETTINGS_FIELD(ColorAdjFlags)) & ~3u) | 1u);\n}\n", 2),
    ("core/umuipt/printschema/Level.cpp",
     "void F(uint8_t* s, size_t i, float v) {\n  WriteField(s, SETTINGS_ELEMENT(ColorAdjValues, 9 + i), v);\n}\n", 2),
    ("modules/featureset/fsmain/colour/Mirror.cpp",
     "void F(S* s, const float* v) {\n  std::memcpy(s->ColorAdjValues, v, 48);\n}\n", 2),
    ("modules/featureset/fsmain/tabs/imaging/Clear.cpp",
     "void F(S* s) {\n  s->ColorAdjHue = 0;\n}\n", 2),
    ("modules/featureset/fsmain/tabs/imaging/ClearValues.cpp",
     "void F(S* s) {\n  for (float& v : s->ColorAdjValues) v = 0;\n}\n", 2),
    ("modules/featureset/fsmain/tabs/imaging/ClearLoop.cpp",
     "void F(S* s) {\n  for (auto &v : s->ColorAdjValues) v = 0;\n}\n", 2),
    ("modules/featureset/fsmain/tabs/imaging/Sample.cpp",
     "void F(S* s, const S* d) {\n  s->ColorAdjListId = d->ColorAdjListId;\n}\n", 2),
    ("modules/featureset/fsmain/tabs/frame/Separator.cpp",
     "void F(S* s) {\n  // a comment: Put(s, SB::DuplexOn, true);\n  rules::Put(s, SB::DuplexSeparator, false);\n}\n", 3),
]

# Reads, other bits, the model record's bit of the same name, the escape's output, comments
# and strings: all pass.
READS = {
    "modules/featureset/fsmain/tabs/basic/Reads.cpp": """
void F(S* s, M* model, O* output) {
  const bool on = rules::On(s, SettingsBit::DuplexOn) && ReadBit(s, SettingsBit::DuplexApplies);
  const uint16_t edge = s->DuplexBinding & 0x3FFF;
  if (s->DuplexFlags == 0 && (ReadField(s, SETTINGS_FIELD(DuplexFlags)) & 1)) return;
  rules::Put(s, SettingsBit::StapleOn, on && edge == 2 && rules::On(s, SettingsBit::BookletOn));
  if (rules::On(s, SettingsBit::DuplexOn)) Put(o.setup, SetupFlag::DuplexUnitMark, true);
  Put(model, MB::ManualDuplex, true);
  WriteField(output, PRIVESC_FIELD(SettingBitsOutput, ManualDuplex), (s->DuplexFlags & SettingsBit::ManualDuplex) ? 1 : 0);
  settingsmodel::SetDuplexOn(s, false);
  Put(job, Format("NUP %d", view.Setting(SETTINGS_FIELD(NupPages))));
  DevmodePrivateRecord* poster = FindDevModeRecord(posterblock::kId, 0);
  if (ReadField(poster, posterblock::Layout) == posterblock::kOneByOne) return;
  if (s->PolicyNupPages == 1) return;
  WriteField(s, kSettingsSavedNupPages, uint16_t(1));
  Put(job, (Options(JobView(job)) & SettingsBit::ColourOptionGloss) ? "GLOSS" : "MATT");
  Keep(result, sizeof result, GetUniversalColorMode() ? files.colour : files.mono);
  if ((ReadField(s, SETTINGS_FIELD(ColorMode)) & 7) == 2 && s->ColorReprod == 21) return;
  settingsmodel::SetColourMode(s, 2);
  if (s->ColorAdj == 0 && s->ColorAdjHue != 0.0f && (s->ColorAdjFlags & SettingsBit::ColourAdjMethodMask) == 3) return;
  for (const float& v : s->ColorAdjValues) if (v != 0) return;
  for (float v : s->ColorAdjValues) if (v != 0) return;
  ColorAdjustValues values;
  values.hueRotation = HueRotationDegrees(s);
  settingsmodel::ChooseAdjustmentPreset(s, 0);
  WriteField(setup, SetupField::JobStorage, 1u);
  Put(job, pjl::LineValueText(view.SettingText(kSettingsStorageText)) + "\r\n");
  WriteField(output, PRIVESC_FIELD(PromptBlock, UserBoxNumber), ReadField(s, SETTINGS_FIELD(UserBoxNumber)));
  WriteField(block, PRIVESC_FIELD(JobInfoBlock, PolicyFlags), ReadField(s, SETTINGS_FIELD(PolicyFlags)));
  settingsmodel::SetJobStorageOn(s, false);
  settingsmodel::SetPolicyFlag(s, SettingsBit::DuplexForced, true);
  const char* text = "Put(s, SB::DuplexOn, true);";
  /* s->DuplexFlags = 0; */
  if (ReadBit(s, SettingsBit::CoverOn) && (s->CoverOptions & SettingsBit::FrontCoverPrintBack)) return;
  if (on && &s->PageInsertFlags != nullptr && s->OhpInsertFlags == 1) return;
  std::memcpy(pages, s->PageInsertPages, sizeof pages);
  settingsmodel::DropInserts(s);
  if (s->PaperSizeIndex == s->PrintSizeIndex && (s->PrintSizeFlags & SettingsBit::PrintSizeIsPaper)) return;
  const uint16_t zoom = ReadField(s, SETTINGS_FIELD(ZoomPercent));
  s->Setting400 = zoom;
  WriteField(block, docinfo::CustomPaper, uint8_t{1});
  const CustomPaperEntry& entry = s->CustomPaper[1];
  if (entry.width == s->CustomPaper[0].width && ReadField(s, CUSTOM_PAPER_FIELD(1, flags)) != 0) return;
  std::memcpy(name, FieldBytes(s, CUSTOM_PAPER_FIELD(0, name)), sizeof name);
  std::memcpy(words, s->PaperMetrics, 20);
}
""",
    # The model writes them; tests plant them.
    "modules/featureset/fsmain/shared/settingsmodel/SettingsModel.cpp": "void F(S* s) { s->DuplexFlags = 0; }\n",
    "modules/featureset/fsmain/shared/fsmain/SettingsModel.h": "inline void F(S* s) { s->DuplexBinding = 2; }\n",
    "modules/featureset/fsmain/shared/settingsmodel/Locks.cpp": "void F(S* s) { s->PolicyFlags = 0; }\n",
    "modules/featureset/fsmain/shared/fsmain/SettingsModelJobStorage.h": "inline void F(S* s) { s->JobStorage = 1; }\n",
    "modules/featureset/fsmain/tabs/basic/tests/Plant_test.cpp": "void F(S* s) { s->DuplexFlags = 1; }\n",
    "core/umuipt/printcaps/tests/support/Plant.h": "inline void F(S* s) { Put(s, sb::DuplexOn, true); }\n",
}


def main():
    failures = sourcecheck.planted_failures(CHECKER, READS, WRITES, "writes")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
