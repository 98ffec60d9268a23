// A machine with one stored printer of each sample model and, per case, a freshly opened
// printer data with its settings record prepared, the basic feature set's collection over it
// and a tab on the tab base: what the feature rules work on. Cases change the model record,
// the setup data and the settings in place (the printer data's own copies, which the next
// case's printer data loads afresh from the store) and run the rules.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controlsets/ApiMainControlSet.h"
#include "controlsets/MainControlSets.h"
#include "controlsets/RuleHelpers.h"
#include "controlsets/SummaryTree.h"
#include "testmachine.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"

// A tab with nothing of its own: the tab base's shared answers and rules.
class RulesTab : public CAPIMainControlSet {
 public:
  int GetTitleID() override { return 0; }
  int GetSubID() override { return 0; }
  SIZE GetPanelSize() override { return {0, 0}; }
  bool CreatePanel(HWND) override { return false; }
  bool OnReset() override { return true; }
  bool OnApply() override { return true; }
  void Refresh(CApiPrinterData*) override {}
  void OnBroadcast(int) override {}
  SummaryTree* BuildSummary() override { return nullptr; }
};

// One opened printer and the objects the rules edit.
struct RulesWorld {
  CPrinterData pd;
  CMainControlSets collection{nullptr};
  RulesTab tab;
  DriverSettingsFields* s = nullptr;
  SetupData* setup = nullptr;
  DEVMODEW* dm = nullptr;
  ModelRecord* model = nullptr;
  uint16_t paperCount = 0;

  bool Open(const char16_t* printer) {
    if (!pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr) || !pd.GetDevMode()) return false;
    pd.SetPrivateRecordsEditable(true);
    collection.SetPrinterData(&pd);
    if (!collection.PreparePrivateBlock(&pd)) return false;
    tab.SetCollection(&collection);
    Refetch();
    paperCount = static_cast<uint16_t>(pd.CountCapabilities(modelrec::kCatPaper));
    return s && setup && dm && model;
  }
  void Refetch() {
    s = reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings());
    setup = pd.GetSetupData();
    dm = pd.GetDevMode();
    model = pd.GetModelInfo();
  }
  template <class T>
  void Model(FieldBit<T> bit, bool on) {
    rules::Put(model, bit, on);
  }
  template <class T>
  void ModelValue(TypedField<T> field, T value) {
    WriteField(model, field, value);
  }
  template <class T>
  void Setup(FieldBit<T> bit, bool on) {
    rules::Put(setup, bit, on);
  }
  template <class T>
  void Set(FieldBit<T> bit, bool on) {
    rules::Put(s, bit, on);
  }
  template <class T>
  bool Has(FieldBit<T> bit) const {
    return rules::On(s, bit);
  }
  void SetPdl(uint8_t pdl) { WriteField(setup, SetupField::PdlId, pdl); }
  // Writes a field of a capability record in the printer data's loaded chain.
  template <class T>
  bool Capability(uint16_t category, uint16_t item, TypedField<T> field, T value) {
    ModelCapabilityRecord* r = pd.FindCapability(category, item);
    if (!r) return false;
    WriteField(r, field, value);
    return true;
  }
  // Adds a private record of another module (id, sub-id 0) of size bytes when missing.
  DevmodePrivateRecord* AddRecord(uint16_t id, uint32_t size) {
    if (!pd.FindDevModeRecord(id, 0)) {
      std::vector<uint8_t> bytes(size, 0);
      const DevmodePrivateRecord head = {kDevmodeRecordTag, id, 0, kDriverSettingsVersion, 0, size};
      std::memcpy(bytes.data(), &head, sizeof head);
      pd.AddDevModeRecord(reinterpret_cast<DevmodePrivateRecord*>(bytes.data()));
      Refetch();
    }
    return pd.FindDevModeRecord(id, 0);
  }
};

// The machine: printers "M420DN" and "C750MF" of the two sample models.
class RulesPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testmachine::Make();
    for (const char* name : {"M420DN", "C750MF"})
      testmachine::AddPrinter(dir, name, std::string(ZO_MODELS_DIR) + "/" + name + ".MDX");
  }
  std::unique_ptr<RulesWorld> Open(const char16_t* printer) {
    auto world = std::make_unique<RulesWorld>();
    EXPECT_TRUE(world->Open(printer));
    return world;
  }
  static constexpr const char16_t* kModels[] = {u"M420DN", u"C750MF"};
  std::string dir;
};
