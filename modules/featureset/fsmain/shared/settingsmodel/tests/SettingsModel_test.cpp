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

// Each mask is held as a plain 16-bit value so that a table row can spell out a whole DuplexFlags
// word and compare it in one step, which also catches a stray bit.
constexpr uint16_t kOn = DuplexOn.mask, kManual = ManualDuplex.mask, kSeparator = DuplexSeparator.mask,
                   kOffered = DuplexApplies.mask;
// With an edge of 3 these give 0xC003. Readers must answer 3 from that, and edge writers must
// leave the 0xC000 part standing.
constexpr uint16_t kHigh = 0xC000;  // DuplexBinding bits 14-15, which are not the edge

// The three records the model works on, all zero at first. The tables build a new one for each
// row, so no bit set by one row reaches the next.
struct Records {
  DriverSettingsFields s{};
  // The model record is reached by field offsets through ReadField and WriteField, so raw bytes do
  // for it. The constructor writes this same size into the header as the record's length.
  std::vector<uint8_t> model = std::vector<uint8_t>(512, 0);
  SetupData setup{};

  Records() {
    auto* head = reinterpret_cast<ModelCapabilityRecord*>(model.data());
    head->wCategory = 1;
    head->dwLength = static_cast<uint32_t>(model.size());
  }
  uint16_t Flags() const { return s.DuplexFlags; }
  // Points into the vector's own storage, so it holds only while this Records lives and model is
  // not resized.
  const ModelRecord* Model() const { return reinterpret_cast<const ModelRecord*>(model.data()); }
  // Reads the 32-bit word, changes the one bit and writes the word back. Calls can therefore be
  // chained to build up a model, because bits set earlier in the same word survive.
  void ModelBit(FieldBit<uint32_t> bit, bool on) {
    const uint32_t word = ReadField(model.data(), bit.field);
    WriteField(model.data(), bit.field, on ? (word | bit.mask) : (word & ~bit.mask));
  }
  // The same read, change and write on the setup data: the bit tells whether an installable duplex
  // unit is present.
  void DuplexUnit(bool on) {
    const uint32_t word = ReadField(setup.bytes, SetupFlag::DeviceFlag.field);
    WriteField(setup.bytes, SetupFlag::DeviceFlag.field,
               on ? (word | SetupFlag::DeviceFlag.mask) : (word & ~SetupFlag::DeviceFlag.mask));
  }
};

// Only dmDuplex is filled in and dmFields stays 0, so the tests passing this record expect the
// value to count without DM_DUPLEX being flagged.
DEVMODEW WithDuplex(int16_t duplex) {
  DEVMODEW dm{};
  dm.dmDuplex = duplex;
  return dm;
}

// The kind comes from DuplexFlags and the edge from the low bits of DuplexBinding, each
// independent of the other: the edge is reported even while duplex is off. In the third row a
// binding of 0xC003 must read as edge 3.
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
  // A missing settings record reads as duplex off and is not an error.
  EXPECT_EQ(sm::Duplex(nullptr).kind, sm::DuplexKind::kOff);
  Records r;
  r.s.DuplexFlags = kOffered;
  // The offer is a bit of its own. Duplex switched on without that bit still counts as not
  // offered.
  EXPECT_TRUE(sm::DuplexOffered(&r.s));
  r.s.DuplexFlags = kOn;
  EXPECT_FALSE(sm::DuplexOffered(&r.s));
}

// A unit built in, a manual-duplex model, or an installable unit that is installed.
TEST(SettingsModel, DuplexUnitInstalledFollowsTheModelAndTheSetupData) {
  // The setup bit decides only for a model with the option bit: the third and fourth rows differ
  // in nothing else and give opposite answers. A built-in unit and a manual-duplex model answer
  // true with the bit clear.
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
  // Without setup data an optional unit counts as not installed, and without a model there is no
  // unit at all, whatever the setup data holds.
  Records r;
  r.ModelBit(MB::DuplexOption, true);
  EXPECT_FALSE(sm::DuplexUnitInstalled(r.Model(), nullptr));
  EXPECT_FALSE(sm::DuplexUnitInstalled(nullptr, &r.setup));
}

