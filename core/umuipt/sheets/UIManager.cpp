// The sheet owner's life, the binding of the modules' user-interface sides, the order of
// their tabs into pages and the layout of the tabs inside each page.
#include "UIManager.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPlugInModule.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModuleEntryTypes.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "win/commctrl.h"
#include "win/dialog.h"

namespace {

// InitPage creates its overlay windows with this same name written out, so both places must change
// together.
constexpr WCHAR kPageClass[] = u"JwPropOverlay32";
constexpr uint64_t kMinimumMainVersion = 0x0002000200040025ull;  // 2.2.4.37
constexpr char kMainFile[] = "VZFsQX64.dll";
// BindModules compares this name with exact case and passes over a record that carries it, even an
// active one.
constexpr char kSkippedFile[] = "VZSWQX64.dll";
// A sheet's walk of "FeatureSet%d" records: a rebuild that keeps producing a first record
// that does not match its file must not loop for ever.
constexpr int kMaxRecordRebuilds = 1;

int g_registeredOwners = 0;  // live owners that registered the page class (sheet thread only)

// DefWindowProc would turn the released right button into a WM_CONTEXTMENU message, so it is
// swallowed here and a right click on the bare page opens nothing.
LRESULT CALLBACK PageWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_RBUTTONUP) return 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

// A module file named by a stored record: a plain file name, loaded from the driver
// directory only; a separator, a drive or ".." refuses it.
bool IsPlainFileName(const char* name) {
  if (!name || !*name) return false;
  if (std::strpbrk(name, "\\/:")) return false;
  return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// A record field filled to its last byte has no terminating zero, so the length is bounded by the
// field size.
std::string RecordText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// Sorts positions [first, end) of list by key with the exchange sort the page order uses:
// position i is swapped with every later j whose key is smaller.
template <class Key>
void ExchangeSort(std::vector<CApiControlSet*>& list, size_t first, size_t end, Key key) {
  // This sort is not stable, and tabs with equal keys show it: keys 2a, 2b, 1 become 1, 2b, 2a,
  // because 2a is swapped to the far end. Replacing it with a stable sort could change the order
  // of tabs. An empty range, first equal to end, does nothing.
  for (size_t i = first; i < end; ++i)
    for (size_t j = i + 1; j < end; ++j)
      if (key(list[j]) < key(list[i])) std::swap(list[i], list[j]);
}

}  // namespace

CUIManager::CUIManager(HMODULE module, uint32_t apiMode) : m_moduleHandle(module), m_apiMode(apiMode) {
  m_collections.SetOwnsItems(true);
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  m_isVistaOrLater = GetVersionExW(&version) && version.dwMajorVersion > 5;
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = PageWndProc;
  wc.hInstance = module;
  wc.lpszClassName = kPageClass;
  // With another owner alive, a failed registration is expected, since the class already exists
  // and is shared. With none alive, an existing class is a leftover that may point to a window
  // procedure of an earlier load, so it is removed and registered anew.
  if (!RegisterClassW(&wc) && g_registeredOwners == 0) {
    if (GetLastError() == ERROR_CLASS_ALREADY_EXISTS) UnregisterClassW(kPageClass, module);
    RegisterClassW(&wc);
  }
  // Counted whether or not this call registered the class; the destructor unregisters it when the
  // count shows the last owner.
  ++g_registeredOwners;
}

// The order matters. The frame hook goes first so that the sheet cannot call into a dead owner,
// windows go before the class they were made from, and collections go before the libraries that
// hold their code.
CUIManager::~CUIManager() {
  if (m_hookedFrame && IsWindow(m_hookedFrame))
    (void)RemoveWindowSubclass(m_hookedFrame, &SheetHookProc, reinterpret_cast<UINT_PTR>(this));
  if (m_ownsPrinterData) delete m_printerData;
  m_printerData = nullptr;
  for (auto& page : m_pageWindows)
    if (page && IsWindow(page->pageWindow)) DestroyWindow(page->pageWindow);
  for (auto& page : m_pageWindows) {
    if (!page) continue;
    // The about, profile and panel buttons are children of the sheet frame, so destroying the
    // pages does not remove them. The panel button is one window held by several records; IsWindow
    // is false for it after the first round.
    for (HWND w : {page->navigatorWindow, page->aboutControl, page->profileButton, page->panelButton})
      if (w && IsWindow(w)) DestroyWindow(w);
  }
  if (m_uiFont) DeleteObject(m_uiFont);
  m_controlSets.clear();
  // The list owns the collections and deletes them here. Their destructors are module code, so
  // this must run before FreeLibrary below; the tab pointers are dropped beforehand because they
  // come from these collections.
  m_collections.RemoveAll();
  for (auto it = m_loadedModules.rbegin(); it != m_loadedModules.rend(); ++it) FreeLibrary(*it);
  m_loadedModules.clear();
  // Windows refuses to unregister a class while windows of it exist, so this waits for the last
  // owner and for the page windows to be destroyed.
  if (g_registeredOwners == 1) UnregisterClassW(kPageClass, m_moduleHandle);
  --g_registeredOwners;
}

