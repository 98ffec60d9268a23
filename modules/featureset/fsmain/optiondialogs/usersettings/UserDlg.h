// CUserDlg: the user settings of a printer, opened from the Device tab. It edits four
// printer-wide settings of the printer data's cached setup data: the user name and the
// department that every job carries (the user name is the job's PJL user name), the
// measurement units of the driver's dialogs, and the language of the driver's screens, which
// overrides the language the driver takes from the system. A dialog of the option-dialog
// frame (template 203, 225 right to left; help and re-layout number 203).
//
// The caller constructs it on its stack and runs the frame's DoModal(owner, settings record,
// collection): 1 after OK, 0 after Cancel or the close box, -1 when the template cannot be
// made; only 1 is a choice. The settings record is not read or written; the dialog edits the
// cached setup data, which the device sheet stores when it applies, and writes the printer
// values "IsUserSetChange" (1: the units were chosen by a user) and "UserLangID" (a copy of
// the chosen language) itself when it closes with OK. After Cancel nothing is written at all:
// a missing "IsUserSetChange" already reads as 0.
//
// On Japanese, Korean, Chinese and Hebrew screens the language cannot be chosen (the row is
// hidden and OK stores the override as off). Choosing a language whose printer language
// ZORBITALK cannot serve makes the printer data choose the printer language again on OK.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "optiondialogs/frame/OptionDlg.h"

class CUserDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{203, 225, 203, 203, 203, 973};
  // Controls.
  static constexpr int kHeading = 1023;
  static constexpr int kUserFrame = 1583, kUserNameLabel = 1137, kUserName = 1164;
  static constexpr int kDepartmentLabel = 1163, kDepartment = 1061;
  static constexpr int kUnitsLabel = 1022, kInches = 1092, kMillimetres = 1796;
  static constexpr int kLanguageLabel = 1024, kLanguageList = 1337, kLanguageNote = 1029;
  // The language row's frame (its height is the row's), and two more parts of the row.
  static constexpr int kLanguageRow = 1841, kLanguagePart = 1837, kLanguageSpacer = 1028;
  // The setup data's flags bit 14 (the light feature set), kept hidden: this driver installs
  // no light feature set, so a document sheet opened with it would have no tabs.
  static constexpr int kLightMode = 1256;
  // The rule above the buttons, the units frame and a part of the units row.
  static constexpr int kButtonRule = 1031, kUnitsFrame = 1793, kUnitsPart = 1027;
  // The rows the dialog always hides; the layout closes the gap from kHiddenFrame's top to
  // kUnitsFrame's.
  static constexpr int kHiddenFrame = 1045, kHidden1046 = 1046, kHidden1255 = 1255, kHiddenLabel1016 = 1016,
                       kHidden1026 = 1026, kHiddenLabel1021 = 1021, kHiddenLabel1039 = 1039;

  // The printer values the dialog writes.
  static constexpr char kUnitsChosenValue[] = "IsUserSetChange";
  static constexpr char kLanguageValue[] = "UserLangID";
  // The units (setup data +234).
  static constexpr uint16_t kUnitInches = 0, kUnitMillimetres = 2;
  // The user name and the department: at most this many bytes in the dialog's code page,
  // whole characters only, in a 32-byte field.
  static constexpr size_t kTextBytes = 31;
  static constexpr size_t kBufferBytes = 64;
  // The language names (string numbers); 0: the language is not offered.
  static constexpr uint16_t kEnglishString = 711, kPortugueseBrazilString = 719, kPortuguesePortugalString = 739;
  // US English: the units follow it when no user chose them (inches for it, millimetres for
  // every other language).
  static constexpr uint16_t kUsEnglish = 1033;

  CUserDlg();
  ~CUserDlg() override;

  // A language value (a LANGID, or 16, 2058, 192, 193 for Italian, Spanish and the two
  // Chinese) to the string number of its name; 0 for a language the dialog does not offer.
  static uint16_t LanguageToString(uint32_t language);
  // A name's string number to its language value; 1033 for every number that names none.
  static uint32_t StringToLanguage(uint16_t stringId);
  // A narrow text cut to its longest prefix of whole characters of at most maxBytes bytes,
  // lead bytes judged by the code page; in place.
  static void CutToWholeCharacters(char* text, uint32_t codePage, size_t maxBytes = kTextBytes);

  // The state of the run.
  uint32_t SelectedLanguage() const { return m_selectedLanguage; }
  bool OverrideOn() const { return m_overrideOn != 0; }
  uint16_t Units() const { return m_units; }
  const char* UserNameText() const { return m_userName; }
  const char* DepartmentText() const { return m_department; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void WriteBack() override;

 private:
  void FillLanguageList();
  void HideLanguageRow();
  void LayOut();
  void ShowUnits();
  // Removes the double quotes a user typed or pasted into the field.
  void StripQuotes(int controlId);
  // The field's text (at most kTextBytes characters) in the dialog's code page into buffer.
  void TakeField(int controlId, char* buffer);
  void OnTextField(int controlId, int notification, char* buffer);
  void WriteDword(const char* name, uint32_t value);

  uint16_t m_dialogLanguage = 0;
  uint32_t m_selectedLanguage = 0;
  uint8_t m_overrideOn = 0;
  uint16_t m_units = kUnitInches;
  uint8_t m_lightMode = 0;
  char m_userName[kBufferBytes] = {};
  char m_department[kBufferBytes] = {};
};
