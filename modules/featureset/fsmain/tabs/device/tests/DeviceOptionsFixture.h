// The option list on a tree view of the window layer, inside a small page made from an
// in-memory template (the tree 1214, the option settings button 1315 and the administrator
// button 1417), over a printer data of a sample printer of the sample printers' machine. A
// test may give the printer data options and model words of its own (FixturePrinterData):
// the sample printer then serves them in place of its model's.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "tabs/device/DeviceOptions.h"
#include "testmachine.h"
#include "platform/ui.h"
#include "win/commctrl.h"
#include "win/dialog.h"

namespace deviceoptions {

// One option record: type, name string id, kind, conflict and requirement masks.
struct OptionSpec {
  uint16_t type = 1;
  uint16_t name = 1903;
  uint16_t kind = 0;
  uint32_t conflicts = 0;
  uint32_t requirements = 0;
};

// A model word the fixture changes: the field and its new value.
struct ModelEdit {
  TypedField<uint32_t> word;
  uint32_t value;
};

// A sample printer's data whose option records, model words and resource module a test may
// replace.
class FixturePrinterData : public CPrinterData {
 public:
  std::optional<std::vector<OptionSpec>> options;
  int missingItem = -1;  // a record the model lacks in the middle of the category
  std::vector<ModelEdit> modelEdits;
  std::optional<uint16_t> subclassAt250;
  bool noResources = false;
  // "Password" as a value that exists and cannot be read (the size query answers, the read fails).
  bool unreadablePassword = false;

  ModelCapabilityRecord* FindCapability(uint16_t category, uint16_t item) override {
    if (category != modelrec::kCatOption || !options) return CPrinterData::FindCapability(category, item);
    Build();
    if (item >= m_records.size() || item == missingItem) return nullptr;
    return reinterpret_cast<ModelCapabilityRecord*>(m_records[item].data());
  }
  int CountCapabilities(uint16_t category) override {
    if (category != modelrec::kCatOption || !options) return CPrinterData::CountCapabilities(category);
    return static_cast<int>(options->size());
  }
  ModelRecord* GetModelInfo() override {
    ModelRecord* real = CPrinterData::GetModelInfo();
    if (!real || (modelEdits.empty() && !subclassAt250)) return real;
    if (m_model.empty()) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(real);
      m_model.assign(bytes, bytes + real->dwLength);
      for (const ModelEdit& e : modelEdits) WriteField(m_model.data(), e.word, e.value);
      if (subclassAt250) {
        WriteField(m_model.data(), modelrec::Model::SubKind, *subclassAt250);
        WriteField(m_model.data(), modelrec::Model::FlagsC,
                   ReadField(m_model.data(), modelrec::Model::FlagsC) | modelrec::ModelBit::SubKindAt250.mask);
      }
    }
    return reinterpret_cast<ModelRecord*>(m_model.data());
  }
  HMODULE GetResourceModule() override { return noResources ? nullptr : CPrinterData::GetResourceModule(); }
  bool GetPrinterDataValue(const char* name, void* data, uint32_t* size) override {
    if (unreadablePassword && std::string(name) == "Password") {
      if (!data && size) *size = 56;
      return false;
    }
    return CPrinterData::GetPrinterDataValue(name, data, size);
  }

 private:
  void Build() {
    if (!m_records.empty()) return;
    namespace O = modelrec::Option;
    for (size_t i = 0; i < options->size(); ++i) {
      const OptionSpec& o = (*options)[i];
      std::vector<uint8_t> r(O::kSize, 0);
      auto* head = reinterpret_cast<ModelCapabilityRecord*>(r.data());
      head->wCategory = modelrec::kCatOption;
      head->wItem = static_cast<uint16_t>(i);
      head->dwLength = static_cast<uint32_t>(r.size());
      head->dwTag = kModelRecordTag;
      WriteField(r.data(), O::Type, o.type);
      WriteField(r.data(), O::NameId, o.name);
      WriteField(r.data(), O::Kind, o.kind);
      WriteField(r.data(), O::Conflicts, o.conflicts);
      WriteField(r.data(), O::Requires, o.requirements);
      m_records.push_back(std::move(r));
    }
  }
  std::vector<std::vector<uint8_t>> m_records;
  std::vector<uint8_t> m_model;
};