// The caller keeps ownership of what it attaches. Attaching the very object this owner made does
// not delete it but hands its ownership to the caller.
void CUIManager::AttachPrinterData(CPrinterData* printerData) {
  if (m_ownsPrinterData && m_printerData != printerData) delete m_printerData;
  m_ownsPrinterData = 0;
  m_printerData = printerData;
}

CApiPrinterData* CUIManager::GetPrinterData() { return m_printerData; }

// An index below zero or past the last page gives null, so callers may pass an index before a page
// is active and test the result. Record is the writable twin.
const PageWindowRecord* CUIManager::PageRecord(int index) const {
  return index >= 0 && static_cast<size_t>(index) < m_pageWindows.size() ? m_pageWindows[index].get() : nullptr;
}

PageWindowRecord* CUIManager::Record(int index) {
  return index >= 0 && static_cast<size_t>(index) < m_pageWindows.size() ? m_pageWindows[index].get() : nullptr;
}

// Fills the caller's sheet record in three steps: bind the modules, count and sort their tabs,
// then lay them out. False means the record was null, the printer data could not be initialised,
// or BindModules gave up.
bool CUIManager::PreparePages(SheetRecord* record, uint32_t sheetKind) {
  if (!record) return false;
  m_sheetKind = sheetKind;
  if (!m_printerData) {
    auto* pd = new CPrinterData;
    // The object becomes a member only after it initialised, so a failed attempt leaves the owner
    // without printer data and a later call starts afresh.
    if (!pd->Initialize(m_printerHandle, record->printerName, static_cast<int>(m_apiMode), true, true, nullptr)) {
      delete pd;
      return false;
    }
    m_printerData = pd;
    m_ownsPrinterData = 1;
  }
  if (!BindModules(sheetKind)) return false;
  // The record names at most 16 pages; pages beyond them are not offered.
  record->pageCount = static_cast<uint32_t>(std::min(GetPageCount(), sheetui::kMaxPages));
  // This must come before the naming loop: it creates one window record for each page and stores
  // the title id the loop reads.
  ComputePageLayout(record);
  for (uint32_t k = 0; k < record->pageCount; ++k) {
    WCHAR name[400] = {};
    const uint32_t title = m_pageWindows[k]->titleID;
    std::u16string tab;
    // A text missing in the user's language comes in English: the text, not the answer, counts.
    (void)m_printerData->LoadString(title, name, 400, nullptr, false);
    if (name[0]) {
      tab = name;
    } else {
      // The last control set of the page's title with a name names it; an empty name means
      // "titled by the title id" and names nothing, so it cannot blank a name before it.
      for (CApiControlSet* set : m_controlSets)
        if (static_cast<uint32_t>(set->GetTitleID()) == title && set->GetName() && set->GetName()[0])
          tab = set->GetName();
    }
    // One place is kept for the zero, which the copy below includes through size() + 1. A longer
    // tab text is cut.
    tab.resize(std::min<size_t>(tab.size(), sheetui::kTabNameChars - 1));
    std::memcpy(record->tabNames[k], tab.c_str(), (tab.size() + 1) * sizeof(WCHAR));
  }
  return true;
}

// A library without GetClass cannot supply tabs and is released at once. An accepted one stays
// loaded until the destructor, which frees them in reverse order of loading.
HMODULE CUIManager::LoadModule(const std::string& path) {
  HMODULE module = modulefolder::LoadFromItsFolder(path.c_str(), "CUIManager::LoadModule");
  if (!module) return nullptr;
  if (!GetProcAddress(module, "GetClass")) {
    FreeLibrary(module);
    return nullptr;
  }
  m_loadedModules.push_back(module);
  return module;
}

void CUIManager::CollectTabs(CApiCtrlSetCollection* collection, int moduleIndex, uint32_t sheetKind,
                             bool contributes) {
  collection->SetUIManager(this);
  collection->SetPrinterData(m_printerData);
  m_collections.Insert(collection, 1, -1);  // one object, owned
  const int n = collection->GetControlSetCount(static_cast<int>(sheetKind));
  collection->SetModuleIndex(moduleIndex);
  collection->SetUIManager(this);
  // A collection that contributes no tabs stays owned and bound, since BindModules may still keep
  // it as the main collection.
  if (!contributes) return;
  for (int i = 0; i < n; ++i)
    // A collection may count a tab slot that is not built; such a slot adds nothing.
    if (CApiControlSet* set = collection->GetControlSet(i, static_cast<int>(sheetKind))) m_controlSets.push_back(set);
}

