// The media type, paper size, input tray and copy lines in the device's PJL names, and the
// copies a sorter model makes itself.
#include <gtest/gtest.h>

#include <string>

#include "ZorbitalkFixture.h"

namespace {

using pdltest::CheckPjlLines;
using pdltest::PjlCheckOptions;
using pdltest::ZorbitalkTest;


// Checks the media, paper, tray and copy writers of `pdl` by setting the DEVMODE, settings and
// model words a row needs and comparing the whole line written. The first three go through RunLf,
// because their lines end in a bare LF, while copies go through the fixture's Run. The rows also
// fix which source wins when the DEVMODE, the settings and the model disagree. All rows of a test
// share one job, so each sets every input its line depends on.
class MediaValues : public ZorbitalkTest {
 protected:
  // Runs the writer; its lines may end in LF alone.
  std::string RunLf(pdltest::Writer writer) {
    // Drops earlier output so that the returned text belongs to this writer alone.
    TakeOutput();
    (pdl.*writer)(job);
    const std::string out = TakeOutput();
    PjlCheckOptions options;
    options.allowLfLineEnds = true;
    EXPECT_EQ(CheckPjlLines(out, options), "") << out;
    return out;
  }
  // The record that a PrintSizeIndex of 0 selects, so changing its code changes the print size.
  // Null when the model has no paper records, hence the assertion before its use.
  ModelCapabilityRecord* Paper0() { return Data()->FindCapability(modelrec::kCatPaper, 0); }
};

TEST_F(MediaValues, MediaTypeNames) {
  ASSERT_NE(Data()->FindCapability(modelrec::kCatMediaType, 0), nullptr) << "the sample model knows media types";
  struct {
    uint32_t type;
    bool noneDefault;  // modelFlags[6] bit 27
    bool cover;
    const char* name;
  } cases[] = {
      {1, false, false, "PLAIN"},       {2, false, false, "TRANSPARENCY"}, {257, false, false, "BOND"},
      {265, false, false, "CARDSTOCK"}, {266, false, false, "CUSTOM1"},    {273, false, false, "CUSTOM8"},
      {274, false, false, "AUTO"},      {276, false, false, "LABELS"},     {285, false, false, "AUTO"},
      {287, false, false, "SECONDSIDE"}, {290, false, false, "NONE"},      {3, false, false, "AUTO"},
      {3, true, false, "NONE"},         {0, true, false, "NONE"},          {276, false, true, "AUTO"},
      {290, true, true, "AUTO"},
  };
  // Custom types are numbered from 266, so 273 is CUSTOM8. A type without a name, such as 3, gives
  // AUTO, or NONE when the model's bit 27 is set. A cover overrides both: 290, which is NONE by
  // itself, becomes AUTO.
  for (const auto& c : cases) {
    DevMode()->dmMediaType = c.type;
    SetModelWord(modelrec::Model::FlagsF, c.noneDefault ? 1u << 27 : 0);
    Set(SETTINGS_FIELD(CoverFlags), c.cover ? 1u : 0u);
    EXPECT_EQ(RunLf(&CPDLInit::WriteMediaType), std::string("@PJL SET MEDIATYPE=") + c.name + "\n") << c.type;
  }
  // An inserted page or transparency interleave turns the type to AUTO as a cover does.
  DevMode()->dmMediaType = 1;
  // The model bit and the cover are cleared first. Type 1 then gives PLAIN, as in the first row,
  // so AUTO can come only from the interleave flag.
  SetModelWord(modelrec::Model::FlagsF, 0);
  Set(SETTINGS_FIELD(CoverFlags), 0u);
  Set(SETTINGS_FIELD(OhpInsertFlags), 1u);
  EXPECT_EQ(RunLf(&CPDLInit::WriteMediaType), "@PJL SET MEDIATYPE=AUTO\n");
}

TEST_F(MediaValues, PaperSizeFromDevModeOrPrintSize) {
  ASSERT_NE(Paper0(), nullptr);
  WriteField(Paper0(), modelrec::Paper::Code, uint16_t{11});  // the print size record is A5
  Set(SETTINGS_FIELD(PrintSizeIndex), uint16_t{0});
  // Packs the horizontal percentage from bit 7 and the vertical from bit 19, leaving bit 31 free
  // for values below 4096. zoom(100, 50) is 12800 | 26214400.
  auto zoom = [](uint32_t x, uint32_t y) { return (x << 7) | (y << 19); };
  struct {
    uint32_t zoomWord;
    int16_t devPaper;
    const char* name;
  } cases[] = {
      {zoom(100, 100), 9, "A4"},  // the document's own size: the DEVMODE paper
      {(1u << 31) | zoom(50, 50), 8, "A3"},
      {zoom(50, 50), 9, "A5"},
      {zoom(100, 50), 9, "A5"},
      {zoom(100, 100), 2, "LETTER"},
      {zoom(100, 100), 0, "LETTER"},
      {zoom(100, 100), 4, "LEDGER"},
      {zoom(100, 100), 260, "COM6"},
      {zoom(100, 100), 292, "FF8.5X13.5"},
      {zoom(100, 100), 291, "LETTER"},
  };
  // At 100 by 100, or with bit 31 set, the DEVMODE paper is used; a single axis off 100 is enough
  // to switch to the print size record, here A5. DEVMODE codes without a name, such as 0 and 291,
  // end up as LETTER.
  for (const auto& c : cases) {
    Set(SETTINGS_FIELD(PrintSizeFlags), c.zoomWord);
    DevMode()->dmPaperSize = c.devPaper;
    EXPECT_EQ(RunLf(&CPDLInit::WritePaperSize), std::string("@PJL SET PAPER=") + c.name + "\n")
        << std::hex << c.zoomWord << std::dec << " paper " << c.devPaper;
  }
  // A print size index past the paper records gives letter.
  Set(SETTINGS_FIELD(PrintSizeFlags), zoom(50, 50));
  Set(SETTINGS_FIELD(PrintSizeIndex), uint16_t{999});
  EXPECT_EQ(RunLf(&CPDLInit::WritePaperSize), "@PJL SET PAPER=LETTER\n");
}

TEST_F(MediaValues, InputTrays) {
  struct {
    int16_t source;
    const char* name;  // "" for no line
  } cases[] = {
      {4, "INTRAY1"}, {262, "INTRAY1"}, {14, "INTRAY2"}, {268, "INTRAY3"}, {5, "INTRAY4"}, {273, "INTRAY5"},
      {274, "INTRAY6"}, {271, "INTRAY7"}, {275, "INTRAY8"}, {276, "INTRAY9"}, {7, ""}, {260, ""}, {267, ""},
      {0, ""},
  };
  for (const auto& c : cases) {
    DevMode()->dmDefaultSource = c.source;
    // An empty name means the writer must stay silent for that source, not write a line with an
    // empty value. Different sources may share a tray, as 4 and 262 do.
    const std::string expected = *c.name ? std::string("@PJL SET ZINTRAYSELECT=") + c.name + "\n" : "";
    EXPECT_EQ(RunLf(&CPDLInit::WriteInTraySelect), expected) << c.source;
  }
}

TEST_F(MediaValues, CopiesAndSorterCopies) {
  struct {
    uint32_t deviceFlags;
    bool modelCopies;  // modelFlags[3] bit 18
    uint32_t settingsFlags;
    int devCollate;    // -1: collate without DM_COLLATE
    const char* line;
    bool sorterCopies;  // the sorter makes the page copies (else GetSorterCopyCount is 1)
  } cases[] = {
      {SetupFlag::AppCollateIgnored, false, SettingsBit::Collate, 0, "@PJL SET QTY=1\r\n", true},
      {SetupFlag::AppCollateIgnored | (1u << 1), false, SettingsBit::Collate, 0, "@PJL SET QTY=3\r\n", false},
      {SetupFlag::AppCollateIgnored, true, SettingsBit::Collate, 0, "@PJL SET QTY=3\r\n", true},
      {SetupFlag::AppCollateIgnored | (1u << 21), false, SettingsBit::Collate, 0, "@PJL SET QTY=3\r\n", false},
      {SetupFlag::AppCollateIgnored, false, 0, 1, "@PJL SET COPIES=3\r\n", false},
      {0, false, 0, 0, "@PJL SET COPIES=3\r\n", false},
      {0, false, SettingsBit::Collate, 1, "@PJL SET QTY=1\r\n", false},
      {1u << 2, false, 0, 1, "@PJL SET QTY=3\r\n", false},
      {0, true, 0, -1, "@PJL SET COPIES=3\r\n", false},
  };
  // With AppCollateIgnored the settings decide on collation and the DEVMODE's wish is dropped, so
  // the fifth row writes COPIES. Uncollated jobs write COPIES=3. Collated ones write QTY=3 if
  // device bit 1, 2 or 21 or the model's copy bit is set, and QTY=1 otherwise.
  for (const auto& c : cases) {
    SetDeviceFlags(c.deviceFlags);
    SetModelWord(modelrec::Model::FlagsC, c.modelCopies ? 1u << 18 : 0);
    Set(SETTINGS_FIELD(SettingFlags), c.settingsFlags);
    // Both copy counts are set to 3, so the expected line does not depend on which of them is
    // read.
    Set(SETTINGS_FIELD(CopyCount), uint16_t{3});
    DevMode()->dmCopies = 3;
    // -1 also stores 1 here, but the next step removes DM_COLLATE. The value must then be ignored,
    // which is why the last row expects COPIES.
    DevMode()->dmCollate = c.devCollate != 0 ? 1 : 0;
    if (c.devCollate == -1) DevMode()->dmFields &= ~DM_COLLATE;
    else DevMode()->dmFields |= DM_COLLATE;
    EXPECT_EQ(Run(&CPDLInit::WriteCopies), c.line) << "device flags " << std::hex << c.deviceFlags;
    // The sorter's count is separate from the line written: with the model's copy bit set the line
    // already says QTY=3 and the sorter still makes the page copies, while device bits 1 and 21
    // take them away from it.
    EXPECT_EQ(pdl.GetSorterCopyCount(job), c.sorterCopies ? pdl.GetPageCopies(job) : 1)
        << "device flags " << std::hex << c.deviceFlags;
  }
}

}  // namespace
