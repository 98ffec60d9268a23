// CAdvancedPaperDlg: the custom paper size dialog the Basic tab opens from its custom-size
// button. The user picks the document's paper from the model papers the current paper source
// takes, followed by the printer's custom sizes, and adds, renames, resizes and deletes custom
// sizes. A dialog of the option-dialog frame (template 1078, 4204 in the right-to-left form).
//
// The opener constructs it on its stack, gives the size limits (SetRange) and the initial
// size and unit (SetValues), and runs it with the list of the form of its user-interface
// language: DoModal with the narrow list, DoModal2 with the wide one (custompaperlist::FormOf
// tells which). Everything the user does stays in the dialog while it is open. After OK (the
// answer 1) the dialog has written the paper number into the DEVMODE, the paper index, the
// paper-list option and the chosen custom size into the settings record, the list into the
// printer values "JwCPSCount" and "JwCPSData" (not with the PDF language), and replaced the
// caller's list with the new one. After Cancel (0) nothing is written and the caller's list is
// untouched.
//
// Sizes inside the dialog are whole display units: hundredths of an inch for unit 0, tenths
// of a millimetre for unit 2 (every unit other than 0 scales like millimetres).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "optiondialogs/frame/OptionDlg.h"
#include "printerdata/CustomPaperList.h"
#include "win/commctrl.h"

class CAdvancedPaperDlg : public COptionDlg {
 public:
  static constexpr uint16_t kTemplate = 1078;
  static constexpr uint16_t kRightToLeftTemplate = 4204;
  static constexpr uint16_t kTitleString = 6160;
  // Controls.
  static constexpr int kPaperList = 4107;
  static constexpr int kNameEdit = 1508;
  static constexpr int kLengthEdit = 1061;
  static constexpr int kLengthSpin = 1816;
  static constexpr int kWidthEdit = 1509;
  static constexpr int kWidthSpin = 1817;
  static constexpr int kDescription = 1528;
  static constexpr int kAddButton = 1016;
  static constexpr int kApplyButton = 1340;
  static constexpr int kDeleteButton = 1339;
  static constexpr int kOptionOn = 1056;
  static constexpr int kOptionOff = 1012;
  static constexpr int kOptionGroup = 1057;
  static constexpr int kOptionMember = 1058;
  static constexpr int kListLabel = 2023;
  static constexpr int kSizeGroup = 2026;
  static constexpr int kNameLabel = 1715;
  static constexpr int kLengthLabel = 1719;
  static constexpr int kWidthLabel = 1720;
  static constexpr int kLengthUnit = 4105;
  static constexpr int kWidthUnit = 4106;
  static constexpr int kLayoutTop = 1059;
  static constexpr int kLayoutBottom = 1060;
  // Strings.
  static constexpr uint16_t kMillimetreString = 1376;
  static constexpr uint16_t kInchString = 1377;
  static constexpr uint16_t kSizeTextMillimetreString = 911;
  static constexpr uint16_t kDuplicateNameString = 1772;
  static constexpr uint16_t kNameStemString = 2117;
  // The most characters a name takes (15 in the double-byte languages), a length field (6 in
  // millimetres, else 5) and a width field.
  static constexpr int kNameChars = 31;
  static constexpr int kDoubleByteNameChars = 15;
  static constexpr int kFieldChars = 6;

  CAdvancedPaperDlg();
  ~CAdvancedPaperDlg() override;

  // Limits in display units, before the run.
  void SetRange(int maxWidth, int minWidth, int maxLength, int minLength);
  // The size a new entry starts with (display units) and the unit (0 inches, 2 millimetres).
  void SetValues(int width, int length, int unit);

  // The runs, one per list form: 1 after OK (the list replaced), else 0 (the list untouched);
  // -1 when the template cannot be made. A null list counts as an empty one.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                  CustomPaperSizeList* list);
  INT_PTR DoModal2(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                   CustomPaperSizeListW* list);
  uint16_t GetTemplateID() override;

  // Whether the dialog's language writes decimals with a comma.
  bool UsesDecimalComma() const;
  // The size text of a custom size ("8.50 x 11.00 in."), as the dialog shows it under its
  // list for the selected entry.
  std::u16string FormatSizeText(const CustomPaperSizeW& size) const;

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void OnNotify(const NMHDR* header) override;
  void OnClosing() override;
  void WriteBack() override;

 private:
  // An item of the paper list: a model paper (its position in the model's list and its
  // number) or a custom size (its position in m_entries).
  struct Item {
    bool custom = false;
    uint16_t index = 0;
    uint16_t paperCode = 0;
  };
  struct Field {
    int edit = 0;
    int spin = 0;
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    std::u16string accepted;
    bool echo = false;
  };

  INT_PTR Run(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection);
  uint16_t Language() const;
  int Scale() const { return m_unit == 0 ? 100 : 10; }
  void FillList();
  void LoadCustomEntries();
  void SelectCurrentPaper();
  void ShowSelection();
  void ShowDescription();
  void EnableSizeControls(bool enable);
  bool CustomAllowed() const { return m_customListed && m_modelCustom && !m_writeProtected; }
  int Selection() const;
  void SelectItem(int position);
  void TakeItem(int position);
  std::u16string EntryText(const CustomPaperSizeW& entry) const;
  void InsertCustomItem(int position, size_t entry);
  int CustomPosition(size_t entry) const;
  bool ReadEntryFromControls(CustomPaperSizeW* entry);
  int FindEntryByName(const std::u16string& name) const;
  void AddEntry();
  void UpdateEntry();
  void DeleteEntry();
  void OnSelectionChanged();
  void ApplyPrintSizeRule();
  uint16_t DefaultPaperCode() const;
  uint16_t FirstModelPaperWith(uint16_t code) const;
  void AfterEdit();
  // Field helpers.
  std::u16string Format(int value) const;
  std::u16string Shown(const std::u16string& text) const;
  void PutField(Field& field, int value);
  void OnFieldChange(Field& field);
  void OnFieldKillFocus(Field& field);
  void OnSpin(Field& field, const NMUPDOWN& change);
  Field* FieldOfEdit(int id);

  // Set up by the opener.
  int m_initWidth = 850;
  int m_initLength = 1100;
  int m_unit = 0;
  Field m_length;
  Field m_width;
  // The caller's list and the dialog's copy; only the form in use is set.
  custompaperlist::Form m_form = custompaperlist::Form::Narrow;
  CustomPaperSizeList* m_narrowList = nullptr;
  CustomPaperSizeListW* m_wideList = nullptr;
  std::vector<CustomPaperSizeW> m_entries;
  bool m_listChanged = false;
  // What the list shows.
  std::vector<Item> m_items;
  int m_modelPaperCount = 0;
  bool m_customListed = false;
  bool m_modelCustom = false;
  bool m_writeProtected = false;
  bool m_comma = false;
  // The choice: DEVMODE paper number, paper index and print-size index, the option flag.
  uint16_t m_paperCode = 0;
  uint16_t m_paperIndex = 0;
  uint16_t m_printSizeIndex = 0;
  bool m_option = true;
  uint16_t m_language = 1033;
};
