// CVMBDlg2: the editor of the printer's virtual-mailbox list (printerdata/MailboxList.h). The
// Device tab opens it from its installed-options list: the object lives on the tab's stack for
// one DoModal (parent window, the printer data's settings record, collection), and the tab
// takes nothing back (1 after OK, 0 after Cancel or the close box, -1 when the template cannot
// be made). A dialog of the option-dialog frame (template 1034, 1037 right to left; help 1034).
//
// The user adds mailboxes (named after string 191 with "_n", tray list "1"), renames them,
// sets the virtual output trays of each (the tray-list rule, TrayList.h), deletes them, and
// exchanges the whole list with files (MailboxFiles.h): a path whose extension is exactly
// "csv" is the comma-separated form, any other the list file. Everything works on the
// dialog's own list; OK writes the list with a new stamp, which makes every selection made
// before stale, and the setup data's primary job-storage flag to the model's; Cancel writes
// nothing. A model without that flag has it cleared in the setup data as the dialog opens,
// whether it then ends with OK or Cancel.
//
// The list is kept in insertion order: a mailbox goes before the first whose name is not
// smaller, ignoring case; a rename keeps its place and an import takes the file's order. Names
// the dialog makes are unique by exact comparison and take at most 31 bytes in the dialog code
// page. An export goes to a temporary file that replaces the chosen one (after the user agreed
// to replace it) and is made read-only; a failed export or import is told to the user and
// changes nothing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win/commdlg.h"
#include "optiondialogs/frame/OptionDlg.h"
#include "optiondialogs/vmb/MailboxFiles.h"

class CVMBDlg2 : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{1034, 1037, 1034, 1034, 1034, 955};
  static constexpr int kList = 1149, kName = 1148, kTrays = 1061, kAdd = 1896, kDelete = 1152, kImport = 1153,
                       kExport = 1154;
  // The edit group's labels (1150's text is the template's) and the further labels.
  static constexpr int kNameLabel = 1147, kTraysLabel = 1500, kTraysHint = 1733, kGroupLabel = 1150;
  static constexpr int kFrame = 1499, kListLabel = 1016, kInfo = 1501, kNote = 1486;
  // Strings: the title, the base of the names Add makes; the messages on closing, of a file that
  // cannot be opened, of a file refused, of a file that exists, of an export that failed; the
  // filters' labels and the file dialogs' titles.
  static constexpr uint16_t kTitleString = 955, kNameBaseString = 191;
  static constexpr uint16_t kClosingString = 1962, kCannotOpenString = 1788, kRefusedString = 1789,
                            kExistsString = 1790, kNotWrittenString = 9742;
  static constexpr uint16_t kListFilesString = 1785, kAllFilesString = 1720, kImportTitleString = 1786,
                            kExportTitleString = 1787;
  // The most mailboxes Add makes.
  static constexpr size_t kMostMailboxes = 255;
  // Characters of the name edit.
  static constexpr int kNameChars = 31;
  // File dialog flags: open (hide read-only, path and file must exist, long names) and save
  // (path and file must exist, no read-only return, long names).
  static constexpr DWORD kOpenFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_LONGNAMES;
  static constexpr DWORD kSaveFlags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOREADONLYRETURN | OFN_LONGNAMES;

  using Entry = mailboxfiles::Entry;

  CVMBDlg2();
  ~CVMBDlg2() override;

  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection);

  // The stored list into the dialog's list (each record inserted by name); false when there is
  // none (the list is then empty).
  bool LoadList();
  // The dialog's list into the printer values with a new stamp, and the settings record's
  // list-present byte; false, with the cause in the debug output, when a write failed.
  bool SaveList();
  // The tray-list rule (TrayList.h).
  static bool ValidateTrayList(char* text);
  // The exchange files. The writers answer whether the file was written in full; the readers
  // whether the file was taken (then the dialog's list is the file's, else untouched).
  bool SaveListFile(const WCHAR* path);
  bool LoadListFile(const WCHAR* path);
  bool ExportCsv(const WCHAR* path);
  bool ImportCsv(const WCHAR* path);
  // Whether a path selects the comma-separated form: its extension is exactly "csv".
  static bool IsCsvPath(const std::u16string& path);

  const std::vector<Entry>& List() const { return m_list; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void OnClosing() override;
  void OnCancelling() override;
  void WriteBack() override;
  INT_PTR OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void InsertEntry(const Entry& entry);
  Entry* FindEntry(const std::u16string& name);
  bool NameExists(const std::u16string& name) const;
  bool RemoveEntry(const std::u16string& name);
  void FillListBox();
  int AddLine(const std::u16string& name);
  int SelectedLine() const;
  std::u16string LineText(int line) const;
  void SelectLine(int line);
  void ShowSelected();
  void UpdateButtons();
  void UpdateEditGroup();
  void AfterListChange();
  void AddEntry();
  void RenameSelected();
  void LimitNameLength();
  void StoreTrayList();
  void DeleteSelected();
  void Import();
  void Export();
  void FitButtonToText(int controlId);
  void LayOutForKorean();
  std::u16string FileFilter(uint16_t listFilesString);
  std::u16string AskPath(bool save);
  std::u16string EditText(int id, size_t chars) const;
  std::string Narrow(std::u16string_view text);
  std::u16string Wide(std::string_view text);
  mailboxfiles::Codec Codec();
  std::string DriverName();

  std::vector<Entry> m_list;
  bool m_modelMailbox = true;
  bool m_nameCut = false;
  std::u16string m_rememberedName;
  std::string m_rememberedTrays;
};
