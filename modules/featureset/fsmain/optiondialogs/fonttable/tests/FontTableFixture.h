// The font dialogs' fixture: a sample printer's data, collection and settings record for a
// dialog, the printer's substitution table as the spooler holds it ("JwFontSubW", 128-byte
// entries of two zero-padded 32-character names) and the older value "FontSub", and what a
// test does in the table dialog as a user.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BaseDlgFixture.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/fonttable/FontTableDlg.h"
#include "printerdata/FontSubstitution.h"
#include "sheetdriver.h"
#include "win/dialog.h"
#include "win/spooler.h"

namespace fonttable {

// A printer data whose write protection the test chooses.
class FontPrinterData : public DialogPrinterData {
 public:
  bool IsPrinterDataWriteProtected() override { return writeProtected || DialogPrinterData::IsPrinterDataWriteProtected(); }
  bool writeProtected = false;
};

// Entries in stored order: TrueType face, printer font.
using Table = std::vector<std::pair<std::u16string, std::u16string>>;

struct Printer {
  explicit Printer(const char16_t* printerName, uint16_t language = 0x0409) : name(printerName) {
    pd.uiLanguage = language;
    EXPECT_TRUE(pd.Initialize(nullptr, printerName, kEnvironmentX64, true, true, nullptr));
    WCHAR text[8];
    pd.LoadString(915, text, 8, nullptr, false);  // the resource module, as the sheet has it loaded
    collection.SetPrinterData(&pd);
  }
  DriverSettingsFields* S() { return reinterpret_cast<DriverSettingsFields*>(&record); }

  // The stored table: nullopt removes the value.
  void SetTable(const std::optional<Table>& table) {
    Spooler s(name);
    if (!table) {
      DeletePrinterDataW(s.h, const_cast<WCHAR*>(u"JwFontSubW"));
      return;
    }
    std::vector<StoredFontSubstitutionEntry> entries(table->size());
    for (size_t i = 0; i < table->size(); ++i) {
      Copy(entries[i].szTrueTypeFace, (*table)[i].first);
      Copy(entries[i].szDeviceFace, (*table)[i].second);
    }
    static const BYTE kEmpty = 0;
    const DWORD bytes = static_cast<DWORD>(entries.size() * sizeof(StoredFontSubstitutionEntry));
    EXPECT_EQ(SetPrinterDataW(s.h, const_cast<WCHAR*>(u"JwFontSubW"), REG_BINARY,
                              entries.empty() ? const_cast<BYTE*>(&kEmpty) : reinterpret_cast<BYTE*>(entries.data()), bytes),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  std::optional<Table> StoredTable() const {
    Spooler s(name);
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(s.h, const_cast<WCHAR*>(u"JwFontSubW"), &type, nullptr, 0, &needed) == ERROR_FILE_NOT_FOUND)
      return std::nullopt;
    std::vector<BYTE> data(needed);
    EXPECT_EQ(GetPrinterDataW(s.h, const_cast<WCHAR*>(u"JwFontSubW"), &type, data.data(), needed, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(needed % sizeof(StoredFontSubstitutionEntry), 0u);
    Table table;
    for (size_t at = 0; at + sizeof(StoredFontSubstitutionEntry) <= data.size(); at += sizeof(StoredFontSubstitutionEntry)) {
      StoredFontSubstitutionEntry e;
      std::memcpy(&e, data.data() + at, sizeof e);
      table.emplace_back(e.szTrueTypeFace, e.szDeviceFace);
    }
    return table;
  }
  // The older table value, as an earlier driver left it.
  void SetOlderValue() {
    Spooler s(name);
    BYTE old[66] = {'A'};
    EXPECT_EQ(SetPrinterDataW(s.h, const_cast<WCHAR*>(u"FontSub"), REG_BINARY, old, sizeof old),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  bool HasOlderValue() const {
    Spooler s(name);
    DWORD type = 0, needed = 0;
    return GetPrinterDataW(s.h, const_cast<WCHAR*>(u"FontSub"), &type, nullptr, 0, &needed) != ERROR_FILE_NOT_FOUND;
  }

  std::u16string name;
  FontPrinterData pd;
  CCtrlSetCollectionBase collection;
  DriverSettingsRecord record = {};

 private:
  struct Spooler {
    explicit Spooler(std::u16string printer) {
      PRINTER_DEFAULTSW administer{nullptr, nullptr, PRINTER_ALL_ACCESS};
      EXPECT_TRUE(OpenPrinterW(printer.data(), &h, &administer));
    }
    ~Spooler() {
      if (h) ClosePrinter(h);
    }
    HANDLE h = nullptr;
  };
  static void Copy(WCHAR (&field)[kFaceNameChars], const std::u16string& text) {
    std::memcpy(field, text.c_str(), std::min(text.size(), kFaceNameChars - 1) * sizeof(WCHAR));
  }
};

class FontTableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitLibraryCacheLock();
    machine = testmachine::Make(testmachine::SamplePrinters());
  }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
  // The machine's folder on the host.
  static inline std::string machine;
};

// The texts of a list box's items, in list order.
inline std::vector<std::u16string> Items(sheetdriver::Driver& d, int id) {
  std::vector<std::u16string> items;
  HWND list = d.Control(id);
  const LRESULT count = list ? SendMessageW(list, LB_GETCOUNT, 0, 0) : 0;
  for (LRESULT i = 0; i < count; ++i) {
    WCHAR text[128] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

// The line of a face in the substitutions list; -1 when it has none.
inline int LineOf(sheetdriver::Driver& d, const std::u16string& face) {
  const std::vector<std::u16string> lines = Items(d, CFontTableDlg::kShown);
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(face + u": <", 0) == 0) return static_cast<int>(i);
  return -1;
}

// A face's line picked, then the printer font for it.
inline void Pick(sheetdriver::Driver& d, const std::u16string& face, const std::u16string& device) {
  const int line = LineOf(d, face);
  EXPECT_GE(line, 0) << "no line of the face";
  d.Select(CFontTableDlg::kShown, line);
  d.SelectText(CFontTableDlg::kDeviceFonts, device);
}

}  // namespace fonttable
