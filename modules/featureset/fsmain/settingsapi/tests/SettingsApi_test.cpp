// The driver settings API as an outside program calls it on the sample printers' machine: the
// library loaded by file name, a printer opened by name or handle, the data ids set and read
// back with the refusals and the last error, the model tables, and what saving as the
// printer's defaults stores (and closing without saving does not).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "SettingsApiCaller.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/WatermarkList.h"
#include "platform/settings.h"
#include "platform/storereads.h"
#include "printerdata/SetupDataLayout.h"
#include "testmachine.h"
#include "win/devmode.h"

namespace {

using apicaller::Api;
using apicaller::Name;
using apicaller::Words;
namespace id = settingsapi::id;
namespace err = settingsapi::err;

// RunRows never compares this value with the last error itself. It seeds a known code first and
// translates kUnchanged into that code, so a row states "records nothing" without knowing what was
// there before.
constexpr uint32_t kUnchanged = 0xFFFFFFFF;  // a row's last error: whatever it was before

// googletest creates a new fixture object for each test, so SetUp builds the sample machine and
// loads the library again every time. Tests may therefore delete stored values, install options or
// edit the model table without undoing it for the next test.
class SettingsApi : public ::testing::Test {
 protected:
  // A fatal assertion in SetUp keeps the test body from running, so the bodies can call through
  // api without checking that it loaded.
  void SetUp() override {
    machine = testmachine::Make(testmachine::SamplePrinters());
    // Loaded once the process is on the machine, whose driver directory holds the library.
    ASSERT_TRUE(api.Load());
  }
  // A handle whose last error is the refused job storage mode (8), to tell "unchanged" apart.
  HANDLE OpenWithError(const char16_t* printer) {
    // 11 is not a job storage mode, so the set is refused, the stored mode stays as it was and
    // only the last error changes. The handle comes back open, and the test that asked for it has
    // to close it.
    HANDLE h = api.Open(printer);
    EXPECT_NE(h, nullptr);
    Words bad{11};
    EXPECT_EQ(api.set(h, id::kJobStorage, bad.data()), 0u);
    EXPECT_EQ(api.lastError(h), err::kEnumeration);
    return h;
  }
  testmachine::Machine machine;
  // Declared after machine because members are destroyed in reverse order: the object that loaded
  // the library goes before the machine whose driver directory the library came from.
  Api api;
};

// Covers both ways of opening, by name and by handle, then who owns the printer handle, and last
// what the calls answer for a handle that is null or already closed.
TEST_F(SettingsApi, OpensByNameOrHandleAndRefusesWhatNamesNoOpenPrinter) {
  // The API versions a caller may have been written against.
  for (const uint32_t version : {0u, 122u, 123u, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(version);
    HANDLE h = api.Open(testmachine::kMono, version);
    EXPECT_EQ(h != nullptr, version <= 122);
    // When the version was refused, h is null and closing it has to answer 0, so this line checks
    // both outcomes of the open.
    EXPECT_EQ(api.close(h), h ? 1u : 0u);
  }
  EXPECT_EQ(api.openByName(nullptr, 122), nullptr);
  EXPECT_EQ(api.Open(u"No Such Printer"), nullptr);
  EXPECT_EQ(api.openByHandle(nullptr, 122), nullptr);

  // A handle of the caller's stays open after the control object is closed.
  std::u16string name = testmachine::kColour;
  HANDLE printer = nullptr;
  // OpenPrinterW takes a non-const LPWSTR, which is why the name is first copied into a string of
  // its own. The cast is needed because char16_t and the Windows character type are distinct
  // types.
  ASSERT_TRUE(OpenPrinterW(reinterpret_cast<LPWSTR>(name.data()), &printer, nullptr));
  HANDLE h = api.openByHandle(printer, 122);
  ASSERT_NE(h, nullptr);
  // The version limit holds for opening by handle as well, even though the same printer handle has
  // just been accepted with 122.
  EXPECT_EQ(api.openByHandle(printer, 123), nullptr);
  EXPECT_EQ(api.close(h), 1u);
  DWORD needed = 0;
  // The call is meant to fail for lack of a buffer. What matters is the side effect: on an open
  // handle it reports the size it needs, while on a closed one needed would stay 0.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  EXPECT_GT(needed, 0u) << "the caller's handle was closed";
  EXPECT_TRUE(ClosePrinter(printer));

  // A null handle, and one that was closed: nothing is followed.
  Words record{1};
  // The record holds 1, a valid number of copies, so the refusals below can only come from the
  // handle. The second handle is the control object closed above, and it must be recognised as
  // gone without its memory being read.
  for (HANDLE gone : {static_cast<HANDLE>(nullptr), h}) {
    EXPECT_EQ(api.close(gone), 0u);
    EXPECT_EQ(api.set(gone, id::kCopies, record.data()), 0u);
    EXPECT_EQ(api.get(gone, id::kCopies, record.data()), 0u);
    EXPECT_EQ(api.save(gone), settingsapi::kNoHandle);
    EXPECT_EQ(api.lastError(gone), settingsapi::kNoHandle);
  }
}

// Opening reads each stored value it needs once: the printer's DEVMODE, its setup data and its
// custom paper count.
TEST_F(SettingsApi, OpeningReadsNoStoredValueTwice) {
  // Both sample printers are opened, because the two models may take different paths while opening
  // and each path has to keep to a single read per value.
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    // The log covers the open call alone. It is stopped before the handle is asserted, so a failed
    // open does not leave logging switched on, and reads made by close are not counted.
    platform::StartStoreReadLog();
    HANDLE h = api.Open(printer);
    const std::vector<platform::StoreRead> reads = platform::StopStoreReadLog();
    ASSERT_NE(h, nullptr);
    api.close(h);
    std::vector<std::u16string> names;
    for (const platform::StoreRead& r : reads) {
      // The log holds an entry for each stored value with the number of times it was read. Any
      // count above 1 means that opening went back to the store for something it already had.
      EXPECT_EQ(r.count, 1u) << Name(r.name.c_str());
      names.push_back(r.name);
    }
    const std::u16string p = printer;
    // Without this check an empty log would pass the loop above. It proves that the three values
    // opening depends on really went through the logged reads. The names are built as the printer,
    // a colon and the value's path.
    for (const std::u16string& wanted : {p + u":Default DevMode", p + u":PrinterDriverData\\Setup",
                                         p + u":PrinterDriverData\\JwCPSCount"})
      EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << Name(wanted.c_str());
  }
}

// The printer's custom paper count is read at opening: a printer without one opens with that
// miss as its last error.
TEST_F(SettingsApi, TheLastErrorAfterOpeningTellsWhetherTheCustomPaperCountIsStored) {
  std::u16string name = testmachine::kMono, value = u"JwCPSCount";
  HANDLE printer = nullptr;
  // Deleting and writing printer data needs more than the default access, so the test asks for
  // full access when it opens the printer.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(reinterpret_cast<LPWSTR>(name.data()), &printer, &all));
  // The result is left unchecked on purpose: if the value was never stored the call fails, but the
  // state the test needs, no count stored, is reached either way.
  DeletePrinterDataW(printer, reinterpret_cast<LPWSTR>(value.data()));
  HANDLE h = api.Open(testmachine::kMono);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(api.lastError(h), err::kSpooler);
  api.close(h);
  // The count bounds the index behind 296. With 2 stored, code 297 has index 1, which is below 2
  // and taken, while 298 has index 2 and is refused.
  DWORD count = 2;
  ASSERT_EQ(SetPrinterDataW(printer, reinterpret_cast<LPWSTR>(value.data()), REG_DWORD,
                            reinterpret_cast<LPBYTE>(&count), sizeof count),
            static_cast<DWORD>(ERROR_SUCCESS));
  ClosePrinter(printer);
  // A new handle is needed because the count is read when the printer is opened. The earlier
  // handle would still work with the missing value.
  h = api.Open(testmachine::kMono);
  EXPECT_EQ(api.lastError(h), err::kNone);
  // Custom size 296 + 1 exists now, 296 + 2 does not.
  Words custom{297}, beyond{298};
  EXPECT_EQ(api.set(h, id::kPageSize, custom.data()), 1u);
  EXPECT_EQ(api.set(h, id::kPageSize, beyond.data()), 0u);
  api.close(h);
}

// Ids the dispatcher does not know, and directions an id lacks, answer 0 and record nothing.
TEST_F(SettingsApi, UnknownIdsAndMissingDirectionsRecordNothing) {
  // The handle starts with a recorded error, so the check at the end can tell "nothing recorded"
  // from "recorded as no error".
  HANDLE h = OpenWithError(testmachine::kColour);
  Words record{2};
  // Some of these numbers lie between known ids and some outside the range. 1008 is a real id, the
  // text query, but it can only be read, so as a target for set it counts as unknown too.
  for (const int32_t unknown : {0, 11, 19, 26, 49, 99, 999, 1008, 1015, 2999, 10001, 10010, -1})
    EXPECT_EQ(api.set(h, unknown, record.data()), 0u) << unknown;
  EXPECT_EQ(api.get(h, 11, record.data()), 0u);
  // The bin by number can only be set and the media count can only be read. Each is called here in
  // the direction it does not have.
  EXPECT_EQ(api.get(h, id::kOutputBinByNumber, record.data()), 0u);
  EXPECT_EQ(api.set(h, id::kMediaCount, record.data()), 0u);
  // The same bit pattern is -1 when read as a signed number. A bin below zero is refused by both
  // bin ids, again without touching the last error.
  Words negative{0xFFFFFFFF};
  EXPECT_EQ(api.set(h, id::kOutputBin, negative.data()), 0u);
  EXPECT_EQ(api.set(h, id::kOutputBinByNumber, negative.data()), 0u);
  // A single check at the end is enough: had any call above recorded an error or cleared the old
  // one, the seeded code would be gone.
  EXPECT_EQ(api.lastError(h), err::kEnumeration);
  api.close(h);
}

// One call of set with what it must answer, what it must leave as the last error and what a read
// afterwards must give. The tables below are lists of these, run by RunRows on one handle.
struct Row {
  const char* what;
  int32_t id;
  // The leading words of the record given to the setter, in the layout of that id. Floats are
  // given as their bit patterns and 16-bit pairs as one packed word.
  Words set;
  uint32_t result;
  uint32_t error;     // kUnchanged: the last error stays
  // Naming another id here lets a row check a side effect, for example that choosing covers turned
  // duplex back to one-sided.
  int32_t getId;      // 0: read back the same id
  std::vector<uint32_t> get;  // empty: not read back
};

// Runs the rows in order on one handle, without resetting the settings between them. Moving,
// adding or removing a row can therefore change what the rows after it have to expect.
void RunRows(Api& api, HANDLE h, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Words bad{11};
    // Each row starts from the same last error. The seeding call is refused and so leaves the job
    // storage mode alone, which means it can run between rows that test that very setting.
    api.set(h, id::kJobStorage, bad.data());
    // The setter takes a pointer to writable memory, while the row is const and is used again by
    // the caller, so the call gets a copy.
    Words record = r.set;
    EXPECT_EQ(api.set(h, r.id, record.data()), r.result);
    EXPECT_EQ(api.lastError(h), r.error == kUnchanged ? err::kEnumeration : r.error);
    if (r.get.empty()) continue;
    Words back;
    EXPECT_EQ(api.get(h, r.getId ? r.getId : r.id, back.data()), 1u);
    // Only as many words are compared as the row lists. A row that expects {256} checks the paper
    // code and says nothing about the height and width behind it.
    EXPECT_EQ(back.First(r.get.size()), r.get);
  }
}