// Binds one "PDLn" or "Rendern" record. BindModules ignores the answer, so when the record is
// absent or its library does not load, the sheet still opens without those tabs.
bool CUIManager::BindRecordModule(const char* valueName, int number, const char* directory, bool renderFilter) {
  ModuleEntryRecord record{};
  if (!m_printerData->GetModuleRecord(valueName, &record)) return false;
  std::string file = RecordText(record.szUIFile, sizeof record.szUIFile);
  std::string className = RecordText(record.szUIClass, sizeof record.szUIClass);
  if (file.empty()) return false;
  // A renderer record whose file does not begin with "VZRF" is redirected: the fourth character
  // becomes F and the class name is replaced. "VZRAQX64.dll" becomes "VZRFQX64.dll". The
  // plain-name test comes after this and so judges the name that is really loaded.
  if (renderFilter && file.compare(0, 4, "VZRF") != 0) {
    if (file.size() >= 4) file[3] = 'F';
    className = "CRndrFControlSets";
  }
  if (!IsPlainFileName(file.c_str())) {
    debugmsg::Failure("CUIManager::BindModules", "the module record names no plain file name; not loaded", valueName);
    return false;
  }
  HMODULE module = LoadModule(std::string(directory) + file);
  if (!module) return false;
  auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(module, "GetClass"));
  auto* collection = static_cast<CApiCtrlSetCollection*>(m_printerData->CreateModuleObject(getClass, className.c_str()));
  if (!collection) return false;
  CollectTabs(collection, number, m_sheetKind, true);
  return true;
}

