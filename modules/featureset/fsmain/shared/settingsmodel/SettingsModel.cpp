/*
 * Reads and edits the duplex, pages-per-sheet, poster and booklet choices held in untyped settings
 * and poster blocks, using typed field and bit descriptors. Duplex state is split between bits for
 * what is chosen and a DuplexApplies bit for whether it is offered, and the functions that decide
 * what prints need both. DuplexMayBeOffered works out the offer from the model, setup and current
 * selections without writing it; ApplyDuplexOffer stores such an answer. Masked writes keep
 * unrelated bits that share a word.
 */
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelCovers.h"

#include <windows.h>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/RecordField.h"
#include "printerdata/SetupDataLayout.h"
#include "win/devmode.h"

namespace settingsmodel {
namespace {

constexpr auto kFlags = SETTINGS_FIELD(DuplexFlags);
constexpr auto kBinding = SETTINGS_FIELD(DuplexBinding);
constexpr auto kNupPages = SETTINGS_FIELD(NupPages);
constexpr auto kNupFlags = SETTINGS_FIELD(NupFlags);
constexpr auto kNupOrder = SETTINGS_FIELD(NupOrder);
// DuplexBinding bits 14-15 are not the edge.
constexpr uint16_t kBindingHighBits = static_cast<uint16_t>(~settingsbit::DuplexBindingEdge);
// The flag bits ResetDuplex clears before setting the separator again; other bits of DuplexFlags
// can survive a reset.
constexpr uint16_t kNamedFlags = SettingsBit::DuplexOn.mask | SettingsBit::ManualDuplex.mask |
                                 SettingsBit::DuplexSeparator.mask | SettingsBit::DuplexApplies.mask;

// Integer promotion makes the result of the bit operations an int, hence the cast back to the
// 16-bit field. Null settings are ignored, which the one-line setters built on this rely on.
void Put(void* settings, FieldBit<uint16_t> bit, bool on) {
  if (!settings) return;
  const uint16_t value = ReadField(settings, bit.field);
  WriteField(settings, bit.field, static_cast<uint16_t>(on ? (value | bit.mask) : (value & ~bit.mask)));
}

// Null settings read as a clear bit, so callers can test a flag without checking the pointer
// first.
bool On(const void* settings, FieldBit<uint16_t> bit) { return settings && ReadBit(settings, bit); }

bool ModelHas(const ModelCapabilityRecord* model, FieldBit<uint32_t> bit) {
  return (modelrec::Value(model, bit.field) & bit.mask) != 0;
}

bool ManualModel(const ModelCapabilityRecord* model) { return ModelHas(model, modelrec::ModelBit::ManualDuplex); }

// The input bins (their DEVMODE source) a manual duplex cannot take its sheets from again.
constexpr uint16_t kManualFeedBin = 4;
constexpr uint16_t kEnvelopeFeederBin = 7;

// Thousandths of an inch in tenths of a millimetre, truncated.
uint32_t TenthMillimetres(uint32_t thousandths) {
  // The product is formed in 64 bits because a 32-bit one would wrap above about 16.9 million.
  // 8500 gives 2159, and 8503 also gives 2159 since the fraction is dropped.
  return static_cast<uint32_t>(static_cast<uint64_t>(thousandths) * 254 / 1000);
}

}  // namespace

// Automatic wins if both kind bits are set. The edge is filled in even when the kind is kOff, so a
// caller can still show or reuse the last one; null settings give a default DuplexChoice.
DuplexChoice Duplex(const void* settings) {
  DuplexChoice c;
  if (!settings) return c;
  c.edge = ReadField(settings, kBinding) & settingsbit::DuplexBindingEdge;
  c.kind = On(settings, SettingsBit::DuplexOn)       ? DuplexKind::kAutomatic
           : On(settings, SettingsBit::ManualDuplex) ? DuplexKind::kManual
                                                     : DuplexKind::kOff;
  return c;
}

bool DuplexOffered(const void* settings) { return On(settings, SettingsBit::DuplexApplies); }

// Runs the offer rules with just the model, setup and the strict unit test. The model check
// matters because DuplexMayBeOffered skips its model tests when there is none and could then
// answer yes.
bool DuplexUnitInstalled(const ModelCapabilityRecord* model, const SetupData* setup) {
  DuplexOfferFacts unit;
  unit.model = model;
  unit.setup = setup;
  unit.everyUnitInstalled = true;
  return model && DuplexMayBeOffered(unit);
}

// Either the settings or the DEVMODE can ask for duplex, but neither counts while DuplexApplies is
// clear. A null DEVMODE reads as 0, which is neither two-sided value.
bool PrintsDuplexPages(const void* settings, const DEVMODEW* devmode) {
  if (!On(settings, SettingsBit::DuplexApplies)) return false;
  const int16_t asked = devmode ? devmode->dmDuplex : 0;
  return On(settings, SettingsBit::DuplexOn) || asked == DMDUP_VERTICAL || asked == DMDUP_HORIZONTAL;
}

// Adds manual duplex, which PrintsDuplexPages leaves out unless DuplexOn or the DEVMODE asks as
// well.
bool PrintsTwoSided(const void* settings, const DEVMODEW* devmode) {
  return PrintsDuplexPages(settings, devmode) ||
         (On(settings, SettingsBit::ManualDuplex) && On(settings, SettingsBit::DuplexApplies));
}

// Reports simplex when the driver handles the pages itself, whatever the settings say. Null
// settings also end at the first test, so the binding read below it has a valid block.
int16_t DevModeDuplexOf(const void* settings, bool driverHandlesPages) {
  if (driverHandlesPages || !On(settings, SettingsBit::DuplexOn) || !On(settings, SettingsBit::DuplexApplies))
    return DMDUP_SIMPLEX;
  // Short edge becomes DMDUP_HORIZONTAL; every other edge code, not just the long edge, becomes
  // DMDUP_VERTICAL.
  return (ReadField(settings, kBinding) & settingsbit::DuplexBindingEdge) == settingsbit::BindingShortEdge
             ? DMDUP_HORIZONTAL
             : DMDUP_VERTICAL;
}

// The saved edge has a field of its own, so SetDuplexEdge and ChooseDuplex can change the active
// edge without losing it.
uint16_t SavedDuplexEdge(const void* settings) {
  return settings ? ReadField(settings, kSettingsSavedDuplexBinding) & settingsbit::DuplexBindingEdge : 0;
}

void SetDuplexOn(void* settings, bool on) { Put(settings, SettingsBit::DuplexOn, on); }
void SetManualDuplex(void* settings, bool on) { Put(settings, SettingsBit::ManualDuplex, on); }
void SetDuplexSeparator(void* settings, bool on) { Put(settings, SettingsBit::DuplexSeparator, on); }
void SetDuplexOffered(void* settings, bool offered) { Put(settings, SettingsBit::DuplexApplies, offered); }

// Replaces only the edge bits and drops anything outside them from the argument: binding 0xC001
// with edge 2 becomes 0xC002.
void SetDuplexEdge(void* settings, uint16_t edge) {
  if (!settings) return;
  const uint16_t binding = ReadField(settings, kBinding);
  WriteField(settings, kBinding,
             static_cast<uint16_t>((binding & kBindingHighBits) | (edge & settingsbit::DuplexBindingEdge)));
}

void SetSavedDuplexEdge(void* settings, uint16_t edge) {
  if (settings) WriteField(settings, kSettingsSavedDuplexBinding, static_cast<uint16_t>(edge & settingsbit::DuplexBindingEdge));
}

// Writes both kind bits on each call so that at most one stays set. For kOff the edge is left
// alone, and Duplex goes on reporting it. DuplexApplies is not changed here.
void ChooseDuplex(void* settings, DuplexChoice choice) {
  if (!settings) return;
  SetDuplexOn(settings, choice.kind == DuplexKind::kAutomatic);
  SetManualDuplex(settings, choice.kind == DuplexKind::kManual);
  if (choice.kind != DuplexKind::kOff) SetDuplexEdge(settings, choice.edge);
}

// Clears the kind the model does not use: automatic on a manual-duplex model, manual on the
// others. The model's own kind keeps its state.
void KeepModelsDuplexKind(void* settings, const ModelCapabilityRecord* model) {
  if (ManualModel(model))
    SetDuplexOn(settings, false);
  else
    SetManualDuplex(settings, false);
}

// Granting the offer turns nothing on. Withdrawing it also clears the model's own kind; the
// opposite kind is the business of KeepModelsDuplexKind, so it takes both calls to leave neither
// set.
void ApplyDuplexOffer(void* settings, const ModelCapabilityRecord* model, bool offered) {
  SetDuplexOffered(settings, offered);
  if (offered) return;
  if (ManualModel(model))
    SetManualDuplex(settings, false);
  else
    SetDuplexOn(settings, false);
}

// Both bits are needed: with DuplexApplies clear, PrintsDuplexPages and DevModeDuplexOf would
// ignore DuplexOn.
void ForceDuplex(void* settings) {
  SetDuplexOn(settings, true);
  SetDuplexOffered(settings, true);
}

// The ManualDuplex bit keeps its value, but PrintsTwoSided disregards it once DuplexApplies is
// clear.
void WithdrawDuplex(void* settings) {
  SetDuplexOn(settings, false);
  SetDuplexOffered(settings, false);
}

// Leaves duplex off and not offered, with the separator on and the long edge chosen. Without
// keepOtherBits, the remaining bits of both words are zeroed as well.
void ResetDuplex(void* settings, bool keepOtherBits) {
  if (!settings) return;
  const uint16_t flags = keepOtherBits ? ReadField(settings, kFlags) & ~kNamedFlags : 0;
  WriteField(settings, kFlags, static_cast<uint16_t>(flags | SettingsBit::DuplexSeparator.mask));
  const uint16_t high = keepOtherBits ? ReadField(settings, kBinding) & kBindingHighBits : 0;
  WriteField(settings, kBinding, static_cast<uint16_t>(high | settingsbit::BindingLongEdge));
}

// Copies both words whole, including bits that have no setter here; the saved edge is a separate
// field and is not copied.
void CopyDuplex(void* settings, const void* from) {
  if (!settings || !from) return;
  WriteField(settings, kFlags, ReadField(from, kFlags));
  WriteField(settings, kBinding, ReadField(from, kBinding));
}

void CopyDuplexBinding(void* settings, const void* from) {
  if (settings && from) WriteField(settings, kBinding, ReadField(from, kBinding));
}

// A dmDuplex other than the two two-sided values just clears the model's kind and leaves offer and
// edge as they were. A two-sided value sets the kind, the offer and the edge together, so
// DMDUP_HORIZONTAL on a manual model gives ManualDuplex with the short edge.
void TakeDevModeDuplex(void* settings, const ModelCapabilityRecord* model, const DEVMODEW* devmode) {
  if (!settings || !devmode) return;
  const bool manual = ManualModel(model);
  if (devmode->dmDuplex != DMDUP_VERTICAL && devmode->dmDuplex != DMDUP_HORIZONTAL) {
    manual ? SetManualDuplex(settings, false) : SetDuplexOn(settings, false);
    return;
  }
  manual ? SetManualDuplex(settings, true) : SetDuplexOn(settings, true);
  SetDuplexOffered(settings, true);
  SetDuplexEdge(settings, devmode->dmDuplex == DMDUP_HORIZONTAL ? settingsbit::BindingShortEdge
                                                                 : settingsbit::BindingLongEdge);
}

void TakeRenderedDuplex(void* settings, bool manualDuplex, bool separator, uint16_t edge) {
  SetManualDuplex(settings, manualDuplex);
  SetDuplexSeparator(settings, separator);
  SetDuplexEdge(settings, edge);
}

// Applies the rules in turn and stops at the first refusal. A fact that was not supplied skips its
// test rather than failing it, and the callbacks run only if the earlier rules pass, so they must
// not be counted on to be called.
bool DuplexMayBeOffered(const DuplexOfferFacts& f) {
  namespace MB = modelrec::ModelBit;
  if (f.testLanguage && f.setup && ReadField(f.setup, SetupField::PdlId) == PdlLanguage::Zorbitalk) return false;
  // Manual models are decided entirely inside this branch; the duplex unit, paper and media rules
  // below never apply to them.
  if (f.model && ManualModel(f.model)) {
    // A port that is not local refuses manual duplex unless the setup data explicitly allows it;
    // missing setup data counts as not allowed.
    if (f.localPort && !f.localPort() && !(f.setup && ReadBit(f.setup, SetupFlag::LocalDuplexAllowed))) return false;
    if (f.inputBin) {
      const void* bin = f.inputBin();
      // A supplied callback that finds no bin is a refusal, unlike a callback that was not
      // supplied at all.
      if (!bin) return false;
      const uint16_t source = ReadField(bin, modelrec::InputBin::Value);
      if (source == kManualFeedBin || source == kEnvelopeFeederBin) return false;
    }
    if (f.settings && (AnyInsertOn(f.settings) || ReadBit(f.settings, SettingsBit::FinishingBlocked))) return false;
    return !f.pageOrder || f.pageOrder();
  }
  // A built-in unit passes outright. An optional one needs the setup's DeviceFlag when
  // everyUnitInstalled is set or the model has CustomSizeDuplex, and null setup fails that. Any
  // other optional unit passes unconfirmed.
  if (f.model) {
    const bool builtIn = ModelHas(f.model, MB::DuplexBuiltIn);
    if (!builtIn && !ModelHas(f.model, MB::DuplexOption)) return false;
    if (!builtIn && (f.everyUnitInstalled || ModelHas(f.model, MB::CustomSizeDuplex)) &&
        !(f.setup && ReadBit(f.setup, SetupFlag::DeviceFlag)))
      return false;
  }
  if (f.settings && ReadBit(f.settings, SettingsBit::FinishingBlocked)) return false;
  if (f.paper && !f.paper()) return false;
  if (f.inputBin) {
    const void* bin = f.inputBin();
    if (!bin || !ReadField(bin, modelrec::InputBin::DuplexAllowed)) return false;
  }
  // The media type is tested when the model offers media types, and also when no model is known; a
  // model without them skips the test.
  if (f.mediaType && (!f.model || ModelHas(f.model, MB::MediaTypesOffered))) {
    const void* media = f.mediaType();
    if (!media || !ReadField(media, modelrec::MediaType::DuplexAllowed)) return false;
  }
  return true;
}

// Takes the size in thousandths of an inch and compares it in tenths of a millimetre, both limits
// included. With a maximum width of 2159, 8503 still fits because it truncates to 2159, while 8504
// gives 2160 and is refused.
bool CustomSizeDuplexes(const ModelCapabilityRecord* model, uint32_t width, uint32_t length) {
  namespace M = modelrec::Model;
  if (!model || !ModelHas(model, modelrec::ModelBit::CustomSizeDuplex)) return false;
  const uint32_t minW = modelrec::Value(model, M::CustomMinWidth), minL = modelrec::Value(model, M::CustomMinLength);
  const uint32_t maxW = modelrec::Value(model, M::CustomMaxWidth), maxL = modelrec::Value(model, M::CustomMaxLength);
  // A zero limit is treated as no usable range, so the size is refused instead of being compared
  // with 0.
  if (!minW || !minL || !maxW || !maxL) return false;
  const uint32_t w = TenthMillimetres(width), l = TenthMillimetres(length);
  return minW <= w && w <= maxW && minL <= l && l <= maxL;
}

uint16_t PagesPerSheet(const void* settings) { return settings ? ReadField(settings, kNupPages) : 0; }
uint16_t PageOrder(const void* settings) { return settings ? ReadField(settings, kNupOrder) : 0; }
bool TurnsCells(uint32_t pages) { return pages == 2 || pages == 6 || pages == 12; }

void SetNupPages(void* settings, uint16_t pages) {
  if (settings) WriteField(settings, kNupPages, pages);
}
void SetPageOrder(void* settings, uint16_t order) {
  if (settings) WriteField(settings, kNupOrder, order);
}
void SetNupBorders(void* settings, bool on) { SetNupFlags(settings, on ? SettingsBit::NupBorders.mask : 0, SettingsBit::NupBorders.mask); }
void SetCellsTurned(void* settings, bool on) {
  SetNupFlags(settings, on ? SettingsBit::CellsTurned.mask : 0, SettingsBit::CellsTurned.mask);
}
// Changes only bits inside the mask and ignores value bits outside it. A value of 0 therefore
// clears the masked flags, which is how SetNupBorders and SetCellsTurned switch off.
void SetNupFlags(void* settings, uint32_t value, uint32_t mask) {
  if (settings) WriteField(settings, kNupFlags, (ReadField(settings, kNupFlags) & ~mask) | (value & mask));
}
// Keeps the turned flag in step with the count: going from 2 pages to 4 clears it, going to 6 sets
// it. SetNupPages alone leaves the flag as it was.
void SetPagesPerSheet(void* settings, uint16_t pages) {
  SetNupPages(settings, pages);
  SetCellsTurned(settings, TurnsCells(pages));
}

bool PosterOn(const void* settings) { return settings && ReadBit(settings, SettingsBit::PosterOn); }
uint32_t PosterLayout(const void* poster) {
  return poster ? ReadField(poster, posterblock::Layout) : posterblock::kOneByOne;
}

void SetPosterOn(void* settings, bool on) {
  if (!settings) return;
  const uint32_t flags = ReadField(settings, SettingsBit::PosterOn.field);
  WriteField(settings, SettingsBit::PosterOn.field, on ? (flags | SettingsBit::PosterOn.mask) : (flags & ~SettingsBit::PosterOn.mask));
}
// Stores the layout and tile count together without checking that they agree; SetPosterLayout is
// the variant that derives the count.
void SetPosterGrid(void* poster, uint32_t layout, uint32_t tileCount) {
  if (!poster) return;
  WriteField(poster, posterblock::Layout, layout);
  WriteField(poster, posterblock::TileCount, tileCount);
}
// The layout packs two 16-bit factors, so 0x00020003 gives 2 * 3 = 6 tiles.
void SetPosterLayout(void* poster, uint32_t layout) { SetPosterGrid(poster, layout, (layout >> 16) * (layout & 0xFFFF)); }
// Leaves TileCount at its previous value, so a caller that needs the two to match has to set the
// count itself.
void SetPosterLayoutOnly(void* poster, uint32_t layout) {
  if (poster) WriteField(poster, posterblock::Layout, layout);
}
// The settings flag and the poster block are separate memory, and each setter ignores null, so
// either half can be reset alone.
void PosterToOnePage(void* settings, void* poster) {
  SetPosterOn(settings, false);
  SetPosterGrid(poster, posterblock::kOneByOne, 1);
}
// Puts the settings that compete with a poster into a plain state: one page per sheet, full scale,
// and no automatic duplex, booklet, inserts or cover. It does not set PosterOn; SetPosterOn does
// that.
void TakePosterLayout(void* settings) {
  if (!settings) return;
  namespace SB = SettingsBit;
  constexpr uint16_t kPagesPerSheet = 1;
  // Hides the file-level kNupOrder field descriptor inside this function, which is why the write
  // below names the field through SETTINGS_FIELD.
  constexpr uint16_t kNupOrder = 12;
  constexpr uint16_t kCellSpacing = 30;
  constexpr uint16_t kFullScale = 100;
  constexpr uint16_t kOneSidedEdge = 2;  // the binding edge code of one-sided printing
  WriteField(settings, SETTINGS_FIELD(NupPages), kPagesPerSheet);
  for (const auto bit : {SB::NupBorders, SB::NupFlag1, SB::NupFlag2, SB::CellsTurned}) WriteBit(settings, bit, false);
  WriteField(settings, SETTINGS_FIELD(NupOrder), kNupOrder);
  WriteField(settings, SETTINGS_FIELD(CellSpacing), kCellSpacing);
  WriteField(settings, SETTINGS_FIELD(GutterA), 0.0);
  WriteField(settings, SETTINGS_FIELD(GutterB), 0.0);
  WriteBit(settings, SB::PrintSizeIsPaper, true);
  WriteBit(settings, SB::PrintSizeBit6, false);
  WriteField(settings, SETTINGS_FIELD(ScalingPercent), kFullScale);
  WriteField(settings, SETTINGS_FIELD(ZoomPercent), kFullScale);
  // Copies the paper's index so that print size and paper size agree, in line with the 100 percent
  // scale and the PrintSizeIsPaper bit. A later change of PaperSizeIndex is not followed.
  WriteField(settings, SETTINGS_FIELD(PrintSizeIndex), ReadField(settings, SETTINGS_FIELD(PaperSizeIndex)));
  // Only the automatic kind is switched off; ManualDuplex and DuplexApplies keep their values.
  WriteBit(settings, SB::DuplexOn, false);
  // Read first so the bits outside the edge survive: 0xC001 becomes 0xC002.
  const uint16_t binding = ReadField(settings, SETTINGS_FIELD(DuplexBinding));
  WriteField(settings, SETTINGS_FIELD(DuplexBinding),
             static_cast<uint16_t>((binding & ~settingsbit::DuplexBindingEdge) | kOneSidedEdge));
  WriteBit(settings, SB::BookletOn, false);
  WriteBit(settings, SB::PageInsertsOn, false);
  WriteBit(settings, SB::CoverOn, false);
  WriteBit(settings, SB::OhpInsertOn, false);
}
void SetPosterFormat(void* poster, uint16_t format) {
  if (poster) WriteField(poster, posterblock::PrintFormat, format);
}
void SetPosterOverlap(void* poster, uint32_t on) {
  if (poster) WriteField(poster, posterblock::OverlapEdges, on);
}
void SetPosterOverlapSize(void* poster, uint32_t size) {
  if (poster) WriteField(poster, posterblock::OverlapSize, size);
}
void SetPosterCropMarks(void* poster, uint32_t on) {
  if (poster) WriteField(poster, posterblock::CropMarks, on);
}
void SetPosterAssemblyMarks(void* poster, uint32_t on) {
  if (poster) WriteField(poster, posterblock::AssemblyMarks, on);
}

bool BookletOn(const void* settings) { return settings && ReadBit(settings, SettingsBit::BookletOn); }
// The offer lives in a bit apart from BookletOn, and neither setter touches the other's bit, so a
// booklet can be on while not offered.
bool BookletOffered(const void* settings) { return settings && ReadBit(settings, SettingsBit::BookletBit1); }

void SetBookletOn(void* settings, bool on) { Put(settings, SettingsBit::BookletOn, on); }
void SetBookletOffered(void* settings, bool offered) { Put(settings, SettingsBit::BookletBit1, offered); }
// Shifts the code into position and lets the mask in SetBookletFlags cut off what is too wide, so
// an oversized binding can't disturb neighbouring booklet flags.
void SetBookletBinding(void* settings, uint16_t binding) {
  constexpr uint16_t mask = SettingsBit::BookletBindingMask << SettingsBit::BookletBindingShift;
  SetBookletFlags(settings, static_cast<uint16_t>(binding << SettingsBit::BookletBindingShift), mask);
}
// Passing several bits in the mask changes them in one write; flags outside it keep their values.
void SetBookletFlags(void* settings, uint16_t value, uint16_t mask) {
  if (!settings) return;
  const auto field = SETTINGS_FIELD(BookletFlags);
  WriteField(settings, field, static_cast<uint16_t>((ReadField(settings, field) & ~mask) | (value & mask)));
}

}  // namespace settingsmodel
