// DrvDeviceCapabilities on the two sample printers ("Office", the monochrome M420DN, and
// "Colour", the colour C750MF): every index answered as a readable table kept in golden/
// (papers in tenths of a millimetre, bins, resolutions, printer languages, pages per sheet),
// then the rules that the default printers do not reach: custom sizes, printer languages that
// drop sizes or resolutions, media types as paper sources, renamed bins, the spooler's ready
// media and the caller's DEVMODE.
//
// To regenerate after an intended change: run the test with ZO_UPDATE_GOLDEN=1 in the
// environment (it rewrites the files and fails), then read the diff of golden/ by eye.
#include "DeviceCapabilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "testmachine.h"
#include "platform/settings.h"
#include "printerdata/CustomPaperListLayout.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrinterValuesLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "zotest.h"

namespace {

constexpr DWORD kFailed = GDI_ERROR;
constexpr BYTE kUntouched = 0xA5;

enum class Kind { kScalar, kExtent, kCodes16, kCodes32, kPoints, kNames };

struct Index {
  WORD index;
  const char* name;
  Kind kind;
  uint32_t width;  // characters of a name entry
};

constexpr Index kIndices[] = {
    {0, "index 0", Kind::kScalar, 0},
    {DC_FIELDS, "DC_FIELDS", Kind::kScalar, 0},
    {DC_PAPERS, "DC_PAPERS", Kind::kCodes16, 0},
    {DC_PAPERSIZE, "DC_PAPERSIZE", Kind::kPoints, 0},
    {DC_MINEXTENT, "DC_MINEXTENT", Kind::kExtent, 0},
    {DC_MAXEXTENT, "DC_MAXEXTENT", Kind::kExtent, 0},
    {DC_BINS, "DC_BINS", Kind::kCodes16, 0},
    {DC_DUPLEX, "DC_DUPLEX", Kind::kScalar, 0},
    {DC_SIZE, "DC_SIZE", Kind::kScalar, 0},
    {DC_EXTRA, "DC_EXTRA", Kind::kScalar, 0},
    {DC_VERSION, "DC_VERSION", Kind::kScalar, 0},
    {DC_DRIVER, "DC_DRIVER", Kind::kScalar, 0},
    {DC_BINNAMES, "DC_BINNAMES", Kind::kNames, 24},
    {DC_ENUMRESOLUTIONS, "DC_ENUMRESOLUTIONS", Kind::kPoints, 0},
    {DC_FILEDEPENDENCIES, "DC_FILEDEPENDENCIES", Kind::kScalar, 0},
    {DC_TRUETYPE, "DC_TRUETYPE", Kind::kScalar, 0},
    {DC_PAPERNAMES, "DC_PAPERNAMES", Kind::kNames, 64},
    {DC_ORIENTATION, "DC_ORIENTATION", Kind::kScalar, 0},
    {DC_COPIES, "DC_COPIES", Kind::kScalar, 0},
    {DC_BINADJUST, "DC_BINADJUST", Kind::kScalar, 0},
    {DC_EMF_COMPLIANT, "DC_EMF_COMPLIANT", Kind::kScalar, 0},
    {DC_DATATYPE_PRODUCED, "DC_DATATYPE_PRODUCED", Kind::kScalar, 0},
    {DC_COLLATE, "DC_COLLATE", Kind::kScalar, 0},
    {DC_MANUFACTURER, "DC_MANUFACTURER", Kind::kScalar, 0},
    {DC_MODEL, "DC_MODEL", Kind::kScalar, 0},
    {DC_PERSONALITY, "DC_PERSONALITY", Kind::kNames, 32},
    {DC_PRINTRATE, "DC_PRINTRATE", Kind::kScalar, 0},
    {DC_PRINTRATEUNIT, "DC_PRINTRATEUNIT", Kind::kScalar, 0},
    {DC_PRINTERMEM, "DC_PRINTERMEM", Kind::kScalar, 0},
    {DC_MEDIAREADY, "DC_MEDIAREADY", Kind::kNames, 64},
    {DC_STAPLE, "DC_STAPLE", Kind::kScalar, 0},
    {DC_PRINTRATEPPM, "DC_PRINTRATEPPM", Kind::kScalar, 0},
    {DC_COLORDEVICE, "DC_COLORDEVICE", Kind::kScalar, 0},
    {DC_NUP, "DC_NUP", Kind::kCodes32, 0},
    {DC_MEDIATYPENAMES, "DC_MEDIATYPENAMES", Kind::kNames, 64},
    {DC_MEDIATYPES, "DC_MEDIATYPES", Kind::kCodes32, 0},
    {36, "index 36", Kind::kScalar, 0},
    {1000, "index 1000", Kind::kScalar, 0},
    {kCapabilityOutputBins, "output bins 1001", Kind::kCodes16, 0},
    {1002, "index 1002", Kind::kScalar, 0},
};

size_t EntryBytes(const Index& index) {
  switch (index.kind) {
    case Kind::kCodes16: return 2;
    case Kind::kCodes32: return 4;
    case Kind::kPoints: return 8;
    case Kind::kNames: return index.width * 2;
    default: return 0;
  }
}

std::string Narrow(const char16_t* text, size_t max) {
  std::string out;
  for (size_t i = 0; i < max && text[i]; ++i)
    out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  return out;
}

DWORD Ask(const char16_t* printer, WORD index, void* output = nullptr, DEVMODEW* devmode = nullptr) {
  std::u16string name = printer;
  return DrvDeviceCapabilities(nullptr, name.data(), index, output, devmode);
}

// One answer of a list index as text; the entry after the answered ones must stay untouched.
std::string ListLine(const char16_t* printer, const Index& index, DWORD size) {
  const size_t bytes = EntryBytes(index);
  std::vector<BYTE> output((size + 1) * bytes, kUntouched);
  const DWORD answer = Ask(printer, index.index, output.data());
  std::ostringstream line;
  line << "size " << size << ", answer " << answer << ":";
  for (size_t b = size * bytes; b < output.size(); ++b)
    EXPECT_EQ(output[b], kUntouched) << index.name << ": written past the size the query answered";
  for (DWORD i = 0; i < answer && i < size; ++i) {
    const BYTE* entry = output.data() + i * bytes;
    switch (index.kind) {
      case Kind::kCodes16: {
        uint16_t v;
        std::memcpy(&v, entry, 2);
        line << " " << v;
        break;
      }
      case Kind::kCodes32: {
        uint32_t v;
        std::memcpy(&v, entry, 4);
        line << " " << v;
        break;
      }
      case Kind::kPoints: {
        int32_t p[2];
        std::memcpy(p, entry, 8);
        line << " " << p[0] << "x" << p[1];
        break;
      }
      default: {
        std::vector<char16_t> name(index.width);
        std::memcpy(name.data(), entry, bytes);
        EXPECT_NE(std::find(name.begin(), name.end(), 0), name.end()) << index.name << ": every name ends in a zero";
        line << " \"" << Narrow(name.data(), index.width) << "\"";
      }
    }
  }
  return line.str();
}

std::string Table(const char16_t* printer) {
  std::ostringstream table;
  for (const Index& index : kIndices) {
    table << index.name << " (" << index.index << "): ";
    const DWORD size = Ask(printer, index.index);
    if (size == kFailed) {
      table << "-1\n";
      continue;
    }
    switch (index.kind) {
      case Kind::kScalar: table << size << "\n"; break;
      case Kind::kExtent: table << "width " << (size & 0xFFFF) << ", length " << (size >> 16) << "\n"; break;
      default: table << ListLine(printer, index, size) << "\n";
    }
  }
  return table.str();
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string WithoutComments(const std::string& text) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') out += line + "\n";
  return out;
}

void ExpectGolden(const std::string& file, const std::string& comment, const std::string& actual) {
  const std::string path = std::string(ZO_CAPS_GOLDEN_DIR) + "/" + file;
  if (std::getenv("ZO_UPDATE_GOLDEN")) {
    std::ofstream(path) << comment << actual;
    ADD_FAILURE() << "rewrote " << path << "; check it by eye";
    return;
  }
  EXPECT_EQ(WithoutComments(ReadText(path)), actual)
      << "the answers differ from " << path << " (ZO_UPDATE_GOLDEN=1 rewrites it after an intended change)";
}

class DeviceCapabilitiesTest : public ::testing::Test {
 protected:
  // The library's attach makes the lock of the loaded-library cache, which holds the
  // resource module.
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x0409);
    dir = testmachine::Make({.extraFiles = {ZO_CAPS_STRINGS}});
    testmachine::AddPrinter(dir, "Office", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
    testmachine::AddPrinter(dir, "Colour", std::string(ZO_MODELS_DIR) + "/C750MF.MDX");
  }
  void TearDown() override { platform::SetUserLangId(0); }

