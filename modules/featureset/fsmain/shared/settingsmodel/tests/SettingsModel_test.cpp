// The settings model's duplex operations: what each reads and what each writes, on a settings
// record, a model record and setup data made by hand.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "fsmain/SettingsModel.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/devmode.h"

namespace {

namespace sm = settingsmodel;
using namespace SettingsBit;
namespace MB = modelrec::ModelBit;

constexpr uint16_t kOn = DuplexOn.mask, kManual = ManualDuplex.mask, kSeparator = DuplexSeparator.mask,
                   kOffered = DuplexApplies.mask;
constexpr uint16_t kHigh = 0xC000;  // DuplexBinding bits 14-15, which are not the edge

struct Records {
  DriverSettingsFields s{};
  std::vector<uint8_t> model = std::vector<uint8_t>(512, 0);
  SetupData setup{};

  Records() {
    auto* head = reinterpret_cast<ModelCapabilityRecord*>(model.data());
    head->wCategory = 1;
    head->dwLength = static_cast<uint32_t>(model.size());
  }
  uint16_t Flags() const { return s.DuplexFlags; }
  const ModelRecord* Model() const { return reinterpret_cast<const ModelRecord*>(model.data()); }
  void ModelBit(FieldBit<uint32_t> bit, bool on) {
    const uint32_t word = ReadField(model.data(), bit.field);
    WriteField(model.data(), bit.field, on ? (word | bit.mask) : (word & ~bit.mask));
  }
  void DuplexUnit(bool on) {
    const uint32_t word = ReadField(setup.bytes, SetupFlag::DeviceFlag.field);
    WriteField(setup.bytes, SetupFlag::DeviceFlag.field,
               on ? (word | SetupFlag::DeviceFlag.mask) : (word & ~SetupFlag::DeviceFlag.mask));
  }
};

DEVMODEW WithDuplex(int16_t duplex) {
  DEVMODEW dm{};
  dm.dmDuplex = duplex;
  return dm;
}

TEST(SettingsModel, DuplexReadsTheChoiceAndItsEdge) {
  struct {
    uint16_t flags, binding;
    sm::DuplexKind kind;
    uint16_t edge;
  } cases[] = {
      {0, 2, sm::DuplexKind::kOff, 2},
      {kOffered | kSeparator, 3, sm::DuplexKind::kOff, 3},
      {kOn, uint16_t(kHigh | 3), sm::DuplexKind::kAutomatic, 3},
      {kManual, 2, sm::DuplexKind::kManual, 2},
      {uint16_t(kOn | kManual), 2, sm::DuplexKind::kAutomatic, 2},  // the unit's bit first
  };
  for (const auto& c : cases) {
    Records r;
    r.s.DuplexFlags = c.flags;
    r.s.DuplexBinding = c.binding;
    const sm::DuplexChoice d = sm::Duplex(&r.s);
    EXPECT_EQ(d.kind, c.kind) << c.flags;
    EXPECT_EQ(d.edge, c.edge) << c.flags;
  }
  EXPECT_EQ(sm::Duplex(nullptr).kind, sm::DuplexKind::kOff);
  Records r;
  r.s.DuplexFlags = kOffered;
  EXPECT_TRUE(sm::DuplexOffered(&r.s));
  r.s.DuplexFlags = kOn;
  EXPECT_FALSE(sm::DuplexOffered(&r.s));
}

// A unit built in, a manual-duplex model, or an installable unit that is installed.
TEST(SettingsModel, DuplexUnitInstalledFollowsTheModelAndTheSetupData) {
  struct {
    bool builtIn, option, manual, installed, expected;
  } cases[] = {
      {false, false, false, true, false},  // no duplex on the model: the setup bit means nothing
      {true, false, false, false, true},
      {false, true, false, false, false},  // installable, not installed
      {false, true, false, true, true},
      {false, false, true, false, true},
  };
  for (const auto& c : cases) {
    Records r;
    r.ModelBit(MB::DuplexBuiltIn, c.builtIn);
    r.ModelBit(MB::DuplexOption, c.option);
    r.ModelBit(MB::ManualDuplex, c.manual);
    r.DuplexUnit(c.installed);
    EXPECT_EQ(sm::DuplexUnitInstalled(r.Model(), &r.setup), c.expected)
        << c.builtIn << c.option << c.manual << c.installed;
  }
  Records r;
  r.ModelBit(MB::DuplexOption, true);
  EXPECT_FALSE(sm::DuplexUnitInstalled(r.Model(), nullptr));
  EXPECT_FALSE(sm::DuplexUnitInstalled(nullptr, &r.setup));
}

TEST(SettingsModel, DuplexPagesTwoSidedJobsAndTheDevModesDuplex) {
  struct {
    uint16_t flags, edge;
    int16_t asked;
    bool driverHandlesPages;
    bool pages, twoSided;
    int16_t devmode;
  } cases[] = {
      {0, 2, DMDUP_SIMPLEX, false, false, false, DMDUP_SIMPLEX},
      {uint16_t(kOn | kOffered), 2, DMDUP_SIMPLEX, false, true, true, DMDUP_VERTICAL},
      {uint16_t(kOn | kOffered), 3, DMDUP_SIMPLEX, false, true, true, DMDUP_HORIZONTAL},
      {uint16_t(kOn | kOffered), 3, DMDUP_SIMPLEX, true, true, true, DMDUP_SIMPLEX},  // the driver turns the pages
      {kOn, 2, DMDUP_VERTICAL, false, false, false, DMDUP_SIMPLEX},                   // not offered
      {kOffered, 2, DMDUP_HORIZONTAL, false, true, true, DMDUP_SIMPLEX},              // asked by the DEVMODE only
      {uint16_t(kManual | kOffered), 2, DMDUP_SIMPLEX, false, false, true, DMDUP_SIMPLEX},  // one side a pass
      {kManual, 2, DMDUP_SIMPLEX, false, false, false, DMDUP_SIMPLEX},                // a manual duplex not offered
  };
  for (const auto& c : cases) {
    Records r;
    r.s.DuplexFlags = c.flags;
    r.s.DuplexBinding = c.edge;
    const DEVMODEW dm = WithDuplex(c.asked);
    EXPECT_EQ(sm::PrintsDuplexPages(&r.s, &dm), c.pages) << c.flags << " " << c.asked;
    EXPECT_EQ(sm::PrintsTwoSided(&r.s, &dm), c.twoSided) << c.flags << " " << c.asked;
    EXPECT_EQ(sm::DevModeDuplexOf(&r.s, c.driverHandlesPages), c.devmode) << c.flags << " " << c.edge;
  }
  EXPECT_FALSE(sm::PrintsDuplexPages(nullptr, nullptr));
}

TEST(SettingsModel, EachBitsWriterWritesItsBitOnly) {
  struct {
    void (*set)(void*, bool);
    uint16_t bit;
  } writers[] = {{sm::SetDuplexOn, kOn},
                 {sm::SetManualDuplex, kManual},
                 {sm::SetDuplexSeparator, kSeparator},
                 {sm::SetDuplexOffered, kOffered}};
  for (const auto& w : writers)
    for (uint16_t before : {uint16_t{0}, uint16_t{0xFFFF}}) {
      Records r;
      r.s.DuplexFlags = before;
      r.s.DuplexBinding = 0x1234;
      w.set(&r.s, before == 0);
      EXPECT_EQ(r.Flags(), before == 0 ? w.bit : uint16_t(0xFFFF & ~w.bit)) << w.bit;
      EXPECT_EQ(r.s.DuplexBinding, 0x1234);
    }
  sm::SetDuplexOn(nullptr, true);  // nothing to write, nothing written
}

TEST(SettingsModel, EdgesKeepTheBindingsHighBits) {
  Records r;
  r.s.DuplexBinding = kHigh | 2;
  sm::SetDuplexEdge(&r.s, 3);
  EXPECT_EQ(r.s.DuplexBinding, kHigh | 3);
  sm::SetDuplexEdge(&r.s, kHigh | 2);  // an edge has no high bits of its own
  EXPECT_EQ(r.s.DuplexBinding, kHigh | 2);
  sm::SetSavedDuplexEdge(&r.s, kHigh | 3);
  EXPECT_EQ(sm::SavedDuplexEdge(&r.s), 3);
  EXPECT_EQ(ReadField(&r.s, kSettingsSavedDuplexBinding), 3);
  EXPECT_EQ(r.s.DuplexBinding, kHigh | 2);
}

TEST(SettingsModel, ChooseDuplexSetsOneKindAndTheEdge) {
  struct {
    sm::DuplexChoice choice;
    uint16_t flags, binding;
  } cases[] = {
      {{sm::DuplexKind::kOff, 3}, kOffered | kSeparator, kHigh | 2},  // off keeps the edge
      {{sm::DuplexKind::kAutomatic, 3}, kOffered | kSeparator | kOn, kHigh | 3},
      {{sm::DuplexKind::kManual, 2}, kOffered | kSeparator | kManual, kHigh | 2},
  };
  for (const auto& c : cases) {
    Records r;
    r.s.DuplexFlags = kOffered | kSeparator | kOn | kManual;
    r.s.DuplexBinding = kHigh | 2;
    sm::ChooseDuplex(&r.s, c.choice);
    EXPECT_EQ(r.Flags(), c.flags) << int(c.choice.kind);
    EXPECT_EQ(r.s.DuplexBinding, c.binding) << int(c.choice.kind);
  }
}

// A model has one kind of duplex; a duplex not offered turns that kind off.
TEST(SettingsModel, TheModelsKindAndTheOffer) {
  for (bool manualModel : {false, true}) {
    Records r;
    r.ModelBit(MB::ManualDuplex, manualModel);
    r.s.DuplexFlags = kOn | kManual | kSeparator;
    sm::KeepModelsDuplexKind(&r.s, r.Model());
    const uint16_t own = manualModel ? kManual : kOn;
    EXPECT_EQ(r.Flags(), own | kSeparator) << manualModel;

    sm::ApplyDuplexOffer(&r.s, r.Model(), true);
    EXPECT_EQ(r.Flags(), own | kSeparator | kOffered) << manualModel;
    r.s.DuplexFlags = kOn | kManual | kSeparator | kOffered;
    sm::ApplyDuplexOffer(&r.s, r.Model(), false);
    EXPECT_EQ(r.Flags(), uint16_t((kOn | kManual | kSeparator) & ~own)) << manualModel;
  }
}

TEST(SettingsModel, ForcedWithdrawnAndResetDuplex) {
  Records r;
  r.s.DuplexFlags = kSeparator | 0x10;
  r.s.DuplexBinding = kHigh | 3;
  sm::ForceDuplex(&r.s);
  EXPECT_EQ(r.Flags(), kSeparator | 0x10 | kOn | kOffered);
  sm::WithdrawDuplex(&r.s);
  EXPECT_EQ(r.Flags(), kSeparator | 0x10);

  r.s.DuplexFlags = kOn | kManual | kOffered | 0x10;
  sm::ResetDuplex(&r.s, true);
  EXPECT_EQ(r.Flags(), kSeparator | 0x10);
  EXPECT_EQ(r.s.DuplexBinding, kHigh | 2);
  sm::ResetDuplex(&r.s, false);
  EXPECT_EQ(r.Flags(), kSeparator);
  EXPECT_EQ(r.s.DuplexBinding, 2);
}

TEST(SettingsModel, CopiesOfAnotherRecord) {
  Records from, to;
  from.s.DuplexFlags = kOn | kOffered;
  from.s.DuplexBinding = kHigh | 3;
  to.s.DuplexFlags = kManual;
  to.s.DuplexBinding = 2;
  sm::CopyDuplexBinding(&to.s, &from.s);
  EXPECT_EQ(to.Flags(), kManual);
  EXPECT_EQ(to.s.DuplexBinding, kHigh | 3);
  to.s.DuplexBinding = 2;
  sm::CopyDuplex(&to.s, &from.s);
  EXPECT_EQ(to.Flags(), kOn | kOffered);
  EXPECT_EQ(to.s.DuplexBinding, kHigh | 3);
}

// An application's dmDuplex turns the model's kind on with its edge, offered; simplex turns it
// off and leaves the edge.
TEST(SettingsModel, TakeDevModeDuplexAsksForTheModelsKind) {
  struct {
    bool manualModel;
    int16_t asked;
    uint16_t flags, binding;
  } cases[] = {
      {false, DMDUP_VERTICAL, kSeparator | kOn | kOffered, kHigh | 2},
      {false, DMDUP_HORIZONTAL, kSeparator | kOn | kOffered, kHigh | 3},
      {true, DMDUP_HORIZONTAL, kSeparator | kManual | kOffered, kHigh | 3},
      {false, DMDUP_SIMPLEX, kSeparator, kHigh | 3},
      {true, DMDUP_SIMPLEX, kSeparator, kHigh | 3},
      {false, 7, kSeparator, kHigh | 3},  // no such duplex: off
  };
  for (const auto& c : cases) {
    Records r;
    r.ModelBit(MB::ManualDuplex, c.manualModel);
    r.s.DuplexFlags = kSeparator | (c.asked == DMDUP_SIMPLEX || c.asked == 7 ? (c.manualModel ? kManual : kOn) : 0);
    r.s.DuplexBinding = kHigh | 3;
    const DEVMODEW dm = WithDuplex(c.asked);
    sm::TakeDevModeDuplex(&r.s, r.Model(), &dm);
    EXPECT_EQ(r.Flags(), c.flags) << c.manualModel << " " << c.asked;
    EXPECT_EQ(r.s.DuplexBinding, c.binding) << c.manualModel << " " << c.asked;
  }
  Records r;
  const DEVMODEW dm = WithDuplex(DMDUP_VERTICAL);
  sm::TakeDevModeDuplex(&r.s, nullptr, &dm);  // no model record: the unit's kind
  EXPECT_EQ(r.Flags(), kOn | kOffered);
}

TEST(SettingsModel, TakeRenderedDuplexReplacesTheRenderingLibrarysBits) {
  Records r;
  r.s.DuplexFlags = kOn | kOffered | kSeparator;
  r.s.DuplexBinding = kHigh | 2;
  sm::TakeRenderedDuplex(&r.s, true, false, 3);
  EXPECT_EQ(r.Flags(), kOn | kOffered | kManual);
  EXPECT_EQ(r.s.DuplexBinding, kHigh | 3);
}

// Pages per sheet: each writer writes its field or bits only; 2, 6 and 12 pages turn the cells.
TEST(SettingsModel, PagesPerSheetAndTheirOrder) {
  for (uint32_t pages : {1u, 2u, 4u, 6u, 9u, 12u, 16u, 25u})
    EXPECT_EQ(sm::TurnsCells(pages), pages == 2 || pages == 6 || pages == 12) << pages;
  Records r;
  r.s.NupFlags = 0xF0;
  r.s.NupOrder = 7;
  sm::SetPagesPerSheet(&r.s, 6);
  EXPECT_EQ(sm::PagesPerSheet(&r.s), 6);
  EXPECT_EQ(r.s.NupFlags, 0xF0u | CellsTurned.mask);
  sm::SetPagesPerSheet(&r.s, 4);
  EXPECT_EQ(r.s.NupFlags, 0xF0u);
  EXPECT_EQ(sm::PageOrder(&r.s), 7);
  sm::SetNupPages(&r.s, 2);  // the number alone: the cells stay as they were
  EXPECT_EQ(r.s.NupPages, 2);
  EXPECT_EQ(r.s.NupFlags, 0xF0u);
  sm::SetPageOrder(&r.s, 12);
  EXPECT_EQ(r.s.NupOrder, 12);
  sm::SetNupBorders(&r.s, true);
  sm::SetCellsTurned(&r.s, true);
  EXPECT_EQ(r.s.NupFlags, 0xF0u | NupBorders.mask | CellsTurned.mask);
  sm::SetNupBorders(&r.s, false);
  EXPECT_EQ(r.s.NupFlags, 0xF0u | CellsTurned.mask);
  sm::SetNupFlags(&r.s, 0x0F, 0x3C);  // the mask's bits from the value, the others kept
  EXPECT_EQ(r.s.NupFlags, 0xC0u | 0x0Cu | (CellsTurned.mask & ~0x3Cu));
  EXPECT_EQ(r.s.NupPages, 2);
  EXPECT_EQ(r.s.NupOrder, 12);
  EXPECT_EQ(sm::PagesPerSheet(nullptr), 0);
  sm::SetPagesPerSheet(nullptr, 4);
}

// The poster: its switch in the settings and the tiles, format, overlap and marks of the poster
// plug-in's record, each writer its own field.
TEST(SettingsModel, ThePosterSwitchAndRecord) {
  Records r;
  r.s.SettingFlags = 0x1;
  sm::SetPosterOn(&r.s, true);
  EXPECT_TRUE(sm::PosterOn(&r.s));
  EXPECT_EQ(r.s.SettingFlags, 0x1u | PosterOn.mask);
  std::vector<uint8_t> poster(posterblock::kSize, 0);
  EXPECT_EQ(sm::PosterLayout(nullptr), posterblock::kOneByOne);
  sm::SetPosterLayout(poster.data(), 0x00030002);  // 2 columns, 3 rows
  EXPECT_EQ(sm::PosterLayout(poster.data()), 0x00030002u);
  EXPECT_EQ(ReadField(poster.data(), posterblock::TileCount), 6u);
  sm::SetPosterLayoutOnly(poster.data(), 0x00040004);
  EXPECT_EQ(ReadField(poster.data(), posterblock::TileCount), 6u);
  sm::SetPosterGrid(poster.data(), 0x00020002, 5);
  EXPECT_EQ(ReadField(poster.data(), posterblock::Layout), 0x00020002u);
  EXPECT_EQ(ReadField(poster.data(), posterblock::TileCount), 5u);
  sm::SetPosterFormat(poster.data(), 2);
  sm::SetPosterOverlap(poster.data(), 1);
  sm::SetPosterOverlapSize(poster.data(), 40);
  sm::SetPosterCropMarks(poster.data(), 1);
  sm::SetPosterAssemblyMarks(poster.data(), 1);
  EXPECT_EQ(ReadField(poster.data(), posterblock::PrintFormat), 2);
  EXPECT_EQ(ReadField(poster.data(), posterblock::OverlapEdges), 1u);
  EXPECT_EQ(ReadField(poster.data(), posterblock::OverlapSize), 40u);
  EXPECT_EQ(ReadField(poster.data(), posterblock::CropMarks), 1u);
  EXPECT_EQ(ReadField(poster.data(), posterblock::AssemblyMarks), 1u);
  sm::PosterToOnePage(&r.s, poster.data());
  EXPECT_FALSE(sm::PosterOn(&r.s));
  EXPECT_EQ(r.s.SettingFlags, 0x1u);
  EXPECT_EQ(ReadField(poster.data(), posterblock::Layout), posterblock::kOneByOne);
  EXPECT_EQ(ReadField(poster.data(), posterblock::TileCount), 1u);
  EXPECT_EQ(ReadField(poster.data(), posterblock::OverlapSize), 40u) << "the rest of the record stays";
  sm::PosterToOnePage(&r.s, nullptr);  // no record: the switch alone
  sm::SetPosterLayout(nullptr, 0x00020002);
}

// The booklet's word: its switch, the print size's offer, the binding and the other bits by
// mask, each writer its own bits.
TEST(SettingsModel, TheBookletsWord) {
  Records r;
  r.s.BookletFlags = 0xF000;
  sm::SetBookletOn(&r.s, true);
  sm::SetBookletOffered(&r.s, true);
  EXPECT_TRUE(sm::BookletOn(&r.s));
  EXPECT_TRUE(sm::BookletOffered(&r.s));
  EXPECT_EQ(r.s.BookletFlags, 0xF000 | BookletOn.mask | BookletBit1.mask);
  sm::SetBookletBinding(&r.s, 1);
  EXPECT_EQ(r.s.BookletFlags, 0xF000 | BookletOn.mask | BookletBit1.mask | (1u << BookletBindingShift));
  sm::SetBookletBinding(&r.s, 0);
  EXPECT_EQ(r.s.BookletFlags, 0xF000 | BookletOn.mask | BookletBit1.mask);
  sm::SetBookletFlags(&r.s, 0xFFFF, FoldCountMask << FoldCountShift);  // the fold count's bits only
  EXPECT_EQ(r.s.BookletFlags, 0xFFF0 | BookletOn.mask | BookletBit1.mask);
  sm::SetBookletOn(&r.s, false);
  EXPECT_EQ(r.s.BookletFlags, 0xFFF0 | BookletBit1.mask);
  EXPECT_FALSE(sm::BookletOn(&r.s));
  EXPECT_TRUE(sm::BookletOffered(&r.s));
  sm::SetBookletOffered(&r.s, false);
  EXPECT_EQ(r.s.BookletFlags, 0xFFF0);
  EXPECT_FALSE(sm::BookletOn(nullptr));
  sm::SetBookletFlags(nullptr, 1, 1);
}

}  // namespace
