// The Publishing tab on the printing-preferences sheet of both sample printers, opened as the
// Printers folder opens it and driven by the sheet driver as a user drives it: every control's
// state from the stored settings, each switch, side and source chosen and stored after OK and
// nothing after Cancel, the page list with the warning each bad list gives, what the switches
// do to the Layout tab's booklet, poster and pages per sheet, the reset to the printer's
// defaults on an application's sheet, and the pictures of the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "PanelSummary.h"
#include "PublishingSheetFixture.h"
#include "fsmain/SettingsModelPublishing.h"
#include "platform/storereads.h"

namespace {

using namespace publishingsheet;

class PublishingSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUserLangId(0x409);
    platform::ClearMessageBoxLog();
  }
  void Printer(const char16_t* printer, const storedsettings::Edit& edit = {}) {
    machine_ = testmachine::Make(testmachine::SamplePrinters());
    Stored(printer, edit);
  }
  std::string machine_;
};

using Edit = storedsettings::Edit;

// Stored edits, combined left to right.
Edit All(std::initializer_list<Edit> edits) {
  std::vector<Edit> list(edits);
  return [list](DEVMODEW* dm, DriverSettingsFields* s, SetupData* setup) {
    for (const Edit& e : list)
      if (e) e(dm, s, setup);
  };
}
Edit Duplex() {
  return [](DEVMODEW* dm, DriverSettingsFields* s, SetupData* setup) {
    WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::DeviceFlag.mask);  // the unit
    s->DuplexFlags |= SB::DuplexOn.mask | SB::DuplexApplies.mask;
    s->DuplexBinding = settingsbit::BindingLongEdge;
    dm->dmDuplex = DMDUP_VERTICAL;
    s->InputBinIndex = 2;  // tray 1, which feeds both sides
    dm->dmDefaultSource = 257;
  };
}
// A cover: front only or front and back, the sides printed (bits 2-5 of the options).
Edit Cover(bool back, uint32_t sides = 0) {
  return [=](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
    s->CoverFlags = SB::CoverOn.mask | (back ? SB::CoverBack.mask : SB::CoverFrontOnly.mask);
    s->CoverOptions = sides;
  };
}
// A source stored as a bin (code << 1 | 1) in the cover's bin word.
Edit CoverTray(uint16_t code) {
  return [=](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
    s->CoverBinSource = static_cast<uint16_t>(code << 1 | 1);
    s->CoverMediaSource &= static_cast<uint16_t>(~SB::CoverSourceByMediaType.mask);
  };
}
Edit Inserts(std::array<int, publishing::kInsertPageCount> pages, uint32_t sides = 0) {
  return [=](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
    s->PageInsertFlags = (s->PageInsertFlags & ~0x7u) | SB::PageInsertsOn.mask | sides;
    publishing::StoreInsertPages(pages, s);
  };
}
Edit TransparencyMedia(bool on) {
  return [=](DEVMODEW* dm, DriverSettingsFields* s, SetupData*) {
    dm->dmMediaType = 2;
    if (on) s->OhpInsertFlags = SB::OhpInsertOn.mask;
  };
}

constexpr uint32_t kFF = SB::FrontCoverPrintFront.mask, kFB = SB::FrontCoverPrintBack.mask;
constexpr uint32_t kBB = SB::BackCoverPrintBack.mask, kBF = SB::BackCoverPrintFront.mask;

struct Shown {
  std::string controls, list, sources;
};

Shown Open(const char16_t* printer) {
  Shown shown;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Publishing"));
    shown.controls = Controls(d);
    shown.list = platform::Utf16ToUtf8(d.Text(kPageList));
    for (int id : {kCoverSource, kInsertSource, kBackingSource})
      shown.sources += platform::Utf16ToUtf8(d.SelectionText(id)) + "|";
    d.Cancel();
  });
  EXPECT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  return shown;
}

