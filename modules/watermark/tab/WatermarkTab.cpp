#include "tab/WatermarkTab.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "controlsets/BaseDlg.h"
#include "dialog/WatermarkPropertiesDlg.h"
#include "fskit/WMSettings.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/ResourceModuleEntries.h"
#include "preview/DrawPreview.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "rules/PageListRules.h"
#include "tab/TabLanguage.h"
#include "uikit/Binding.h"
#include "win/commctrl.h"
#include "umuipt/ApiUIManager.h"

namespace wb = watermarkblock;

namespace {

// Primary languages whose restore button is widened.
constexpr uint16_t kThaiPrimary = 0x1E, kLithuanianPrimary = 0x27;
// Language keys whose page ignores the language override.
constexpr uint16_t kHebrewPrimary = 0x0D, kJapanesePrimary = 0x11, kKoreanPrimary = 0x12;
constexpr uint16_t kSimplifiedChineseKey = 192, kTraditionalChineseKey = 193;
constexpr UINT_PTR kButtonSubclassId = 0x5741;
// The hardware scan code of the Tab key the buttons inject.
constexpr BYTE kTabScanCode = 69;

struct TextEntry {
  int control;
  uint16_t string;
};
// The Add button's text is string 1879: string 1752 is an output bin's name in the resource
// module's tables.
constexpr TextEntry kPanelTexts[] = {
    {1139, 1840}, {1074, 1805}, {1057, 1879}, {1058, 956},  {1008, 1804}, {1075, 1811}, {1052, 1806},
    {1053, 1807}, {1084, 1808}, {1085, 1809}, {1040, 1810}, {1087, 1814}, {5123, 483},  {1895, 2708}};

bool IsVista() {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  return GetVersionExW(&v) && v.dwMajorVersion >= 6;
}

std::u16string Wide(const WCHAR* text, size_t chars) {
  size_t n = 0;
  while (n < chars && text[n]) ++n;
  return std::u16string(reinterpret_cast<const char16_t*>(text), n);
}

bool SameName(const WCHAR* a, const WCHAR* b) { return Wide(a, 40) == Wide(b, 40); }

}  // namespace

CApiControlSetWatermark::CApiControlSetWatermark(CApiCtrlSetCollection* collection) : m_pCollection(collection) {}

CApiControlSetWatermark::~CApiControlSetWatermark() {
  if (m_hFont) DeleteObject(m_hFont);
}

CApiPrinterData* CApiControlSetWatermark::PrinterData() const {
  return m_pCollection ? m_pCollection->GetPrinterData() : nullptr;
}

FARPROC CApiControlSetWatermark::ResourceEntry(const char* name) const {
  // Looked up every time: the module the printer data names may change with the printer data.
  CApiPrinterData* pd = PrinterData();
  HMODULE module = pd ? pd->GetResourceModule() : nullptr;
  return module ? GetProcAddress(module, name) : nullptr;
}

HMODULE CApiControlSetWatermark::ResourceModule() const {
  if (m_hResourceModule) return m_hResourceModule;
  CApiPrinterData* pd = PrinterData();
  return pd ? pd->GetResourceModule() : nullptr;
}

uint16_t CApiControlSetWatermark::Language() const {
  CApiPrinterData* pd = PrinterData();
  if (!pd) return 0x409;
  if (SetupData* setup = pd->GetSetupData())
    if (ReadField(setup, SetupField::LanguageOverrideOn))
      return static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride) & 0xFFFF);
  return pd->GetUILanguage();
}

uint16_t CApiControlSetWatermark::FormLanguage() {
  CApiPrinterData* pd = PrinterData();
  if (!pd) return 0x409;
  const uint16_t own = pd->GetUILanguage();
  switch (wmlanguage::Key(own)) {
    case kHebrewPrimary:
    case kJapanesePrimary:
    case kKoreanPrimary:
    case kSimplifiedChineseKey:
    case kTraditionalChineseKey:
      // A user interface in one of these languages keeps its own template, code page and font:
      // the override is dropped from the cached settings (the access letters keep it).
      if (SetupData* setup = pd->GetSetupData(); setup && ReadField(setup, SetupField::LanguageOverrideOn)) {
        m_letterLanguage = static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride) & 0xFFFF);
        WriteField(setup, SetupField::LanguageOverrideOn, uint8_t{0});
      }
      return own;
    default:
      return Language();
  }
}

std::u16string CApiControlSetWatermark::String(uint16_t id) const {
  WCHAR text[261] = {};
  if (CApiPrinterData* pd = PrinterData()) pd->LoadString(id, text, 260, nullptr, false);
  return Wide(text, 260);
}

int CApiControlSetWatermark::Message(uint16_t text, uint16_t caption, UINT type) {
  const std::u16string t = String(text), c = String(caption);
  return MessageBoxW(Panel(), t.c_str(), c.c_str(), type);
}

int CApiControlSetWatermark::FindItemState(uint32_t id, intptr_t pointer, uint32_t code) {
  if ((id == 0 || id == wb::kId) && code == 4 && pointer) {
    m_hResourceModule = *reinterpret_cast<HMODULE*>(pointer);
    return 8;
  }
  return -1;
}