using W = std::vector<uint32_t>;
// Gutters travel as the bits of a float inside a table of 32-bit words, so the comparison is exact
// to the bit. 0.80315 is taken and 0.8032 refused, which fixes the limit between two values that
// are close together.
const uint32_t kHalf = apicaller::FloatBits(0.5f), kMostGutter = apicaller::FloatBits(0.80315f),
               kPastGutter = apicaller::FloatBits(0.8032f), kNoGutter = apicaller::FloatBits(0.0f);

// Rows that hold on both sample printers, in order (a row may build on the rows above it).
std::vector<Row> CommonRows() {
  // Most refusals also read the setting back to show that the earlier value survived: 1000 copies
  // are refused and 999 is still there. Packed words put the first number in the low half, so 3 |
  // 3 << 16 is 0x00030003, three by three. The custom name 0x00636261 is the text abc in
  // little-endian bytes with its terminator. The duplex rows need the duplex unit, which the
  // caller must install before opening the printer.
  return {
      {"A4", id::kPageSize, {9}, 1, kUnchanged, 0, {9}},
      {"A4 fits, so the print size follows", id::kPageSize, {9}, 1, kUnchanged, id::kPrintSize, {0}},
      {"custom size without a width", id::kPageSize, {256, 2970, 0}, 0, kUnchanged, 0, {9}},
      {"custom size", id::kPageSize, {256, 2970, 2100}, 1, kUnchanged, 0, {256, 2970, 2100}},
      {"a custom paper the printer lacks", id::kPageSize, {296}, 0, kUnchanged, 0, {256}},
      {"A4 again", id::kPageSize, {9}, 1, kUnchanged, 0, {9}},
      {"print on A5", id::kPrintSize, {11}, 1, kUnchanged, 0, {11}},
      {"print at the page size", id::kPrintSize, {0}, 1, kUnchanged, 0, {0}},
      {"a print size the model lacks", id::kPrintSize, {4242}, 0, kUnchanged, 0, {0}},
      {"no copies", id::kCopies, {0}, 0, kUnchanged, 0, {1}},
      {"999 copies", id::kCopies, {999}, 1, kUnchanged, 0, {999}},
      {"1000 copies", id::kCopies, {1000}, 0, kUnchanged, 0, {999}},
      {"landscape", id::kOrientation, {2}, 1, kUnchanged, 0, {2}},
      {"orientation 3", id::kOrientation, {3}, 0, kUnchanged, 0, {2}},
      {"turned", id::kRotated, {7}, 1, kUnchanged, 0, {1}},
      {"not turned", id::kRotated, {0}, 1, kUnchanged, 0, {0}},
      {"an input bin: the low 16 bits of the value", id::kInputBin, {0x10007}, 1, kUnchanged, 0, {7}},
      {"input bin 15", id::kInputBin, {15}, 1, kUnchanged, 0, {15}},
      {"a media type the model lacks", id::kMediaType, {4242}, 0, kUnchanged, 0, {}},
      {"a media type of the model", id::kMediaType, {258}, 1, kUnchanged, 0, {258}},
      {"three pages a sheet", id::kNup, {3, 1, 0}, 0, kUnchanged, 0, {}},
      {"six pages a sheet with borders", id::kNup, {6, 1, 2}, 1, kUnchanged, 0, {6, 1, 2}},
      {"one page a sheet", id::kNup, {1, 0, 0}, 1, kUnchanged, 0, {1, 0, 0}},
      {"scaling 19", id::kScaling, {19}, 0, kUnchanged, 0, {}},
      {"scaling 501", id::kScaling, {501}, 0, kUnchanged, 0, {}},
      {"scaling 150", id::kScaling, {150}, 1, kUnchanged, 0, {150}},
      {"a booklet on a model that makes none", id::kBooklet, {1}, 0, kUnchanged, 0, {0}},
      {"duplex 4", id::kDuplex, {4}, 0, kUnchanged, 0, {}},
      {"long-edge duplex", id::kDuplex, {2}, 1, kUnchanged, 0, {2}},
      {"simplex", id::kDuplex, {1}, 1, kUnchanged, 0, {1}},
      {"the widest gutters", id::kGutter, {kMostGutter, kHalf, 1}, 1, kUnchanged, 0, {kMostGutter, kHalf, 1}},
      {"a gutter too wide", id::kGutter, {kPastGutter, 0, 0}, 0, kUnchanged, 0, {kMostGutter, kHalf, 1}},
      {"a 2 x 3 poster", id::kPoster, {2 | 3 << 16, 0, 1, 0}, 0, kUnchanged, 0, {}},
      {"a 3 x 3 poster with marks", id::kPoster, {3 | 3 << 16, 3, 1, 5}, 1, kUnchanged, 0, {3 | 3 << 16, 3, 1, 5}},
      {"no poster", id::kPoster, {1 | 1 << 16, 0, 0, 0}, 1, kUnchanged, 0, {1 | 1 << 16, 0, 0, 0}},
      {"grey adjustment at its limits", id::kGrayscale, {static_cast<uint32_t>(-100), 100}, 1, kUnchanged, 0,
       {static_cast<uint32_t>(-100), 100}},
      {"grey adjustment past its limit", id::kGrayscale, {static_cast<uint32_t>(-101), 0}, 0, kUnchanged, 0,
       {static_cast<uint32_t>(-100), 100}},
      {"TrueType as bitmaps", id::kImageFont, {1}, 1, kUnchanged, 0, {1}},
      {"TrueType option 4", id::kImageFont, {4}, 0, kUnchanged, 0, {1}},
      {"bitmaps without device fonts outside the ZPDL", id::kImageFont, {257}, 1, kUnchanged, 0, {1}},
      {"image option 16", id::kImageOption, {16}, 1, kUnchanged, 0, {0}},
      {"image option 17", id::kImageOption, {17}, 0, kUnchanged, 0, {0}},
      {"text as black and the image option", id::kImageOption, {3}, 1, kUnchanged, 0, {3}},
      {"image optimisation outside the ZPDL: taken, not stored", id::kImageOptimization, {1}, 1, kUnchanged, 0, {0}},
      {"image optimisation 2", id::kImageOptimization, {2}, 0, kUnchanged, 0, {0}},
      {"collate, rotate sort, reverse", id::kFinish, {1, 1, 1}, 1, kUnchanged, 0, {1, 1, 1}},
      {"collate alone", id::kFinish, {1, 0, 0}, 1, kUnchanged, 0, {1, 0, 0}},
      {"separation 3", id::kSeparation, {3}, 0, err::kEnumeration, 0, {0}},
      {"job storage 3", id::kJobStorage, {3}, 1, kUnchanged, 0, {3}},
      {"no job storage", id::kJobStorage, {4}, 1, kUnchanged, 0, {4}},
      {"job storage 1 again", id::kJobStorage, {1}, 1, kUnchanged, 0, {1}},
      {"job storage 11", id::kJobStorage, {11}, 0, err::kEnumeration, 0, {1}},
      {"the custom name before it is chosen", id::kJobnameCustomString, {0x41}, 0, err::kNotNow, 0, {}},
      {"the application's name", id::kJobnameAppnameCheck, {1}, 1, kUnchanged, 0, {1}},
      {"job name setting 3", id::kJobnameSetting, {3}, 0, err::kEnumeration, 0, {1}},
      {"the custom name chosen", id::kJobnameSetting, {2}, 1, kUnchanged, 0, {2}},
      {"the application's name while the custom name is chosen", id::kJobnameAppnameCheck, {0}, 0, err::kNotNow,
       0, {0}},
      {"a custom name", id::kJobnameCustomString, {0x00636261}, 1, kUnchanged, 0, {0x00636261}},
      {"overwrite", id::kJobnameOverwrite, {1}, 1, kUnchanged, 0, {1}},
      {"keep", id::kJobnameOverwrite, {0}, 1, kUnchanged, 0, {0}},
      {"overwrite 2", id::kJobnameOverwrite, {2}, 0, err::kEnumeration, 0, {0}},
      {"the prologue and epilogue without their record", id::kProEpiEnable, {1}, 0, err::kState, 0, {}},
      {"EMF spooling", id::kEMFSpooling, {5}, 1, kUnchanged, 0, {1}},
      {"status monitor", id::kStatusMonitor, {1}, 1, kUnchanged, 0, {1}},
      {"no status monitor", id::kStatusMonitor, {0}, 1, kUnchanged, 0, {0}},
  };
}