// Every control of the page from the stored settings: the three groups off; a cover with
// its kind and the sides each layout lets it print (the outsides alone without duplex, every
// side in duplex); inserts with their stored pages, their back printed only in duplex;
// transparencies only with the transparency media type, taking the other groups off while on
// and kept off by a cover; pages per sheet held at 4 and PDF withholding the groups (PDF
// switching the stored cover off); a cover tray shown as stored.
TEST_F(PublishingSheet, ControlsFollowTheStoredSettings) {
  struct Row {
    const char* name;
    const char16_t* printer;
    Edit edit;
    const char* controls;
    const char* list;
    const char* sources;
  };
  const char* plain = "Auto select (Plain Paper)|Auto select (Plain Paper)|Auto select (Plain Paper)|";
  const Row rows[] = {
      {"nothing on", testmachine::kMono, {},
       "cover+ frontx bothx ffx fbx bfx bbx csrcx insert+ ifx ibx listx isrcx ohpx backingx bsrcx reset- ", "", plain},
      {"front cover one-sided, both its sides stored", testmachine::kMono, Cover(false, kFF | kFB),
       "cover+v front+v both+ ff+v fbx bfx bbx csrc+ insert+ ifx ibx listx isrcx ohpx backingx bsrcx reset- ", "", plain},
      {"front and back covers one-sided, every side stored", testmachine::kColour, Cover(true, kFF | kFB | kBF | kBB),
       "cover+v front+ both+v ff+v fbx bf+v bbx csrc+ insert+ ifx ibx listx isrcx ohpx backingx bsrcx reset- ", "", plain},
      {"front and back covers in duplex, every side", testmachine::kMono, All({Duplex(), Cover(true, kFF | kFB | kBF | kBB)}),
       "cover+v front+ both+v ff+v fb+v bf+v bb+v csrc+ insert+ ifx ibx listx isrcx ohpx backingx bsrcx reset- ", "", plain},
      {"inserts in duplex with their pages", testmachine::kMono, All({Duplex(), Inserts({3, 5, 6, 7}, 6)}),
       "cover+ frontx bothx ffx fbx bfx bbx csrcx insert+v if+v ib+v list+ isrc+ ohpx backingx bsrcx reset- ", "3,5,6,7", plain},
      {"inserts one-sided", testmachine::kColour, Inserts({4}, 6),
       "cover+ frontx bothx ffx fbx bfx bbx csrcx insert+v if+v ibx list+ isrc+ ohpx backingx bsrcx reset- ", "4", plain},
      {"transparency media, interleaving off", testmachine::kMono, TransparencyMedia(false),
       "cover+ frontx bothx ffx fbx bfx bbx csrcx insert+ ifx ibx listx isrcx ohp+ backingx bsrcx reset- ", "", plain},
      {"transparency media, interleaving on", testmachine::kMono, TransparencyMedia(true),
       "coverx frontx bothx ffx fbx bfx bbx csrcx insertx ifx ibx listx isrcx ohp+v backing+ bsrc+ reset- ", "", plain},
      {"transparency media with a cover on", testmachine::kMono, All({TransparencyMedia(true), Cover(false)}),
       "cover+v front+v both+ ff+ fbx bfx bbx csrc+ insert+ ifx ibx listx isrcx ohpx backingx bsrcx reset- ", "", plain},
      {"pages per sheet 4 locked", testmachine::kMono, [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
         WriteField(setup, SetupField::UiFlags, ReadField(setup, SetupField::UiFlags) | SetupUiFlag::LockPagesPerSheet.mask |
                                                    SetupUiFlag::SettingsLockInForce.mask);
         s->NupPages = 4;
       },
       "coverx frontx bothx ffx fbx bfx bbx csrcx insertx ifx ibx listx isrcx ohpx backingx bsrcx reset- ", "", plain},
      {"PDF, a cover stored", testmachine::kMono, [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
         WriteField(setup, SetupField::PdlId, PdlLanguage::Pdf);
         s->CoverFlags = SB::CoverOn.mask;
       },
       "coverx frontx bothx ffx fbx bfx bbx csrcx insertx ifx ibx listx isrcx ohpx backingx bsrcx reset- ", "", plain},
      {"a cover from tray 1", testmachine::kMono, All({Cover(false), CoverTray(257)}),
       "cover+v front+v both+ ff+ fbx bfx bbx csrc+ insert+ ifx ibx listx isrcx ohpx backingx bsrcx reset- ", "",
       "Tray 1|Auto select (Plain Paper)|Auto select (Plain Paper)|"},
      {"a colour cover from tray 2", testmachine::kColour, All({Cover(false), CoverTray(258)}),
       "cover+v front+v both+ ff+ fbx bfx bbx csrc+ insert+ ifx ibx listx isrcx ohpx backingx bsrcx reset- ", "",
       "Tray 2|Auto select (Plain Paper)|Auto select (Plain Paper)|"},
    };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer(row.printer, row.edit);
    const Shown shown = Open(row.printer);
    EXPECT_EQ(shown.controls, row.controls);
    EXPECT_EQ(shown.list, row.list);
    EXPECT_EQ(shown.sources, row.sources);
  }
}