// The one rule of whether duplex may be offered, as each caller asks it: the sheets and the
// printing capabilities give everything, the printer data's rule the job's paper, bin and
// media type alone, the Basic tab and the print host the model and its unit.
TEST(SettingsModel, DuplexMayBeOfferedWeighsWhatEachCallerKnows) {
  // kDetectedOption is an optional unit on a model that also has the CustomSizeDuplex bit. That
  // second bit is what makes the rule look at whether the unit is installed.
  enum Model { kNone, kBuiltIn, kOption, kDetectedOption, kManual };
  // The defaults describe a job with nothing against duplex, so a row names only what departs from
  // that. Designated initializers must follow the order of declaration, so a new member has to be
  // placed with the existing rows in mind.
  struct Case {
    const char* what;
    Model model;
    bool installed = true, everyUnit = false, zorbitalk = false, block = false, insert = false;
    bool paper = true, bin = true, binAllows = true, media = true, mediaAllows = true, mediaOffered = true;
    uint16_t binValue = 1;
    bool localPort = true, remoteAllowed = false, order = true;
    bool expected = true;
  };
  // A unit and manual duplex are refused by different facts. A unit heeds the paper and the
  // DuplexAllowed of bin and media type, and ignores an insert. Manual duplex ignores those three
  // refusals but is stopped by an insert, bin values 4 and 7, a remote port that is not allowed,
  // or the page order. Both need an input bin and both yield to the finishing block.
  const Case cases[] = {
      {.what = "a unit built in, everything allowing", .model = kBuiltIn},
      {.what = "no unit at all", .model = kNone, .expected = false},
      {.what = "an optional unit not installed, not detected", .model = kOption, .installed = false},
      {.what = "an optional unit not installed, every unit asked", .model = kOption, .installed = false,
       .everyUnit = true, .expected = false},
      {.what = "a detected unit not installed", .model = kDetectedOption, .installed = false, .expected = false},
      {.what = "a detected unit installed", .model = kDetectedOption},
      {.what = "Zorbitalk", .model = kBuiltIn, .zorbitalk = true, .expected = false},
      {.what = "the finishing block", .model = kBuiltIn, .block = true, .expected = false},
      {.what = "an insert does not stop a unit", .model = kBuiltIn, .insert = true},
      {.what = "the paper refuses", .model = kBuiltIn, .paper = false, .expected = false},
      {.what = "no input bin", .model = kBuiltIn, .bin = false, .expected = false},
      {.what = "the input bin refuses", .model = kBuiltIn, .binAllows = false, .expected = false},
      {.what = "no media type", .model = kBuiltIn, .media = false, .expected = false},
      {.what = "the media type refuses", .model = kBuiltIn, .mediaAllows = false, .expected = false},
      {.what = "the media type of a model offering none", .model = kBuiltIn, .mediaAllows = false,
       .mediaOffered = false},
      {.what = "manual: everything allowing", .model = kManual, .paper = false, .binAllows = false,
       .mediaAllows = false},
      {.what = "manual: the manual feed", .model = kManual, .binValue = 4, .expected = false},
      {.what = "manual: the envelope feeder", .model = kManual, .binValue = 7, .expected = false},
      {.what = "manual: no input bin", .model = kManual, .bin = false, .expected = false},
      {.what = "manual: an insert", .model = kManual, .insert = true, .expected = false},
      {.what = "manual: the finishing block", .model = kManual, .block = true, .expected = false},
      {.what = "manual: a remote port", .model = kManual, .localPort = false, .expected = false},
      {.what = "manual: a remote port allowed", .model = kManual, .localPort = false, .remoteAllowed = true},
      {.what = "manual: the page order", .model = kManual, .order = false, .expected = false},
  };
  // The trace puts the row's description into a failure message, as the expectation itself prints
  // only two booleans.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Records r;
    r.ModelBit(MB::DuplexBuiltIn, c.model == kBuiltIn);
    r.ModelBit(MB::DuplexOption, c.model == kOption || c.model == kDetectedOption);
    // An optional unit that is not installed is refused with this bit set. With it clear, the same
    // unit is refused only when everyUnitInstalled is asked for.
    r.ModelBit(MB::CustomSizeDuplex, c.model == kDetectedOption);
    r.ModelBit(MB::ManualDuplex, c.model == kManual);
    // With this bit clear the model offers no media types, and a media record with DuplexAllowed 0
    // no longer refuses duplex.
    r.ModelBit(MB::MediaTypesOffered, c.mediaOffered);
    r.DuplexUnit(c.installed);
    WriteField(r.setup.bytes, SetupField::PdlId, c.zorbitalk ? PdlLanguage::Zorbitalk : PdlLanguage::Zpdl);
    // The word is read first and the mask added to it, so whatever the setup data already holds in
    // that word is kept.
    if (c.remoteAllowed) {
      const uint32_t word = ReadField(r.setup.bytes, SetupFlag::LocalDuplexAllowed.field);
      WriteField(r.setup.bytes, SetupFlag::LocalDuplexAllowed.field, word | SetupFlag::LocalDuplexAllowed.mask);
    }
    r.s.PageListOptions2 = c.block ? FinishingBlocked.mask : 0;
    r.s.PageInsertFlags = c.insert ? PageInsertsOn.mask : 0;
    // Raw bin and media type records, of which only the fields written below matter. The callbacks
    // capture them by reference, so they must live until DuplexMayBeOffered has returned.
    std::vector<uint8_t> bin(64, 0), media(64, 0);
    WriteField(bin.data(), modelrec::InputBin::DuplexAllowed, uint8_t{c.binAllows});
    WriteField(bin.data(), modelrec::InputBin::Value, c.binValue);
    WriteField(media.data(), modelrec::MediaType::DuplexAllowed, uint8_t{c.mediaAllows});

    // The records are handed over as pointers and the other facts as callbacks, which lets the
    // rule fetch a fact only when it gets that far. This test fills in all of them.
    sm::DuplexOfferFacts f;
    f.model = r.Model();
    f.setup = &r.setup;
    f.settings = &r.s;
    f.testLanguage = true;
    f.everyUnitInstalled = c.everyUnit;
    f.localPort = [&] { return c.localPort; };
    f.paper = [&] { return c.paper; };
    // Null means that there is no input bin, which differs from a bin that refuses: manual duplex
    // accepts a bin with DuplexAllowed 0 but is refused when the bin is missing.
    f.inputBin = [&]() -> const void* { return c.bin ? bin.data() : nullptr; };
    f.mediaType = [&]() -> const void* { return c.media ? media.data() : nullptr; };
    f.pageOrder = [&] { return c.order; };
    EXPECT_EQ(sm::DuplexMayBeOffered(f), c.expected);
  }
}