// Walks the "FeatureSetn" records from 1 and binds each active module, then adds the printer
// language and renderer modules. It can run again on the same owner, so the old tab pointers are
// dropped before the collections they belong to.
bool CUIManager::BindModules(uint32_t sheetKind) {
  m_controlSets.clear();
  m_collections.RemoveAll();
  if (!m_printerData) return false;
  SetupData* setup = m_printerData->GetSetupData();
  // Both numbers stay 1 when the DEVMODE record or the setup data is missing.
  int pdlNumber = 1, renderNumber = 1;
  if (m_printerData->FindDevModeRecord(1, 0) && setup) {
    pdlNumber = m_printerData->FindPdlRecordNumber(ReadField(setup, SetupField::PdlId));
    renderNumber = ReadField(setup, SetupField::Value200);
  }
  char directory[MAX_PATH] = {};
  m_printerData->ToNarrow(directory, m_printerData->GetDriverDirectory(), false);
  int rebuilds = 0;
  // The first missing number ends the walk, so a gap hides the records after it. An inactive,
  // empty or skipped record does not end it.
  for (int n = 1;; ++n) {
    char valueName[32];
    std::snprintf(valueName, sizeof valueName, "FeatureSet%d", n);
    ModuleEntryRecord record{};
    if (!m_printerData->GetModuleRecord(valueName, &record)) break;
    const std::string file = RecordText(record.szUIFile, sizeof record.szUIFile);
    const std::string className = RecordText(record.szUIClass, sizeof record.szUIClass);
    if (!(record.dwFlags & ModuleActive) || file.empty() || file == kSkippedFile) continue;
    if (!IsPlainFileName(file.c_str())) {
      debugmsg::Failure("CUIManager::BindModules", "the module record names no plain file name; not loaded", valueName);
      continue;
    }
    const std::string path = directory + file;
    if (n == 1 && strcasecmp(file.c_str(), kMainFile) != 0) {
      const int64_t own = static_cast<int64_t>(m_printerData->GetFileVersion(path.c_str()));
      const int64_t minimum =
          setup && ReadField(setup, SetupField::PdlId) == PdlLanguage::None ? 0 : static_cast<int64_t>(kMinimumMainVersion);
      const int64_t required = own < minimum ? own : static_cast<int64_t>(record.qwFileVersion);
      const int64_t main = static_cast<int64_t>(m_printerData->GetFileVersion((directory + std::string(kMainFile)).c_str()));
      // An older main file stops the whole binding on a device sheet or when the printer data can
      // be written. Elsewhere, with write-protected data, the walk goes on.
      if (main < required && (m_bindingDeviceSheet || !m_printerData->IsPrinterDataWriteProtected())) return false;
    }
    if (n == 1 && rebuilds < kMaxRecordRebuilds &&
        (m_printerData->GetFileVersion(path.c_str()) != record.qwFileVersion || record.dwSize != sizeof record)) {
      ++rebuilds;
      if (m_printerData->RebuildModuleRecords()) {
        debugmsg::Failure("CUIManager::BindModules", "the first module record did not match its file; rebuilt");
        (void)m_printerData->UpgradeDefaultDevModes(0);  // the records are rebuilt whether or not the snapshots are
        if (setup && ReadField(setup, SetupField::PdlRecordNumber) == 0) {
          // The rebuilt records may name the printer's language anew: the first active PDL.
          uint8_t number = 0;
          const uint8_t pdl = m_printerData->GetDefaultPdl(&number);
          WriteField(setup, SetupField::PdlRecordNumber, number);
          WriteField(setup, SetupField::PdlId, pdl);
          if (!m_printerData->SaveSetupData()) debugmsg::Failure("CUIManager::BindModules", "the setup data was not saved");
          pdlNumber = m_printerData->FindPdlRecordNumber(pdl);
        }
        // The loop's own increment brings n back to 1, so the rebuilt first record is read again.
        // With the rebuild count used up, a second mismatch is accepted and the module is loaded.
        --n;
        continue;
      }
    }
    HMODULE module = LoadModule(path);
    if (!module) {
      debugmsg::Failure("CUIManager::BindModules", "the module does not load or has no GetClass", path.c_str());
      continue;
    }
    auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(module, "GetClass"));
    if (auto* plugIn = static_cast<CApiPlugInModule_110*>(getClass("CApiPlugInModule", sheetui::kModuleHostVersion))) {
      // A plug-in's description goes back to the module; the pages of its collection are the
      // sheet's like any module's.
      if (CApiPlugInModule_110::FreeRoutine release = plugIn->GetFreeRoutine()) release(plugIn);
    }
    auto* collection = static_cast<CApiCtrlSetCollection*>(getClass(className.c_str(), sheetui::kModuleHostVersion));
    if (!collection) continue;
    // The light feature set is told by the settings record's light-mode bit: the setup data's
    // bit of the same place is the "PDL changed" mark there.
    const BYTE* settings = reinterpret_cast<const BYTE*>(m_printerData->GetDriverSettings());
    const bool lite = settings && ReadBit(settings, SettingsBit::LightMode);
    m_liteModel = lite;
    // Exactly one kind of tab is shown: in light mode only those of "CLiteControlSets", otherwise
    // those of every other class. The excluded collection is still bound.
    const bool contributes = lite == (className == "CLiteControlSets");
    CollectTabs(collection, n, sheetKind, contributes);
    if (className == "CMainControlSets") m_mainCollection = collection;
  }
  char pdlName[32], renderName[32];
  std::snprintf(pdlName, sizeof pdlName, "PDL%d", pdlNumber);
  std::snprintf(renderName, sizeof renderName, "Render%d", renderNumber);
  // These tabs are appended last, but GetPageCount sorts the whole list, so the order of binding
  // does not fix their place.
  BindRecordModule(pdlName, pdlNumber, directory, false);
  BindRecordModule(renderName, renderNumber, directory, true);
  return true;
}

// Does more than count: it sorts m_controlSets in place, and ComputePageLayout depends on that
// order. Tabs with titles 3, 1, 3 become 1, 3, 3 and count as two pages. Tabs from the dialog
// title on are sorted too but give no page.
int CUIManager::GetPageCount() {
  auto& list = m_controlSets;
  const size_t count = list.size();
  ExchangeSort(list, 0, count, [](CApiControlSet* s) { return static_cast<uint32_t>(s->GetTitleID()); });
  size_t split = count;
  for (size_t i = 0; i < count; ++i)
    if (list[i]->GetTitleID() == sheetui::kDialogTitleId) {
      split = i;
      break;
    }
  ExchangeSort(list, split, count, [](CApiControlSet* s) { return static_cast<uint32_t>(s->GetSubID()); });
  int pages = 0;
  for (size_t i = 0; i < split;) {
    size_t j = i;
    while (j < split && list[j]->GetTitleID() == list[i]->GetTitleID()) ++j;
    ExchangeSort(list, i, j, [](CApiControlSet* s) { return s->GetID(); });
    ++pages;
    i = j;
  }
  // The dialog tabs are grouped by sub id and ordered by id inside each group, without raising the
  // page count.
  for (size_t i = split; i < count;) {
    size_t j = i;
    while (j < count && list[j]->GetSubID() == list[i]->GetSubID()) ++j;
    ExchangeSort(list, i, j, [](CApiControlSet* s) { return s->GetID(); });
    i = j;
  }
  return pages;
}

