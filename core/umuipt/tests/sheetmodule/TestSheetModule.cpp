// A module library for the sheet tests: GetClass serves two control-set collections.
// "CTestBasicControlSets" stands in for the basic feature set's document tabs (empty panels
// titled by their tab), "CTestPlugInControlSets" for a plug-in with one tab of its own and
// two control sets of the "Advanced Settings" dialog (title 200, sub-id 5). The plug-in tab
// sets the current DEVMODE's copies to 7 when applied; every tab logs its notifications to
// the per-user value "SheetTestLog" as lines "<tab>:<event>".
#include <windows.h>
#include <winspool.h>

#include "win/window.h"

#include <string>
#include <vector>

#include "fsmain/ApiControlSet.h"
#include "fsmain/CtrlSetCollectionBase.h"
#include "printerdata/ApiPrinterData.h"

namespace {

std::string g_log;
CApiUIManager* g_owner = nullptr;  // the sheet owner the collections were given last

struct TabLayout {
  int id, title, subId;
  const char16_t* name;
  SIZE panel, size;
};

class CTestTab : public CApiControlSet {
 public:
  explicit CTestTab(const TabLayout& layout) : m_layout(layout) {}
  ~CTestTab() override {
    if (m_panel && IsWindow(m_panel)) DestroyWindow(m_panel);
  }
  int GetVersion() override { return kControlSetVersion; }
  int GetID() override { return m_layout.id; }
  int GetTitleID() override { return m_layout.title; }
  int GetSubID() override { return m_layout.subId; }
  const WCHAR* GetName() override { return m_layout.name; }
  SIZE GetPanelSize() override { return m_layout.panel; }
  SIZE GetSize() override { return m_layout.size; }
  void SetPosition(int x, int y) override { m_x = x, m_y = y; }
  void SetPageIndex(int page, int group) override { m_page = page, m_group = group; }
  int GetPageIndex() override { return m_page; }
  int GetPageGroup() override { return m_group; }
  int GetIconID(uint8_t*) override { return 0; }
  bool OnDialogEnd(bool ok) override { return Log(ok ? "dialog-ok" : "dialog-cancel"); }
  bool IsShownFor(int) override { return true; }
  bool CreatePanel(HWND parent) override {
    if (!parent) {
      if (m_panel) ShowWindow(m_panel, SW_HIDE);
      return true;
    }
    if (m_panel && IsWindow(m_panel)) DestroyWindow(m_panel);
    if (!m_layout.panel.cx) return !Log("no panel");
    m_panel = CreateWindowExW(0, u"STATIC", m_layout.name, WS_CHILD | WS_VISIBLE | WS_BORDER, m_x, m_y,
                              m_layout.panel.cx, m_layout.panel.cy, parent, nullptr, nullptr, nullptr);
    return Log("panel");
  }
  bool OnSetActive() override { return Log("active"); }
  bool OnKillActive() override { return Log("left"); }
  bool OnReset() override { return Log("reset"); }
  bool OnApply() override {
    if (m_layout.title == 150 && m_collection && m_collection->GetPrinterData())
      if (DEVMODEW* dm = m_collection->GetPrinterData()->GetDevMode()) dm->dmCopies = 7;
    return Log("apply");
  }
  void SetCollection(CApiCtrlSetCollection* c) override { m_collection = c; }
  CApiCtrlSetCollection* GetCollection() override { return m_collection; }
  void Refresh(CApiPrinterData*) override {}
  void OnBroadcast(int) override {}
  bool QueryPageFlag() override { return false; }
  void SetApplicationSheet(bool) override {}
  bool IsApplicationSheet() override { return false; }
  int FindItemIndex(uint32_t, intptr_t, uint32_t) override { return -1; }
  int FindItemState(uint32_t, intptr_t, uint32_t) override { return -1; }
  bool CanClose() override { return true; }
  bool CheckSettingsLock(HWND) override { return false; }
  void Show() override {}
  void Hide() override {}
  SummaryTree* BuildSummary() override { return nullptr; }