// The groups' fields of a settings record, as the test reads them: the flag and option words,
// the sources (media-type word / bin word), the insert pages, and collation with the flag
// that keeps the pages in order.
std::string Groups(const DriverSettingsFields* s) {
  if (!s) return "none";
  char line[200];
  std::snprintf(line, sizeof line, "cover %X/%X src %X/%X; inserts %X src %X/%X; ohp %X src %X/%X; collate %d%d",
                s->CoverFlags & 0xF, s->CoverOptions & 0x7C, s->CoverMediaSource, s->CoverBinSource,
                s->PageInsertFlags & 0x7, s->PageInsertMediaSource, s->PageInsertBinSource, s->OhpInsertFlags & 0x3,
                s->OhpInsertMediaSource, s->OhpInsertBinSource, (s->SettingFlags & SB::Collate.mask) != 0,
                (s->SettingFlags & SB::SettingFlag15.mask) != 0);
  std::string text = line;
  const auto pages = publishing::StoredInsertPages(s);
  text += "; pages";
  for (int p : pages)
    if (p) text += " " + std::to_string(p);
  return text;
}

// What each choice stores after OK (in the answer and the printer's stored settings), and
// that Cancel stores nothing: a front cover from tray 1 printed outside; front and back
// covers in duplex with every side (the inside marked printed), and then a cover media type
// printed on one side only, which takes the inside sides away; inserts before listed pages
// from a media type, printed on the front; a backing sheet after each transparency, printed,
// from tray 1; a cover switched on and off again, its source the default media type again
// (the model's plain paper, the first entry, where the list lacks media type 1). After OK
// each group keeps the source its list shows.
TEST_F(PublishingSheet, EachChoiceIsStoredAfterOkAndNothingAfterCancel) {
  struct Row {
    const char* name;
    Edit edit;
    const char* script;
    const char* stored;
  };
  const Row rows[] = {
      {"a front cover from tray 1, printed outside", {}, "click 1255\nclick 1797\nselect 1128 8",
       "cover 3/4 src 2/203; inserts 0 src 406/0; ohp 0 src 203/0; collate 11; pages"},
      {"front and back covers in duplex, every side", Duplex(),
       "click 1255\nclick 1400\nclick 1797\nclick 1798\nclick 1800\nclick 1799",
       "cover 5/7C src 203/0; inserts 0 src 406/0; ohp 0 src 203/0; collate 11; pages"},
      {"inserts before 3,5-7,5 of thick paper, printed on the front", {},
       "click 1338\ntype 1403 3,5-7,5\nclick 1765\nselect 1337 2",
       "cover 0/0 src 203/0; inserts 3 src 40E/0; ohp 0 src 203/0; collate 11; pages 3 5 6 7"},
      {"printed backing sheets from tray 1", TransparencyMedia(false), "click 1010\nclick 1404\nselect 1405 7",
       "cover 0/0 src 203/0; inserts 0 src 406/0; ohp 3 src 2/203; collate 11; pages"},
      {"front and back covers in duplex, every side, then thick paper that takes one side", Duplex(),
       "click 1255\nclick 1400\nclick 1797\nclick 1798\nclick 1800\nclick 1799\nselect 1128 2",
       "cover 5/24 src 207/0; inserts 0 src 406/0; ohp 0 src 203/0; collate 11; pages"},
      {"a cover from tray 1 switched off again", {}, "click 1255\nselect 1128 8\nclick 1255",
       "cover 2/0 src 203/0; inserts 0 src 406/0; ohp 0 src 203/0; collate 00; pages"},
  };
  for (const Row& row : rows)
    for (bool ok : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (ok ? ", OK" : ", Cancel"));
      Printer(testmachine::kMono, All({row.edit, [](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
                                        s->SettingFlags &= ~(SB::Collate.mask | SB::SettingFlag15.mask);
                                      }}));
      std::string before;
      const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Publishing"));
        std::string why;
        EXPECT_TRUE(sheetdriver::RunScript(d, row.script, row.name, &why)) << why;
        if (ok)
          d.Ok();
        else
          d.Cancel();
      });
      ASSERT_EQ(r.why, "");
      EXPECT_EQ(r.failures, "");
      EXPECT_EQ(Messages(), "");
      if (!ok) {
        EXPECT_EQ(r.answer, CPSUI_CANCEL);
        EXPECT_EQ(Groups(Settings(r.stored)), "cover 0/0 src 3/0; inserts 0 src 6/0; ohp 0 src 3/0; collate 00; pages");
        continue;
      }
      EXPECT_EQ(r.answer, CPSUI_OK);
      EXPECT_EQ(Groups(Settings(r.output)), row.stored);
      EXPECT_EQ(Groups(Settings(r.stored)), row.stored);
    }
}