// A fact left unset is skipped and does not count as a refusal. The steps below go from no facts
// at all to one or two at a time, and then count which callbacks are run.
TEST(SettingsModel, DuplexOfferTestsOnlyWhatIsGivenAndAsksEachFactInTurn) {
  Records r;
  // Nothing given: nothing refuses.
  EXPECT_TRUE(sm::DuplexMayBeOffered({}));
  // The printer data's rule: no model, so the media type is always weighed.
  std::vector<uint8_t> media(64, 0);
  // The media record is all zero, so its DuplexAllowed is 0 and it refuses. With a model the
  // MediaTypesOffered bit could set that refusal aside, but here there is no model to ask.
  sm::DuplexOfferFacts job;
  job.mediaType = [&]() -> const void* { return media.data(); };
  EXPECT_FALSE(sm::DuplexMayBeOffered(job));
  // Without the language tested Zorbitalk is not refused here.
  WriteField(r.setup.bytes, SetupField::PdlId, PdlLanguage::Zorbitalk);
  // The unit is built in, so the language is the only thing left that can refuse. The same facts
  // pass with testLanguage off and fail with it on.
  r.ModelBit(MB::DuplexBuiltIn, true);
  sm::DuplexOfferFacts unit;
  unit.model = r.Model();
  unit.setup = &r.setup;
  EXPECT_TRUE(sm::DuplexMayBeOffered(unit));
  unit.testLanguage = true;
  EXPECT_FALSE(sm::DuplexMayBeOffered(unit));
  // A refusal asks no later fact: the callers look their records up in the facts.
  int asked = 0;
  // Each callback counts itself through the comma operator and then gives its answer. Both would
  // be reached if the settings record did not refuse first, so a count of 0 shows that the
  // finishing block is weighed before paper and bin.
  sm::DuplexOfferFacts f;
  f.settings = &r.s;
  r.s.PageListOptions2 = FinishingBlocked.mask;
  f.paper = [&] { return ++asked, true; };
  f.inputBin = [&]() -> const void* { return ++asked, nullptr; };
  EXPECT_FALSE(sm::DuplexMayBeOffered(f));
  EXPECT_EQ(asked, 0);
  r.s.PageListOptions2 = 0;
  // With the block lifted the paper is asked and refuses. The count stops at 1, so the bin
  // callback, which would have made it 2, was not run.
  f.paper = [&] { return ++asked, false; };
  EXPECT_FALSE(sm::DuplexMayBeOffered(f));
  EXPECT_EQ(asked, 1);
}

