// CFontTableDlg: the printer's font substitution table, edited face by face: for every
// TrueType face installed on the system the printer-resident font that replaces it when
// TrueType fonts are substituted (dmTTOption DMTT_SUBDEV), or none. The font settings dialog
// opens it from its table button. A dialog of the option-dialog frame (template 374, 637 right
// to left).
//
// The table and the font lists belong to CFontSubstitution (printerdata/FontSubstitution.h):
// the dialog shows the stored table ("JwFontSubW"), or the default table of the printer
// language when none is stored yet, and keeps the edits in its lists. Nothing is stored before
// OK: OK writes the whole table (an empty value when no face is mapped, which prints every
// face as TrueType) and removes the older value "FontSub"; Cancel, the close box and the
// Defaults button (which shows the default table) store nothing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "optiondialogs/frame/OptionDlg.h"

class CFontSubstitution;

class CFontTableDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{374, 637, 374, 374, 374, 105};
  // Controls: the Defaults button, the two captions, and the lists of the substitutions shown,
  // the TrueType faces (each item's data is the device-font number chosen, 0 for none) and the
  // device fonts (item 0 "None", item p the device font at list position p).
  static constexpr int kDefaults = 3, kShownCaption = 1585, kDeviceCaption = 1554;
  static constexpr int kShown = 1555, kFaces = 1117, kDeviceFonts = 1192;
  // The first entry of the device fonts list.
  static constexpr char16_t kNone[] = u"None";
  // The stored value this dialog's table replaces.
  static constexpr char16_t kOlderValue[] = u"FontSub";
  // The stored table.
  static constexpr char kTableValue[] = "JwFontSubW";

  CFontTableDlg();
  ~CFontTableDlg() override;

  // The text a device font is shown with: a name that begins with the full-width letters
  // U+FF24 U+FF26 shows "MT" in their place (the stored name keeps them).
  static std::u16string ShownDeviceName(const WCHAR* name);

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void WriteBack() override;

 private:
  void LoadFontLists();
  void FillDeviceList();
  void FillFaceList(bool defaults);
  void FillShownList();
  // The line of face i of list kFaces with the device font of list position p.
  std::u16string ShownLine(int face, uint32_t position);
  uint32_t PositionOfNumber(LPARAM number) const;
  int TextWidth(HWND list, const std::u16string& text);
  void SaveTable();

  std::unique_ptr<CFontSubstitution> m_fonts;
  uint32_t m_faceCount = 0;
  uint32_t m_deviceCount = 0;
  uint32_t m_numberCount = 0;  // device fonts of the database: the positions table has one more element
  bool m_ready = false;
  int m_shownExtent = 0;
};