SIZE CApiControlSetWatermark::GetPanelSize() {
  return m_page.Measure(
      ResourceModule(), [this] { return wmlanguage::FormFor(FormLanguage(), IsVista()).templateId; }, PanelProc, this,
      "CApiControlSetWatermark::GetPanelSize");
}

bool CApiControlSetWatermark::CreatePanel(HWND parent) {
  return m_page.Create(
      parent, m_position, ResourceModule(),
      [this] { return wmlanguage::FormFor(FormLanguage(), IsVista()).templateId; }, PanelProc, this,
      [this] { return SetUpPanel(); }, "CApiControlSetWatermark::CreatePanel");
}

void CApiControlSetWatermark::SetTexts() {
  // The language's font, made once per page, on every control of the text table; a 9-point
  // font needs 2 more pixels of height.
  const wmlanguage::PanelForm form = wmlanguage::FormFor(FormLanguage(), IsVista());
  if (!m_hFont) {
    HDC dc = GetDC(Panel());
    const int height = MulDiv(form.points, dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96, 72);
    if (dc) ReleaseDC(Panel(), dc);
    m_hFont = CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, form.charSet, OUT_TT_PRECIS,
                          CLIP_EMBEDDED, PROOF_QUALITY, DEFAULT_PITCH, reinterpret_cast<const WCHAR*>(form.face));
  }
  for (const TextEntry& e : kPanelTexts) {
    HWND control = GetDlgItem(Panel(), e.control);
    if (control && m_hFont) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
    SetDlgItemTextW(Panel(), e.control, String(e.string).c_str());
    if (control && form.points == 9) {
      RECT r{};
      GetWindowRect(control, &r);
      MapWindowPoints(nullptr, Panel(), reinterpret_cast<POINT*>(&r), 2);
      MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top + 2, TRUE);
    }
  }
  m_letters = wmlanguage::LettersFor(m_letterLanguage ? m_letterLanguage : Language());
}

bool CApiControlSetWatermark::SetUpPanel() {
  if (m_bInitialised) return true;
  CApiPrinterData* pd = PrinterData();
  if (!pd) return false;
  SetTexts();
  m_pDevMode = pd->GetDevMode();
  m_pSettings = pd->GetDriverSettings();
  m_pSetup = pd->GetSetupData();
  auto* record = m_pDevMode ? reinterpret_cast<uint8_t*>(pd->FindDevModeRecord(wb::kId, wb::kSubId)) : nullptr;
  if (!m_pDevMode || !m_pSettings || !record || !pd->GetModelInfo()) return true;
  std::memcpy(m_working.data(), record, m_working.size());
  m_bHaveWorking = true;
  HANDLE admin = pd->GetAdminPrinterHandle();
  m_bNotWritable = !admin || !pd->CanWritePrinterDataOn(admin);
  m_link = std::make_unique<CWMarkLinkFromToReg>(static_cast<CPrinterData*>(pd), m_pSettings, m_working.data());
  m_link->LoadList();
  m_bListJustLoaded = true;
  WriteField(m_working.data(), wb::PageRangeReserved, 0u);
  m_bMayEdit = m_bApplicationSheet || pd->IsWriteAllowed();
  ShowWindow(GetDlgItem(Panel(), kRestore), m_bApplicationSheet ? SW_SHOW : SW_HIDE);
  EnableWindow(GetDlgItem(Panel(), kRestore), FALSE);
  ShowWindow(GetDlgItem(Panel(), kHidden), SW_HIDE);
  LoadFromRecord(false);
  SubclassButtons();
  // The restore button's caption is longer in Thai and Lithuanian: it grows to the left.
  const uint16_t primary = Language() & 0xFF;
  if (const int grow = primary == kThaiPrimary ? 10 : primary == kLithuanianPrimary ? 36 : 0) {
    HWND restore = GetDlgItem(Panel(), kRestore);
    RECT r{};
    if (restore && GetWindowRect(restore, &r)) {
      MapWindowPoints(nullptr, Panel(), reinterpret_cast<POINT*>(&r), 2);
      MoveWindow(restore, r.left - grow, r.top, r.right - r.left + grow, r.bottom - r.top, TRUE);
    }
  }
  if (auto call = reinterpret_cast<ReLayOutDlgControlsFn>(ResourceEntry(kReLayOutDlgControls)))
    call(Panel(), kHelpContext, m_pCollection);
  m_bInitialised = true;
  return true;
}

bool CApiControlSetWatermark::ReloadList() {
  m_link->ClearList();
  return m_link->LoadList();
}