// Custom sizes in thousandths of an inch against the model's range in tenths of a millimetre.
TEST(SettingsModel, CustomSizesDuplexWithinTheModelsRange) {
  // A thousandth of an inch is 0.254 tenths of a millimetre: 8500 gives 2159, equal to the limit
  // and accepted, while 8504 gives 2160 and is refused. The length 11000 gives 2794, inside 1480
  // to 4572. In the last row 3000 gives 762 and 5000 gives 1270, both below the minimum of 984 by
  // 1480.
  struct {
    uint32_t width, length;
    bool flag;
    uint16_t maxWidth;
    bool expected;
  } cases[] = {
      {8500, 11000, true, 2159, true},    // 215.9 mm: the limit itself
      {8504, 11000, true, 2159, false},   // 216.0 mm
      {8500, 11000, false, 2159, false},  // the model prints no custom size duplex
      {8500, 11000, true, 0, false},      // a limit unset
      {3000, 5000, true, 2159, false},    // under the least
  };
  for (const auto& c : cases) {
    Records r;
    r.ModelBit(MB::CustomSizeDuplex, c.flag);
    WriteField(r.model.data(), modelrec::Model::CustomMinWidth, uint16_t{984});
    WriteField(r.model.data(), modelrec::Model::CustomMinLength, uint16_t{1480});
    // A maximum of 0 makes the answer false. It must not be taken to mean that there is no limit.
    WriteField(r.model.data(), modelrec::Model::CustomMaxWidth, c.maxWidth);
    WriteField(r.model.data(), modelrec::Model::CustomMaxLength, uint16_t{4572});
    EXPECT_EQ(sm::CustomSizeDuplexes(r.Model(), c.width, c.length), c.expected) << c.width << " " << c.maxWidth;
  }
  // Without a model record there is no range to test against, so the answer is no.
  EXPECT_FALSE(sm::CustomSizeDuplexes(nullptr, 8500, 11000));
}

// The offered bit gates all three answers: in the fifth row duplex is on and the DEVMODE asks for
// it too, yet nothing prints on two sides. Manual duplex counts as two-sided but not as duplex
// pages. Edge 2 becomes DMDUP_VERTICAL and edge 3 DMDUP_HORIZONTAL.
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
    // This call gets no DEVMODE, so it answers from the settings alone. That is why the row where
    // only the DEVMODE asks for duplex still gives DMDUP_SIMPLEX.
    EXPECT_EQ(sm::DevModeDuplexOf(&r.s, c.driverHandlesPages), c.devmode) << c.flags << " " << c.edge;
  }
  EXPECT_FALSE(sm::PrintsDuplexPages(nullptr, nullptr));
}

// The four writers share one signature, so a single table of function pointers can put them
// through the same check.
TEST(SettingsModel, EachBitsWriterWritesItsBitOnly) {
  struct {
    void (*set)(void*, bool);
    uint16_t bit;
  } writers[] = {{sm::SetDuplexOn, kOn},
                 {sm::SetManualDuplex, kManual},
                 {sm::SetDuplexSeparator, kSeparator},
                 {sm::SetDuplexOffered, kOffered}};
  // Each bit is set in an empty word and cleared in a full one. From 0 the result must be the bit
  // alone, and from 0xFFFF all but the bit, so a writer that disturbs a neighbouring bit fails in
  // one direction or the other.
  for (const auto& w : writers)
    for (uint16_t before : {uint16_t{0}, uint16_t{0xFFFF}}) {
      Records r;
      r.s.DuplexFlags = before;
      // A recognisable value in the neighbouring field, to show that the flag writers leave the
      // binding alone.
      r.s.DuplexBinding = 0x1234;
      w.set(&r.s, before == 0);
      EXPECT_EQ(r.Flags(), before == 0 ? w.bit : uint16_t(0xFFFF & ~w.bit)) << w.bit;
      EXPECT_EQ(r.s.DuplexBinding, 0x1234);
    }
  sm::SetDuplexOn(nullptr, true);  // nothing to write, nothing written
}