  // Changes the printer's stored setup data.
  template <class F>
  void EditSetup(const char16_t* printer, F&& edit) {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    SetupData* setup = pd.GetSetupData();
    ASSERT_NE(setup, nullptr);
    edit(setup);
    ASSERT_TRUE(pd.SaveSetupData());
  }

  void SetValue(const char16_t* printer, const char16_t* name, DWORD type, const void* data, DWORD size) {
    HANDLE h = nullptr;
    std::u16string wide = printer;
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(wide.data(), &h, &all));
    EXPECT_EQ(SetPrinterDataW(h, const_cast<WCHAR*>(name), type, static_cast<BYTE*>(const_cast<void*>(data)), size),
              static_cast<DWORD>(ERROR_SUCCESS));
    ClosePrinter(h);
  }

  // Custom paper sizes stored as the custom-size dialog writes them.
  struct Custom {
    const char* name;
    uint32_t width, length, unit;
  };
  void StoreCustomSizes(const char16_t* printer, const std::vector<Custom>& sizes, uint32_t count) {
    std::vector<BYTE> data(sizes.size() * custompaperlist::kEntrySize, 0);
    for (size_t i = 0; i < sizes.size(); ++i) {
      BYTE* entry = data.data() + i * custompaperlist::kEntrySize;
      std::strncpy(FieldText(entry, custompaperlist::Name), sizes[i].name, 31);
      WriteField(entry, custompaperlist::Width, sizes[i].width);
      WriteField(entry, custompaperlist::Length, sizes[i].length);
      WriteField(entry, custompaperlist::Unit, sizes[i].unit);
    }
    SetValue(printer, u"JwCPSCount", REG_DWORD, &count, sizeof count);
    if (!data.empty()) SetValue(printer, u"JwCPSData", REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
  }

  std::string Line(const char16_t* printer, WORD wanted) {
    for (const Index& index : kIndices)
      if (index.index == wanted) return ListLine(printer, index, Ask(printer, wanted));
    return {};
  }

  std::string dir;
};