void CApiControlSetWatermark::LoadFromRecord(bool reread) {
  HWND panel = Panel();
  CApiPrinterData* pd = PrinterData();
  if (!panel || !pd || !m_bHaveWorking) return;
  m_bOn = ReadField(m_working.data(), wb::Enabled) != 0;
  if (reread) {
    m_pDevMode = pd->GetDevMode();
    m_pSettings = pd->GetDriverSettings();
    m_pSetup = pd->GetSetupData();
    if (!m_pDevMode || !m_pSettings || !m_pSetup) return;
    // The list the set-up just loaded is not read again at the page's first activation; a
    // later one reads what other sheets may have stored meanwhile.
    if (!m_bListJustLoaded) ReloadList();
    m_bListJustLoaded = false;
  }
  // ZORBITALK prints no watermark: the list is locked off.
  const bool listLocked = m_pSetup && ReadField(m_pSetup, SetupField::PdlId) == PdlLanguage::Zorbitalk;
  if (listLocked) m_bOn = false;
  EnableWindow(GetDlgItem(panel, kList), !listLocked);
  SendDlgItemMessageW(panel, kPageList, EM_LIMITTEXT, kPageListChars, 0);
  FillList();
  ShowPageSelection();
  UpdateControls(true);
  if (!m_bMayEdit)
    for (int id : {kListCaption, kList, kAdd, kDelete, kEdit, kSelectionCaption, kAllPages, kFirstPage, kAllButFirst,
                   kListedPages, kPageList, kPageListHint, kCover})
      EnableWindow(GetDlgItem(panel, id), FALSE);
  if (reread) m_bLoading = false;
}

// The combo box from the list, the predefined entries named in the interface's language, and
// the record's entry chosen.
void CApiControlSetWatermark::FillList() {
  HWND list = GetDlgItem(Panel(), kList);
  m_bFilling = true;
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(String(kNoneString).c_str()));
  const bool japanese = wmlanguage::Key(Language()) == 0x11;
  const std::u16string first = String(1910);
  const int count = m_link->GetCount();
  const char16_t* recordName = reinterpret_cast<const char16_t*>(FieldBytes(m_working.data(), wb::Name));
  const std::u16string wanted(recordName, std::char_traits<char16_t>::length(recordName) < 40
                                              ? std::char_traits<char16_t>::length(recordName)
                                              : 40);
  const int entryIndex = ReadField(m_working.data(), wb::EntryIndex);
  int select = 0, predefinedMatch = 0;
  for (int i = 0; i < count; ++i) {
    WatermarkListNode* node = m_link->GetAt(i);
    if (!node) break;
    WatermarkRecord& r = node->record;
    if (i < wb::kPredefinedEntries) {
      std::u16string name, text;
      if (i == 0) name = japanese ? first : first + u" 1", text = first;
      if (i == 1) name = japanese ? String(1914) : first + u" 2", text = japanese ? name : first;
      if (i == 2) name = text = String(1911);
      if (i == 3) name = text = String(1913);
      name.resize(std::min<size_t>(name.size(), 39));
      text.resize(std::min<size_t>(text.size(), 39));
      std::memset(r.szName, 0, sizeof r.szName);
      std::memcpy(r.szName, name.c_str(), name.size() * 2);
      std::memset(r.szText, 0, sizeof r.szText);
      std::memcpy(r.szText, text.c_str(), text.size() * 2);
    }
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.szName));
    if (at < 0) break;
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), i);
    if (!select && Wide(r.szName, 40) == wanted) select = static_cast<int>(at);
    if (!predefinedMatch && i < wb::kPredefinedEntries && i == entryIndex) predefinedMatch = static_cast<int>(at);
  }
  if (!select) select = predefinedMatch;
  if (!m_bOn) select = 0;
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(select), 0);
  m_bFilling = false;
  ChooseItem(select);
}