// The custom job name is a text of at most 79 characters and its terminator.
TEST_F(SettingsApi, TheCustomJobNameFitsItsField) {
  HANDLE h = OpenWithError(testmachine::kMono);
  // The custom name can only be set once the job name setting is the custom one. In any other
  // setting the call is refused as "not now", and the length would not be tested.
  Words custom{settingsapi::kJobNameCustom};
  ASSERT_EQ(api.set(h, id::kJobnameSetting, custom.data()), 1u);
  // The order matters. The first pass stores a name of 79 characters; the passes with 80 and 200
  // are refused and must still read back those 79.
  for (const size_t length : {79u, 80u, 200u}) {
    SCOPED_TRACE(length);
    // The buffer is longer than the longest name and filled with zeros, so the text is terminated
    // for every length tried.
    std::vector<char> text(256, 0);
    std::fill(text.begin(), text.begin() + static_cast<long>(length), 'j');
    EXPECT_EQ(api.set(h, id::kJobnameCustomString, text.data()), length < 80 ? 1u : 0u);
    EXPECT_EQ(api.lastError(h), err::kEnumeration) << "a name too long records nothing";
    std::vector<char> back(256, 'x');
    EXPECT_EQ(api.get(h, id::kJobnameCustomString, back.data()), 1u);
    EXPECT_EQ(std::string(back.data()), std::string(79, 'j'));
    // The name fills bytes 0 to 78 and its terminator sits at byte 79, so byte 80 is the first one
    // the getter may not touch. The buffer was filled with x to make a stray write visible.
    EXPECT_EQ(back[80], 'x') << "the getter wrote past the name";
  }
  api.close(h);
}

TEST_F(SettingsApi, SettingsSetAndReadBackOnBothPrinters) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    // Installed before the printer is opened, because the control object takes the setup data at
    // opening and the duplex rows would be refused without the unit.
    apicaller::InstallDuplexUnit(printer);
    // Taken after the duplex unit is installed, so whatever installing it stores is already part
    // of the snapshot compared at the end.
    const std::vector<uint8_t> setup = apicaller::StoredValue(printer, u"Setup");
    HANDLE h = api.Open(printer);
    ASSERT_NE(h, nullptr);
    const std::vector<Row> rows = CommonRows();
    RunRows(api, h, rows);
    // What each id reads now is what a newly opened printer reads after saving: the stored
    // DEVMODE holds every setting, and the setup data stays as it was.
    auto readAll = [&](HANDLE handle) {
      std::vector<std::vector<uint32_t>> answers;
      for (const Row& r : rows) {
        // The answer of get is left out because some ids may refuse to be read in the state the
        // rows end in. What counts is that the same words come back before saving and after
        // reopening.
        Words back;
        api.get(handle, r.getId ? r.getId : r.id, back.data());
        answers.push_back(back.First(8));
      }
      return answers;
    };
    // Read before the save and compared with a second handle's answers, so a setting that lives
    // only in the control object and never reaches the DEVMODE shows up as a difference.
    const std::vector<std::vector<uint32_t>> before = readAll(h);
    ASSERT_EQ(api.save(h), 1u);
    api.close(h);
    h = api.Open(printer);
    EXPECT_EQ(readAll(h), before);
    api.close(h);
    // Compared byte for byte: saving writes the setup data back as a whole, and none of the
    // settings made here may leak into it.
    EXPECT_EQ(apicaller::StoredValue(printer, u"Setup"), setup);
  }
}

// The settings of one kind of model: colour on the colour printer, the halftone screens and
// the monochrome quality rule on the other.
TEST_F(SettingsApi, ColourAndMonochromeModelsTakeTheirOwnSettings) {
  HANDLE mono = api.Open(testmachine::kMono);
  // Rows marked as taken but not stored answer 1 and still read back the old value, so a caller
  // cannot rely on the answer alone. The two colour rows show the order of the checks: mode 1 is
  // refused as a bad argument on this model too, while mode 0, a valid mode, gets as far as the
  // model check and is refused there.
  RunRows(api, mono,
          {
              {"300 dpi with smoothing and level 2", id::kPrintQuality, {3, 1, 2}, 1, kUnchanged, 0, {3, 1, 1}},
              {"1200 dpi", id::kPrintQuality, {0, 0, 0}, 1, kUnchanged, 0, {0, 0, 0}},
              {"mode 4", id::kPrintQuality, {4, 0, 0}, 0, kUnchanged, 0, {0, 0, 0}},
              {"colour on a monochrome model", id::kColorMode, {0, 0}, 0, err::kModelLacks, 0, {}},
              {"colour mode 1", id::kColorMode, {1, 0}, 0, err::kArgument, 0, {}},
              {"colour correction on a monochrome model", id::kColorCorrect, {1, 0}, 0, kUnchanged, 0, {}},
              {"no default halftone outside the ZPDL: taken, not stored", id::kHalftoneUseDefault, {0}, 1, kUnchanged, 0, {1}},
              {"screen frequency 1.9", id::kScreenSettings, {apicaller::FloatBits(1.9f), 1, 0, 0}, 0, kUnchanged, 0,
               {}},
              {"the accurate screen outside the ZPDL: taken, not stored", id::kAccurateScreen, {1}, 1, kUnchanged, 0,
               {0}},
              {"no same shape outside the ZPDL: taken, not stored", id::kSameShape, {0}, 1, kUnchanged, 0, {1}},
          });
  // The rows above leave the seeded error behind, so the code found here was recorded by this
  // read. Reading the colour mode is refused on a monochrome model just as setting it is.
  Words record;
  EXPECT_EQ(api.get(mono, id::kColorMode, record.data()), 0u);
  EXPECT_EQ(api.lastError(mono), err::kModelLacks);
  api.close(mono);

  HANDLE colour = api.Open(testmachine::kColour);
  // What reads back can depend on an earlier row. Full colour is set with 0 as its second word,
  // yet reads 2, kept from the custom colour row. The reproduction answer follows the correction
  // in force: 3 reads as 21 under the system's correction, as 3 under the driver's, and without
  // any correction the answer is 100.
  RunRows(api, colour,
          {
              {"1200 dpi with smoothing and level 1", id::kPrintQuality, {0, 1, 1}, 1, kUnchanged, 0, {2, 0, 3}},
              {"colour mode 1", id::kColorMode, {1, 0}, 0, err::kArgument, 0, {}},
              {"black and white", id::kColorMode, {2, 0}, 1, kUnchanged, 0, {2, 0}},
              {"colour adjustment in black and white", id::kColorAdj, {1}, 0, kUnchanged, 0, {}},
              {"custom colour", id::kColorMode, {3, 2}, 1, kUnchanged, 0, {3, 2}},
              {"full colour", id::kColorMode, {0, 0}, 1, kUnchanged, 0, {0, 2}},
              {"the system's correction, contrast", id::kColorCorrect, {2, 1}, 1, kUnchanged, 0, {2, 1}},
              {"reproduction without the driver's correction", id::kColorReprod, {3}, 1, kUnchanged, 0, {21}},
              {"the driver's correction", id::kColorCorrect, {1, 0}, 1, kUnchanged, id::kColorReprod, {0}},
              {"reproduction 3", id::kColorReprod, {3}, 1, kUnchanged, 0, {3}},
              {"reproduction 4", id::kColorReprod, {4}, 0, kUnchanged, 0, {3}},
              {"reproduction 12", id::kColorReprod, {12}, 1, kUnchanged, 0, {12}},
              {"no correction", id::kColorCorrect, {0, 0}, 1, kUnchanged, id::kColorReprod, {100}},
              {"intent 3", id::kColorCorrect, {1, 3}, 0, kUnchanged, 0, {}},
              {"colour adjustment 3", id::kColorAdj, {3}, 1, kUnchanged, 0, {3}},
              {"colour adjustment 4", id::kColorAdj, {4}, 0, kUnchanged, 0, {3}},
              {"halftone on a colour model", id::kHalftoneUseDefault, {1}, 0, kUnchanged, 0, {}},
              {"the accurate screen on a colour model", id::kAccurateScreen, {1}, 0, kUnchanged, 0, {}},
              {"the same shape on a colour model", id::kSameShape, {1}, 0, kUnchanged, 0, {}},
          });
  // Reading the screen is refused on a colour model as well. The three rows before it show the
  // same for setting the halftone, the accurate screen and the same shape.
  Words screen;
  EXPECT_EQ(api.get(colour, id::kAccurateScreen, screen.data()), 0u) << "a colour model has no halftone screen";
  api.close(colour);
}

