// CSettingsList: what a profile holds, as the rows of a report-style list view (a setting's
// name, its value). First the profile's comment, then a general group (paper, resolution and
// the plug-ins switched on), then the print size and every setting in which the profile
// differs from the printer's reference settings (the factory default profile's DEVMODE, else
// the printer's default DEVMODE); a profile that matches them shows a single closing row.
//
// The owner dialog keeps one list for its life, attaches it to its list-view control, inserts
// the columns once and calls Fill whenever the profile to show changes. Rows carry their texts
// in lParam; the owner answers LVN_GETDISPINFOW with DisplayText. Showing a profile never
// writes it, and never changes the printer's current settings.
#pragma once

#include <windows.h>

#include "win/commctrl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CApiCtrlSetCollection;
class CApiPrinterData;
class JWPROFQVP;
struct ModelRecord;

namespace settingslist {

// String ids of the list's own texts.
constexpr uint32_t kNameColumnString = 1918;
constexpr uint32_t kValueColumnString = 1919;
constexpr uint32_t kCommentHeaderString = 1933;
constexpr uint32_t kGeneralHeaderString = 1942;
constexpr uint32_t kChangesHeaderString = 1943;
constexpr uint32_t kNoChangeString = 1944;
constexpr uint32_t kColonString = 2709;
constexpr int kNameColumnWidth = 110;
constexpr int kValueColumnWidth = 180;
// The list view holds at most this many rows; a text at most this many characters.
constexpr size_t kMaxRows = 128;
constexpr size_t kMaxText = 255;

// How a row's name gets its colon.
enum class Label : uint8_t {
  kA,       // the language's colon text appended (French: after a space); right-to-left: ":" in front
  kAStar,   // as kA in every language
  kB,       // ":" appended; right-to-left: ":" in front
  kBStar,   // as kB in every language
  kBPrime,  // as kB, French with a space before the ":"
  kR,       // right-to-left: the trailing colon moved to the front; else as it is
  kN,       // as it is
};

// The code page of the narrow texts (comments, custom paper names) of a user-interface
// language, by its low byte.
uint32_t SelectCodePage(uint16_t uiLanguage);

}  // namespace settingslist

class CSettingsList {
 public:
  struct Row {
    std::u16string name;
    std::u16string value;
  };

  CSettingsList();
  ~CSettingsList();
  CSettingsList(const CSettingsList&) = delete;
  CSettingsList& operator=(const CSettingsList&) = delete;

  void Attach(CApiCtrlSetCollection* collection, HWND listView);
  // False as soon as a column cannot be inserted (the owner then does not fill the list).
  bool InsertColumns(HWND listView);
  // Replaces all rows by those of the profile (a 556-byte profile list record, or null for the
  // printer's current settings) with its comment (narrow, in the list's code page, or null).
  void Fill(HWND listView, const uint8_t* profileRecord, int profileNumber, const char* comment);
  // The short form: the comment as it is, paper, resolution and colour mode.
  void FillAlternate(HWND listView, const uint8_t* profileRecord, int profileNumber, const char* comment);
  // Adds a row (accelerator marks removed, texts cut to kMaxText); false when the list view
  // refuses it or holds kMaxRows. Empty texts give the separator row.
  bool AddRow(HWND listView, std::u16string name, std::u16string value);

  // The owner's answer to LVN_GETDISPINFOW for a row of this list.
  static void DisplayText(NMLVDISPINFOW* info);
  // The row an item's lParam names.
  static const Row* RowOf(LPARAM param) { return reinterpret_cast<const Row*>(param); }

  // A name with its colon by the rule, in the attached language.
  std::u16string Labelled(std::u16string text, settingslist::Label rule);
  std::u16string String(uint32_t id);
  bool RightToLeft() const { return m_rightToLeft; }
  uint32_t CodePage() const { return m_codePage; }
  bool WideTextMode() const { return (m_uiLanguage & 0xFF) == 42; }

 private:
  class Rows;
  friend class Rows;

  bool Begin(HWND listView, const uint8_t* profileRecord, int profileNumber, const char* comment, bool joinLines,
             std::vector<uint8_t>& shown, std::vector<uint8_t>& reference);
  void Clear(HWND listView);
  std::u16string WithoutAccelerators(std::u16string text) const;
  std::u16string Narrow(const char* text, size_t capacity) const;
  void Header(HWND listView, uint32_t id);

  CApiCtrlSetCollection* m_collection = nullptr;
  CApiPrinterData* m_printerData = nullptr;
  const ModelRecord* m_modelInfo = nullptr;
  HWND m_listView = nullptr;
  std::unique_ptr<JWPROFQVP> m_profileStore;
  uint16_t m_uiLanguage = 0;
  uint32_t m_codePage = 1252;
  bool m_rightToLeft = false;
  std::vector<std::unique_ptr<Row>> m_rows;
};
