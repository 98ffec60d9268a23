// The legacy header's sequence and its O-variable writers: the command-order gate, the status
// group around the job start, and the value tables of sorting, stapling, finishing, booklet,
// covers, insert and interleave trays, quantity and the user and job names.
#include <functional>
#include <string>

#include "JobHeaderFixture.h"

namespace pdltest {
namespace {

// Runs the legacy header writers of `control` on a prepared job and compares the PJL text they
// produce. Whole-header tests call LegacyHeader after choosing the model's command order or
// settings; value tests change settings, DEVMODE, device flags or model bits and then call a
// single writer through Run. The rows of a case loop share one job, so a value set in a row or
// before the loop stays in force until something overwrites it. A new row therefore has to set
// every field its result depends on.
constexpr uint16_t kLegacyStapleSet = SettingsBit::StapleOn | SettingsBit::BinCanStaple;

using Writer = void (CPDLInit::*)(CApiPrintJob*);

// Overlapping matches count too, because the search resumes one character after the last hit: "aa"
// is found twice in "aaa". An empty `what` matches at every position and gives the length plus
// one.
size_t CountOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class LegacyWriters : public JobHeaderTest {
 protected:
  // The first TakeOutput discards what earlier steps left behind, so the returned text is this
  // writer's alone. The format check is non-fatal: a malformed line is reported and the caller
  // still gets the text to compare.
  std::string Run(Writer writer) {
    TakeOutput();
    (control.*writer)(job);
    const std::string out = TakeOutput();
    EXPECT_EQ(CheckPjlLines(out, {.allowZorbitalkGroups = false}), "") << out;
    return out;
  }
  void Staple(int position, int paper, bool portrait) {
    // Bit 31 makes the DEVMODE paper the one that counts, whatever zoom is stored; without it the
    // paper could come from the print size record and the `paper` argument would have no effect.
    Set(SETTINGS_FIELD(PrintSizeFlags), 1u << 31);
    // The position goes into the low bits beside the two enabling bits, so it must stay small
    // enough not to touch them; the cases use 0 to 4.
    Set(SETTINGS_FIELD(Staple), static_cast<uint16_t>(kLegacyStapleSet | position));
    DevMode()->dmPaperSize = static_cast<int16_t>(paper);
    DevMode()->dmOrientation = portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
  }
  void Collate(bool on) {
    // DM_COLLATE is set for both values, so false means an explicit "do not collate" and not a
    // field that the DEVMODE leaves unspecified.
    DevMode()->dmCollate = on ? 1 : 0;
    DevMode()->dmFields |= DM_COLLATE;
  }
  // The item of the input-bin record whose bin is `bin`; the first record is given that bin
  // when the model has none.
  uint16_t BinItem(uint16_t bin) {
    // Record 0 is overwritten on every call and its index returned, so an item from an earlier
    // call refers to the newest bin. Set the item and run the writer before asking for another
    // bin.
    ModelCapabilityRecord* record = Data()->FindCapability(modelrec::kCatInputBin, 0);
    EXPECT_NE(record, nullptr);
    if (record) WriteField(record, modelrec::InputBin::Value, bin);
    return 0;
  }
};

TEST_F(LegacyWriters, OnlyTheOrderedEntriesAreWritten) {
  // Entry 8 is the sort line. A fatal failure inside the helper only returns from the helper, so
  // the test has to look for it before it goes on.
  UseLegacyPrinter({8});
  ASSERT_FALSE(HasFatalFailure());
  const std::string header = LegacyHeader();
  EXPECT_EQ(CheckPjlLines(header), "") << header;
  const size_t sort = header.find("@PJL SET OSORT=SORT \r\n");
  ASSERT_NE(sort, std::string::npos) << header;
  // Searching from sort + 1 skips the sort line itself. Since entry 8 alone is ordered, no further
  // line beginning with O may follow, which covers OUTBIN as well as names like OSTAPLER.
  EXPECT_EQ(header.find("@PJL SET O", sort + 1), std::string::npos) << header;
  EXPECT_EQ(header.find("PAGEPROTECT"), std::string::npos);
  EXPECT_EQ(header.find("QTY"), std::string::npos);
  // Between the economy mode and the language.
  EXPECT_LT(header.find("@PJL SET ECONOMODE="), sort);
  // The sort line is 22 characters long: 19 up to the value, a space, CR and LF. The rest of the
  // header must be exactly the language line, so nothing may come between or after them.
  EXPECT_EQ(header.substr(sort + 22), "@PJL ENTER LANGUAGE=PCLXL \r\n");
}

TEST_F(LegacyWriters, AModelWithoutCommandOrderGetsOnlyTheUngatedLines) {
  // Without a command order every gated entry reads as not ordered, which differs from treating a
  // missing table as "everything allowed". The job start line does not pass that gate and must
  // still appear.
  ASSERT_EQ(Data()->GetCommandOrder(), nullptr);
  for (int entry : {4, 8, 15, 22, 34}) EXPECT_FALSE(control.IsCommandOrdered(job, entry));
  const std::string header = LegacyHeader();
  EXPECT_EQ(CheckPjlLines(header), "") << header;
  EXPECT_EQ(header.find("@PJL SET O"), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL JOB NAME=\"Report"), std::string::npos);
}

TEST_F(LegacyWriters, EntriesPastTheCountAndWithoutTheirBitAreClear) {
  UseLegacyPrinter({4, 34});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(control.IsCommandOrdered(job, 4));
  EXPECT_TRUE(control.IsCommandOrdered(job, 34));
  // 8 lies between the two ordered entries but has no bit, 35 is just above the highest one, and
  // -1 checks that a negative index is refused instead of being used to look up a bit.
  EXPECT_FALSE(control.IsCommandOrdered(job, 8));
  EXPECT_FALSE(control.IsCommandOrdered(job, 35));
  EXPECT_FALSE(control.IsCommandOrdered(job, -1));
}

TEST_F(LegacyWriters, StatusLinesStandBeforeAndAfterTheJobStart) {
  Set(SETTINGS_FIELD(StatusSendFlags), 1u);
  SetText(Settings(), SETTINGS_FIELD(StatusSendAddress), "192168001010");
  const std::string header = LegacyHeader();
  EXPECT_EQ(CheckPjlLines(header), "") << header;
  const size_t start = header.find("@PJL JOB NAME=");
  ASSERT_NE(start, std::string::npos);
  for (const char* line : {"@PJL SET ZSENDADDR=", "@PJL SET ZSENDPORT="}) {
    const size_t first = header.find(line);
    ASSERT_NE(first, std::string::npos) << line;
    EXPECT_LT(first, start) << line;
    // A missing second line would make find return npos, which is greater than any position and
    // passes this comparison. The count of two below is what catches that case.
    EXPECT_GT(header.find(line, first + 1), start) << line;
    EXPECT_EQ(CountOf(header, line), 2u) << line;
  }
}

TEST_F(LegacyWriters, SortValues) {
  struct Case {
    bool interleave, collate, sorterless;
    uint16_t destination;
    const char* value;
  } cases[] = {
      {true, false, true, 1, "NONE"},  {true, true, false, 1, "GROUP"}, {false, true, true, 17, "SORT"},
      {false, false, true, 17, "NONE"}, {false, false, true, 16, "GROUP"}, {false, false, false, 17, "GROUP"},
  };
  // In the rows without interleaving, collation gives SORT. Without collation the result is NONE
  // when the model bit is set and the destination is 17, and GROUP when the bit is clear or the
  // destination is 16. With interleaving on, collation no longer gives SORT: the second row
  // expects GROUP.
  SetModelBit(modelrec::ModelBit::LegacyJobHeader);
  // The settings have a collate bit of their own. It is cleared so that the DEVMODE value set by
  // Collate is what decides in each row.
  Set(SETTINGS_FIELD(SettingFlags), ReadField(Settings(), SETTINGS_FIELD(SettingFlags)) & ~SettingsBit::Collate);
  for (const Case& c : cases) {
    Set(SETTINGS_FIELD(PageListOptions2), c.interleave ? 1u : 0u);
    Collate(c.collate);
    SetModelBit(modelrec::ModelBit::CollatesItselfToo, c.sorterless);
    SetDestination(c.destination);
    EXPECT_EQ(Run(&CPDLInit::WriteSort), std::string("@PJL SET OSORT=") + c.value + " \r\n")
        << c.interleave << c.collate << c.sorterless << " " << c.destination;
  }
}

TEST_F(LegacyWriters, StaplerAndFinishValues) {
  struct Case {
    int position, paper;
    bool portrait;
    const char* stapler;
    const char* finish;
  } cases[] = {
      {2, DMPAPER_A4, true, "FRONT", "STAPLE"},   {2, DMPAPER_A4, false, "REAR", "STAPLE"},
      {2, DMPAPER_A3, true, "REAR", "NONE"},      {2, DMPAPER_A3, false, "FRONT", "STAPLE"},
      {2, 296, true, "OFF", "NONE"},              {3, DMPAPER_FOLIO, true, "OFF", "STAPLE"},
      {3, DMPAPER_LETTER, false, "CENTER", "STAPLE"}, {0, DMPAPER_A4, true, "FRONT", "STAPLE"},
      {1, DMPAPER_A4, false, "SADDLESTITCH", "STAPLE"}, {4, DMPAPER_B5, true, "REAR", "NONE"},
      {4, DMPAPER_B5, false, "FRONT", "STAPLE"},  {2, DMPAPER_B5, true, "FRONT", "STAPLE"},
      {2, DMPAPER_B5, false, "REAR", "NONE"},     {4, DMPAPER_LEGAL, false, "REAR", "NONE"},
  };
  // Both writers run on the same sheet because their tables differ. Folio at position 3 gives
  // stapler OFF but finish STAPLE, and A3 reverses A4: position 2 in portrait is FRONT on A4 and
  // REAR on A3, where the finish also becomes NONE.
  for (const Case& c : cases) {
    Staple(c.position, c.paper, c.portrait);
    EXPECT_EQ(Run(&CPDLInit::WriteStapler), std::string("@PJL SET OSTAPLER=") + c.stapler + " \r\n")
        << c.position << " " << c.paper << " " << c.portrait;
    EXPECT_EQ(Run(&CPDLInit::WriteFinishStaple), std::string("@PJL SET FINISH=") + c.finish + " \r\n")
        << c.position << " " << c.paper << " " << c.portrait;
  }
  // A position without the two enabling bits must count as no stapling at all, in both writers.
  Set(SETTINGS_FIELD(Staple), uint16_t{2});
  EXPECT_EQ(Run(&CPDLInit::WriteStapler), "@PJL SET OSTAPLER=OFF \r\n");
  EXPECT_EQ(Run(&CPDLInit::WriteFinishStaple), "@PJL SET FINISH=NONE \r\n");
}

TEST_F(LegacyWriters, BookletPunchAndBins) {
  // When the booklet is off, the single OFF line is all that is written; direction and size follow
  // only an ON line.
  Set(SETTINGS_FIELD(BookletFlags), uint16_t{0});
  EXPECT_EQ(Run(&CPDLInit::WriteBooklet), "@PJL SET OBOOKLET=OFF \r\n");
  Set(SETTINGS_FIELD(BookletFlags), uint16_t{1});
  // The size names the sheet that holds two pages side by side, such as A3 for A4 pages. A3 pages
  // have no larger sheet here and fall back to LEDGER, the same value Letter gets.
  for (auto [paper, size] : {std::pair{DMPAPER_A4, "A3"}, {DMPAPER_B5, "B4"}, {DMPAPER_LETTER, "LEDGER"}, {DMPAPER_A3, "LEDGER"}}) {
    DevMode()->dmPaperSize = static_cast<int16_t>(paper);
    EXPECT_EQ(Run(&CPDLInit::WriteBooklet), std::string("@PJL SET OBOOKLET=ON \r\n@PJL SET OBOOKLETDIRECTION=LEFTOPEN \r\n"
                                                        "@PJL SET OBOOKLETSIZE=") + size + " \r\n");
  }
  // The direction sits above bit 1: 1 | (2 << 2) is 9, booklet on with direction 2, which opens to
  // the right. The loop above left the direction at 0 and got LEFTOPEN.
  Set(SETTINGS_FIELD(BookletFlags), static_cast<uint16_t>(1u | (2u << 2)));
  EXPECT_EQ(Run(&CPDLInit::WriteBookletDirection), "@PJL SET OBOOKLETDIRECTION=RIGHTOPEN \r\n");

  // Bit 15 switches punching on and the low bits choose the holes. 0x0003 lacks the bit and gives
  // OFF although it names three holes, while 0x800D has the bit with a number outside 2 to 4 and
  // gives 2HOLES.
  for (auto [punch, value] : {std::pair{0x0003, "OFF"}, {0x8002, "2HOLES"}, {0x8003, "3HOLES"}, {0x8004, "4HOLES"}, {0x800D, "2HOLES"}}) {
    Set(SETTINGS_FIELD(Punch), static_cast<uint16_t>(punch));
    EXPECT_EQ(Run(&CPDLInit::WriteHolePunch), std::string("@PJL SET OHOLEPUNCH=") + value + " \r\n");
  }

  struct Bin {
    uint16_t destination, mailbox;
    bool interleave;
    const char* ooutbin;
    const char* outbin;
  } bins[] = {
      {17, 0, false, "SUBTRAY", "UPPER"},          {18, 0, false, "MAILBOXBIN1", "UPPER"},
      {18, 0x1000 | 4, false, "MAILBOXBIN5", "UPPER"}, {18, 0x1000 | 9, false, "MAILBOXBIN7", "UPPER"},
      {16, 0, true, "SUBTRAY", "UPPER"},           {4, 0, false, "MAINTRAY", "OPTIONFACEDOWN"},
      {21, 0, false, "MAINTRAY", "STACKER"},
  };
  // Mailbox numbers count from 0 in the setting and from 1 in the line: 4 becomes MAILBOXBIN5, and
  // 9 is held at MAILBOXBIN7 instead of becoming 10. OOUTBIN and OUTBIN name the same destination
  // differently, so destination 21 is MAINTRAY in one and STACKER in the other.
  for (const Bin& b : bins) {
    SetDestination(b.destination);
    Set(SETTINGS_FIELD(MailBox), b.mailbox);
    Set(SETTINGS_FIELD(PageListOptions2), b.interleave ? 1u : 0u);
    EXPECT_EQ(Run(&CPDLInit::WriteOutputBin), std::string("@PJL SET OOUTBIN=") + b.ooutbin + " \r\n") << b.destination;
    EXPECT_EQ(Run(&CPDLInit::WriteOutBinLegacy), std::string("@PJL SET OUTBIN=") + b.outbin + " \r\n") << b.destination;
  }
}

TEST_F(LegacyWriters, CoverValues) {
  struct Case {
    uint32_t cover, options;
    bool booklet;
    const char* lines;
  } cases[] = {
      {0, 0, false, "@PJL SET OCOVER=0 \r\n"},
      {1, 0, false, "@PJL SET OCOVER=0 \r\n@PJL SET OCOVERTRAY=3\r\n"},
      {1 | 2, 0, false, "@PJL SET OCOVER=1 \r\n@PJL SET OCOVERTRAY=3\r\n"},
      {1 | 2 | 8, 0, false, "@PJL SET OCOVER=2 \r\n@PJL SET OCOVERTRAY=3\r\n"},
      {1 | 2, 2, true, "@PJL SET OCOVER=5 \r\n@PJL SET OCOVERTRAY=3\r\n"},
      {1 | 2, 1, true, "@PJL SET OCOVER=2 \r\n@PJL SET OCOVERTRAY=3\r\n"},
      {1 | 2 | 8, 0, true, "@PJL SET OCOVER=1 \r\n@PJL SET OCOVERTRAY=3\r\n"},
      {1 | 4, 0, false, "@PJL SET OCOVER=3 \r\n@PJL SET OCOVERTRAY=3\r\n"},
      {1 | 4 | 8, 0, false, "@PJL SET OCOVER=4 \r\n@PJL SET OCOVERTRAY=3\r\n"},
  };
  // This value comes back as OCOVERTRAY=3 in every row that has bit 0 set. Without that bit the
  // tray line is left out, so the first two rows differ even though both say OCOVER=0.
  Set(SETTINGS_FIELD(PageListMode), uint16_t{3});
  for (const Case& c : cases) {
    // Outside a booklet, bit 3 raises the value by one: 1 | 2 gives 1 and 1 | 2 | 8 gives 2. In a
    // booklet the options decide instead, so the same flags with bit 3 and options 0 give 1, while
    // options 1 and 2 give 2 and 5.
    Set(SETTINGS_FIELD(PageListFlags), c.cover);
    Set(SETTINGS_FIELD(PageListOptions), c.options);
    Set(SETTINGS_FIELD(BookletFlags), static_cast<uint16_t>(c.booklet ? 1 : 0));
    EXPECT_EQ(Run(&CPDLInit::WriteCover), c.lines) << c.cover << " " << c.options << " " << c.booklet;
  }
}

TEST_F(LegacyWriters, InsertAndInterleaveTrays) {
  struct Case {
    uint16_t bin;
    uint32_t layout;  // model flag word 2 bits 5-12 and 17
    int insert, input;
  } cases[] = {
      {DMBIN_MANUAL, 0, 0, 1}, {14, 0, 1, 1}, {DMBIN_MIDDLE, 0, 2, 2}, {DMBIN_MIDDLE, (2u << 5) | (4u << 9), 3, 3},
      {DMBIN_LOWER, 0, 3, 3}, {DMBIN_LOWER, (2u << 5) | (4u << 9), 4, 4},
      {DMBIN_LOWER, (2u << 5) | (4u << 9) | (1u << 17), 3, 3}, {DMBIN_LARGECAPACITY, 0, 5, 5},
      {257, 0, 4, 4}, {261, 0, 6, 6}, {267, 0, 6, 6}, {300, 0, 0, 1},
  };
  // Clears the layout bits but keeps the rest of the word, so that each row can OR in its own
  // layout without inheriting the previous one. The layout shifts tray numbers: the middle bin
  // goes from 2 to 3 and the lower from 3 to 4, and bit 17 brings the lower bin back to 3.
  const uint32_t word2 = ReadField(Model(), modelrec::Model::FlagsB) & ~((0xFFu << 5) | (1u << 17));
  for (const Case& c : cases) {
    WriteField(Model(), modelrec::Model::FlagsB, word2 | c.layout);
    const uint16_t item = BinItem(c.bin);
    // Bit 0 turns insertion on, bit 1 is left clear, and the first page number, 5, starts at bit
    // 2.
    Set(SETTINGS_ELEMENT(PageListPages, 0), 1u | (5u << 2));
    Set(SETTINGS_FIELD(PageListValue1), item);
    const std::string insert = Run(&CPDLInit::WriteInsertTray);
    // Only the first line depends on the bin. The type and sheet lines after it are the same for
    // all rows and are checked once after the loop.
    EXPECT_EQ(insert.substr(0, insert.find('\n') + 1), "@PJL SET OINSERTTRAY=" + std::to_string(c.insert) + " \r\n")
        << c.bin;
    Set(SETTINGS_FIELD(PageListOptions2), 1u);
    Set(SETTINGS_FIELD(PageListValue2), item);
    // The tray number matches the insert tray's except where that is 0, for the manual bin and the
    // unknown bin 300: here both give 1.
    EXPECT_EQ(Run(&CPDLInit::WriteInputTray), "@PJL SET OINPUT=" + std::to_string(c.input) +
                                                  " \r\n@PJL SET OINSERTCOPY=OFF \r\n@PJL SET OSEPARATIONTRAY=0 \r\n")
        << c.bin;
  }
  // All ten sheets, the unset ones as 0, after the insert type.
  const std::string insert = Run(&CPDLInit::WriteInsertTray);
  // The type is INTER because bit 1 of the first page word is still clear from the loop.
  std::string sheets = "@PJL SET OINSERTTYPE=INTER \r\n@PJL SET OSHEET1=5\r\n";
  for (int k = 2; k <= 10; ++k) sheets += "@PJL SET OSHEET" + std::to_string(k) + "=0\r\n";
  EXPECT_EQ(insert.substr(insert.find('\n') + 1), sheets);

  // Page numbers 4 to 10 from the three further words, 9 bits each.
  Set(SETTINGS_ELEMENT(PageListPages, 0), 1u | 2u | (1u << 2) | (2u << 11) | (511u << 20));
  // The first word gives its two low bits to flags, so its pages start at bits 2, 11 and 20. The
  // further words have no flags and start at 0, 9 and 18. 511 in the first word is the largest
  // number 9 bits can hold.
  Set(SETTINGS_ELEMENT(PageListPages, 1), 4u | (5u << 9) | (6u << 18));
  Set(SETTINGS_ELEMENT(PageListPages, 2), 7u | (8u << 9) | (9u << 18));
  // The page in the second slot of the last word would be sheet 11. It must not appear, since the
  // list ends at ten.
  Set(SETTINGS_ELEMENT(PageListPages, 3), 10u | (1u << 9));
  EXPECT_EQ(Run(&CPDLInit::WriteInsertSheets),
            "@PJL SET OSHEET1=1\r\n@PJL SET OSHEET2=2\r\n@PJL SET OSHEET3=511\r\n@PJL SET OSHEET4=4\r\n"
            "@PJL SET OSHEET5=5\r\n@PJL SET OSHEET6=6\r\n@PJL SET OSHEET7=7\r\n@PJL SET OSHEET8=8\r\n"
            "@PJL SET OSHEET9=9\r\n@PJL SET OSHEET10=10\r\n");
  // Bit 1 of the first word is now set, which changes the type from INTER to PAGES.
  EXPECT_EQ(Run(&CPDLInit::WriteInsertType), "@PJL SET OINSERTTYPE=PAGES \r\n");

  // Off, or on without the tray's record.
  Set(SETTINGS_FIELD(PageListOptions2), 0u);
  // Interleaving that is off still writes a tray of 0, whereas an item without a record writes
  // nothing at all, so the device is never given a tray number made up for it.
  EXPECT_EQ(Run(&CPDLInit::WriteInputTray), "@PJL SET OINPUT=0 \r\n");
  Set(SETTINGS_FIELD(PageListOptions2), 1u | 2u);
  Set(SETTINGS_FIELD(PageListValue2), uint16_t{999});
  EXPECT_EQ(Run(&CPDLInit::WriteInputTray), "");
  Set(SETTINGS_FIELD(PageListValue1), uint16_t{999});
  EXPECT_EQ(Run(&CPDLInit::WriteInsertTray), "");
  // The item is valid again here, so it is the cleared on bit that silences the writer. Insertion
  // that is off writes no line, unlike interleaving.
  Set(SETTINGS_ELEMENT(PageListPages, 0), 0u);
  Set(SETTINGS_FIELD(PageListValue1), uint16_t{0});
  EXPECT_EQ(Run(&CPDLInit::WriteInsertTray), "");
}

TEST_F(LegacyWriters, QuantityTandemReserveRetentionAndPageProtect) {
  DevMode()->dmCopies = 4;
  // Leaves the DEVMODE as the one source of collation for the cases below.
  Set(SETTINGS_FIELD(SettingFlags), ReadField(Settings(), SETTINGS_FIELD(SettingFlags)) & ~SettingsBit::Collate);
  struct Case {
    uint32_t devices;
    bool collate;
    int qty;
  } cases[] = {{1u << 1, true, 4}, {1u << 2, true, 4}, {1u << 21, true, 4}, {1u << 1, false, 1}, {0, true, 1}};
  // The four copies go into QTY only when the job is collated and one of device bits 1, 2 or 21 is
  // set. With either condition missing the line still appears, with a quantity of 1.
  for (const Case& c : cases) {
    SetDeviceFlags(c.devices);
    Collate(c.collate);
    EXPECT_EQ(Run(&CPDLInit::WriteQuantity), "@PJL SET QTY=" + std::to_string(c.qty) + "\r\n");
  }
  SetDeviceFlags(0);
  Collate(false);
  // The DEVMODE now says not to collate, yet the settings bit alone is enough to give the full
  // quantity.
  Set(SETTINGS_FIELD(SettingFlags), ReadField(Settings(), SETTINGS_FIELD(SettingFlags)) | SettingsBit::Collate);
  SetDeviceFlags(1u << 1);
  EXPECT_EQ(Run(&CPDLInit::WriteQuantity), "@PJL SET QTY=4\r\n");

  Set(SETTINGS_FIELD(JobStorageOptions), 1u);
  SetDeviceFlags(0);
  EXPECT_EQ(Run(&CPDLInit::WriteTandem), "@PJL SET OTANDEM=OFF \r\n");
  // The storage options are the same in both tandem checks, so device bit 7 is what turns the line
  // from OFF to ON.
  SetDeviceFlags(1u << 7);
  EXPECT_EQ(Run(&CPDLInit::WriteTandem), "@PJL SET OTANDEM=ON \r\n");
  EXPECT_EQ(Run(&CPDLInit::WriteJobReserve), "@PJL SET OJOBRESERVE=ON \r\n");
  Set(SETTINGS_FIELD(JobStorageOptions), 2u);
  EXPECT_EQ(Run(&CPDLInit::WriteJobReserve), "@PJL SET OJOBRESERVE=OFF \r\n");
  Set(SETTINGS_FIELD(ResolutionEnhancement), uint8_t{0});
  EXPECT_EQ(Run(&CPDLInit::WriteRet), "@PJL SET RET=OFF \r\n");
  Set(SETTINGS_FIELD(ResolutionEnhancement), uint8_t{1});
  EXPECT_EQ(Run(&CPDLInit::WriteRet), "@PJL SET RET=ON \r\n");
  EXPECT_EQ(Run(&CPDLInit::WritePageProtect), "@PJL SET PAGEPROTECT=AUTO \r\n");
}

TEST_F(LegacyWriters, JobProcessWithUserAndJobNames) {
  SetText(SetupValues(), SetupField::UserName, "");
  // Kind 2 without bit 30, the enabling bit, must give OFF and no box line.
  Set(SETTINGS_FIELD(JobStorageAlt2), 2u);
  EXPECT_EQ(Run(&CPDLInit::WriteJobProcess),
            "@PJL SET OJOBPROCESS=OFF \r\n@PJL SET USERNAME=\"No UserName\"\r\n@PJL SET JOBNAME=\"Report\"\r\n");
  const char* kinds[] = {"QUICKPRT", "SHAREDDATA", "PRIVATEDATA", "FORMGALLERY", "OFF"};
  // The box name is present for all kinds, which shows that the kind, not an empty name, keeps the
  // OBOX line out of the other four.
  SetText(Settings(), kSettingsJobProcessBox, "BOX9");
  for (uint32_t kind = 0; kind < 5; ++kind) {
    // Bit 30 enables the process and the low bits hold the kind; kind 4 has no name of its own and
    // gives OFF.
    Set(SETTINGS_FIELD(JobStorageAlt2), (1u << 30) | kind);
    const std::string box = kind == 2 ? "@PJL SET OBOX=BOX9\r\n" : "";
    EXPECT_EQ(Run(&CPDLInit::WriteJobProcess), std::string("@PJL SET OJOBPROCESS=") + kinds[kind] +
                                                   " \r\n@PJL SET USERNAME=\"No UserName\"\r\n"
                                                   "@PJL SET JOBNAME=\"Report\"\r\n" + box);
  }
}

TEST_F(LegacyWriters, UserAndJobNamesAreCutOrEmptied) {
  struct Case {
    std::u16string document;
    std::string custom;
    std::string user;
    const char* lines;
  } cases[] = {
      {u"A document name of forty characters....", "", "operator",
       "@PJL SET USERNAME=\"operator\"\r\n@PJL SET JOBNAME=\"A document name \"\r\n"},
      {u"Say \"hi\"", "", "a user name of more than sixteen",
       "@PJL SET USERNAME=\"a user name of m\"\r\n@PJL SET JOBNAME=\"\"\r\n"},
      {u"Report", "Custom job name, longer", "tab\there",
       "@PJL SET USERNAME=\"\"\r\n@PJL SET JOBNAME=\"Custom job name,\"\r\n"},
  };
  // Names are cut to 16 characters, and a trailing space at the cut is kept, as in "A document
  // name ". A quotation mark or a tab empties the whole name instead of being removed from it, as
  // a quotation mark would end the PJL string early.
  for (const Case& c : cases) {
    SetDocumentName(c.document);
    // Bit 0 selects the custom name over the document's: the last case has "Report" as its
    // document and still writes the custom text.
    Set(SETTINGS_FIELD(JobNameFlags), c.custom.empty() ? 0u : 1u);
    SetText(Settings(), SETTINGS_FIELD(JobNameText), c.custom);
    SetText(SetupValues(), SetupField::UserName, c.user);
    EXPECT_EQ(Run(&CPDLInit::WriteUserAndJobName), c.lines);
  }
}

// In a double-byte code page a name is cut before a character it cannot hold whole: its lead
// byte alone would take the closing quotation mark as its trail byte.
TEST_F(LegacyWriters, ANameIsNeverCutInsideADoubleByteCharacter) {
  // Has to be in force before the writers run, because 0x82 counts as a lead byte in code page 932
  // but is a character by itself in a single-byte one.
  platform::SetAnsiCodePage(932);
  // Fifteen ASCII bytes, then a two-byte character that would straddle byte 16.
  SetText(SetupValues(), SetupField::UserName, std::string("abcdefghijklmno") + "\x82\xa0" + "z");
  SetDocumentName(u"Report");
  EXPECT_EQ(Run(&CPDLInit::WriteUserAndJobName),
            "@PJL SET USERNAME=\"abcdefghijklmno\"\r\n@PJL SET JOBNAME=\"Report\"\r\n");
  // With fourteen ASCII bytes the character fills bytes 15 and 16 exactly, so it is kept whole and
  // just the "z" is dropped. This guards against cutting one character too early.
  SetText(SetupValues(), SetupField::UserName, std::string("abcdefghijklmn") + "\x82\xa0" + "z");
  EXPECT_EQ(Run(&CPDLInit::WriteUserAndJobName),
            "@PJL SET USERNAME=\"abcdefghijklmn\x82\xa0\"\r\n@PJL SET JOBNAME=\"Report\"\r\n");
}

}  // namespace
}  // namespace pdltest