// The settings the settings lock holds are refused while it is in force, as the tabs keep them
// greyed; the others are taken.
TEST_F(SettingsApi, TheSettingsLockHoldsItsSettings) {
  const char16_t* printer = testmachine::kColour;
  // With the unit missing, duplex would be refused because the model lacks it. Installing it
  // leaves the lock as the only possible cause.
  apicaller::InstallDuplexUnit(printer);
  // The lock is part of the setup data, so it has to be stored before the printer is opened for
  // the handle to see it.
  apicaller::ChangeSetup(printer, [](SetupData* s) {
    // The lock bits are added to the flags already stored, so the other interface flags keep their
    // state. The lock items below are written as a whole instead.
    WriteField(s, SetupField::UiFlags,
               ReadField(s, SetupField::UiFlags) | SetupUiFlag::SettingsLockInForce.mask |
                   SetupUiFlag::LockDuplex.mask | SetupUiFlag::LockPagesPerSheet.mask |
                   SetupUiFlag::LockTonerSave.mask | SetupUiFlag::MonochromeLock.mask);
    // Each lock's configured item, as the settings-lock page writes it beside its flag.
    WriteField(s, SetupField::LockItems,
               kLockItemDuplex.mask | kLockItemPagesPerSheet.mask | kLockItemDimPrint.mask | kLockItemMonochrome.mask);
  });
  HANDLE h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  // The duplex and colour mode values are ones the same printer takes in other tests when no lock
  // is in force. The copies row is the counter-check: with the lock on, a setting it does not hold
  // is still taken.
  RunRows(api, h,
          {
              {"duplex", id::kDuplex, {2}, 0, err::kGuiLocked, 0, {1}},
              {"pages per sheet", id::kNup, {2, 0, 0}, 0, err::kGuiLocked, 0, {1}},
              {"the print quality", id::kPrintQuality, {2, 0, 1}, 0, err::kGuiLocked, 0, {}},
              {"the colour mode", id::kColorMode, {2, 0}, 0, err::kGuiLocked, 0, {0, 0}},
              {"copies", id::kCopies, {2}, 1, kUnchanged, 0, {2}},
          });
  api.close(h);
}

// The output bin decides the finishing: another bin takes its capabilities and ends staple,
// punch, mailbox and sorting; a bin the installed options lack is not taken.
TEST_F(SettingsApi, TheOutputBinDecidesTheFinishing) {
  const char16_t* printer = testmachine::kColour;
  for (const bool finisher : {false, true}) {
    SCOPED_TRACE(finisher ? "with the finisher" : "without the finisher");
    // This replaces the whole word of installed options. Without the finisher it becomes 0, so
    // nothing else installed can offer the bin by accident.
    apicaller::ChangeSetup(printer, [&](SetupData* s) {
      WriteField(s, SetupField::InstalledOptions, finisher ? SetupInstalledOption::Option2.mask : 0u);
    });
    HANDLE h = api.Open(printer);
    ASSERT_NE(h, nullptr);
    // The finisher's bin is taken only in the second pass. In the first it is refused and the
    // selection stays at bin 0, which is why the expected read depends on the pass as well.
    const uint32_t taken = finisher ? 1 : 0;
    // Bin 0 has neither a stapler nor a punch, so both are refused there in either pass. The bin
    // number 99 is refused even with the finisher installed.
    RunRows(api, h,
            {
                {"the first bin", id::kOutputBin, {0}, 1, kUnchanged, 0, {0}},
                {"staple on a bin without a stapler", id::kStaple, {1, 3}, 0, kUnchanged, 0, {0}},
                {"punch on a bin without a punch", id::kPunch, {1, 2}, 0, kUnchanged, 0, {0, 0}},
                {"the finisher's bin", id::kOutputBin, {2}, taken, kUnchanged, 0, {finisher ? 2u : 0u}},
                {"a bin the model lacks", id::kOutputBin, {99}, 0, kUnchanged, 0, {finisher ? 2u : 0u}},
            });
    if (finisher) {
      // Choosing the current bin again changes nothing; choosing a different one ends staple and
      // sorting but keeps collate. Bin number 16 reads back as bin 1, so numbers and indexes are
      // different things. The two sort ids also count differently: offset sort is 2 in the second
      // word of kFinish but 1 in kSeparation, where 2 is rotate sort.
      RunRows(api, h,
              {
                  {"staple at position 3", id::kStaple, {1, 3}, 1, kUnchanged, 0, {1, 3}},
                  {"collate with offset sort", id::kFinish, {1, 2, 0}, 1, kUnchanged, 0, {1, 2, 0}},
                  {"the same bin again keeps them", id::kOutputBin, {2}, 1, kUnchanged, id::kStaple, {1, 3}},
                  {"and the sort", id::kOutputBin, {2}, 1, kUnchanged, id::kSeparation, {1}},
                  {"the bin of number 16", id::kOutputBinByNumber, {16}, 1, kUnchanged, id::kOutputBin, {1}},
                  {"another bin ends staple", id::kOutputBinByNumber, {16}, 1, kUnchanged, id::kStaple, {0, 0}},
                  {"and the sort, collate kept", id::kOutputBinByNumber, {16}, 1, kUnchanged, id::kFinish, {1, 0, 0}},
                  {"a mailbox on a bin without mailboxes", id::kMailBox, {1, 5}, 0, kUnchanged, 0, {0, 0}},
                  {"rotate sort without storage for the sets", id::kSeparation, {2}, 0, err::kNotNow, 0, {0}},
              });
    }
    api.close(h);
  }
}