// The insert page list as the user types it, left with OK: a good list is stored as the
// pages it selects (ranges either way round, a doubled "-" as one, repeats once); a bad one
// keeps the page with the list selected, shows its warning naming the wrong entry (the tab's
// title as the caption, the exclamation icon) and stores nothing. A list that selects no page
// is refused, however it is written.
TEST_F(PublishingSheet, ThePageListTakesGoodListsAndWarnsOfBadOnes) {
  struct Row {
    const char* typed;
    bool bothFrontSides;
    const char* pages;    // stored after OK
    const char* message;  // the warning of a refused list
  };
  const Row rows[] = {
      {"3,5-7,5", false, "3 5 6 7", ""},
      {"7-5", false, "5 6 7", ""},
      {"5--7", false, "5 6 7", ""},
      {"2,511", false, "2 511", ""},
      {"3,4,5,6,7,8,9,10,11,12", false, "3 4 5 6 7 8 9 10 11 12", ""},
      {"1", false, "", "The page list entry 1 names a page outside 2 to 511. Type page numbers from 2 to 511."},
      {"512", false, "", "The page list entry 512 names a page outside 2 to 511. Type page numbers from 2 to 511."},
      {"3,1234567890", false, "",
       "The page list entry 1234567890 names a page outside 2 to 511. Type page numbers from 2 to 511."},
      {"2", true, "",
       "The page list entry 2 names page 1 or 2, which the front cover carries when both its sides are printed. Type "
       "page numbers from 3 to 511."},
      {"2-12", false, "",
       "The page list entry 2-12 makes more than 10 pages. Inserts can be placed before 10 pages at most."},
      {"2,3,4,5,6,7,8,9,10,11,12", false, "",
       "The page list entry 12 makes more than 10 pages. Inserts can be placed before 10 pages at most."},
      {"-3", false, "", "The page list entry -3 is not a page or a range of pages. Type pages such as 3,5-7."},
      {"3-4-5", false, "", "The page list entry 3-4-5 is not a page or a range of pages. Type pages such as 3,5-7."},
      {"", false, "", "The page list selects no page. Type the pages before which an insert sheet goes."},
      {",,", false, "", "The page list selects no page. Type the pages before which an insert sheet goes."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("\"") + row.typed + "\"");
    platform::ClearMessageBoxLog();
    // Both sides of the front cover printed: a cover in duplex with both its front sheet's sides.
    Printer(testmachine::kMono, row.bothFrontSides ? All({Duplex(), Cover(false, kFF | kFB)}) : Edit{});
    bool left = true;
    std::string focus;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Publishing"));
      const int page = d.CurrentPage();
      d.Click(kInsert);
      d.Type(kPageList, platform::Utf8ToUtf16(row.typed));
      d.Ok();
      left = !d.Open() || d.CurrentPage() != page;
      if (d.Open()) {
        HWND edit = d.Control(kPageList);
        DWORD start = 0, end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        focus = (GetFocus() == edit ? "focused " : "") + std::to_string(start) + "-" + std::to_string(end);
        d.Cancel();
      }
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(Messages(), row.message);
    if (*row.message) {
      EXPECT_FALSE(left) << "a refused list keeps the page";
      EXPECT_EQ(focus, "focused 0-" + std::to_string(std::strlen(row.typed)));
      ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
      EXPECT_EQ(platform::MessageBoxLog()[0].caption, u"Publishing");
      EXPECT_EQ(platform::MessageBoxLog()[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
      EXPECT_FALSE(Settings(r.stored)->PageInsertFlags & SB::PageInsertsOn.mask) << "nothing stored";
      continue;
    }
    EXPECT_TRUE(left);
    const std::string groups = Groups(Settings(r.stored));
    EXPECT_EQ(groups.substr(groups.find("; pages") + 7), std::string(" ") + row.pages);
  }
}

// The edit takes digits, "-" and "," only: a letter typed is taken out again with the caret
// where it was typed; switching the inserts off empties the list, so that switching them on
// again and leaving asks for pages.
TEST_F(PublishingSheet, TheListEditTakesDigitsDashesAndCommasOnly) {
  Printer(testmachine::kColour);
  std::string afterEnd, afterMiddle, afterSwitch;
  const auto caret = [](sheetdriver::Driver& d) {
    DWORD start = 0, end = 0;
    SendMessageW(d.Control(kPageList), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return platform::Utf16ToUtf8(d.Text(kPageList)) + " at " + std::to_string(start) + "-" + std::to_string(end);
  };
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Publishing"));
    d.Click(kInsert);
    d.Type(kPageList, u"3,5");
    d.Type(kPageList, u"x", false);
    afterEnd = caret(d);
    d.Press(sheetdriver::Key::Left);
    d.Type(kPageList, u"a", false);
    afterMiddle = caret(d);
    d.Click(kInsert);
    d.Click(kInsert);
    afterSwitch = caret(d);
    d.Ok();
    EXPECT_TRUE(d.Open()) << "an empty list is refused";
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(afterEnd, "3,5 at 3-3");
  EXPECT_EQ(afterMiddle, "3,5 at 2-2");
  EXPECT_EQ(afterSwitch.substr(0, 4), " at ");
  EXPECT_EQ(Messages(), "The page list selects no page. Type the pages before which an insert sheet goes.");
}

// Beside the Layout tab: a group switched on makes room for its sheets (one page per sheet,
// no poster) and the last one switched off puts the layout back as the page found it, the
// poster on again whichever group it was; a group on keeps the others as the rules say
// (interleaving off beside a cover or inserts, covers and inserts off beside interleaving);
// a booklet (on a model that prints them) takes the inserts and interleaving off, shows the
// cover as front and back with both sides printable, and keeps its pages per sheet.
TEST_F(PublishingSheet, TheSwitchesMakeRoomBesideTheLayoutTab) {
  const Edit fourUp = [](DEVMODEW*, DriverSettingsFields* s, SetupData*) { s->NupPages = 4; };
  // A poster chosen on the Layout tab (its first size), then the Publishing page again.
  const std::string poster = "page 1\nclick 21507\nselect 1954 0\npage 3\n";
  struct Row {
    const char* name;
    Edit edit;
    std::string script;
    const char* switches;  // the three switches and the cover kinds after the script
    const char* layout;    // answered after OK: pages per sheet, poster on, the poster's layout
    bool bookletModel = false;  // the mono model made one that prints booklets
  };
  const Row rows[] = {
      {"a poster", {}, poster, "cover+ frontx bothx ffx fbx insert+ ohpx ",
       "nup 1 poster 1 20002"},
      {"4 pages per sheet, cover on", fourUp, "click 1255", "cover+v front+v both+ ff+ fbx insert+ ohpx ",
       "nup 1 poster 0 10001"},
      {"4 pages per sheet, cover on and off", fourUp, "click 1255\nclick 1255", "cover+ frontx bothx ffx fbx insert+ ohpx ",
       "nup 4 poster 0 10001"},
      {"4 pages per sheet, inserts on, cover on and off", fourUp, "click 1338\ntype 1403 3\nclick 1255\nclick 1255",
       "cover+ frontx bothx ffx fbx insert+v ohpx ",
       "nup 1 poster 0 10001"},
      {"a poster, cover on", {}, poster + "click 1255", "cover+v front+v both+ ff+ fbx insert+ ohpx ",
       "nup 1 poster 0 10001"},
      {"a poster, cover on and off", {}, poster + "click 1255\nclick 1255", "cover+ frontx bothx ffx fbx insert+ ohpx ",
       "nup 1 poster 1 20002"},
      {"a poster, inserts on and off", {}, poster + "click 1338\nclick 1338", "cover+ frontx bothx ffx fbx insert+ ohpx ",
       "nup 1 poster 1 20002"},
      {"a poster, interleaving on and off", TransparencyMedia(false), poster + "click 1010\nclick 1010", "cover+ frontx bothx ffx fbx insert+ ohp+ ",
       "nup 1 poster 1 20002"},
      {"4 pages per sheet, interleaving on", All({fourUp, TransparencyMedia(false)}), "click 1010", "coverx frontx bothx ffx fbx insertx ohp+v ",
       "nup 1 poster 0 10001"},
      {"transparency media, cover on", TransparencyMedia(false), "click 1255", "cover+v front+v both+ ff+ fbx insert+ ohpx ",
       "nup 1 poster 0 10001"},
      {"a booklet with a front cover and inserts stored", All({Duplex(), [](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
         s->BookletFlags |= SB::BookletOn.mask;
       }, Cover(false, kFF | kFB), Inserts({3})}), "", "cover+v frontx both+v ff+v fb+v insertx ohpx ",
       "nup 2 poster 0 10001", true},
      {"a booklet, the cover switched off", All({Duplex(), [](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
         s->BookletFlags |= SB::BookletOn.mask;
       }, Cover(false)}), "click 1255", "cover+ frontx bothx ffx fbx insertx ohpx ",
       "nup 2 poster 0 10001", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    machine_ = testmachine::Make(testmachine::SamplePrinters());
    if (row.bookletModel) {
      constexpr uint32_t kFlagsA = 0x0000010C, kFlagsC = 0x80100000;
      ASSERT_EQ(testmachine::EditModelWord(machine_, testmachine::kMono, kFlagsA,
                                           kFlagsA | modelrec::ModelBit::BookletDevice.mask),
                "");
      ASSERT_EQ(testmachine::EditModelWord(machine_, testmachine::kMono, kFlagsC,
                                           kFlagsC | modelrec::ModelBit::CustomSizeDuplex.mask),
                "");
    }
    Stored(testmachine::kMono, row.edit);
    std::string switches;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Publishing"));
      std::string why;
      EXPECT_TRUE(sheetdriver::RunScript(d, row.script, row.name, &why)) << why;
      for (const auto& [name, id] : {std::pair{"cover", kCover}, std::pair{"front", kFrontCoverOnly},
                                     std::pair{"both", kFrontAndBack}, std::pair{"ff", kFrontCoverFront},
                                     std::pair{"fb", kFrontCoverBack}, std::pair{"insert", kInsert},
                                     std::pair{"ohp", kTransparency}})
        switches += std::string(name) + State(d, id) + " ";
      if (d.Checked(kInsert) == BST_CHECKED) d.Type(kPageList, u"3");  // a list, so that OK is taken
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(switches, row.switches);
    const DriverSettingsFields* s = Settings(r.output);
    ASSERT_NE(s, nullptr);
    char layout[80];
    std::snprintf(layout, sizeof layout, "nup %d poster %d %X", s->NupPages, (s->SettingFlags & SB::PosterOn.mask) != 0,
                  PosterLayout(testmachine::kMono, r.output));
    EXPECT_EQ(std::string(layout), row.layout);
  }
}

// An application's DEVMODE with its own cover and inserts, opened as the application opens
// it: the reset button is usable and takes the three groups back to the printer's defaults
// (none), then greys; Enter on the focused button resets once and leaves the sheet open. An
// application's sheet whose groups are the defaults keeps the button greyed through each
// activation (the page left unchanged stores the sources its lists show, no difference from
// the defaults) until the user changes something.
TEST_F(PublishingSheet, AnApplicationsSheetResetsToThePrintersDefaults) {
  Printer(testmachine::kMono);
  sheetdriver::SheetRequest request = Preferences(testmachine::kMono, true);
  request.mode = DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER;
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    auto* s = reinterpret_cast<DriverSettingsFields*>(pd.FindDevModeRecord(kDriverSettingsId, kDriverSettingsSubId));
    ASSERT_NE(s, nullptr);
    Cover(false, kFF)(pd.GetDevMode(), s, pd.GetSetupData());
    Inserts({3, 4})(pd.GetDevMode(), s, pd.GetSetupData());
    const DEVMODEW* dm = pd.GetDevMode();
    const auto* bytes = reinterpret_cast<const BYTE*>(dm);
    request.devmodeIn.assign(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
  }
  std::string before, after, afterEnter;
  bool openAfterEnter = false;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Publishing"));
    before = Controls(d) + platform::Utf16ToUtf8(d.Text(kPageList));
    d.Click(kReset);
    after = Controls(d) + platform::Utf16ToUtf8(d.Text(kPageList));
    d.Click(kCover);
    SetFocus(d.Control(kReset));
    d.Press(sheetdriver::Key::Return);
    openAfterEnter = d.Open();
    afterEnter = Controls(d);
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(before, "cover+v front+v both+ ff+v fbx bfx bbx csrc+ insert+v if+ ibx list+ isrc+ ohpx backingx bsrcx reset+ 3,4");
  EXPECT_EQ(after, "cover+ frontx bothx ffx fbx bfx bbx csrcx insert+ ifx ibx listx isrcx ohpx backingx bsrcx resetx ");
  EXPECT_TRUE(openAfterEnter) << "Enter on the reset button does not press OK";
  EXPECT_EQ(afterEnter, after.substr(0, after.size()));
  EXPECT_EQ(Groups(Settings(r.output)).substr(0, 30), "cover 0/0 src 203/0; inserts 0");

  std::vector<bool> enabled;
  const sheetdriver::SheetOutcome same =
      sheetdriver::OpenSheet(Preferences(testmachine::kMono, true), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Publishing"));
        enabled.push_back(d.Enabled(kReset));
        ASSERT_TRUE(d.Page(0));
        ASSERT_TRUE(d.Page(u"Publishing"));
        enabled.push_back(d.Enabled(kReset));
        d.Click(kInsert);
        enabled.push_back(d.Enabled(kReset));
        d.Cancel();
      });
  ASSERT_EQ(same.why, "");
  EXPECT_EQ(same.failures, "");
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, true}));
}

