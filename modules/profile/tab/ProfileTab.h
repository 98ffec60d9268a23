// ApiControlSetProfil: the Profile dialog that the sheet's "Profile..." button opens (the
// module's RunProfile export), and the profile operations behind it and behind the module's
// EditProfileDialog export. The dialog lists the printer's profiles (the factory default
// first when the list is new), shows the selected one's comment and settings, and saves the
// current settings as a new profile (Add), edits or renames one (Edit), deletes the selected
// ones (Delete), takes profiles from an export file (Import) or writes them to one (Export),
// and applies the selected profile to the sheet's settings (Apply, OK).
//
// Sound forms kept here: a name already taken is replaced only after the user's Yes; the
// factory default profile is never edited, deleted, exported or replaced by an import; the
// applied profile's name and the update flag are written only after the apply succeeded;
// the dialog's hot keys are registered while the dialog lives and end with it; the list in
// use (the printer's shared list or the user's own) is the one its items are stored with.
//
// As a control set the same object is the Profile page of a sheet of its own (sheet flag
// 0x10000): the page's dialog is made hidden on the desktop when its size is asked for.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fsmain/ApiControlSet.h"
#include "profile/ProfileLayout.h"
#include "store/AppBindings.h"
#include "win/commctrl.h"

class CApiCtrlSetCollection;
class CApiPrinterData;
class CProfilLinkFromToReg;
class CSettingsList;
class JWPROFQVP;

namespace profiletab {
constexpr uint16_t kTemplate = 11124;
constexpr uint16_t kTemplateRightToLeft = 11128;
constexpr int kList = 1149, kSettings = 1074, kComment = 1037, kCommentLabel = 1057, kListLabel = 1010,
              kSettingsLabel = 1061, kHotKeys = 1895, kBindings = 5103, kSharedList = 1016, kOwnList = 1017,
              kPicture = 1346;
constexpr int kAdd = 106, kDelete = 107, kEdit = 108, kImport = 109, kApply = 110, kExport = 111;
// The profiles a printer keeps, the factory default included.
constexpr int kMaxRows = static_cast<int>(profilerecord::kMaxProfiles);
// Resource strings of the dialog.
namespace text {
constexpr uint32_t kCaption = 1938, kFactoryName = 1940, kFactoryComment = 1941, kNoSelection = 2123,
                   kReplaceQuestion = 2121, kLimit = 2122, kNewCaption = 3506, kEditCaption = 1930,
                   kDeleteQuestion = 1948, kDeleteCaption = 11, kImportCaption = 1936, kExportCaption = 1937,
                   kOtherModel = 1945, kNotAnExport = 3536, kFileExists = 1947, kExportFactory = 1920,
                   kFilterName = 1938, kAllFiles = 1720, kSavedNameAfterDelete = 562, kSharedListName = 3501,
                   kOwnListName = 3502, kPageTitle = 11, kBoundApplications = 3540;
}  // namespace text
// Pictures of the resource module: a row's icon is "PNGS" kIconPicture + its icon index (the
// first also gives the rows their height), the printer's picture the bitmap kPrinterPicture;
// the page's icon.
constexpr uint32_t kIconPicture = 2535, kIconCount = 45, kPrinterPicture = 1066, kPageIcon = 103;
// Where a row's text starts, and the icon's place in the row.
constexpr int kRowTextLeft = 38, kRowIconLeft = 2, kRowIconTop = 2;
// A selected row's background.
constexpr COLORREF kSelectedRow = 0x00DDDDDD;
// The help context of the dialog's controls.
constexpr int kHelpContext = 4287;
// The control set's id and the page size a sheet lays out for it.
constexpr int kControlSetId = 2500, kPageWidth = 155, kPageHeight = 150;
// The dialog's template for a user-interface language (after the setup data's override).
uint16_t TemplateFor(uint16_t language);
// Whether an export file of that model and driver version comes from another model than the
// printer's: another driver version, or another model name (the driver's name; on the
// universal driver the model it is bound to, else the model its printer value names, and
// any model when it names none). Exact comparisons.
constexpr char kUniversalModelValue[] = "UniversalModelName";
bool IsOtherModel(CApiPrinterData* printerData, const std::string& model, uint32_t driverVersion, uint32_t codePage);
// The values that name the profile applied last and ask the sheet to follow it.
constexpr char kCurrentProfileValue[] = "Qv_CurrProfileName";      // in the printers folder
constexpr char kCurrentProfileAppValue[] = "Qv_CurrProfileNameApp";  // in an application
constexpr char kUpdateProfileValue[] = "Qv_UpdateProfile";
constexpr char kDeletedProfileValue[] = "Qv_DeleteProfile";
constexpr char kSavedProfileValue[] = "Qv_SaveProfileName";
// The printer's name when the dialog closed (narrow, in a field of kPrinterNameBytes), in the
// list in use.
constexpr char kPrinterNameValue[] = "PrinterName";
constexpr size_t kPrinterNameBytes = 260;
}  // namespace profiletab

class ApiControlSetProfil : public CApiControlSet {
 public:
  ApiControlSetProfil(CApiCtrlSetCollection* collection, HMODULE module);
  ~ApiControlSetProfil() override;
  ApiControlSetProfil(const ApiControlSetProfil&) = delete;
  ApiControlSetProfil& operator=(const ApiControlSetProfil&) = delete;

  // The printer data's settings, the list and the item store; false when the printer data
  // lacks a DEVMODE, its settings or its setup data.
  bool LoadPageData(CProfilLinkFromToReg* list = nullptr);
  // The Profile dialog, modal; 0 when it cannot be shown.
  int RunModal(HWND parent);
  // The add/edit dialog for the named profile (the EditProfileDialog export): answers whether
  // profiles changed; replacedName receives the name of a profile the edit replaced.
  int EditProfile(HWND parent, const char* name, char* replacedName, int replacedSize);
  // The page's dialog window (null until made), and whether the user's own list shows.
  HWND Dialog() const { return m_dialog; }
  bool SharedProfiles() const { return m_sharedProfiles; }