// Covers, page inserts and transparencies print one-sided; duplex and a booklet end them and
// reset the gutters; a booklet is two pages a side and takes no gutter.
TEST_F(SettingsApi, TheLayoutSettingsKeepTheirInterlock) {
  // The colour model as a model that makes booklets (its flag word with BookletDevice).
  constexpr uint32_t kColourFlagsA = 0x0000090D;
  // Neither sample model makes booklets, so the flag is added to the colour model's word with its
  // other bits kept. This has to happen before the printer is opened, so that the handle is built
  // from the changed model.
  ASSERT_EQ(testmachine::EditModelWord(machine, testmachine::kColour, kColourFlagsA,
                                       kColourFlagsA | modelrec::ModelBit::BookletDevice.mask),
            "");
  apicaller::InstallDuplexUnit(testmachine::kColour);
  HANDLE h = api.Open(testmachine::kColour);
  // Cover option 0x10 needs the back cover bit 0x2, so 0x11 is refused at first; in a booklet the
  // bit is added and it reads back as 0x13. Insert pages are packed two to a word and end at the
  // first 0: 5 | 3 << 16 followed by 10 means pages 5, 3 and 10. Pages 1 and 256, a page named
  // twice and a page behind the ending 0 are refused, but only when the inserts are switched on.
  RunRows(api, h,
          {
              {"long-edge duplex", id::kDuplex, {2}, 1, kUnchanged, 0, {2}},
              {"a back cover's print option without a back cover", id::kCoverMode, {0x11, 0, 1}, 0, kUnchanged, 0,
               {0}},
              {"covers from plain paper", id::kCoverMode, {0x3, 0, 1}, 1, kUnchanged, 0, {0x3, 0, 1}},
              {"covers print one-sided", id::kCoverMode, {0x3, 0, 1}, 1, kUnchanged, id::kDuplex, {1}},
              {"a gutter", id::kGutter, {kHalf, kHalf, 0}, 1, kUnchanged, 0, {kHalf, kHalf, 0}},
              {"duplex ends the covers (their kind kept)", id::kDuplex, {2}, 1, kUnchanged, id::kCoverMode, {0x2}},
              {"and resets the gutter", id::kDuplex, {2}, 1, kUnchanged, id::kGutter, {kNoGutter, kNoGutter, 1}},
              {"page inserts on pages 5, 3 and 10", id::kPageInsert, {1, 5 | 3 << 16, 10, 0, 0, 0, 0, 1}, 1,
               kUnchanged, 0, {1, 5 | 3 << 16, 10, 0, 0, 0, 0, 1}},
              {"an insert on page 1", id::kPageInsert, {1, 1, 0, 0, 0, 0, 0, 1}, 0, kUnchanged, 0, {}},
              {"an insert on page 256", id::kPageInsert, {1, 256, 0, 0, 0, 0, 0, 1}, 0, kUnchanged, 0, {}},
              {"page 3 twice", id::kPageInsert, {1, 3 | 3 << 16, 0, 0, 0, 0, 0, 1}, 0, kUnchanged, 0, {}},
              {"a page after the end of the list", id::kPageInsert, {1, 0 | 7 << 16, 0, 0, 0, 0, 0, 1}, 0,
               kUnchanged, 0, {}},
              {"no page inserts, whatever the list", id::kPageInsert, {0, 1, 0, 0, 0, 0, 0, 1}, 1, kUnchanged, 0,
               {0}},
              {"transparencies without the transparency media type", id::kOhpInsert, {0, 1, 1}, 0, kUnchanged, 0,
               {}},
              {"a booklet", id::kBooklet, {1}, 1, kUnchanged, id::kNup, {2, 0, 12}},
              {"a booklet is one", id::kBooklet, {1}, 1, kUnchanged, 0, {1}},
              {"no gutter in a booklet", id::kGutter, {kHalf, kHalf, 0}, 0, kUnchanged, 0, {}},
              {"a booklet's back cover", id::kCoverMode, {0x11, 1, 3}, 1, kUnchanged, 0, {0x13, 1, 3}},
              {"booklet 3", id::kBooklet, {3}, 0, kUnchanged, 0, {1}},
              {"no booklet", id::kBooklet, {0}, 1, kUnchanged, id::kNup, {1, 0, 12}},
              {"a gutter after the booklet", id::kGutter, {kHalf, kHalf, 0}, 1, kUnchanged, 0, {kHalf, kHalf, 0}},
              {"a poster", id::kPoster, {2 | 2 << 16, 0, 0, 0}, 1, kUnchanged, 0, {}},
              {"pages per sheet end the poster", id::kNup, {4, 0, 0}, 1, kUnchanged, id::kPoster,
               {2 | 2 << 16, 0, 0, 0}},
          });
  // The poster record keeps its layout; the settings' poster switch is what pages per sheet
  // turned off.
  api.close(h);
}

// Two-sided printing, and a booklet with it, only where the duplex unit is installed, as the
// Basic tab offers it.
TEST_F(SettingsApi, DuplexNeedsTheDuplexUnit) {
  // The colour model's flag word as the sample machine has it. Adding the booklet bit means that a
  // refused booklet in this test is due to the missing duplex unit, not to the model.
  constexpr uint32_t kColourFlagsA = 0x0000090D;
  ASSERT_EQ(testmachine::EditModelWord(machine, testmachine::kColour, kColourFlagsA,
                                       kColourFlagsA | modelrec::ModelBit::BookletDevice.mask),
            "");
  // The pass without the unit must come first, because the installation is stored with the printer
  // and nothing in the loop removes it.
  for (const bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "installed" : "not installed");
    if (installed) apicaller::InstallDuplexUnit(testmachine::kColour);
    HANDLE h = api.Open(testmachine::kColour);
    const uint32_t result = installed ? 1 : 0, error = installed ? kUnchanged : err::kModelLacks;
    // One-sided printing needs no unit, so its row expects the same in both passes. Where the
    // others are refused, the read shows the old state: duplex stays 1 and the booklet stays 0.
    RunRows(api, h,
            {
                {"simplex", id::kDuplex, {1}, 1, kUnchanged, 0, {1}},
                {"short-edge duplex", id::kDuplex, {3}, result, error, 0, {installed ? 3u : 1u}},
                {"long-edge duplex", id::kDuplex, {2}, result, error, 0, {installed ? 2u : 1u}},
                {"a booklet", id::kBooklet, {2}, result, error, 0, {installed ? 2u : 0u}},
            });
    api.close(h);
  }
}

// The printer's default DEVMODE with a watermark record appended behind its private records,
// as the watermark plug-in's module adds its own.
void AddPrivateRecord(const char16_t* printer, uint16_t id) {
  std::u16string name = printer;
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  // The assertions in this helper end only the helper, not the test that called it. A failure here
  // is reported, but the test runs on with a DEVMODE that lacks the record.
  ASSERT_TRUE(OpenPrinterW(reinterpret_cast<LPWSTR>(name.data()), &h, &all));
  DWORD needed = 0;
  // The first call has no buffer and only reports the size. The second one fills the buffer, with
  // pDevMode pointing at a DEVMODE inside that same block of memory.
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<uint8_t> info(needed);
  ASSERT_TRUE(GetPrinterW(h, 2, info.data(), needed, &needed));
  auto* pi = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  ASSERT_NE(pi->pDevMode, nullptr);
  const DEVMODEW* old = pi->pDevMode;
  // A DEVMODE is its public part of dmSize bytes followed directly by dmDriverExtra private bytes,
  // so both sizes are needed to copy it whole. The copy is needed because the block from
  // GetPrinterW has no room to grow.
  std::vector<uint8_t> dm(reinterpret_cast<const uint8_t*>(old),
                          reinterpret_cast<const uint8_t*>(old) + old->dmSize + old->dmDriverExtra);
  // The chain's end: the offset at which the walk stopped (the zeros of the unused tail).
  const PrivateRecordSearch end = FindPrivateRecord(PrivatePartOfW(reinterpret_cast<DEVMODEW*>(dm.data())), 0xFFFF, 0);
  // The record is a header followed by zeros. Both kinds added in these tests, the watermark and
  // the security watermark selection, get a block of the same size.
  std::vector<uint8_t> record(watermarkblock::kSize, 0);
  DevmodePrivateRecord head{kDevmodeRecordTag, id, 0, kDriverSettingsVersion, 0,
                            static_cast<uint32_t>(watermarkblock::kSize)};
  std::memcpy(record.data(), &head, sizeof head);
  // The stop offset counts from the start of the private part, hence the added dmSize. Inserting,
  // not overwriting, pushes the unused zeros back, so they still end the chain behind the new
  // record. The vector may move its memory here, which is why the pointer to the grown DEVMODE is
  // taken only afterwards.
  dm.insert(dm.begin() + old->dmSize + end.stop, record.begin(), record.end());
  auto* grown = reinterpret_cast<DEVMODEW*>(dm.data());
  // The private size must grow by exactly the inserted bytes. Readers take the length from this
  // field, and without the change the end of the private part would be cut off.
  grown->dmDriverExtra = static_cast<WORD>(grown->dmDriverExtra + watermarkblock::kSize);
  pi->pDevMode = grown;
  // SetPrinterW stores the whole level 2 record, so all the printer's other properties go back as
  // they were read. Only pDevMode was redirected, and its vector has to live until this call
  // returns.
  ASSERT_TRUE(SetPrinterW(h, 2, info.data(), 0));
  ClosePrinter(h);
}
void AddWatermarkRecord(const char16_t* printer) { AddPrivateRecord(printer, watermarkblock::kId); }