// An edge writer replaces the low bits and keeps the top two that are already stored, so 0xC002
// with edge 3 becomes 0xC003.
TEST(SettingsModel, EdgesKeepTheBindingsHighBits) {
  Records r;
  r.s.DuplexBinding = kHigh | 2;
  sm::SetDuplexEdge(&r.s, 3);
  EXPECT_EQ(r.s.DuplexBinding, kHigh | 3);
  sm::SetDuplexEdge(&r.s, kHigh | 2);  // an edge has no high bits of its own
  EXPECT_EQ(r.s.DuplexBinding, kHigh | 2);
  // The saved edge has a field of its own and is stored without the high bits: 0xC003 goes in and
  // the raw field reads 3. DuplexBinding must still hold the 0xC002 from before.
  sm::SetSavedDuplexEdge(&r.s, kHigh | 3);
  EXPECT_EQ(sm::SavedDuplexEdge(&r.s), 3);
  EXPECT_EQ(ReadField(&r.s, kSettingsSavedDuplexBinding), 3);
  EXPECT_EQ(r.s.DuplexBinding, kHigh | 2);
}

// Exactly one kind, or none, may be on afterwards, while the offered and separator bits are not
// part of the choice and stay. Choosing off with edge 3 leaves the stored edge at 2.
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
    // Both kinds start switched on, so each row proves that the kind not chosen is cleared and not
    // merely left alone.
    r.s.DuplexFlags = kOffered | kSeparator | kOn | kManual;
    r.s.DuplexBinding = kHigh | 2;
    sm::ChooseDuplex(&r.s, c.choice);
    EXPECT_EQ(r.Flags(), c.flags) << int(c.choice.kind);
    EXPECT_EQ(r.s.DuplexBinding, c.binding) << int(c.choice.kind);
  }
}

// A model has one kind of duplex; a duplex not offered turns that kind off.
TEST(SettingsModel, TheModelsKindAndTheOffer) {
  // Runs once for a model with a unit and once for a manual one. Starting from both kinds on,
  // KeepModelsDuplexKind must leave the model's own kind and clear the other.
  for (bool manualModel : {false, true}) {
    Records r;
    r.ModelBit(MB::ManualDuplex, manualModel);
    r.s.DuplexFlags = kOn | kManual | kSeparator;
    sm::KeepModelsDuplexKind(&r.s, r.Model());
    const uint16_t own = manualModel ? kManual : kOn;
    EXPECT_EQ(r.Flags(), own | kSeparator) << manualModel;

    sm::ApplyDuplexOffer(&r.s, r.Model(), true);
    EXPECT_EQ(r.Flags(), own | kSeparator | kOffered) << manualModel;
    // Both kinds are switched on again because a refusal clears only the offered bit and the
    // model's own kind. On a model with a unit the manual and separator bits remain, and on a
    // manual model the on and separator bits do.
    r.s.DuplexFlags = kOn | kManual | kSeparator | kOffered;
    sm::ApplyDuplexOffer(&r.s, r.Model(), false);
    EXPECT_EQ(r.Flags(), uint16_t((kOn | kManual | kSeparator) & ~own)) << manualModel;
  }
}

TEST(SettingsModel, ForcedWithdrawnAndResetDuplex) {
  Records r;
  // The 0x10 is a bit that forcing and withdrawing must carry through unchanged. Withdrawing
  // clears exactly the two bits that forcing has set, so the word ends as it began.
  r.s.DuplexFlags = kSeparator | 0x10;
  r.s.DuplexBinding = kHigh | 3;
  sm::ForceDuplex(&r.s);
  EXPECT_EQ(r.Flags(), kSeparator | 0x10 | kOn | kOffered);
  sm::WithdrawDuplex(&r.s);
  EXPECT_EQ(r.Flags(), kSeparator | 0x10);

  // The separator is left out on purpose: a reset has to switch it on, as well as clearing both
  // kinds and the offer and setting edge 2. With true the other bits survive, here 0x10 and the
  // binding's high bits; with false they go as well.
  r.s.DuplexFlags = kOn | kManual | kOffered | 0x10;
  sm::ResetDuplex(&r.s, true);
  EXPECT_EQ(r.Flags(), kSeparator | 0x10);
  EXPECT_EQ(r.s.DuplexBinding, kHigh | 2);
  sm::ResetDuplex(&r.s, false);
  EXPECT_EQ(r.Flags(), kSeparator);
  EXPECT_EQ(r.s.DuplexBinding, 2);
}

// CopyDuplexBinding takes the whole binding, high bits included, and leaves the flags. CopyDuplex
// replaces the flags word too, so the manual bit of the target is gone afterwards.
TEST(SettingsModel, CopiesOfAnotherRecord) {
  Records from, to;
  from.s.DuplexFlags = kOn | kOffered;
  from.s.DuplexBinding = kHigh | 3;
  to.s.DuplexFlags = kManual;
  to.s.DuplexBinding = 2;
  sm::CopyDuplexBinding(&to.s, &from.s);
  EXPECT_EQ(to.Flags(), kManual);
  EXPECT_EQ(to.s.DuplexBinding, kHigh | 3);
  // Put back to 2, as otherwise the binding left by the first copy would satisfy the last check.
  to.s.DuplexBinding = 2;
  sm::CopyDuplex(&to.s, &from.s);
  EXPECT_EQ(to.Flags(), kOn | kOffered);
  EXPECT_EQ(to.s.DuplexBinding, kHigh | 3);
}