// The page's pictures on both printers, in English and in Hebrew (right to left): the cover
// and inserts on, transparency interleaving on, and the panel beside the sheet with a cover on.
TEST_F(PublishingSheet, PicturesOfThePage) {
  struct Row {
    const char16_t* printer;
    LANGID language;
    Edit edit;
    const char* picture;
  };
  const Row rows[] = {
      {testmachine::kMono, 0x409, All({Duplex(), Cover(true, kFF | kBB), Inserts({3, 5})}), "publishing-M420DN-cover-inserts.png"},
      {testmachine::kColour, 0x409, TransparencyMedia(true), "publishing-C750MF-transparencies.png"},
      {testmachine::kMono, 0x40D, All({Duplex(), Cover(true, kFF | kBB), Inserts({3, 5})}),
       "publishing-M420DN-cover-inserts-he.png"},
      {testmachine::kColour, 0x40D, Inserts({4}), "publishing-C750MF-inserts-he.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    Printer(row.printer, row.edit);
    platform::SetUserLangId(row.language);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"\u05e4\u05e8\u05e1\u05d5\u05dd") || d.Page(u"Publishing"));
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      if (&row == &rows[0]) {
        HWND panel = panelsummary::PanelBeside(d.Window());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(zotest::CompareWithReference(panel, std::string(REFERENCE_DIR) + "/publishing-M420DN-panel.png"), "");
      }
      d.Cancel();
    });
    platform::SetUserLangId(0x409);
    EXPECT_EQ(r.why, "");
  }
}