// Saving writes the setup data only as a whole, and only where the printer has one; a write the
// spooler refuses makes the save fail with its cause.
TEST_F(SettingsApi, SavingNeverWritesAnEmptySetupAndReportsARefusedWrite) {
  const char16_t* printer = testmachine::kMono;
  std::u16string name = printer, value = u"Setup";
  HANDLE p = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(reinterpret_cast<LPWSTR>(name.data()), &p, &all));
  // Success is required here, because it proves that the printer had setup data before and that it
  // is now gone when the handle is opened.
  ASSERT_EQ(DeletePrinterDataW(p, reinterpret_cast<LPWSTR>(value.data())), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(api.save(h), 1u);
  api.close(h);
  DWORD type = 0, needed = 0;
  // With a buffer of length zero the query succeeds only for a value that exists and has 0 bytes.
  // That is the case being ruled out: a save that stores an empty setup for a printer that has
  // none.
  EXPECT_NE(GetPrinterDataW(p, reinterpret_cast<LPWSTR>(value.data()), &type, nullptr, 0, &needed),
            static_cast<DWORD>(ERROR_SUCCESS))
      << "a \"Setup\" value of " << needed << " bytes was written";
  ClosePrinter(p);

  // A user who may not change the printer's defaults.
  const char16_t* colour = testmachine::kColour;
  const std::vector<uint8_t> before = apicaller::StoredDevMode(colour);
  // The user belongs to the simulated platform and not to the handle, so the old one is remembered
  // and put back before the stored DEVMODE is compared.
  const std::u16string user = platform::CurrentUser();
  const bool administrator = platform::CurrentUserIsAdministrator();
  platform::SetCurrentUser(u"someone", false);
  h = api.Open(colour);
  ASSERT_NE(h, nullptr);
  Words copies{5};
  // An ordinary user can open the printer and change settings, because these only reach the
  // control object's copy. The rights come into play when the copy is written by save.
  ASSERT_EQ(api.set(h, id::kCopies, copies.data()), 1u);
  EXPECT_EQ(api.save(h), 0u);
  EXPECT_EQ(api.lastError(h), err::kWrite);
  api.close(h);
  platform::SetCurrentUser(user, administrator);
  // A refused save must leave nothing behind, not even a partly written DEVMODE, so the stored
  // bytes are compared as a whole.
  EXPECT_EQ(apicaller::StoredDevMode(colour), before);
}

// A text watermark chosen by its name in the printer's watermark list prints that entry: the
// record takes the entry's text and look, not the name alone.
TEST_F(SettingsApi, AWatermarkChosenByNameTakesItsEntry) {
  const char16_t* printer = testmachine::kColour;
  // Holds a copy of the list entry, because the printer data and the list it came from are gone at
  // the end of the block below, while the comparison comes at the end of the test.
  WatermarkRecord entry{};
  {
    // The entries' names come from the resource module, as the driver's own printer data reads
    // them: this process's cache of loaded libraries is readied as the driver's libraries do.
    InitLibraryCacheLock();
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, reinterpret_cast<const WCHAR*>(printer), kEnvironmentX64, false, false, nullptr));
    // The list is given a pointer to the printer data. Being declared later it is destroyed first,
    // so that pointer stays valid for as long as the list exists.
    CWMarkLinkFromToReg list(&pd, nullptr, nullptr);
    ASSERT_TRUE(list.LoadList());
    // The index used here is the one expected later in the stored record's EntryIndex, so both
    // have to change together.
    ASSERT_NE(list.GetAt(1), nullptr);
    entry = list.GetAt(1)->record;
  }
  std::string name;
  // The selection record holds its name in single bytes, while the list holds wide characters.
  // Dropping the upper byte is correct only for names made of plain ASCII characters.
  for (const WCHAR* p = entry.szName; *p; ++p) name.push_back(static_cast<char>(*p));
  ASSERT_FALSE(name.empty());
  // Added before opening, because the handle works on the DEVMODE it reads at that moment and the
  // selection is stored in this record.
  AddWatermarkRecord(printer);
  HANDLE h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  // Builds a selection with every unused byte zero. At most one byte less than the field is
  // copied, so the name and the page list stay terminated however long the text is.
  auto selection = [](uint32_t flags, uint32_t mode, const std::string& n, const std::string& pages) {
    settingsapi::WatermarkSelectionRecord r{};
    r.flags = flags;
    r.pageMode = mode;
    std::memcpy(r.name, n.c_str(), std::min(n.size(), sizeof r.name - 1));
    std::memcpy(r.pages, pages.c_str(), std::min(pages.size(), sizeof r.pages - 1));
    return r;
  };
  using namespace settingsapi::wmflag;
  // The parentheses matter: with braces, std::string would take 40 and '2' as a list of two
  // characters instead of a count and a character.
  const std::string forty(40, '2'), fortyOne(41, '2');
  // The lengths sit at the limits: a page list may have 40 characters and 41 are refused, while a
  // name of 40 is already too long. Only the unknown name records an error. The last row switches
  // the watermark off with everything else empty and builds on the entry chosen in the row before.
  struct Row {
    const char* what;
    settingsapi::WatermarkSelectionRecord set;
    uint32_t result, error;
  } rows[] = {
      {"a name the list lacks", selection(kOn, 0, "No such watermark", ""), 0, err::kArgument},
      {"a name of 40 characters", selection(kOn, 0, std::string(40, 'N'), ""), 0, kUnchanged},
      {"a page list of 41 characters", selection(kOn, 3, name, fortyOne), 0, kUnchanged},
      {"the entry on the pages of a 40-character list", selection(kOn | kCover, 3, name, forty), 1, kUnchanged},
      {"off, the rest kept", selection(0, 0, "", ""), 1, kUnchanged},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Words bad{11};
    api.set(h, id::kJobStorage, bad.data());
    settingsapi::WatermarkSelectionRecord r = row.set;
    EXPECT_EQ(api.set(h, id::kWMarkSelection, &r), row.result);
    EXPECT_EQ(api.lastError(h), row.error == kUnchanged ? err::kEnumeration : row.error);
  }
  settingsapi::WatermarkSelectionRecord back{};
  EXPECT_EQ(api.get(h, id::kWMarkSelection, &back), 1u);
  // The last row passed 0 for the flags, yet the cover bit is still set. Switching off clears the
  // on bit and keeps the rest of the selection.
  EXPECT_EQ(back.flags, kCover);
  ASSERT_EQ(api.save(h), 1u);
  api.close(h);
  // The stored record: the entry's text, face and size, the name, the pages.
  std::vector<uint8_t> dm = apicaller::StoredDevMode(printer);
  ASSERT_FALSE(dm.empty());
  // The record is looked up in the DEVMODE as stored, not through the API, so the checks below
  // show what the save wrote and do not depend on the getter.
  const DevmodePrivateRecord* wm =
      FindPrivateRecord(PrivatePartOfW(reinterpret_cast<DEVMODEW*>(dm.data())), watermarkblock::kId, 0).record;
  ASSERT_NE(wm, nullptr);
  EXPECT_EQ(ReadField(wm, watermarkblock::Enabled), 0);
  EXPECT_EQ(ReadField(wm, watermarkblock::EntryIndex), 1);
  // The whole field is compared, including what lies behind the text's terminator, so the entry's
  // text has to be copied as a block.
  EXPECT_EQ(std::memcmp(FieldBytes(wm, watermarkblock::Text), entry.szText, sizeof entry.szText), 0);
  EXPECT_EQ(std::string(FieldText(wm, watermarkblock::FaceName)), std::string(entry.szFace));
  EXPECT_EQ(ReadField(wm, watermarkblock::FontSize), entry.nSize);
  EXPECT_EQ(ReadField(wm, watermarkblock::Centred), entry.bCentered);
  EXPECT_EQ(ReadField(wm, watermarkblock::Diagonal), entry.bDiagonal);
  EXPECT_EQ(ReadField(wm, watermarkblock::PageSelection), 3);
  // The length is given explicitly because the list is exactly 40 characters long. The comparison
  // then reads those 40 and does not look for a terminator.
  EXPECT_EQ(std::string(FieldText(wm, watermarkblock::PageRange), 40), forty);
  EXPECT_EQ(ReadField(wm, watermarkblock::PrintOnCover), 1);
}