TEST_F(DeviceCapabilitiesTest, EveryIndexOfTheSamplePrintersMatchesTheGoldenTables) {
  const char kComment[] =
      "# DrvDeviceCapabilities of the sample printer %s (%s) with its default setup data and\n"
      "# DEVMODE, US English user interface, names from the test resource module. Scalars as\n"
      "# answered; lists as \"size <size query>, answer <answer with a buffer>:\" and the entries\n"
      "# (papers and user size in 0.1 mm, resolutions in dpi). -1: not supported.\n";
  struct Printer {
    const char16_t* name;
    const char* model;
  };
  for (Printer printer : {Printer{u"Office", "M420DN"}, Printer{u"Colour", "C750MF"}}) {
    char comment[sizeof kComment + 32];
    std::snprintf(comment, sizeof comment, kComment, printer.model, Narrow(printer.name, 16).c_str());
    ExpectGolden(std::string("DeviceCapabilities_") + printer.model + ".txt", comment, Table(printer.name));
  }
}

TEST_F(DeviceCapabilitiesTest, UnknownPrintersAndIndicesFail) {
  EXPECT_EQ(Ask(u"Nowhere", DC_PAPERS), kFailed);
  EXPECT_EQ(Ask(u"Nowhere", DC_NUP), kFailed);
  for (WORD index : {0, 36, 1000, 1002, 0xFFFF}) EXPECT_EQ(Ask(u"Office", index), kFailed) << index;
  // No dependent files: the count is 0, and the buffer an application makes for that count
  // (the usual two calls: no bytes at all) is never written; the guard stands where the
  // caller's block ends.
  const DWORD count = Ask(u"Office", DC_FILEDEPENDENCIES);
  EXPECT_EQ(count, 0u);
  std::unique_ptr<WCHAR[]> exact(new WCHAR[count * 64]);
  EXPECT_EQ(Ask(u"Office", DC_FILEDEPENDENCIES, exact.get()), 0u);
  WCHAR guard[64];
  std::memset(guard, 0xA5, sizeof guard);
  EXPECT_EQ(Ask(u"Office", DC_FILEDEPENDENCIES, guard), 0u);
  EXPECT_EQ(guard[0], 0xA5A5) << "nothing written into a buffer of no entries";
}