void CApiControlSetWatermark::ChooseItem(int item) {
  if (item <= 0) {
    m_bOn = false;
    m_chosen = -1;
    return;
  }
  m_bOn = true;
  WCHAR text[64] = {};
  SendDlgItemMessageW(Panel(), kList, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
  int position = 0;
  for (int i = 0; i < m_link->GetCount(); ++i)
    if (WatermarkListNode* node = m_link->GetAt(i); node && lstrcmpiW(node->record.szName, text) == 0) position = i;
  WatermarkListNode* node = m_link->GetAt(position);
  if (!node) return;
  auto* name = reinterpret_cast<WCHAR*>(FieldBytes(m_working.data(), wb::Name));
  if (!SameName(name, node->record.szName) && m_bMayEdit) EnableRestore();
  std::memset(name, 0, 80);
  std::memcpy(name, node->record.szName, 39 * sizeof(WCHAR));
  WriteField(m_working.data(), wb::EntryIndex, position);
  m_chosen = position;
  Measure();
}

void CApiControlSetWatermark::Measure() {
  WatermarkListNode* node = m_chosen >= 0 ? m_link->GetAt(m_chosen) : nullptr;
  if (!node || !m_pSettings) return;
  constexpr auto kExtentX = SETTINGS_FIELD(WatermarkExtentX), kExtentY = SETTINGS_FIELD(WatermarkExtentY);
  LONG width = ReadField(m_pSettings, kExtentX), height = ReadField(m_pSettings, kExtentY);
  CWMSettings measure;
  measure.MeasureText(PrinterData(), &node->record, m_pDevMode, m_pSettings, &width, &height);
  WriteField(m_pSettings, kExtentX, width);
  WriteField(m_pSettings, kExtentY, height);
}

void CApiControlSetWatermark::ShowPageSelection() {
  HWND panel = Panel();
  const int32_t selection = ReadField(m_working.data(), wb::PageSelection);
  static constexpr int kRadios[] = {kAllPages, kFirstPage, kAllButFirst, kListedPages};
  if (selection < 0 || selection > 3) return;
  CheckRadioButton(panel, kAllPages, kListedPages, kRadios[selection]);
  // The four buttons are not consecutive ids: the ones between them are unchecked here.
  for (int id : kRadios) CheckDlgButton(panel, id, id == kRadios[selection] ? BST_CHECKED : BST_UNCHECKED);
  char* list = FieldText(m_working.data(), wb::PageRange);
  if (selection < 3) {
    EnableWindow(GetDlgItem(panel, kPageList), FALSE);
    EnableWindow(GetDlgItem(panel, kPageListHint), FALSE);
    SetDlgItemTextW(panel, kPageList, u"");
    std::memset(list, 0, kPageListChars);
  } else {
    const std::string text(list, strnlen(list, kPageListChars));
    SetDlgItemTextW(panel, kPageList, std::u16string(text.begin(), text.end()).c_str());
    EnableWindow(GetDlgItem(panel, kPageList), TRUE);
    EnableWindow(GetDlgItem(panel, kPageListHint), TRUE);
    SetFocus(GetDlgItem(panel, kPageList));
  }
}

void CApiControlSetWatermark::UpdateControls(bool enable) {
  HWND panel = Panel();
  CApiPrinterData* pd = PrinterData();
  EnableWindow(GetDlgItem(panel, kListCaption), enable && m_bMayEdit);
  EnableWindow(GetDlgItem(panel, kList), enable && m_bMayEdit);
  if (m_bNotWritable && pd && pd->GetEnvironmentKind() == 1) {
    for (int id : {kAdd, kDelete, kEdit}) EnableWindow(GetDlgItem(panel, id), FALSE);
  } else {
    EnableWindow(GetDlgItem(panel, kAdd), enable && m_link->GetCount() < kMaxEntries);
    WatermarkListNode* node = m_chosen >= 0 ? m_link->GetAt(m_chosen) : nullptr;
    if (node) {
      const bool predefined = node->record.bBuiltIn == 1 || (m_bNotWritable && !node->bUserEntry);
      EnableWindow(GetDlgItem(panel, kDelete), enable && !predefined);
      EnableWindow(GetDlgItem(panel, kEdit), enable && (!m_bNotWritable || node->bUserEntry));
    } else {
      EnableWindow(GetDlgItem(panel, kDelete), FALSE);
      EnableWindow(GetDlgItem(panel, kEdit), FALSE);
    }
  }
  for (int id : {kSelectionCaption, kAllPages, kFirstPage, kAllButFirst, kListedPages})
    EnableWindow(GetDlgItem(panel, id), m_bOn && enable);
  if (!m_bOn) WriteField(m_working.data(), wb::PageSelection, 0);
  const bool listed = ReadField(m_working.data(), wb::PageSelection) == wb::kOnSpecifiedPages;
  EnableWindow(GetDlgItem(panel, kPageList), listed && enable);
  EnableWindow(GetDlgItem(panel, kPageListHint), listed && enable);
  ApplyCover();
}

void CApiControlSetWatermark::ApplyCover() {
  const wmrules::CoverBox box = wmrules::ApplyCoverRule(m_pSettings, m_working.data(), m_bMayEdit);
  CheckDlgButton(Panel(), kCover, box.checked ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(Panel(), kCover), box.enabled);
}

void CApiControlSetWatermark::Repaint() {
  RECT r{};
  if (BaseDlg::GetDlgItemClientRect(kPreview, &r, Panel())) InvalidateRect(Panel(), &r, FALSE);
}

void CApiControlSetWatermark::MarkChanged() {
  if (!m_bLoading) m_bChanged = true;
}

void CApiControlSetWatermark::EnableRestore() {
  if (m_bApplicationSheet) EnableWindow(GetDlgItem(Panel(), kRestore), TRUE);
}

int CApiControlSetWatermark::PositionOf(const WCHAR* name) {
  for (int i = 0; i < m_link->GetCount(); ++i)
    if (WatermarkListNode* node = m_link->GetAt(i); node && lstrcmpiW(node->record.szName, name) == 0) return i;
  return -1;
}

void CApiControlSetWatermark::Append(const WatermarkRecord& entry, bool turnOn) {
  if (!m_link->AddEntry(&entry, m_bNotWritable ? 1 : 0)) return;
  if (m_bMayEdit) EnableRestore();
  auto* name = reinterpret_cast<WCHAR*>(FieldBytes(m_working.data(), wb::Name));
  std::memset(name, 0, 80);
  std::memcpy(name, entry.szName, 39 * sizeof(WCHAR));
  if (turnOn) {
    m_bOn = true;
    WriteField(m_working.data(), wb::Enabled, 1);
  }
  FillList();
  EditState().firstPaint = true;
  Repaint();
  m_link->SaveList();
}

void CApiControlSetWatermark::RemovePosition(int position) { m_link->RemoveAt(position); }

bool CApiControlSetWatermark::RunDialog(uint32_t mode, CWMSettings** entry) {
  CApiPrinterData* pd = PrinterData();
  CWatermarkPropertiesDlg dialog(pd, m_pCollection, Panel(), ResourceModule(), mode,
                                 m_pCollection ? m_pCollection->GetUIManager() : nullptr, m_pDevMode, m_pSettings,
                                 entry);
  return dialog.DoModal();
}

void CApiControlSetWatermark::OnAdd() {
  WatermarkListNode* base = m_link->GetAt(m_chosen >= 0 ? m_chosen : 0);
  auto copy = std::make_unique<CWMSettings>();
  if (base) *copy->Record() = base->record;
  CWMSettings* working = copy.get();
  if (!RunDialog(0, &working)) return;
  std::unique_ptr<CWMSettings> added(working);
  for (bool reEdit = false;; reEdit = true) {
    const int found = PositionOf(added->Record()->szName);
    if (found < 0) {
      Append(*added->Record(), true);
      return;
    }
    WatermarkListNode* node = m_link->GetAt(found);
    bool again = false;
    if (found < wb::kPredefinedEntries || (m_bNotWritable && node && !node->bUserEntry)) {
      Message(kPredefinedName, kTitleString, MB_ICONWARNING);
      again = true;
    } else {
      const int answer = Message(kReplaceQuestion, kTitleString, MB_ICONWARNING | MB_YESNOCANCEL);
      if (answer == IDYES) {
        RemovePosition(found);
        Append(*added->Record(), true);
        return;
      }
      if (answer == IDNO) return;
      // Cancel after a new entry leaves no entry named; after a re-edit the name stays.
      if (!reEdit) std::memset(FieldBytes(m_working.data(), wb::Name), 0, 80);
      again = true;
    }
    if (!again) return;
    CWMSettings* edited = added.get();
    if (!RunDialog(1, &edited)) return;
  }
}

void CApiControlSetWatermark::OnEdit() {
  WatermarkListNode* chosen = m_chosen >= 0 ? m_link->GetAt(m_chosen) : nullptr;
  if (!chosen) return;
  EditState().firstPaint = true;
  auto working = std::make_unique<CWMSettings>();
  *working->Record() = chosen->record;
  WCHAR remembered[40];
  std::memcpy(remembered, chosen->record.szName, sizeof remembered);
  for (;;) {
    CWMSettings* edited = working.get();
    if (!RunDialog(1, &edited)) return;
    const int oldPosition = PositionOf(remembered);
    const int newPosition = PositionOf(working->Record()->szName);
    if (newPosition < 0) {
      if (oldPosition >= wb::kPredefinedEntries) RemovePosition(oldPosition);
      Append(*working->Record(), false);
      return;
    }
    if (newPosition == oldPosition) {
      if (WatermarkListNode* node = m_link->GetAt(newPosition)) node->record = *working->Record();
      auto* name = reinterpret_cast<WCHAR*>(FieldBytes(m_working.data(), wb::Name));
      std::memset(name, 0, 80);
      std::memcpy(name, working->Record()->szName, 39 * sizeof(WCHAR));
      FillList();
      Repaint();
      m_link->SaveList();
      Measure();
      return;
    }
    WatermarkListNode* node = m_link->GetAt(newPosition);
    if (newPosition < wb::kPredefinedEntries || (m_bNotWritable && node && !node->bUserEntry)) {
      Message(kPredefinedName, kTitleString, MB_ICONWARNING);
      continue;
    }
    const int answer = Message(kReplaceQuestion, kTitleString, MB_ICONWARNING | MB_YESNOCANCEL);
    if (answer == IDYES) {
      RemovePosition(newPosition);
      Append(*working->Record(), false);
      return;
    }
    if (answer == IDNO) return;
  }
}

void CApiControlSetWatermark::OnDelete() {
  WatermarkListNode* chosen = m_chosen >= 0 ? m_link->GetAt(m_chosen) : nullptr;
  if (!chosen || m_link->GetCount() == 0 || chosen->record.bBuiltIn) return;
  if (Message(kDeleteQuestion, kDeleteCaption, MB_ICONWARNING | MB_YESNOCANCEL) != IDYES) return;
  m_link->RemoveAt(m_chosen);
  m_bOn = false;
  WriteField(m_working.data(), wb::Enabled, 0);
  std::memset(FieldBytes(m_working.data(), wb::Name), 0, 2);
  m_chosen = -1;
  FillList();
  Repaint();
  m_link->SaveList();
  SetFocus(GetDlgItem(Panel(), kList));
}

bool CApiControlSetWatermark::SameAsPrinterDefault() {
  CApiPrinterData* pd = PrinterData();
  if (!m_bDefaultFetched && pd) {
    m_bDefaultFetched = true;
    if (DEVMODEW* dm = pd->GetPrinterDefaultDevMode())
      if (auto* r = reinterpret_cast<const uint8_t*>(pd->FindDevModeWRecordIn(dm, wb::kId, wb::kSubId)))
        m_default.assign(r, r + wb::kSize);
  }
  if (m_default.empty()) return true;
  if (!m_bHaveWorking) return false;
  const uint8_t* d = m_default.data();
  const uint8_t* w = m_working.data();
  if (ReadField(d, wb::Enabled) != ReadField(w, wb::Enabled) ||
      ReadField(d, wb::PageSelection) != ReadField(w, wb::PageSelection))
    return false;
  if (ReadField(d, wb::EntryIndex) < 4) {
    if (ReadField(d, wb::EntryIndex) != ReadField(w, wb::EntryIndex)) return false;
  } else if (std::strncmp(FieldText(const_cast<uint8_t*>(d), wb::PageRange),
                          FieldText(const_cast<uint8_t*>(w), wb::PageRange), kPageListChars) != 0) {
    return false;
  }
  return ReadField(d, wb::PrintOnCover) == ReadField(w, wb::PrintOnCover);
}

void CApiControlSetWatermark::OnRestore() {
  if (!m_bApplicationSheet) return;
  SameAsPrinterDefault();
  if (m_default.empty()) return;
  EnableWindow(GetDlgItem(Panel(), kRestore), FALSE);
  std::memcpy(m_working.data(), m_default.data(), wb::kSize);
  LoadFromRecord(false);
  Repaint();
}

bool CApiControlSetWatermark::OnSetActive() {
  if (!m_pDevMode || !m_pSettings || !m_pSetup || !m_bHaveWorking) return true;
  LoadFromRecord(true);
  if (m_bApplicationSheet) EnableWindow(GetDlgItem(Panel(), kRestore), !SameAsPrinterDefault());
  return true;
}

bool CApiControlSetWatermark::PageListAccepted() {
  if (!m_bHaveWorking || !ReadField(m_working.data(), wb::Enabled) ||
      ReadField(m_working.data(), wb::PageSelection) != wb::kOnSpecifiedPages)
    return true;
  const char* list = FieldText(m_working.data(), wb::PageRange);
  return wmrules::IsWellFormedPageList(std::string_view(list, strnlen(list, kPageListChars)));
}

bool CApiControlSetWatermark::OnKillActive() {
  if (!PageListAccepted()) {
    MessageBeep(0xFFFFFFFF);
    Message(kBadPageList, kTitleString, MB_ICONWARNING);
    SetFocus(GetDlgItem(Panel(), kPageList));
    SendDlgItemMessageW(Panel(), kPageList, EM_SETSEL, 0, -1);
    return false;
  }
  if (m_bHaveWorking) (void)wmrules::SwitchOffSecurityWatermark(PrinterData());
  if (m_link) m_link->SaveList();
  return true;
}

bool CApiControlSetWatermark::CanClose() {
  if (!PageListAccepted()) {
    MessageBeep(0xFFFFFFFF);
    Message(kBadPageList, kTitleString, MB_ICONWARNING);
    SetFocus(GetDlgItem(Panel(), kPageList));
    SendDlgItemMessageW(Panel(), kPageList, EM_SETSEL, 0, -1);
    return false;
  }
  CApiPrinterData* pd = PrinterData();
  if (m_bChanged && pd) {
    const DWORD one = 1;
    if (pd->IsPrinterDataWriteProtected())
      pd->SetUserValue(kChangedValue, &one, REG_DWORD, sizeof one);
    else
      pd->SetPrinterDataValue(kChangedValue, REG_DWORD, &one, sizeof one);
  }
  return true;
}

bool CApiControlSetWatermark::OnApply() {
  CApiPrinterData* pd = PrinterData();
  if (!m_bHaveWorking || !pd) return true;
  uint8_t* w = m_working.data();
  const bool on = ReadField(w, wb::Enabled) != 0;
  if (on) {
    if (WatermarkListNode* node = m_chosen >= 0 ? m_link->GetAt(m_chosen) : nullptr) {
      const WatermarkRecord& e = node->record;
      std::memcpy(FieldBytes(w, wb::Text), e.szText, sizeof e.szText);
      std::memcpy(FieldText(w, wb::FaceName), e.szFace, sizeof e.szFace);
      WriteField(w, wb::Colour, e.crColor);
      WriteField(w, wb::Style, static_cast<uint32_t>(e.nStyle));
      WriteField(w, wb::FontSize, static_cast<int16_t>(e.nSize));
      WriteField(w, wb::PositionX, static_cast<int16_t>(e.nOffsetX));
      WriteField(w, wb::PositionY, static_cast<int16_t>(e.nOffsetY));
      WriteField(w, wb::Angle, static_cast<int16_t>(e.nAngle));
      WriteField(w, wb::TextCount, static_cast<int16_t>(e.nLines));
      WriteField(w, wb::TextCountSize, static_cast<int16_t>(e.nLineSpacing));
      WriteField(w, wb::Centred, e.bCentered);
      WriteField(w, wb::Diagonal, e.bDiagonal);
    }
  }
  if (auto* record = reinterpret_cast<uint8_t*>(pd->FindDevModeRecord(wb::kId, wb::kSubId))) {
    const uint32_t length = reinterpret_cast<const DevmodePrivateRecord*>(record)->dwLength;
    std::memcpy(record, w, std::min<size_t>(length, wb::kSize));
  }
  if (on) wmrules::ApplyPosterRule(pd);
  (void)wmrules::SwitchOffSecurityWatermark(pd);
  if (m_link && !(m_bNotWritable && pd->GetEnvironmentKind() == 1)) m_link->SaveList();
  return true;
}

void CApiControlSetWatermark::Refresh(CApiPrinterData* printerData) {
  if (!m_pCollection || !printerData) return;
  if (printerData->GetDriverSettings() && printerData->GetDevMode() && m_link) ReloadList();
  if (m_bHaveWorking && Panel()) LoadFromRecord(false);
}

void CApiControlSetWatermark::OnCommand(int id, int code) {
  HWND panel = Panel();
  switch (id) {
    case kList: {
      if (code != CBN_SELCHANGE || m_bFilling) return;
      const int item = static_cast<int>(SendDlgItemMessageW(panel, kList, CB_GETCURSEL, 0, 0));
      const bool on = item > 0;
      m_bOn = on;
      WriteField(m_working.data(), wb::Enabled, on ? 1 : 0);
      ChooseItem(item);
      if (on) {
        EditState().firstPaint = true;
        ShowPageSelection();
      }
      UpdateControls(true);
      Repaint();
      MarkChanged();
      return;
    }
    case kAdd:
    case kDelete:
    case kEdit:
      for (int b : {kAdd, kDelete, kEdit}) EnableWindow(GetDlgItem(panel, b), FALSE);
      if (id == kAdd) OnAdd();
      if (id == kDelete) OnDelete();
      if (id == kEdit) OnEdit();
      UpdateControls(true);
      MarkChanged();
      return;
    case kPageList: {
      if (code == EN_KILLFOCUS) {
        ApplyCover();
        return;
      }
      if (code != EN_CHANGE || m_bRestoringPageList) return;
      WCHAR text[kPageListChars + 2] = {};
      GetDlgItemTextW(panel, kPageList, text, kPageListChars + 1);
      std::string narrow;
      for (const WCHAR* p = text; *p; ++p) narrow.push_back(*p < 0x80 ? static_cast<char>(*p) : '?');
      char* list = FieldText(m_working.data(), wb::PageRange);
      if (wmrules::IsTypedPageListAccepted(narrow)) {
        if ((list[0] || !narrow.empty()) && m_bMayEdit) EnableRestore();
        std::memset(list, 0, kPageListChars);
        std::memcpy(list, narrow.data(), std::min<size_t>(narrow.size(), kPageListChars));
        MarkChanged();
      } else {
        DWORD start = 0;
        SendDlgItemMessageW(panel, kPageList, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        const std::string kept(list, strnlen(list, kPageListChars));
        m_bRestoringPageList = true;
        SetDlgItemTextW(panel, kPageList, std::u16string(kept.begin(), kept.end()).c_str());
        m_bRestoringPageList = false;
        const int caret = std::max(0, static_cast<int>(start) - 1);
        SendDlgItemMessageW(panel, kPageList, EM_SETSEL, static_cast<WPARAM>(caret), caret);
      }
      return;
    }
    case kAllPages:
    case kFirstPage:
    case kAllButFirst:
    case kListedPages: {
      const int32_t selection = id == kAllPages ? 0 : id == kFirstPage ? 1 : id == kAllButFirst ? 2 : 3;
      if (selection != ReadField(m_working.data(), wb::PageSelection) && m_bMayEdit) EnableRestore();
      WriteField(m_working.data(), wb::PageSelection, selection);
      ShowPageSelection();
      ApplyCover();
      if (selection == 3) SetFocus(GetDlgItem(panel, kPageList));
      MarkChanged();
      return;
    }
    case kCover: {
      if (m_bMayEdit) EnableRestore();
      const int32_t cover = ReadField(m_working.data(), wb::PrintOnCover) ? 0 : 1;
      WriteField(m_working.data(), wb::PrintOnCover, cover);
      Repaint();
      LoadFromRecord(false);
      SetFocus(GetDlgItem(panel, kCover));
      MarkChanged();
      return;
    }
    case kRestore:
      OnRestore();
      return;
    default:
      return;
  }
}

void CApiControlSetWatermark::SubclassButtons() {
  for (const int id : {kEdit, kDelete, kAdd, kHidden})
    if (HWND button = GetDlgItem(Panel(), id))
      SetWindowSubclass(button, &ButtonProc, kButtonSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void CApiControlSetWatermark::RunButton(int id) {
  HWND button = GetDlgItem(Panel(), id);
  if (!button || !IsWindowEnabled(button) || !m_bInitialised) return;
  SendMessageW(Panel(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

LRESULT CALLBACK CApiControlSetWatermark::ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                                     UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<CApiControlSetWatermark*>(data);
  const int id = GetDlgCtrlID(button);
  if (id == kHidden || !self) return DefSubclassProc(button, message, wParam, lParam);
  const size_t slot = id == kEdit ? 0 : id == kDelete ? 1 : 2;
  const char letter = id == kEdit ? self->m_letters.edit : id == kDelete ? self->m_letters.remove : self->m_letters.add;
  switch (message) {
    case WM_SETFOCUS:
      self->m_buttonFocus[slot] = true;
      break;
    case WM_KILLFOCUS:
      self->m_buttonFocus[slot] = false;
      break;
    case WM_GETDLGCODE:
      // Enter on a focused Add or Edit button runs it before the sheet can take the key for its
      // default button; Delete asks for the key and runs on its own key press.
      if (wParam == VK_RETURN && self->m_buttonFocus[slot]) {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg && msg->message != WM_KEYDOWN) break;
        if (id == kDelete) return DLGC_WANTALLKEYS;
        self->RunButton(id);
        return DLGC_WANTALLKEYS;
      }
      break;
    case WM_KEYDOWN:
      if (wParam == VK_TAB) {
        self->m_buttonFocus[slot] = false;
        keybd_event(VK_TAB, kTabScanCode, KEYEVENTF_EXTENDEDKEY, 0);
        keybd_event(VK_TAB, kTabScanCode, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
        return 0;
      }
      if ((wParam == VK_RETURN && id == kDelete) || wParam == static_cast<WPARAM>(static_cast<unsigned char>(letter))) {
        self->RunButton(id);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(button, &ButtonProc, kButtonSubclassId);
      break;
    default:
      break;
  }
  return DefSubclassProc(button, message, wParam, lParam);
}

INT_PTR CALLBACK CApiControlSetWatermark::PanelProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::DialogProc<CApiControlSetWatermark, &CApiControlSetWatermark::OnPanelMessage>(page, message, wParam,
                                                                                              lParam);
}

INT_PTR CApiControlSetWatermark::OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HOTKEY: {
      // An access letter of Add, Delete or Edit: the button takes the focus and runs.
      const auto key = static_cast<UINT>(HIWORD(lParam));
      const std::pair<char, int> buttons[] = {
          {m_letters.add, kAdd}, {m_letters.remove, kDelete}, {m_letters.edit, kEdit}};
      for (const auto& [letter, id] : buttons) {
        HWND button = GetDlgItem(Panel(), id);
        if (key != static_cast<UINT>(letter) || !button || !IsWindowEnabled(button)) continue;
        SetFocus(button);
        PostMessageW(Panel(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        break;
      }
      return 1;
    }
    case WM_CONTEXTMENU:
      if (auto call = reinterpret_cast<CallSmallHelpFn>(ResourceEntry(kCallSmallHelp)))
        call(reinterpret_cast<HWND>(wParam), kHelpContext, m_pCollection);
      return 1;
    case WM_HELP: {
      // A sheet owner of the narrow window calls has no help of this kind.
      CApiUIManager* owner = m_pCollection ? m_pCollection->GetUIManager() : nullptr;
      const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
      if (help && !(owner && owner->GetApiMode() == 3))
        if (auto call = reinterpret_cast<CallBigHelpFn>(ResourceEntry(kCallBigHelp)))
          call(static_cast<HWND>(help->hItemHandle), kHelpContext, help->iCtrlId, m_pCollection);
      return 1;
    }
    case WM_COMMAND:
      if (m_bInitialised) OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(Panel(), &paint);
      WatermarkListNode* node = (m_link && m_chosen >= 0) ? m_link->GetAt(m_chosen) : nullptr;
      if (m_bInitialised) {
        CDrawPreview painter(Panel(), m_pSettings, m_pCollection ? m_pCollection->GetUIManager() : nullptr,
                             PrinterData(), m_pDevMode, node ? &node->record : nullptr, m_bOn ? 1 : 0);
        painter.PaintControl(dc, kPreview);
      }
      RECT r{};
      // A model of a family shows no picture.
      const ModelRecord* model = PrinterData() ? PrinterData()->GetModelInfo() : nullptr;
      const bool family = model && ReadBit(model, modelrec::ModelBit::FamilyInForce);
      if (HMODULE module = ResourceModule();
          module && !family && BaseDlg::GetDlgItemClientRect(kPicture, &r, Panel())) {
        if (HBITMAP picture = LoadBitmapW(module, MAKEINTRESOURCEW(kPictureBitmap))) {
          BITMAP b{};
          GetObjectW(picture, sizeof b, &b);
          const int x = r.left + (r.right - r.left - b.bmWidth) / 2, y = r.top + (r.bottom - r.top - b.bmHeight) / 2;
          BlitTransparent(dc, x, y, b.bmWidth, b.bmHeight, picture, CLR_INVALID, SRCCOPY);
          DeleteObject(picture);
        }
      }
      EndPaint(Panel(), &paint);
      return 1;
    }
    default:
      return 0;
  }
}
