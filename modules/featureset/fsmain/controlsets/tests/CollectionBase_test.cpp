// The control-set collection base, reached as the host reaches a module's collection:
// through the interface, with nothing overridden.
#include <gtest/gtest.h>

#include <memory>

#include "fsmain/CtrlSetCollectionBase.h"

namespace {

// Overrides nothing, so make_unique<Bare> compiles only while the base itself implements
// everything the interface leaves pure.
class Bare : public CCtrlSetCollectionBase {};

TEST(CollectionBase, KeepsWhatItIsHandedAndServesNoTabsAndNoRecord) {
  std::unique_ptr<CApiCtrlSetCollection> c = std::make_unique<Bare>();
  // The two addresses point at no object. They serve only to be stored and compared, so a call
  // below that read through them would crash the test.
  auto* owner = reinterpret_cast<CApiUIManager*>(0x1000);
  auto* data = reinterpret_cast<CApiPrinterData*>(0x2000);
  EXPECT_EQ(c->GetUIManager(), nullptr);
  EXPECT_EQ(c->GetPrinterData(), nullptr);
  c->SetModuleIndex(4);
  c->SetUIManager(owner);
  c->SetPrinterData(data);
  EXPECT_EQ(c->GetModuleIndex(), 4);
  EXPECT_EQ(c->GetUIManager(), owner);
  EXPECT_EQ(c->GetPrinterData(), data);
  // Either sheet alone and both together report zero tabs, and index 0 then yields null rather
  // than a stale or default tab.
  for (int flags : {kSheetDevice, kSheetDocument, kSheetDevice | kSheetDocument}) {
    EXPECT_EQ(c->GetControlSetCount(flags), 0);
    EXPECT_EQ(c->GetControlSet(0, flags), nullptr);
  }
  EXPECT_EQ(c->PreparePrivateBlock(data), nullptr);
  EXPECT_FALSE(c->ConvertPrivateBlock(data, nullptr, nullptr));
  EXPECT_EQ(c->RefreshFromPrinterData(data), 0);
  EXPECT_EQ(c->BroadcastToControlSets(1), 0);
  EXPECT_EQ(c->ReloadModelInfo(), nullptr);
  EXPECT_EQ(c->BuildSummary(), nullptr);
}

}  // namespace