// What the list asked of its tab.
struct HostRecorder : CDeviceOptionsHost {
  int ramEnabled = 0, ramDisabled = 0, clicks = 0;
  std::vector<std::pair<int, bool>> dialogs;
  void EnableRamDiskControls() override { ++ramEnabled; }
  void DisableRamDiskControls() override { ++ramDisabled; }
  void OnOptionsClicked() override { ++clicks; }
  void OpenOptionDialog(int index, bool afterTicking) override { dialogs.emplace_back(index, afterTicking); }
};

constexpr int kTree = CDeviceOptions::kOptionTree, kSettingsButton = CDeviceOptions::kSettingsButton;
constexpr int kAdminButton = 1417;

class OptionPage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitLibraryCacheLock();
    s_machine = testmachine::Make(testmachine::SamplePrinters());
  }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
  void TearDown() override {
    if (page) DestroyWindow(page);
    platform::ClearDialogSteps();
    platform::SetMessageBoxResponder(nullptr);
  }

  // A new printer data, list and host for the next row of a table (its page goes).
  void Fresh() {
    if (page) DestroyWindow(page);
    page = nullptr;
    options = std::make_unique<CDeviceOptions>();
    pd = std::make_unique<FixturePrinterData>();
    host = HostRecorder{};
  }

  // The printer data of the printer, with the stored installed-options mask and memory.
  void Open(const char16_t* printer, uint32_t installed, std::optional<uint32_t> memory = std::nullopt) {
    ASSERT_TRUE(pd->Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    // The tab's texts are set before its list: the resource module is known from then on.
    WCHAR text[8];
    pd->LoadString(915, text, 8, nullptr, false);
    SetupData* setup = pd->GetSetupData();
    ASSERT_NE(setup, nullptr);
    WriteField(setup, SetupField::InstalledOptions, installed);
    if (memory) WriteField(setup, SetupField::MemorySize, *memory);
  }

  // The page and the list on it, as the tab's initialisation sets them up.
  void ShowList() {
    page = MakePage();
    ASSERT_NE(page, nullptr);
    tree = GetDlgItem(page, kTree);
    options->Bind(pd.get(), pd->GetSetupData(), pd->GetModelInfo(), tree, &host);
    loaded = options->LoadOptionList();
    if (!options->HasKindThreeOption()) options->DisableOptionSettingsButton();
    pictures = options->CreateOptionStateImages();
    options->FillOptionTree();
    for (int i = 0; i < options->Count(); ++i) {
      options->ApplyOptionRequirements(options->RequirementMask(i), options->Item(i), true);
      if (options->State(i) == OptionState::Installed || options->State(i) == OptionState::Fixed)
        options->BlockConflictingOptions(options->ConflictMask(i));
    }
    CDeviceOptions::SetPanelReady();
  }

  // The states as the tree shows them (state pictures), in option order.
  std::vector<OptionState> Pictures() const {
    std::vector<OptionState> out;
    for (int i = 0; i < options->Count(); ++i) {
      TVITEMW t{};
      t.mask = TVIF_STATE | TVIF_HANDLE;
      t.hItem = options->Item(i);
      t.stateMask = TVIS_STATEIMAGEMASK;
      SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&t));
      out.push_back(static_cast<OptionState>((t.state & TVIS_STATEIMAGEMASK) >> 12));
    }
    return out;
  }
  std::vector<OptionState> States() const {
    std::vector<OptionState> out;
    for (int i = 0; i < options->Count(); ++i) out.push_back(options->State(i));
    return out;
  }
  uint32_t SetupFlags() { return ReadField(pd->GetSetupData(), SetupField::Flags); }

  // A point of the option's row in the page's client coordinates: its state picture or its label.
  POINT At(int index, bool label) const {
    RECT r{};
    HTREEITEM item = options->Item(index);
    std::memcpy(&r, &item, sizeof item);
    SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    POINT p{label ? r.left + 6 : r.left - 8, (r.top + r.bottom) / 2};
    MapWindowPoints(tree, page, &p, 1);
    return p;
  }
  // A click as a user's mouse makes it.
  void Click(int index, bool label) {
    sheetdriver::Driver d(page);
    const POINT p = At(index, label);
    d.Drag(p, p);
    EXPECT_EQ(d.Failures(), "");
  }
  // A double click on the option's label, as a user's mouse makes it.
  void DoubleClick(int index) {
    sheetdriver::Driver d(page);
    d.DoubleClick(At(index, true));
    EXPECT_EQ(d.Failures(), "");
  }
  // The option's text as the tree asks for it, wide or narrow, into a buffer of that size.
  std::u16string Text(int index, bool wide = true, int capacity = 260) {
    HTREEITEM item = options->Item(index);
    if (wide) {
      std::vector<WCHAR> buffer(static_cast<size_t>(capacity) + 4, u'#');
      NMTVDISPINFOW info{};
      info.hdr = {tree, static_cast<UINT_PTR>(kTree), TVN_GETDISPINFOW};
      info.item.mask = TVIF_TEXT;
      info.item.hItem = item;
      info.item.pszText = buffer.data();
      info.item.cchTextMax = capacity;
      options->OnNotify(page, kTree, &info.hdr);
      return std::u16string(buffer.data());
    }
    std::vector<char> buffer(static_cast<size_t>(capacity) + 4, '#');
    NMTVDISPINFOA info{};
    info.hdr = {tree, static_cast<UINT_PTR>(kTree), TVN_GETDISPINFOA};
    info.item.mask = TVIF_TEXT;
    info.item.hItem = item;
    info.item.pszText = buffer.data();
    info.item.cchTextMax = capacity;
    options->OnNotify(page, kTree, &info.hdr);
    return std::u16string(buffer.data(), buffer.data() + std::strlen(buffer.data()));
  }
  std::u16string Resource(uint32_t id) {
    WCHAR text[401] = {};
    pd->LoadString(id, text, 401, nullptr, false);
    return text;
  }

  static inline std::string s_machine;
  std::unique_ptr<FixturePrinterData> pd = std::make_unique<FixturePrinterData>();
  HostRecorder host;
  std::unique_ptr<CDeviceOptions> options = std::make_unique<CDeviceOptions>();
  HWND page = nullptr;
  HWND tree = nullptr;
  bool loaded = false;
  bool pictures = false;

 private:
  static INT_PTR CALLBACK PageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
      return TRUE;
    }
    auto* self = reinterpret_cast<OptionPage*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
    if (message == WM_NOTIFY && self)
      return self->options->OnNotify(dialog, wParam, reinterpret_cast<const NMHDR*>(lParam)) != 0;
    return FALSE;
  }
  HWND MakePage() {
    // DLGTEMPLATE: the page, then its three controls, each DWORD-aligned, class by name.
    std::vector<WORD> t;
    auto dword = [&](DWORD v) {
      t.push_back(LOWORD(v));
      t.push_back(HIWORD(v));
    };
    struct Control {
      DWORD style;
      const char16_t* cls;
      short x, y, cx, cy;
      WORD id;
    };
    const Control controls[] = {{WS_BORDER | WS_TABSTOP | TVS_SHOWSELALWAYS, WC_TREEVIEWW, 4, 4, 140, 70, kTree},
                                {BS_PUSHBUTTON | WS_TABSTOP, u"BUTTON", 4, 78, 68, 14, kSettingsButton},
                                {BS_PUSHBUTTON | WS_TABSTOP, u"BUTTON", 76, 78, 68, 14, kAdminButton}};
    dword(WS_POPUP | WS_VISIBLE);
    dword(0);
    t.push_back(static_cast<WORD>(std::size(controls)));
    for (short v : {short(0), short(0), short(148), short(96)}) t.push_back(static_cast<WORD>(v));
    t.insert(t.end(), {0, 0, 0});
    for (const Control& c : controls) {
      if (t.size() % 2) t.push_back(0);
      dword(c.style | WS_CHILD | WS_VISIBLE);
      dword(0);
      for (short v : {c.x, c.y, c.cx, c.cy}) t.push_back(static_cast<WORD>(v));
      t.push_back(c.id);
      for (const char16_t* p = c.cls; *p; ++p) t.push_back(*p);
      t.insert(t.end(), {0, 0, 0});
    }
    return CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr, PageProc,
                                      reinterpret_cast<LPARAM>(this));
  }
};

}  // namespace deviceoptions