// An application's dmDuplex turns the model's kind on with its edge, offered; simplex turns it
// off and leaves the edge.
TEST(SettingsModel, TakeDevModeDuplexAsksForTheModelsKind) {
  // The binding starts at 0xC003 in each row, so asking for DMDUP_VERTICAL must give 0xC002, while
  // simplex and the unknown value 7 leave 0xC003.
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
    // The rows that expect duplex off start with the model's kind on, and the others start with it
    // off. Each row therefore needs a real change and cannot pass if the call does nothing.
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

// The manual and separator bits both change here, one coming on and the other going off, and the
// edge moves from 2 to 3. The on and offered bits and the binding's high bits are kept.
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
  // Values in the bits and the field that the pages-per-sheet writer does not own; 0xF0 and 7 must
  // come through the calls below.
  r.s.NupFlags = 0xF0;
  r.s.NupOrder = 7;
  // This writer also keeps the cells-turned bit in step with the number: 6 sets it and the 4 that
  // follows clears it. SetNupPages further down changes the number alone.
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
  // Of the old 0xF0 the bits outside the mask leave 0xC0, and 0x0F within the mask 0x3C gives
  // 0x0C, so the low byte becomes 0xCC, apart from the cells-turned bit, which is kept if it lies
  // outside the mask.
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
  // The plug-in's record is a separate block of bytes, not part of the settings, so its writers
  // take this pointer while the switch is written to the settings record.
  std::vector<uint8_t> poster(posterblock::kSize, 0);
  EXPECT_EQ(sm::PosterLayout(nullptr), posterblock::kOneByOne);
  // The low word holds the columns and the high word the rows. This writer also stores their
  // product, so 2 by 3 gives a tile count of 6.
  sm::SetPosterLayout(poster.data(), 0x00030002);  // 2 columns, 3 rows
  EXPECT_EQ(sm::PosterLayout(poster.data()), 0x00030002u);
  EXPECT_EQ(ReadField(poster.data(), posterblock::TileCount), 6u);
  // The layout alone is changed: 4 by 4 would be 16 tiles, but the count stays at 6.
  sm::SetPosterLayoutOnly(poster.data(), 0x00040004);
  EXPECT_EQ(ReadField(poster.data(), posterblock::TileCount), 6u);
  // Here the caller supplies the count and it is stored as given, 5, although 2 by 2 makes 4.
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
  // Going back to one page clears the switch and sets layout and count to a single tile. The other
  // bit in SettingFlags and the overlap size set above must remain.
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
  // The top four bits stand for the rest of the word and have to survive each writer below.
  r.s.BookletFlags = 0xF000;
  sm::SetBookletOn(&r.s, true);
  sm::SetBookletOffered(&r.s, true);
  EXPECT_TRUE(sm::BookletOn(&r.s));
  EXPECT_TRUE(sm::BookletOffered(&r.s));
  EXPECT_EQ(r.s.BookletFlags, 0xF000 | BookletOn.mask | BookletBit1.mask);
  // The binding is a small number stored at its own shift, not a switch, so writing 0 must clear
  // what writing 1 has put there.
  sm::SetBookletBinding(&r.s, 1);
  EXPECT_EQ(r.s.BookletFlags, 0xF000 | BookletOn.mask | BookletBit1.mask | (1u << BookletBindingShift));
  sm::SetBookletBinding(&r.s, 0);
  EXPECT_EQ(r.s.BookletFlags, 0xF000 | BookletOn.mask | BookletBit1.mask);
  // The value has all its bits set, but only those under the mask are taken over: 0xF000 becomes
  // 0xFFF0, and the switch and the offer below those bits are not touched.
  sm::SetBookletFlags(&r.s, 0xFFFF, FoldCountMask << FoldCountShift);  // the fold count's bits only
  EXPECT_EQ(r.s.BookletFlags, 0xFFF0 | BookletOn.mask | BookletBit1.mask);
  // Switch and offer are independent: a booklet turned off is still offered until the offer itself
  // is withdrawn.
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