// Dialog units are a quarter of the base width and an eighth of the base height. With base units
// of 8 by 16, 100 units are 200 pixels across and 200 down.
SIZE CUIManager::GetPageSizeInPixels() {
  const LONG units = GetDialogBaseUnits();
  return SIZE{LOWORD(units) * sheetui::kPageWidthUnits / 4, HIWORD(units) * sheetui::kPageHeightUnits / 8};
}

// Flows the panels of each page left to right, then into rows, then into further groups that the
// navigator turns through. Needs the list as GetPageCount sorted it, because a page begins
// wherever the title id changes.
void CUIManager::ComputePageLayout(SheetRecord* record) {
  m_pageWindows.clear();
  for (uint32_t i = 0; i < record->pageCount; ++i) m_pageWindows.push_back(std::make_unique<PageWindowRecord>());
  const LONG units = GetDialogBaseUnits();
  const int bx = LOWORD(units), by = HIWORD(units);
  m_marginTop = m_marginLeft = m_marginRight = 0;
  m_panelGapY = 3 * by / 8;
  m_panelGapX = 4 * bx / 4;
  const int bottomReserve = sheetui::kBottomReserveUnits * by / 8;
  const SIZE page = GetPageSizeInPixels();
  int currentTitle = -1, j = -1, g = 0, x = m_marginLeft, y = m_marginTop, rowHeight = m_marginTop;
  // g counts from 0, so the number of groups is g + 1. It is stored when the next title begins and
  // once more after the loop for the last page.
  auto storeGroups = [&] {
    if (PageWindowRecord* r = Record(j)) r->groupCount = g + 1;
  };
  for (CApiControlSet* set : m_controlSets) {
    if (currentTitle == sheetui::kDialogTitleId) break;
    const int title = set->GetTitleID();
    if (title != currentTitle) {
      if (j >= 0) storeGroups();
      ++j;
      g = 0;
      currentTitle = title;
      if (title == sheetui::kDialogTitleId) break;
      PageWindowRecord* r = Record(j);
      if (!r) break;  // more pages than the sheet offers
      r->titleID = static_cast<uint32_t>(title);
      r->flagged = set->QueryPageFlag() ? 1 : 0;
      x = m_marginLeft;
      const SIZE size = set->GetPanelSize();
      // The first panel of a page goes to the top left without any size test, so a panel larger
      // than the page still gets a place.
      set->SetPosition(x, m_marginTop);
      set->SetPageIndex(j, 0);
      x += m_panelGapX + size.cx;
      y = m_marginTop;
      rowHeight = size.cy;
      continue;
    }
    const SIZE size = set->GetPanelSize();
    // One flagged tab is enough to flag the page; a later unflagged tab does not clear it.
    if (set->QueryPageFlag()) Record(j)->flagged = 1;
    // A new group starts again at the top left, as if on an empty page, and takes the place of a
    // row that would run into the space reserved at the bottom.
    auto newGroup = [&] {
      x = m_marginLeft;
      ++g;
      set->SetPageIndex(j, g);
      set->SetPosition(x, m_marginTop);
      x += m_panelGapX + size.cx;
      y = m_marginTop;
      rowHeight = size.cy;
    };
    // In a page 400 pixels wide with a gap of 8, two panels of 190 share a row: the second starts
    // at 198 and ends at 388. A third would start at 396 and wraps. Ending exactly on the edge
    // also wraps.
    if (x + size.cx < page.cx - m_marginRight) {
      if (y + size.cy > page.cy - bottomReserve) {
        newGroup();
      } else {
        set->SetPosition(x, y);
        set->SetPageIndex(j, g);
        rowHeight = std::max<int>(rowHeight, size.cy);
        x += m_panelGapX + size.cx;
      }
    } else {
      x = m_marginLeft;
      if (y + size.cy + rowHeight > page.cy - bottomReserve) {
        newGroup();
      } else {
        // The row moves down by the tallest panel of the row just closed, which is why rowHeight
        // is kept as a maximum while a row fills.
        y += m_panelGapY + rowHeight;
        set->SetPosition(x, y);
        set->SetPageIndex(j, g);
        rowHeight = size.cy;
        x += m_panelGapX + size.cx;
      }
    }
  }
  // If the loop stopped at the dialog title, the last page has already been stored. If it stopped
  // for want of a record, Record(j) is null and nothing is written.
  if (currentTitle != sheetui::kDialogTitleId && j >= 0) storeGroups();
}