// Opening the page (its first filling and activation) reads each stored value once.
TEST_F(PublishingSheet, OpeningThePageReadsNoValueTwice) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(printer));
    Printer(printer, Inserts({3}));
    std::vector<platform::StoreRead> reads;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(0));
      platform::StartStoreReadLog();
      ASSERT_TRUE(d.Page(u"Publishing"));
      reads = platform::StopStoreReadLog();
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    for (const platform::StoreRead& read : reads) {
      const std::string name = platform::Utf16ToUtf8(read.name);
      // The printer's DEVMODE (the printer's default the reset compares with) is asked its
      // size, then read: the spooler's two calls, once.
      const bool devmode = name.find(":DevMode") != std::string::npos || name.find(":Default DevMode") != std::string::npos;
      EXPECT_EQ(read.count, devmode ? 2u : 1u) << name;
    }
  }
}

// A sheet that may not change the printer's settings withholds every choice, a stored cover
// still shown.
TEST_F(PublishingSheet, AReadOnlySheetWithholdsTheChoices) {
  struct Row {
    const char* name;
    bool permission;
    Edit edit;
    const char* controls;
  };
  const Row rows[] = {
      {"read only", false, Cover(false, kFF),
       "coverxv frontxv bothx ffxv fbx bfx bbx csrcx insertx ifx ibx listx isrcx ohpx backingx bsrcx reset- "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer(testmachine::kMono, row.edit);
    sheetdriver::SheetRequest request = Preferences(testmachine::kMono);
    if (!row.permission) request.mode |= DM_NOPERMISSION;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Publishing"));
      EXPECT_EQ(Controls(d), row.controls);
      d.Cancel();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
  }
}

// The source lists open as wide as the language's names need: 225 pixels in Greek, 190 in
// Spanish and Portuguese (in English at least as wide as the list, which 110 is not).
TEST_F(PublishingSheet, TheSourceListsOpenAsWideAsTheLanguageNeeds) {
  Printer(testmachine::kColour);
  for (const auto& [language, width] : {std::pair<LANGID, int>{0x408, 225}, {0x0C0A, 190}, {0x0416, 190}}) {
    SCOPED_TRACE(language);
    platform::SetUserLangId(language);
    std::vector<int> widths;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
      // The driver's page before the Plug-ins tab and the watermark and poster modules' pages.
      ASSERT_TRUE(d.Page(static_cast<int>(d.PageTitles().size()) - 4));
      for (int id : {kCoverSource, kInsertSource, kBackingSource})
        widths.push_back(static_cast<int>(SendMessageW(d.Control(id), CB_GETDROPPEDWIDTH, 0, 0)));
      d.Cancel();
    });
    platform::SetUserLangId(0x409);
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(widths, (std::vector<int>{width, width, width}));
  }
}