// The security watermark's selection (record 60000) takes its name, pages and cover switch;
// without the record it is refused and nothing is recorded.
TEST_F(SettingsApi, TheSecurityWatermarkSelection) {
  const char16_t* printer = testmachine::kMono;
  auto selection = [](uint32_t flags, uint32_t mode, const char* name, const char* pages) {
    settingsapi::WatermarkSelectionRecord r{};
    r.flags = flags;
    r.pageMode = mode;
    std::strncpy(r.name, name, sizeof r.name - 1);
    std::strncpy(r.pages, pages, sizeof r.pages - 1);
    return r;
  };
  using namespace settingsapi::wmflag;
  // The first handle is opened while the printer has no record 60000. A selection that would
  // otherwise be valid must then be refused, and the seeded error must stay.
  HANDLE h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  Words bad{11};
  api.set(h, id::kJobStorage, bad.data());
  settingsapi::WatermarkSelectionRecord r = selection(kOn, 0, "Confidential", "");
  EXPECT_EQ(api.set(h, id::kSWMarkSelection, &r), 0u) << "no record 60000";
  EXPECT_EQ(api.lastError(h), err::kEnumeration);
  api.close(h);

  // The open handle was closed first because it works on the DEVMODE from before. Only a handle
  // opened after the record is stored can find it.
  AddPrivateRecord(printer, securityselection::kId);
  h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  // The temporary string of 41 characters lives only until the end of the full initialiser. That
  // is long enough, since selection copies the characters into the record before it returns.
  struct Row {
    const char* what;
    settingsapi::WatermarkSelectionRecord set;
    uint32_t result;
  } rows[] = {
      {"no name", selection(kOn, 0, "", ""), 0},
      {"a page list of 41 characters", selection(kOn, 3, "Confidential", std::string(41, '3').c_str()), 0},
      {"a name on pages 2-3 and the cover", selection(kOn | kCover, 3, "Confidential", "2-3"), 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    r = row.set;
    EXPECT_EQ(api.set(h, id::kSWMarkSelection, &r), row.result);
  }
  ASSERT_EQ(api.save(h), 1u);
  api.close(h);
  // Reading through a new handle shows that the selection went through the stored DEVMODE and was
  // not just kept in the first control object.
  h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  settingsapi::WatermarkSelectionRecord back{};
  ASSERT_EQ(api.get(h, id::kSWMarkSelection, &back), 1u);
  EXPECT_EQ(back.flags, kOn | kCover);
  EXPECT_EQ(back.pageMode, 3u);
  EXPECT_EQ(std::string(back.name), "Confidential");
  EXPECT_EQ(std::string(back.pages), "2-3");
  // As with the text watermark, a selection with no flags switches it off and leaves the cover
  // switch alone. An empty name is accepted here, although it is refused when the watermark is
  // switched on.
  r = selection(0, 0, "", "");
  ASSERT_EQ(api.set(h, id::kSWMarkSelection, &r), 1u);
  ASSERT_EQ(api.get(h, id::kSWMarkSelection, &back), 1u);
  EXPECT_EQ(back.flags, kCover) << "off, the cover switch kept";
  api.close(h);
}

TEST_F(SettingsApi, TheModelTablesMatchTheirCounts) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    HANDLE h = api.Open(printer);
    ASSERT_NE(h, nullptr);
    Words count;
    // The count comes back twice, as the answer of the call and in the first word of the record,
    // and the two must agree.
    const uint32_t papers = api.get(h, id::kMediaCount, count.data());
    EXPECT_GT(papers, 0u);
    EXPECT_EQ(count.w[0], papers);
    // The table has one entry more than the count, filled with a marker code. If the library
    // writes one entry too many, the marker is overwritten.
    std::vector<settingsapi::PaperTableEntry> table(papers + 1, {0xDEAD, 0, 0});
    EXPECT_EQ(api.get(h, id::kMediaTable, table.data()), 1u);
    EXPECT_EQ(table[papers].code, 0xDEADu) << "written past the count";
    bool a4 = false;
    // Paper code 9 is A4, and its width of 210 can be held exactly by a float, so comparing with
    // == is reliable here.
    for (size_t i = 0; i < papers; ++i) a4 = a4 || (table[i].code == 9 && table[i].width == 210.0f);
    EXPECT_TRUE(a4);
    // The extended paper table: the same papers in the same order, written up to the count.
    std::vector<settingsapi::PaperTableEntryExt> tableExt(papers + 1, {0xDEAD, 0, 0, 0});
    EXPECT_EQ(api.get(h, id::kMediaTableExt, tableExt.data()), 1u);
    EXPECT_EQ(tableExt[papers].code, 0xDEADu) << "written past the count";
    for (size_t i = 0; i < papers; ++i) {
      EXPECT_EQ(tableExt[i].code, table[i].code) << i;
      EXPECT_EQ(tableExt[i].width, table[i].width) << i;
    }
    // A model may have no output bins to list. The table calls then answer 0, which is why the
    // expected answer depends on the count while the paper tables must always answer 1.
    const uint32_t bins = api.get(h, id::kOutputBinCount, count.data());
    std::vector<settingsapi::OutputBinTableEntryExt> binTable(bins);
    EXPECT_EQ(api.get(h, id::kOutputBinTableExt, binTable.data()), bins ? 1u : 0u);
    std::vector<settingsapi::OutputBinTableEntry> plainBins(bins + 1, {0xDEAD, 0, 0, 0, 0});
    EXPECT_EQ(api.get(h, id::kOutputBinTable, plainBins.data()), bins ? 1u : 0u);
    EXPECT_EQ(plainBins[bins].binCode, 0xDEADu) << "written past the count";
    for (size_t i = 0; i < bins; ++i) EXPECT_EQ(plainBins[i].binCode, binTable[i].binCode) << i;
    // The input bins, and one of them chosen by its value as the document's paper source.
    const uint32_t trays = api.get(h, id::kInputBinCount, count.data());
    // This has to be fatal: with no trays, trays - 1 would wrap around to a huge index in the
    // accesses below.
    ASSERT_GT(trays, 0u);
    EXPECT_EQ(count.w[0], trays);
    std::vector<settingsapi::InputBinTableEntry> trayTable(trays + 1);
    trayTable[trays].position = 0xDEAD;
    EXPECT_EQ(api.get(h, id::kInputBinTable, trayTable.data()), 1u);
    EXPECT_EQ(trayTable[trays].position, 0xDEADu) << "written past the count";
    // The bin is chosen by the value id from the table and not by its position. Taking the last
    // entry shows that the whole table is filled with ids the setter accepts.
    Words source{trayTable[trays - 1].valueId};
    EXPECT_EQ(api.set(h, id::kInputBin, source.data()), 1u);
    Words sourceBack;
    EXPECT_EQ(api.get(h, id::kInputBin, sourceBack.data()), 1u);
    EXPECT_EQ(sourceBack.w[0], trayTable[trays - 1].valueId);
    EXPECT_EQ(api.get(h, id::kModelCapsSize, count.data()), settingsapi::kModelCapsSize);
    std::vector<uint8_t> model(settingsapi::kModelCapsSize);
    EXPECT_EQ(api.get(h, id::kModelCaps, model.data()), 1u);
    EXPECT_EQ(model[0], 1u) << "the model record's category";
    // The lists: asked with capacity 0 for their count first.
    std::vector<uint32_t> list(64, 0);
    EXPECT_EQ(api.get(h, id::kPdlList, list.data()), 0u);
    EXPECT_EQ(api.lastError(h), err::kArgument);
    EXPECT_EQ(list[0], ReadField(model.data(), modelrec::Model::PdlIdCount));
    EXPECT_EQ(api.get(h, id::kPdlList, list.data()), 1u);
    bool pdf = false;
    // Behind the count come pairs of words, so entry i has its first word at 1 + 2 * i and its
    // second at 2 + 2 * i. For i = 1 these are words 3 and 4.
    for (uint32_t i = 0; i < list[0]; ++i) pdf = pdf || list[2 + 2 * i] == PdlLanguage::Pdf;
    EXPECT_TRUE(pdf) << "the printer's active PDF module";
    // The list is cleared because the first word has to be 0 again to ask for the count. With the
    // old count left in it, the call would take that as the capacity.
    list.assign(64, 0);
    const uint32_t sized = api.get(h, id::kLanguageList, list.data());
    // If there are no languages, capacity 0 is enough and the call succeeds at once. Otherwise it
    // must answer 0, as for the printer languages above.
    EXPECT_EQ(sized, list[0] ? 0u : 1u) << "capacity 0 for " << list[0] << " languages";
    EXPECT_EQ(api.get(h, id::kLanguageList, list.data()), 1u);
    for (uint32_t i = 0; i < list[0]; ++i) {
      SCOPED_TRACE(list[1 + 2 * i]);
      EXPECT_NE(list[2 + 2 * i], 0u) << "a language without the string of its name";
      // Checks both directions in one comparison: language 2070 must have string 739, and no other
      // language may have it.
      EXPECT_EQ(list[1 + 2 * i] == 2070, list[2 + 2 * i] == 739u);
    }
    // The document's printer language as the settings record holds it, and the GDI mode.
    std::vector<uint8_t> dm = apicaller::StoredDevMode(printer);
    const DriverSettingsRecord* settings = FindSettingsRecord(PrivatePartOfW(reinterpret_cast<DEVMODEW*>(dm.data())));
    ASSERT_NE(settings, nullptr);
    Words image;
    EXPECT_EQ(api.get(h, id::kImageModeValue, image.data()), 1u);
    EXPECT_EQ(image.w[0], ReadField(settings, SETTINGS_FIELD(PdlCode)));
    EXPECT_EQ(image.w[1], 0u);
    settingsapi::DeviceCapsRecord caps{};
    EXPECT_EQ(api.get(h, id::kDeviceCaps, &caps), 1u);
    // The two pointers can be compared because the loop runs over these very constants. The masked
    // flag is expected as 2, the value of the colour bit, and not as 1.
    EXPECT_EQ(caps.flags & settingsapi::devicecap::kColour, printer == testmachine::kColour ? 2u : 0u);
    EXPECT_EQ(std::string(caps.printerName), Name(printer));
    // A search backwards from position 0 can match only at the start, so this means that the
    // driver name begins with the expected text and may continue after it.
    EXPECT_EQ(std::string(caps.driverName).rfind(testmachine::kDriverName, 0), 0u) << caps.driverName;
    EXPECT_EQ(api.set(h, id::kDeviceCaps, &caps), 0u);
    api.close(h);
  }
}