  // The control set.
  int GetVersion() override { return 2; }
  int GetID() override { return profiletab::kControlSetId; }
  int GetTitleID() override { return static_cast<int>(profiletab::text::kPageTitle); }
  int GetSubID() override { return 0; }
  const WCHAR* GetName() override { return u"Profile"; }
  SIZE GetPanelSize() override;
  SIZE GetSize() override { return {profiletab::kPageWidth, profiletab::kPageHeight}; }
  void SetPosition(int x, int y) override { m_position = {x, y}; }
  void SetPageIndex(int pageIndex, int group) override { m_pageIndex = pageIndex, m_pageGroup = group; }
  int GetPageIndex() override { return m_pageIndex; }
  int GetPageGroup() override { return m_pageGroup; }
  int GetIconID(uint8_t* isHandle) override;
  bool OnDialogEnd(bool) override { return false; }
  bool IsShownFor(int) override { return true; }
  bool CreatePanel(HWND) override { return false; }
  bool OnSetActive() override;
  bool OnKillActive() override;
  bool OnReset() override { return true; }
  bool OnApply() override { return true; }
  void SetCollection(CApiCtrlSetCollection* collection) override { m_collection = collection; }
  CApiCtrlSetCollection* GetCollection() override { return m_collection; }
  void Refresh(CApiPrinterData*) override {}
  void OnBroadcast(int) override {}
  bool QueryPageFlag() override { return true; }
  void SetApplicationSheet(bool modified) override { m_modified = modified; }
  bool IsApplicationSheet() override { return m_modified; }
  int FindItemIndex(uint32_t, intptr_t, uint32_t) override { return -1; }
  int FindItemState(uint32_t, intptr_t, uint32_t) override { return -1; }
  bool CanClose() override { return true; }
  bool CheckSettingsLock(HWND) override { return true; }
  void Show() override {}
  void Hide() override {}
  SummaryTree* BuildSummary() override { return nullptr; }

 private:
  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HMODULE ResourceModule() const;
  FARPROC ResourceEntry(const char* name) const;
  void OnMeasureItem(MEASUREITEMSTRUCT* measure);
  void OnDrawItem(const DRAWITEMSTRUCT* draw);
  void OnPaint(HDC dc);
  bool OnHelp(const HELPINFO* help);
  void SwitchProfileStore(bool shared);
  void ShowListInUse();
  void BeginRowDrag(int row);
  void OnDragDrop(POINT at);
  void OnInitDialog();
  void OnCommand(int id);
  void OnNotify(NMHDR* header);
  void OnDestroy();

  // The list view and the list store in step.
  void RefillList();
  int InsertRow(const char* name);
  int FindRow(const std::string& name) const;
  std::string RowText(int row) const;
  int FocusedRow() const;
  std::vector<int> SelectedRows() const;
  void Select(int row);
  void ShowSelected();
  void UpdateButtons();
  void FitListColumn();
  void SelectCurrentProfile();

  // The commands.
  void Add();
  bool NewProfile(std::string* name);
  bool AddNewProfile(uint8_t* entry, bool* again);
  void Edit();
  void Delete();
  void Import();
  bool ImportProfiles(const std::u16string& path);
  bool AddImportedProfile(uint8_t* entry, bool last, bool* cancelled, bool* replaced);
  void Export();
  void OpenApplicationBindings();
  bool ApplySelected();
  // Under the administrator's security lock, the settings ID tracking requires (600 dpi among
  // them) forced into the current settings by the sheet's basic feature set.
  void ForceIdTrackingSettings();
  void NotifyHost(bool onlyWhenChanged);
  void RegisterHotKeys();
  void UnregisterHotKeys();
  void OnHotKey(WPARAM id);

  int Ask(uint32_t textId, const std::string& name, uint32_t captionId, UINT type);
  void Tell(uint32_t textId, const std::u16string& value, uint32_t captionId);
  std::u16string String(uint32_t id) const;
  std::string FactoryName() const;
  bool RemoveProfile(const std::string& name);
  void WriteCurrentValue(const char* name, uint32_t type, const void* data, uint32_t size);
  bool ReadCurrentValue(const char* name, void* data, uint32_t* size);

  CApiCtrlSetCollection* m_collection = nullptr;
  CApiPrinterData* m_printerData = nullptr;
  POINT m_position{0, 0};
  int m_pageIndex = 0, m_pageGroup = 0;
  bool m_modified = false;
  bool m_modeless = false;
  HICON m_icon = nullptr;
  int m_dragRow = -1;
  std::vector<AppBinding> m_bindings;
  HMODULE m_module = nullptr;
  HWND m_dialog = nullptr;
  HWND m_listView = nullptr;
  std::unique_ptr<CProfilLinkFromToReg> m_ownList;
  CProfilLinkFromToReg* m_list = nullptr;
  std::unique_ptr<JWPROFQVP> m_store;
  std::unique_ptr<CSettingsList> m_settingsList;
  uint16_t m_language = 0x409;
  uint32_t m_codePage = 1252;
  bool m_rightToLeft = false;
  bool m_writeProtected = false;
  bool m_mayEditProfiles = true;  // profileapply::ProfilesEditable, once per dialog
  bool m_sharedProfiles = true;
  bool m_loaded = false;
  bool m_fileDialogOpen = false;
  int m_profileCount = 0;
  int m_changed = 0;
  int m_columnWidth = 0;
  std::vector<int> m_hotKeys;
  std::vector<std::pair<int, int>> m_hotKeyControls;
};