// The profile functions' request for the panel's profile line ("Qv_UpdateProfile" 1) is taken
// after a command of the page, written back as 0.
TEST_F(PublishingSheet, TheProfileRequestIsTakenAfterACommand) {
  Printer(testmachine::kMono);
  const auto flag = [](const uint32_t* set) {
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    if (set) {
      EXPECT_TRUE(pd.SetPrinterDataValue("Qv_UpdateProfile", REG_DWORD, set, sizeof *set));
    }
    uint32_t value = 99, size = sizeof value;
    return pd.GetPrinterDataValue("Qv_UpdateProfile", &value, &size) ? value : 99u;
  };
  const uint32_t one = 1;
  std::vector<uint32_t> seen;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Publishing"));
    seen.push_back(flag(&one));
    d.Click(kCover);
    seen.push_back(flag(nullptr));
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 0}));
}

// A booklet of the application's, on a model that prints booklets, and a printer's default
// with inserts on: the reset ends the booklet (the inserts need single sheets), takes duplex
// from the default (off) and sets one page per sheet in page order 12.
TEST_F(PublishingSheet, TheResetEndsABookletWhenTheDefaultsHaveInserts) {
  machine_ = testmachine::Make(testmachine::SamplePrinters());
  constexpr uint32_t kFlagsA = 0x0000010C, kFlagsC = 0x80100000;
  ASSERT_EQ(testmachine::EditModelWord(machine_, testmachine::kMono, kFlagsA, kFlagsA | modelrec::ModelBit::BookletDevice.mask), "");
  ASSERT_EQ(testmachine::EditModelWord(machine_, testmachine::kMono, kFlagsC, kFlagsC | modelrec::ModelBit::CustomSizeDuplex.mask),
            "");
  // The printer's default: inserts before page 3, one-sided, the duplex unit installed.
  Stored(testmachine::kMono, All({Inserts({3}), [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
           WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::DeviceFlag.mask);
         }}));
  sheetdriver::SheetRequest request = Preferences(testmachine::kMono, true);
  request.mode = DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER;
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    auto* s = reinterpret_cast<DriverSettingsFields*>(pd.FindDevModeRecord(kDriverSettingsId, kDriverSettingsSubId));
    ASSERT_NE(s, nullptr);
    Duplex()(pd.GetDevMode(), s, pd.GetSetupData());
    s->PageInsertFlags &= ~SB::PageInsertsOn.mask;
    s->BookletFlags |= SB::BookletOn.mask;
    const DEVMODEW* dm = pd.GetDevMode();
    const auto* bytes = reinterpret_cast<const BYTE*>(dm);
    request.devmodeIn.assign(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
  }
  std::string before, after;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Publishing"));
    before = State(d, kInsert) + State(d, kReset);
    d.Click(kReset);
    after = State(d, kInsert) + platform::Utf16ToUtf8(d.Text(kPageList));
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(before, "x+");
  EXPECT_EQ(after, "+v3");
  const DriverSettingsFields* s = Settings(r.output);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->BookletFlags & SB::BookletOn.mask);
  EXPECT_FALSE(s->DuplexFlags & SB::DuplexOn.mask);
  EXPECT_EQ(s->NupPages, 1);
  EXPECT_EQ(s->NupOrder, 12);
  EXPECT_TRUE(s->PageInsertFlags & SB::PageInsertsOn.mask);
}

}  // namespace
