// CHDDUBOXDlg: the hard-disk user-box dialog, in which the user keeps the printer's list of user
// boxes (printerdata/UserBoxList.h). The Device tab opens it for a hard-disk option of a
// user-box model. A dialog of the option-dialog frame (template 11091, 11090 right to left).
//
// The boxes show in a list view (number, name, user name; an icon for shared boxes); the fields
// below edit the selected box: number (1 to 1000, unique: the number of another box is taken
// only after the user confirms, and that box goes), name, user name, shared, password check and
// password (a shared box's only; on a model whose boxes are always shared every box is shared).
// Add, Delete, a click on a column header (sort), Import and Export (UserBoxFiles.h: "csv"
// exactly selects the comma-separated form, any other extension the list file) change the
// dialog's list only. The hot keys Alt+N and Alt+D press Add and Delete.
//
// OK and Cancel each show the closing message first. After OK the list, the sort order and the
// setup data's copy of the model's box capability are written when the window goes; after
// Cancel or the close box nothing is. An export writes the file at once (through a temporary
// file, read-only after it, a failure told to the user); an import that does not read whole
// leaves the list as it was and says so.
#pragma once

#include <windows.h>

#include "win/commctrl.h"

#include <cstdint>
#include <string>
#include <vector>

#include "optiondialogs/frame/OptionDlg.h"
#include "printerdata/UserBoxList.h"

class CHDDUBOXDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{11091, 11090, 11091, 11091, 11091, 955};
  static constexpr int kList = 1065, kNumber = 4136, kName = 4132, kUserName = 1508, kPassword = 1509, kShared = 1059,
                       kPasswordCheck = 4135, kAdd = 4128, kDelete = 4129, kImport = 4130, kExport = 4131;
  static constexpr int kCaption = 4111, kListCaption = 4123, kNumberLabel = 4124, kNameLabel = 4133,
                       kUserNameLabel = 4125, kPasswordLabel = 4134, kNote = 4126, kFieldLine = 1733,
                       kFieldMark = 1500, kFileFrame = 1499;
  // The mode whose title and closing message are the second ones.
  static constexpr uint16_t kSecondMode = 6813;
  // The hot keys the dialog registers for Add (Alt+N) and Delete (Alt+D).
  static constexpr int kAddHotKey = 0xC078, kDeleteHotKey = 0xC068;
  // Messages.
  static constexpr uint16_t kClosingText = 1962, kSecondClosingText = 1967, kSecondTitle = 960, kCannotOpenText = 1788,
                            kUnreadableText = 1789, kReplaceText = 1790, kExportFailedText = 9742, kTakeNumberText = 7105,
                            kBoxCaption = 7001, kImportTitle = 7008, kExportTitle = 7009, kListFilesName = 7010,
                            kAllFilesName = 1720;
  static constexpr uint32_t kMostBoxes = userboxlist::kMostBoxes;

  CHDDUBOXDlg();
  ~CHDDUBOXDlg() override;

  // mode: the option's name string id (kSecondMode: the second title and closing message).
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, uint32_t mode);

  // The list in node order, and the sort value OK stores.
  const std::vector<BoxListNode>& Boxes() const { return m_list; }
  uint32_t SortValue() const { return m_sortValue; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void OnNotify(const NMHDR* header) override;
  void OnClosing() override;
  void OnCancelling() override;
  void WriteBack() override;
  void OnDestroy() override;
  INT_PTR OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  HWND ListView() const;
  int SelectedRow() const;
  int RowCount() const;
  std::string RowNumber(int row) const;
  int FindRow(const char* number) const;
  BoxListNode* FindNode(const char* number);
  BoxListNode* SelectedNode();
  void InsertRow(int at, const BoxListNode& node, LPARAM key);
  void SetRowTexts(int row, const BoxListNode& node);
  void SelectRow(int row);
  void FillFromNodes();
  void WidenFileButtons();
  bool ShowSelectedBox();
  void UpdateButtons();
  void UpdateFields();
  void AddBox();
  void DeleteSelectedBox();
  void LinkInOrder(const BoxListNode& node);
  void OnNameChange();
  void OnNameLeave();
  void OnUserNameChange();
  void OnUserNameLeave();
  void OnPasswordChange();
  void OnSharedClick();
  void OnPasswordCheckClick();
  void OnNumberChange();
  bool ApplyBoxNumber();
  void RebuildRow(const char* oldNumber, int at, const BoxListNode& node);
  void SortBy(int column);
  void ApplyStoredSort();
  void Import();
  void Export();
  bool AskFile(bool save, std::u16string* path);
  void SetField(int id, const std::u16string& text);
  std::u16string FieldText(int id) const;
  std::u16string RowName(const char16_t* text) const;
  void EnableOk(bool on);
  void Closing();
  bool ForcedShared() const;
  bool Vietnamese() const;
  int CompareRows(LPARAM a, LPARAM b, int column) const;
  static int CALLBACK CompareProc(LPARAM a, LPARAM b, LPARAM context);

  uint16_t m_mode = 0;
  std::vector<BoxListNode> m_list;
  BoxListNode m_shown;
  int m_previousRow = -1, m_currentRow = -1;
  char m_previousNumber[5] = {}, m_currentNumber[5] = {};
  bool m_validateNumber = true;
  bool m_fileDialogOpen = false;
  bool m_boxCapability = false;
  bool m_filling = false;
  int m_direction[3] = {1, 1, 1};
  int m_sortColumn = 0;
  uint32_t m_sortValue = 0;
  HIMAGELIST m_icons = nullptr;
};
