// CAddProfileDlg: a profile's name, comment, icon and colour, with the settings it keeps, for
// a new profile (an entry of zero bytes: the printer's current settings are shown) and for a
// listed one (its stored settings are shown). OK stays disabled while the name is empty or is
// the factory default profile's; the name of another profile is accepted (whether it replaces
// that profile is the caller's question). The caller's entry changes only after OK, and only
// its name, comment, icon and colour, each within its field.
#pragma once

#include <windows.h>
#include "win/dialog.h"

#include <cstdint>
#include <memory>
#include <string>

class CApiCtrlSetCollection;
class CApiPrinterData;
class CProfilLinkFromToReg;
class CSettingsList;

namespace addprofile {
constexpr uint16_t kTemplate = 11147;
constexpr uint16_t kTemplateRightToLeft = 11148;
constexpr int kName = 1038, kComment = 1037, kIcons = 1042, kColours = 181, kSettings = 1074;
constexpr int kIconCount = 45;
constexpr int kColourCount = 17;  // 16 standard colours and the custom one
constexpr int kCustomColour = 16;
constexpr uint32_t kNewCaption = 3506, kEditCaption = 1930, kFirstColourName = 2101, kCustomColourName = 2117;
constexpr char kCustomColoursValue[] = "ProfileCustomColor";
// The standard colours, as COLORREF.
constexpr COLORREF kColours16[16] = {0xFFFFFF, 0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0x00FFFF, 0xFF00FF,
                                     0xC0C0C0, 0x808080, 0x000080, 0x008000, 0x800000, 0x808000, 0x800080, 0x008080};
// The dialog's template and code page for a user-interface language (after the setup data's
// override), from the caller's code page.
uint16_t TemplateFor(uint16_t language);
uint32_t CodePageFor(uint16_t language, uint32_t callerCodePage);
}  // namespace addprofile

class CAddProfileDlg {
 public:
  CAddProfileDlg();
  ~CAddProfileDlg();
  CAddProfileDlg(const CAddProfileDlg&) = delete;
  CAddProfileDlg& operator=(const CAddProfileDlg&) = delete;

  // 1 after OK, 0 after Cancel, -1 when the dialog cannot be shown. entry is a 556-byte
  // profile record; listedEntry the list's record of the profile being edited (null for a new
  // one), whose stored settings the list shows.
  int DoModal(HWND parent, CApiCtrlSetCollection* collection, uint8_t* entry, uint32_t codePage,
              CProfilLinkFromToReg* list, const uint8_t* listedEntry, int number, HMODULE module);

 private:
  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  void OnCommand(int id, int code);
  void OnDrawIcon(const DRAWITEMSTRUCT* draw);
  void CheckName();
  void ChooseCustomColour();
  std::string ReadName() const;

  HWND m_window = nullptr;
  CApiCtrlSetCollection* m_collection = nullptr;
  CApiPrinterData* m_printerData = nullptr;
  uint8_t* m_entry = nullptr;
  const uint8_t* m_listed = nullptr;
  CProfilLinkFromToReg* m_list = nullptr;
  int m_number = 0;
  uint32_t m_codePage = 1252;
  uint16_t m_language = 0x409;
  std::string m_name, m_comment;
  int m_icon = 0;
  COLORREF m_colour = 0;
  COLORREF m_custom = 0xFFFFFF;
  bool m_ok = false;
  std::unique_ptr<CSettingsList> m_settings;
};