 private:
  bool Log(const char* event) {
    std::string name(m_layout.name, m_layout.name + std::char_traits<char16_t>::length(m_layout.name));
    g_log += name + ":" + event + "\n";
    if (m_collection && m_collection->GetPrinterData())
      m_collection->GetPrinterData()->SetUserValue("SheetTestLog", g_log.c_str(), REG_SZ,
                                                   static_cast<uint32_t>(g_log.size() + 1));
    return true;
  }
  TabLayout m_layout;
  CApiCtrlSetCollection* m_collection = nullptr;
  HWND m_panel = nullptr;
  int m_x = 0, m_y = 0, m_page = -1, m_group = 0;
};

class CTestCollection : public CCtrlSetCollectionBase {
 public:
  explicit CTestCollection(std::vector<TabLayout> layouts) {
    for (const TabLayout& s : layouts) {
      m_tabs.push_back(new CTestTab(s));
      m_tabs.back()->SetCollection(this);
    }
  }
  ~CTestCollection() override {
    for (CTestTab* t : m_tabs) delete t;
  }
  void SetUIManager(CApiUIManager* owner) override {
    m_pUIManager = owner;
    g_owner = owner;
  }
  void OnCollectionNotify(int value) override { m_notified += value; }
  int GetControlSetCount(int) override { return static_cast<int>(m_tabs.size()); }
  CApiControlSet* GetControlSet(int i, int) override {
    return i >= 0 && i < static_cast<int>(m_tabs.size()) ? m_tabs[i] : nullptr;
  }

 private:
  std::vector<CTestTab*> m_tabs;

 public:
  int m_notified = 0;
};

}  // namespace

extern "C" DRVEXPORT void* GetClass(const char* className, unsigned) {
  const std::string name = className ? className : "";
  // Listed out of page order on purpose: the sheet orders pages by title id.
  if (name == "CTestBasicControlSets")
    return static_cast<CApiCtrlSetCollection*>(new CTestCollection({
        {1000, 3, 0, u"Layout", {200, 120}, {200, 120}},
        {1000, 2, 0, u"Basic", {200, 120}, {200, 120}},
        {1001, 2, 0, u"Basic extras", {200, 60}, {200, 60}},
    }));
  if (name == "CTestPlugInControlSets")
    return static_cast<CApiCtrlSetCollection*>(new CTestCollection({
        {3000, 150, 0, u"Plug-in", {300, 100}, {300, 100}},
        {3002, 200, 5, u"Advanced B", {170, 30}, {170, 30}},
        {3001, 200, 5, u"Advanced A", {150, 40}, {150, 40}},
    }));
  // Two tabs of one title without a resource string: the named one names the page, the
  // unnamed one after it ("titled by its title id") does not blank the name.
  if (name == "CTestUnnamedControlSets")
    return static_cast<CApiCtrlSetCollection*>(new CTestCollection({
        {6000, 170, 0, u"Named", {200, 60}, {200, 60}},
        {6001, 170, 0, u"", {200, 60}, {200, 60}},
    }));
  // A tab whose panel cannot be made (a panel size of 0 by 0 stands for a missing template).
  if (name == "CTestBrokenControlSets")
    return static_cast<CApiCtrlSetCollection*>(new CTestCollection({{7000, 180, 0, u"Broken", {0, 0}, {0, 0}}}));
  if (name == "CRndrFControlSets")
    return static_cast<CApiCtrlSetCollection*>(new CTestCollection({{2000, 20, 0, u"Render", {200, 80}, {200, 80}}}));
  if (name == "CTestGroupControlSets")
    return static_cast<CApiCtrlSetCollection*>(new CTestCollection({
        {5000, 160, 0, u"Tall 1", {500, 300}, {500, 300}},
        {5001, 160, 0, u"Tall 2", {500, 300}, {500, 300}},
        {5002, 160, 0, u"Tall 3", {500, 300}, {500, 300}},
    }));
  return nullptr;
}

// The sheet owner as the collections last saw it, and what NotifyCollections gave each
// collection, for the tests.
extern "C" DRVEXPORT CApiUIManager* TestSheetOwner() { return g_owner; }
extern "C" DRVEXPORT int TestNotified(CApiCtrlSetCollection* c) { return static_cast<CTestCollection*>(c)->m_notified; }