// Custom sizes follow the user size in the paper lists (codes from 296), converted from
// thousandths of an inch unless stored in tenths of a millimetre; none with PDF.
TEST_F(DeviceCapabilitiesTest, CustomSizesFollowTheUserSize) {
  StoreCustomSizes(u"Office",
                   {{"Letter by hand", 8500, 11000, 0}, {"Banner", 2100, 9000, 2}, {"Card", 4000, 6000, 0}}, 3);
  EXPECT_EQ(Line(u"Office", DC_PAPERS), "size 15, answer 15: 1 5 7 9 11 13 257 20 27 28 37 256 296 297 298");
  EXPECT_EQ(Line(u"Office", DC_PAPERSIZE),
            "size 15, answer 15: 2159x2794 2159x3556 1842x2667 2100x2970 1480x2100 1820x2570 1050x1480 1048x2413 "
            "1100x2200 1620x2290 984x1905 2159x2794 2159x2794 2100x9000 1016x1524");
  EXPECT_EQ(Line(u"Office", DC_PAPERNAMES),
            "size 15, answer 15: \"Letter\" \"Legal\" \"Executive\" \"A4\" \"A5\" \"B5 (JIS)\" \"A6\" \"Envelope #10\" "
            "\"Envelope DL\" \"Envelope C5\" \"Envelope Monarch\" \"Custom\" \"Letter by hand\" \"Banner\" \"Card\"");
  // The manual feed takes custom sizes, tray 1 does not; both count every paper record.
  std::vector<BYTE> devmode(sizeof(DEVMODEW), 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmFields = DM_DEFAULTSOURCE;
  std::vector<char16_t> names(64 * 15, 0xA5A5);
  for (auto [source, answer, written] : {std::tuple{4, 14u, 14u}, std::tuple{257, 11u, 6u}}) {
    dm->dmDefaultSource = static_cast<short>(source);
    EXPECT_EQ(Ask(u"Office", DC_MEDIAREADY, nullptr, dm), answer) << source;
    std::fill(names.begin(), names.end(), 0xA5A5);
    EXPECT_EQ(Ask(u"Office", DC_MEDIAREADY, names.data(), dm), answer) << source;
    EXPECT_NE(names[(written - 1) * 64], 0) << source << ": the last name written";
    if (written < answer) {
      EXPECT_EQ(names[written * 64], 0) << source << ": counted entries stay empty";
    }
    EXPECT_EQ(names[answer * 64], 0xA5A5) << source << ": nothing past the answer";
  }
  EXPECT_EQ(Narrow(names.data() + 5 * 64, 64), "B5 (JIS)") << "tray 1 holds six papers";

  EditSetup(u"Office", [](SetupData* setup) { WriteField(setup, SetupField::PdlId, 7); });
  EXPECT_EQ(Ask(u"Office", DC_PAPERS), 12u) << "PDF: no custom sizes";
  EXPECT_EQ(Ask(u"Office", DC_PAPERSIZE), 12u);
  EXPECT_EQ(Ask(u"Office", DC_PAPERNAMES), 12u);
  dm->dmDefaultSource = 4;
  EXPECT_EQ(Ask(u"Office", DC_MEDIAREADY, nullptr, dm), 11u);
}

// A Vietnamese user interface (here by the setup data's language override) keeps the list in
// 80-byte entries with UTF-16 names, and the paper lists read it so; under any other language
// the same values are read as 48-byte ones.
TEST_F(DeviceCapabilitiesTest, CustomSizesOfTheVietnameseInterfaceAreWide) {
  namespace list = custompaperlist;
  std::vector<BYTE> data(2 * list::kWideEntryBytes, 0);
  const std::u16string names[2] = {u"Th\u1EBB", u"B\u0103ng"};
  const uint32_t sizes[2][3] = {{4000, 6000, 0}, {2100, 9000, 2}};
  for (size_t i = 0; i < 2; ++i) {
    BYTE* entry = data.data() + i * list::kWideEntryBytes;
    std::memcpy(entry + list::WideName.offset, names[i].data(), names[i].size() * sizeof(char16_t));
    WriteField(entry, list::WideWidth, sizes[i][0]);
    WriteField(entry, list::WideLength, sizes[i][1]);
    WriteField(entry, list::WideUnit, sizes[i][2]);
  }
  const uint32_t count = 2;
  SetValue(u"Office", u"JwCPSCount", REG_DWORD, &count, sizeof count);
  SetValue(u"Office", u"JwCPSData", REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
  // The setup data's language override chooses the user-interface language.
  auto language = [&](bool vietnamese) {
    EditSetup(u"Office", [&](SetupData* setup) {
      WriteField(setup, SetupField::LanguageOverrideOn, uint8_t{vietnamese});
      WriteField(setup, SetupField::LanguageOverride, uint32_t{0x042A});
    });
  };
  language(true);
  EXPECT_EQ(Line(u"Office", DC_PAPERS), "size 14, answer 14: 1 5 7 9 11 13 257 20 27 28 37 256 296 297");
  const std::string sizesLine = Line(u"Office", DC_PAPERSIZE);
  EXPECT_NE(sizesLine.find(" 1016x1524 2100x9000"), std::string::npos) << sizesLine;
  std::vector<char16_t> paperNames(64 * 14, 0);
  ASSERT_EQ(Ask(u"Office", DC_PAPERNAMES, paperNames.data()), 14u);
  EXPECT_EQ(std::u16string(paperNames.data() + 12 * 64), names[0]);
  EXPECT_EQ(std::u16string(paperNames.data() + 13 * 64), names[1]);
  language(false);
  EXPECT_EQ(Line(u"Office", DC_PAPERSIZE).find(" 1016x1524 2100x9000"), std::string::npos)
      << "the narrow form reads other numbers from the same bytes";
}

// A stored list is read within its own bytes: whole entries only, at most the count; a count
// without a list answers 0.
TEST_F(DeviceCapabilitiesTest, CustomSizeListsAreReadWithinTheStoredBytes) {
  StoreCustomSizes(u"Office", {{"One", 1000, 1000, 2}, {"Two", 2000, 2000, 2}}, 5);
  EXPECT_EQ(Ask(u"Office", DC_PAPERS), 14u) << "two entries stored, five counted";
  StoreCustomSizes(u"Office", {{"One", 1000, 1000, 2}, {"Two", 2000, 2000, 2}}, 1);
  EXPECT_EQ(Ask(u"Office", DC_PAPERS), 13u) << "two stored, one counted";

  StoreCustomSizes(u"Colour", {}, 2);
  for (WORD index : {DC_PAPERS, DC_PAPERSIZE, DC_PAPERNAMES, DC_MEDIAREADY})
    EXPECT_EQ(Ask(u"Colour", index), 0u) << index;
  EXPECT_EQ(Ask(u"Colour", DC_BINS), 4u) << "the other lists are not affected";
}

// The user-size entry is Letter for a US English user interface, A4 otherwise.
TEST_F(DeviceCapabilitiesTest, TheUserSizeFollowsTheInterfaceLanguage) {
  for (auto [language, width, length] :
       {std::tuple{0x0409, 2159, 2794}, std::tuple{0x0809, 2100, 2970}, std::tuple{0x0407, 2100, 2970}}) {
    platform::SetUserLangId(static_cast<LANGID>(language));
    POINT sizes[14] = {};
    ASSERT_EQ(Ask(u"Colour", DC_PAPERSIZE, sizes), 14u);
    EXPECT_EQ(sizes[13].x, width) << std::hex << language;
    EXPECT_EQ(sizes[13].y, length) << std::hex << language;
  }
}

// PCL 5c, PCL5e and PDF leave out 1200 dpi; the rest are sorted highest horizontal first.
TEST_F(DeviceCapabilitiesTest, ResolutionsByPrinterLanguage) {
  struct Case {
    uint8_t pdl;
    const char* expected;
  };
  for (const Case& c : {Case{0, "size 3, answer 3: 1200x1200 600x600 300x300"}, Case{1, "size 2, answer 2: 600x600 300x300"},
                        Case{2, "size 2, answer 2: 600x600 300x300"}, Case{3, "size 3, answer 3: 1200x1200 600x600 300x300"},
                        Case{7, "size 2, answer 2: 600x600 300x300"}}) {
    EditSetup(u"Office", [&](SetupData* setup) { WriteField(setup, SetupField::PdlId, c.pdl); });
    EXPECT_EQ(Line(u"Office", DC_ENUMRESOLUTIONS), c.expected) << int(c.pdl);
  }
}

// Media types offered as paper sources come first (10000 + media code, without 284, and 290
// only for the languages that know it), the automatic bin is then left out; renamed bins
// take their code from "BinReassign", their names stay their own.
TEST_F(DeviceCapabilitiesTest, MediaSourcesAndRenamedBins) {
  EditSetup(u"Office", [](SetupData* setup) {
    WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::MediaTypeSources);
  });
  EXPECT_EQ(Line(u"Office", DC_BINS), "size 9, answer 9: 10257 10258 10259 10260 10261 10002 10262 4 257");
  EXPECT_EQ(Line(u"Office", DC_BINNAMES),
            "size 9, answer 9: \"Paper Type (Plain)\" \"Paper Type (Thin)\" \"Paper Type (Thick)\" "
            "\"Paper Type (Recycled)\" \"Paper Type (Labels)\" \"Paper Type (Transparenc\" "
            "\"Paper Type (Envelope)\" \"Manual Feed\" \"Tray 1\"");

  EditSetup(u"Office", [](SetupData* setup) {
    WriteField(setup, SetupField::Flags, (ReadField(setup, SetupField::Flags) & ~SetupFlag::MediaTypeSources) |
                                             SetupFlag::BinReassignment);
  });
  EXPECT_EQ(Ask(u"Office", DC_BINS), 0u) << "no \"BinReassign\" value";
  std::vector<BYTE> three(3 * binreassign::kEntrySize, 0);
  SetValue(u"Office", u"BinReassign", REG_BINARY, three.data(), static_cast<DWORD>(three.size()));
  EXPECT_EQ(Ask(u"Office", DC_BINNAMES), 0u) << "one entry short of the four bins";
  std::vector<BYTE> four(4 * binreassign::kEntrySize, 0);
  const int16_t codes[] = {7, 258, 257, 4};
  for (size_t i = 0; i < 4; ++i) WriteField(four.data() + i * binreassign::kEntrySize, binreassign::Bin, codes[i]);
  SetValue(u"Office", u"BinReassign", REG_BINARY, four.data(), static_cast<DWORD>(four.size()));
  EXPECT_EQ(Line(u"Office", DC_BINS), "size 3, answer 3: 7 258 257") << "the installed set: the first three bins";
  EXPECT_EQ(Line(u"Office", DC_BINNAMES), "size 3, answer 3: \"Automatically Select\" \"Manual Feed\" \"Tray 1\"");
}

// The installed options choose the bin set: the colour model's third and fourth trays.
TEST_F(DeviceCapabilitiesTest, TheInstalledOptionsChooseTheBinSet) {
  EditSetup(u"Colour", [](SetupData* setup) { WriteField(setup, SetupField::InstalledOptions, 0x3u); });
  EXPECT_EQ(Line(u"Colour", DC_BINS), "size 6, answer 6: 7 4 257 258 259 260");
  EXPECT_EQ(Line(u"Colour", DC_BINNAMES),
            "size 6, answer 6: \"Automatically Select\" \"Bypass Tray\" \"Tray 1\" \"Tray 2\" \"Tray 3\" \"Tray 4\"");
}

// When the spooler publishes the ready media itself, the driver answers none.
TEST_F(DeviceCapabilitiesTest, PublishedReadyMediaAnswerNone) {
  ASSERT_GT(Ask(u"Office", DC_MEDIAREADY), 0u);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Office\\DsDriver",
                            0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const BYTE ready[] = {0, 0};
  RegSetValueExW(key, u"printMediaReady", 0, REG_MULTI_SZ, ready, sizeof ready);
  RegCloseKey(key);
  std::vector<char16_t> names(64 * 12, 0xA5A5);
  EXPECT_EQ(Ask(u"Office", DC_MEDIAREADY), 0u);
  EXPECT_EQ(Ask(u"Office", DC_MEDIAREADY, names.data()), 0u);
  EXPECT_EQ(names[0], 0xA5A5) << "nothing written";
  EXPECT_GT(Ask(u"Colour", DC_MEDIAREADY), 0u) << "another printer";
}

// The caller's DEVMODE is merged into the printer's for the call only.
TEST_F(DeviceCapabilitiesTest, TheCallersDevModeAnswersForTheCall) {
  std::vector<BYTE> devmode(sizeof(DEVMODEW), 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmSpecVersion = DM_SPECVERSION;
  dm->dmFields = DM_DEFAULTSOURCE;
  dm->dmDefaultSource = 258;
  EditSetup(u"Office", [](SetupData* setup) { WriteField(setup, SetupField::InstalledOptions, 0x2u); });
  std::vector<char16_t> names(64 * 11, 0);
  ASSERT_EQ(Ask(u"Office", DC_MEDIAREADY, names.data(), dm), 11u);
  EXPECT_EQ(Narrow(names.data(), 64) + "," + Narrow(names.data() + 64, 64) + "," + Narrow(names.data() + 128, 64) +
                "," + Narrow(names.data() + 192, 64) + "," + Narrow(names.data() + 256, 64),
            "Letter,Legal,A4,B5 (JIS),") << "tray 2 holds four papers";
  EXPECT_EQ(Ask(u"Office", DC_MEDIAREADY, names.data()), 11u);
  EXPECT_EQ(Narrow(names.data() + 256, 64), "A5") << "the stored DEVMODE's automatic source holds every paper";
}

}  // namespace