// A text of the resource module by language and id (data id 1008): the call's answer, and the
// text written, which never runs past the capacity.
struct LocalizedText {
  uint32_t result;
  std::u16string text;
  // Set when any byte behind the announced capacity was changed, whether or not the call
  // succeeded.
  bool pastCapacity;
};
LocalizedText AskText(Api& api, HANDLE h, uint16_t language, uint16_t textId, uint32_t capacity = 64) {
  // The record has room for 8 more characters than it announces and is filled with 0xEE, so writes
  // past the capacity land in memory the function owns and can be seen.
  std::vector<uint8_t> record(sizeof(settingsapi::LocalizedStringHead) + 2 * (capacity + 8), 0xEE);
  const settingsapi::LocalizedStringHead head{language, 0, textId, 0, capacity};
  std::memcpy(record.data(), &head, sizeof head);
  // The call runs while this result is being initialised, so the record already holds the answer
  // when the text is read from it below.
  LocalizedText out{api.get(h, id::kLocalizedString, record.data()), {}, false};
  const uint8_t* text = record.data() + sizeof head;
  // Reading stops at the terminator or at the first untouched character. A refused call therefore
  // gives an empty text and not a row of fill characters. The copy through memcpy avoids reading a
  // byte buffer through a char16_t pointer.
  for (uint32_t i = 0; i < capacity; ++i) {
    char16_t c;
    std::memcpy(&c, text + 2 * i, 2);
    if (c == 0 || c == 0xEEEE) break;
    out.text += c;
  }
  const uint8_t* end = record.data() + record.size();
  out.pastCapacity = std::any_of(text + 2 * capacity, end, [](uint8_t b) { return b != 0xEE; });
  return out;
}

TEST_F(SettingsApi, TextsOfTheResourceModuleInTheLanguageAskedFor) {
  constexpr uint16_t kEnglish = 9, kGerman = 0x0407;
  struct Ask {
    const char* what;
    uint16_t language, textId;
    uint32_t capacity, result;
    std::u16string text;
  };
  // The capacity counts characters and includes the terminator: with 5, "Printing Preferences"
  // comes back as "Prin", four characters and a zero. English answers to the bare language 9 as
  // well as to 0x0409. The last row relies on the sample printers having no language override
  // stored.
  const std::vector<Ask> asks = {
      {"English", kEnglish, 1, 64, 1, u"Printing Preferences"},
      {"German: its table in place of the English one", kGerman, 1, 64, 1, u"Druckeinstellungen"},
      {"a text German lacks comes in English", kGerman, 70, 64, 1, u"Render filter settings"},
      {"English again", 0x0409, 1, 64, 1, u"Printing Preferences"},
      {"cut to the capacity and terminated", kEnglish, 1, 5, 1, u"Prin"},
      {"no override: English", settingsapi::kOverrideLanguage, 2, 64, 1, u"Layout"},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    HANDLE h = OpenWithError(printer);
    for (const Ask& a : asks) {
      SCOPED_TRACE(a.what);
      const LocalizedText got = AskText(api, h, a.language, a.textId, a.capacity);
      EXPECT_EQ(got.result, a.result);
      // The texts are compared inside EXPECT_TRUE, and the message narrows them to single bytes so
      // that a failure prints something readable.
      EXPECT_TRUE(got.text == a.text) << std::string(got.text.begin(), got.text.end());
      EXPECT_FALSE(got.pastCapacity);
    }
    // A text no table has answers 0 and records nothing; no room and no record are refused.
    EXPECT_EQ(AskText(api, h, kEnglish, 65000).result, 0u);
    EXPECT_EQ(api.lastError(h), err::kEnumeration);
    EXPECT_EQ(AskText(api, h, kEnglish, 1, 0).result, 0u);
    EXPECT_EQ(api.lastError(h), err::kArgument);
    // The check before left kArgument as the last error, the same code the next call must record.
    // Seeding another code first makes sure that the null record is what produces it.
    EXPECT_EQ(api.set(h, id::kJobStorage, Words{11}.data()), 0u);
    EXPECT_EQ(api.get(h, id::kLocalizedString, nullptr), 0u);
    EXPECT_EQ(api.lastError(h), err::kArgument);
    api.close(h);
  }
  // The printer's language override names the language of 0xFFFE.
  apicaller::ChangeSetup(testmachine::kMono, [](SetupData* s) {
    // The override consists of a switch and a language, and both are set here. Only with them does
    // the special language id give German instead of English.
    WriteField(s, SetupField::LanguageOverrideOn, uint8_t{1});
    WriteField(s, SetupField::LanguageOverride, uint32_t{kGerman});
  });
  // The handles used in the loop were closed before the change, and the override is part of the
  // setup data, so the printer is opened again to pick it up.
  HANDLE h = api.Open(testmachine::kMono);
  ASSERT_NE(h, nullptr);
  const LocalizedText got = AskText(api, h, settingsapi::kOverrideLanguage, 1);
  EXPECT_EQ(got.result, 1u);
  EXPECT_TRUE(got.text == u"Druckeinstellungen") << std::string(got.text.begin(), got.text.end());
  api.close(h);
}

// The document settings live in the control object's copy until they are saved: then the
// DEVMODE is the printer's default and the setup data is stored whole, as it was.
TEST_F(SettingsApi, SavingStoresTheDefaultsAndClosingWithoutSavingDiscards) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    apicaller::InstallDuplexUnit(printer);
    // Both snapshots are taken after the duplex unit is installed, so they differ from the later
    // state only by what the handles below write.
    const std::vector<uint8_t> devmode = apicaller::StoredDevMode(printer);
    const std::vector<uint8_t> setup = apicaller::StoredValue(printer, u"Setup");
    ASSERT_FALSE(devmode.empty());
    HANDLE h = api.Open(printer);
    Words duplex{2}, copies{7};
    ASSERT_EQ(api.set(h, id::kDuplex, duplex.data()), 1u);
    ASSERT_EQ(api.set(h, id::kCopies, copies.data()), 1u);
    api.close(h);
    // The stored bytes are compared in full, since closing must not write any part of the changed
    // copy.
    EXPECT_EQ(apicaller::StoredDevMode(printer), devmode);

    // The changes of the first handle are lost, so both settings have to be made again on the new
    // one before they can be saved.
    h = api.Open(printer);
    ASSERT_EQ(api.set(h, id::kDuplex, duplex.data()), 1u);
    ASSERT_EQ(api.set(h, id::kCopies, copies.data()), 1u);
    EXPECT_EQ(api.save(h), 1u);
    api.close(h);
    const std::vector<uint8_t> saved = apicaller::StoredDevMode(printer);
    // Fatal because the bytes are then read as a DEVMODE. Saving changes values in place and must
    // neither drop nor add private data.
    ASSERT_EQ(saved.size(), devmode.size());
    const auto* dm = reinterpret_cast<const DEVMODEW*>(saved.data());
    // These two settings live in the public part of the DEVMODE, where other programs can read
    // them: duplex 2 is long-edge, the same as DMDUP_VERTICAL.
    EXPECT_EQ(dm->dmDuplex, DMDUP_VERTICAL);
    EXPECT_EQ(dm->dmCopies, 7);
    EXPECT_EQ(apicaller::StoredValue(printer, u"Setup"), setup);

    // A third handle closes the circle: what was saved is what the API reports as the printer's
    // settings after opening it again.
    h = api.Open(printer);
    Words back;
    EXPECT_EQ(api.get(h, id::kDuplex, back.data()), 1u);
    EXPECT_EQ(back.w[0], 2u);
    EXPECT_EQ(api.get(h, id::kCopies, back.data()), 1u);
    EXPECT_EQ(back.w[0], 7u);
    api.close(h);
  }
}

}  // namespace
