// The record parts of the Basic tab's restore of the printer's defaults over small records:
// what a long paper and a booklet bring back, with and without the administrator's forced
// pages per sheet, and the print size of the default document on the universal driver.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/basic/BasicDefaults.h"

namespace {

// Each case builds its own records, so what one restore writes cannot reach the next. The members
// start zeroed, and a case sets only the fields it is about. A document value that must survive
// therefore has to be non-zero, or a wrongly copied default would look the same.
struct Records {
  DriverSettingsFields current{}, defaults{};
  // The setup data is a zeroed byte buffer of the full record size, viewed through Setup(),
  // because the rules reach its fields by offset with WriteField.
  std::vector<uint8_t> setup = std::vector<uint8_t>(kSetupDataSize, 0);
  uint8_t finisher[modelrec::Finisher::kSize] = {};
  SetupData* Setup() { return reinterpret_cast<SetupData*>(setup.data()); }
};

constexpr uint32_t kStorageMode10 = 10, kStorageMode1 = 1;

// Pages per sheet 4 (bordered, order 2) and job storage mode 1 in the document; one page, no
// borders, order 0 and mode 10 stored and on in the printer's defaults.
void Document(Records& r) {
  r.current.NupPages = 4;
  r.current.NupFlags = SettingsBit::NupBorders.mask;
  r.current.NupOrder = 2;
  r.current.JobStorage = kStorageMode1;
  r.defaults.NupPages = 1;
  // Mode and on bit are both set, so the default word differs from the document's bare mode 1 and
  // a comparison of the whole word shows which side it came from.
  r.defaults.JobStorage = kStorageMode10 | SettingsBit::JobStorageOn.mask;
}
// Three things make the policy: PolicyOn in the setup data, the forced bit in the settings and the
// page count. The count is compared with the document's 4, so 2 has to be brought back while 4
// already holds.
void ForcedNup(Records& r, uint8_t pages) {
  WriteField(r.Setup(), SetupField::PolicyOn, uint8_t{1});
  rules::Put(&r.current, SettingsBit::PagesPerSheetForced, true);
  r.current.PolicyNupPages = pages;
}

// Runs one restore per row over the same document. A long paper on either side brings back pages,
// order, borders and job storage together; a forced pages per sheet changes the first three, while
// storage still returns to the default where the default's paper is long.
TEST(BasicDefaults, ALongPaperOrABookletBringsBackWhatItPutAside) {
  struct Row {
    const char* name;
    // A plain function pointer is enough because no row's lambda captures anything; each changes
    // only the record it is given.
    void (*prepare)(Records&);
    uint16_t pages, order;
    uint32_t storage;
    bool borders;
  };
  constexpr uint32_t kDocumentStorage = kStorageMode1, kDefaultStorage = kStorageMode10 | SettingsBit::JobStorageOn.mask;
  const Row rows[] = {
      {"no long paper in either", [](Records&) {}, 4, 2, kDocumentStorage, true},
      {"the default's paper is long, the document's is not", [](Records& r) { r.defaults.LongPaperFlag = 1; }, 1, 0,
       kDefaultStorage, false},
      {"the document's paper is long", [](Records& r) { r.current.LongPaperFlag = 1; }, 1, 0, kDefaultStorage, false},
      {"a forced pages per sheet comes back, not the default's",
       [](Records& r) {
         r.defaults.LongPaperFlag = 1;
         // The document has 4 pages and the policy 2, so the layout is reset: 2 pages from the
         // policy, not the default's 1, with order 0 and no borders.
         ForcedNup(r, 2);
       },
       2, 0, kDefaultStorage, false},
      {"a forced pages per sheet that holds stays with its order",
       [](Records& r) {
         r.defaults.LongPaperFlag = 1;
         ForcedNup(r, 4);
       },
       4, 2, kDefaultStorage, true},
      {"a forced pages per sheet forgets the document's long paper",
       [](Records& r) {
         r.current.LongPaperFlag = 1;
         // Only the forced bit is set here, without PolicyOn or a page count. The document's own
         // long paper then triggers nothing, and even the storage word stays at mode 1.
         rules::Put(&r.current, SettingsBit::PagesPerSheetForced, true);
       },
       4, 2, kDocumentStorage, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Records r;
    Document(r);
    row.prepare(r);
    // The null finisher leaves the booklet part out, so the rows see the long-paper rule alone.
    basicrules::RestoreLayoutDefaults(&r.defaults, nullptr, r.Setup(), &r.current);
    EXPECT_EQ(r.current.NupPages, row.pages);
    EXPECT_EQ(r.current.NupOrder, row.order);
    EXPECT_EQ(rules::On(&r.current, SettingsBit::NupBorders), row.borders);
    EXPECT_EQ(r.current.JobStorage, row.storage);
  }

  {
    SCOPED_TRACE("a booklet on a saddle finisher");
    Records r;
    Document(r);
    // Booklet, duplex, short-edge binding and staple are all on in the document and off or
    // different in the defaults, so each expectation below shows a value that really changed.
    r.current.BookletFlags = SettingsBit::BookletOn.mask;
    r.current.DuplexFlags = SettingsBit::DuplexOn.mask;
    // 0xC000 sets the two top bits, which the defaults leave clear. The restore may replace only
    // the binding below them.
    r.current.DuplexBinding = 0xC000 | settingsbit::BindingShortEdge;
    r.current.Staple = SettingsBit::StapleOn.mask;
    r.defaults.BookletFlags = 2u << SettingsBit::BookletBindingShift;  // no booklet, bound on the right
    r.defaults.DuplexBinding = settingsbit::BindingLongEdge;
    r.defaults.NupPages = 2;
    r.defaults.NupFlags = SettingsBit::CellsTurned.mask;
    // The saddle byte is what lets the booklet be undone; the plain record further down leaves it
    // 0 and keeps its booklet.
    WriteField(r.finisher, modelrec::Finisher::Saddle, uint8_t{1});
    basicrules::RestoreLayoutDefaults(&r.defaults, r.finisher, r.Setup(), &r.current);
    EXPECT_EQ(r.current.BookletFlags, r.defaults.BookletFlags);
    EXPECT_FALSE(rules::On(&r.current, SettingsBit::DuplexOn));
    EXPECT_EQ(r.current.DuplexBinding, 0xC000 | settingsbit::BindingLongEdge) << "the top two bits are kept";
    EXPECT_EQ(r.current.NupPages, 2);
    EXPECT_TRUE(rules::On(&r.current, SettingsBit::CellsTurned));
    // The restore also writes to the setup data: its pages-per-sheet option has to agree with the
    // 2 pages just taken from the defaults.
    EXPECT_TRUE(rules::On(r.Setup(), ZpdlOption::PagesPerSheetOn)) << "two pages on a sheet";
    EXPECT_FALSE(rules::On(&r.current, SettingsBit::StapleOn));

    // Without a saddle unit, or with the duplex forced, the booklet's settings stay.
    Records plain;
    Document(plain);
    plain.current.BookletFlags = SettingsBit::BookletOn.mask;
    basicrules::RestoreLayoutDefaults(&plain.defaults, plain.finisher, plain.Setup(), &plain.current);
    EXPECT_TRUE(rules::On(&plain.current, SettingsBit::BookletOn));
    EXPECT_EQ(plain.current.NupPages, 4);
    Records forced;
    forced.current.BookletFlags = SettingsBit::BookletOn.mask;
    forced.current.DuplexFlags = SettingsBit::DuplexOn.mask;
    rules::Put(&forced.current, SettingsBit::DuplexForced, true);
    // A non-zero memory is needed here, since a cleared one could not be told from one that was
    // never set.
    WriteField(&forced.current, kSettingsDuplexToRestore, uint8_t{1});
    WriteField(forced.finisher, modelrec::Finisher::Saddle, uint8_t{1});
    basicrules::RestoreLayoutDefaults(&forced.defaults, forced.finisher, forced.Setup(), &forced.current);
    EXPECT_TRUE(rules::On(&forced.current, SettingsBit::DuplexOn));
    EXPECT_EQ(ReadField(&forced.current, kSettingsDuplexToRestore), 1) << "the duplex memory stays while duplex is forced";
  }
}

// The universal driver finds the print size from the default's paper code: a custom slot, a listed
// id, or a fallback by language when there is no paper. Only that fallback also writes the result
// into the defaults.
TEST(BasicDefaults, ThePrintSizeOfTheDefaultDocument) {
  // Paper string ids as a model lists them: Letter twice (the last one counts), A4 once.
  const std::vector<uint16_t> ids = {380, 401, 385, 380, 402};
  struct Row {
    const char* name;
    bool universal;
    uint16_t language, defaultId;
    uint16_t printSize, id;
    bool defaultUpdated;
  };
  // Code 999 stands for no paper and starts the language fallback, while 777 is an id that is
  // merely not listed: it gives position 0 and leaves the defaults alone.
  const Row rows[] = {
      {"a driver of its own model takes the default's print size", false, 1033, 999, 7, 999, false},
      {"a custom-size slot follows the model's papers", true, 1033, 3, 8, 3, false},
      {"a paper named by its id", true, 1033, 402, 4, 402, false},
      {"an id no paper has", true, 1033, 777, 0, 777, false},
      {"no paper in US English: Letter", true, 1033, 999, 3, 380, true},
      {"no paper in German: A4", true, 1031, 999, 2, 385, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Records r;
    r.defaults.UniversalPaperCode = row.defaultId;
    r.defaults.PrintSizeIndex = 7;
    r.defaults.PaperSizeIndex = 7;
    // The document's media index 5 differs from the default's 0, so the last check in the loop
    // shows whether the fallback carried the media type into the defaults.
    r.current.MediaTypeIndex = 5;
    basicrules::RestorePrintSizeDefault(row.universal, ids, row.language, r.Setup(), &r.defaults, &r.current);
    EXPECT_EQ(r.current.PrintSizeIndex, row.printSize);
    EXPECT_EQ(r.defaults.UniversalPaperCode, row.id);
    if (row.universal) {
      EXPECT_EQ(r.current.UniversalPaperCode, row.id);
    }
    EXPECT_EQ(r.defaults.PrintSizeIndex, row.defaultUpdated ? row.printSize : 7);
    EXPECT_EQ(r.defaults.PaperSizeIndex, row.defaultUpdated ? row.printSize : 7);
    EXPECT_EQ(r.defaults.MediaTypeIndex, row.defaultUpdated ? 5 : 0);
  }
  // A forced pages per sheet keeps the document's print size where the default's paper is long.
  Records r;
  r.current.PrintSizeIndex = 2;
  r.defaults.PrintSizeIndex = 7;
  r.defaults.LongPaperFlag = 1;
  // Without the policy the document would take the default's 7; with it and a long default paper,
  // the document's 2 stays.
  ForcedNup(r, 2);
  basicrules::RestorePrintSizeDefault(false, ids, 1033, r.Setup(), &r.defaults, &r.current);
  EXPECT_EQ(r.current.PrintSizeIndex, 2);
}

}  // namespace
