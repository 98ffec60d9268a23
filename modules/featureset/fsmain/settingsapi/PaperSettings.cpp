// Data ids 1-25: paper, copies and layout. The DEVMODE's public fields and the settings record
// change together, through the settings model's operations where it owns the bits, so the
// sheets show and the job prints what was set here. The interlock: covers, page inserts and
// transparency interleaving print one-sided; duplex and a booklet switch the inserts off and
// reset the gutters; a booklet is two pages a side; pages per sheet, scaling and a booklet end
// the poster; a paper the printer cannot feed is printed on A4.
#include <algorithm>
#include <cstring>

#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelCovers.h"
#include "fsmain/SettingsModelPaper.h"
#include "fsmain/SettingsModelPublishing.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "settingsapi/OperationSupport.h"

namespace settingsapi {
namespace paperops {

// Mask for the code in a caller's source field: 0x8007 is stored as 0x0007. Whether the code names
// a bin or a media type travels beside it, in the isTray flag of the source, so the top bit must
// not leak into the code.
constexpr uint32_t kSevenBits = 0x7FFF;  // a sheet source's code: 15 bits
constexpr uint32_t kTransparency = publishing::kTransparencyMediaType;
constexpr int32_t kMostCopies = 999;
constexpr int32_t kLeastScaling = 20, kMostScaling = 500;
// SetNup accepts exactly these counts, so 8 is refused, for example.
constexpr uint32_t kPagesPerSheet[] = {1, 2, 4, 6, 9, 12, 16, 25};
constexpr uint16_t kBookletOrder = 12;
constexpr uint16_t kMostPosterSide = 5;
constexpr uint32_t kLeastInsertPage = 2, kMostInsertPage = 255;

// A typed view of the same bytes that c.Settings() returns, not a copy. What
// publishing::StoreGroups writes through it is therefore seen at once by the settingsmodel calls,
// and the other way round.
DriverSettingsFields* Fields(CDriverControl& c) { return reinterpret_cast<DriverSettingsFields*>(c.Settings()); }

// Turns two-sided printing off in both places that hold it, the DEVMODE and the settings record.
// The present binding edge is read first and handed back with kOff, so only the kind of duplex
// changes here.
void Simplex(CDriverControl& c) {
  c.DevMode()->dmDuplex = DMDUP_SIMPLEX;
  settingsmodel::ChooseDuplex(c.Settings(), {settingsmodel::DuplexKind::kOff, settingsmodel::Duplex(c.Settings()).edge});
}

// Shared by SetGutter and by the resets in SetDuplex and SetBooklet. Both widths are checked
// before either is written, so a refusal changes nothing. While a booklet is on every call is
// refused, resets included.
bool SetGutterValues(CDriverControl& c, float longEdge, float shortEdge, bool reduce) {
  if (settingsmodel::BookletOn(c.Settings())) return false;
  // The test is written as a negated range so that a NaN, for which each comparison is false, is
  // refused as well.
  for (float w : {longEdge, shortEdge})
    if (!(w >= 0.0f && w <= kGutterMost)) return false;
  WriteField(c.Settings(), SETTINGS_FIELD(GutterA), static_cast<double>(longEdge));
  WriteField(c.Settings(), SETTINGS_FIELD(GutterB), static_cast<double>(shortEdge));
  // The stored bit has the opposite sense of the argument: reduce == true clears GutterNoReduce.
  // GetGutter turns it round again.
  PutBit(c.Settings(), SettingsBit::GutterNoReduce, !reduce);
  return true;
}

// Loads covers, page inserts and transparency interleaving into one local state. StoreGroups takes
// that whole state, so a setter that changes one group must start from here or it would write
// default values over the other two. Nothing reaches the settings record until StoreGroups is
// called, which lets the setters return false halfway without leaving a partial change.
publishing::State Groups(CDriverControl& c) {
  publishing::State state;
  publishing::LoadCovers(Fields(c), {}, &state);
  publishing::LoadInserts(Fields(c), {}, &state);
  publishing::LoadTransparencies(Fields(c), {}, &state);
  state.insertPages = publishing::StoredInsertPages(Fields(c));
  return state;
}

// ---- 1 and 2: page size and print size ----

bool SetPrintSizeCode(CDriverControl& c, uint32_t code) {
  // Code 0 makes the print size follow the page size. Any other code must pass both CanFeed and
  // PaperIndexOf before something is written: CanFeed answers true for each custom code, so it is
  // PaperIndexOf that refuses a custom paper that does not exist.
  uint8_t* s = c.Settings();
  if (code == 0) {
    settingsmodel::PrintSizeToPaper(s);
    return true;
  }
  uint16_t index = 0;
  if (!CanFeed(c, code) || !PaperIndexOf(c, code, &index)) return false;
  // Following is switched off together with storing the index, because GetPrintSize looks at the
  // index only when the print size does not follow the paper.
  settingsmodel::SetPrintSizeFollowsPaper(s, false);
  settingsmodel::SetPrintSize(s, index);
  return true;
}

// Checks the code first, then writes the DEVMODE, then the settings record, then the print size. A
// standard code the model does not list is still accepted: dmPaperSize takes it, the record keeps
// its earlier paper index, and the print size goes to A4.
bool SetPageSize(CDriverControl& c, void* record) {
  if (!record) return false;
  const auto r = In<PageSizeRecord>(record);
  const int32_t code = r.code & 0xFFFF;
  DEVMODEW* dm = c.DevMode();
  if (code == kCustomPaperCode) {
    // Both sizes are tested as the signed 16-bit values the DEVMODE will hold, so one that turns
    // zero or negative in that form is refused.
    if (static_cast<int16_t>(r.length) <= 0 || static_cast<int16_t>(r.width) <= 0) return false;
  } else if (code >= kFirstCustomPaper && code - kFirstCustomPaper >= c.CustomPaperCount()) {
    return false;
  }
  if (code == kCustomPaperCode) {
    dm->dmPaperLength = static_cast<int16_t>(r.length);
    dm->dmPaperWidth = static_cast<int16_t>(r.width);
    dm->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  } else {
    // With a named or stored custom paper the explicit length and width must no longer count, so
    // their field flags are cleared; otherwise sizes from an earlier call could still override the
    // paper code.
    dm->dmFields &= ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH);
  }
  dm->dmPaperSize = static_cast<int16_t>(code);
  uint16_t index = 0;
  if (PaperIndexOf(c, static_cast<uint32_t>(code), &index)) settingsmodel::SetPaperSize(c.Settings(), index);
  // A page the printer cannot feed is printed on A4; the answer does not depend on it.
  if (!SetPrintSizeCode(c, CanFeed(c, static_cast<uint32_t>(code)) ? 0 : kPrintSizeA4))
    settingsmodel::PrintSizeToPaper(c.Settings());
  return true;
}

uint32_t GetPageSize(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetPageSize")) return 0;
  const DEVMODEW* dm = c.DevMode();
  auto r = In<PageSizeRecord>(record);
  r.code = dm->dmPaperSize;
  // Length and width are filled in for the free custom size only. For other codes the caller's own
  // values in those two fields come back unchanged, since the record was read in first.
  if (r.code == kCustomPaperCode) {
    r.length = dm->dmPaperLength;
    r.width = dm->dmPaperWidth;
  }
  Out(record, r);
  return 1;
}

bool SetPrintSize(CDriverControl& c, void* record) {
  return record && SetPrintSizeCode(c, static_cast<uint32_t>(In<ValueRecord>(record).value));
}

// Reverses PaperIndexOf. Indexes below the model's paper count are model papers, the rest are
// custom papers: with 40 model papers, index 42 gives kFirstCustomPaper + 2. The answer 0 means
// that the print size follows the page size, matching what the setter accepts.
uint32_t GetPrintSize(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetPrintSize")) return 0;
  const uint8_t* s = c.Settings();
  int32_t code = 0;
  if (!settingsmodel::PrintSizeFollowsPaper(s)) {
    const int i = settingsmodel::PrintSize(s), n = c.Model().PaperCount();
    if (i < n) {
      const ModelCapabilityRecord* paper = c.Model().FindPaperByItem(static_cast<uint32_t>(i));
      if (!paper) return 0;
      code = ReadField(paper, modelrec::Paper::Code);
    } else {
      code = kFirstCustomPaper + (i - n);
    }
  }
  Out(record, ValueRecord{code});
  return 1;
}

// ---- 3-7: copies, orientation, rotation, input bin, media type ----

bool SetCopies(CDriverControl& c, void* record) {
  // A null record is read as 0, which the range check on the next line refuses. The same device is
  // used for orientation, scaling and duplex, where 0 is not a valid value either.
  const int32_t n = record ? In<ValueRecord>(record).value : 0;
  if (n < 1 || n > kMostCopies) return false;
  c.DevMode()->dmCopies = static_cast<int16_t>(n);
  c.DevMode()->dmFields |= DM_COPIES;
  // The count is kept twice, in dmCopies and in the settings record, and both must be written
  // together.
  WriteField(c.Settings(), SETTINGS_FIELD(CopyCount), static_cast<uint16_t>(n));
  return true;
}
uint32_t GetCopies(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetCopies")) return 0;
  const DEVMODEW* dm = c.DevMode();
  // dmCopies counts only when its field flag is set; without it the answer is one copy.
  Out(record, ValueRecord{(dm->dmFields & DM_COPIES) ? dm->dmCopies : 1});
  return 1;
}

bool SetOrientation(CDriverControl& c, void* record) {
  const int32_t v = record ? In<ValueRecord>(record).value : 0;
  if (v != DMORIENT_PORTRAIT && v != DMORIENT_LANDSCAPE) return false;
  c.DevMode()->dmOrientation = static_cast<int16_t>(v);
  c.DevMode()->dmFields |= DM_ORIENTATION;
  return true;
}
uint32_t GetOrientation(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetOrientation")) return 0;
  Out(record, ValueRecord{c.DevMode()->dmOrientation});
  return 1;
}

bool SetRotated(CDriverControl& c, void* record) {
  if (!record) return false;
  PutBit(c.Settings(), SettingsBit::Rotated, In<ValueRecord>(record).value != 0);
  return true;
}
uint32_t GetRotated(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetRotated")) return 0;
  Out(record, ValueRecord{ReadBit(c.Settings(), SettingsBit::Rotated) ? 1 : 0});
  return 1;
}

bool SetInputBin(CDriverControl& c, void* record) {
  if (!record) return false;
  const auto code = static_cast<uint16_t>(In<ValueRecord>(record).value);
  // The DEVMODE takes the code as given, while the record holds the bin's position in the table. A
  // code that matches no entry leaves the record's bin as it was, and the call still succeeds.
  c.DevMode()->dmDefaultSource = static_cast<int16_t>(code);
  for (const InputBinTableEntry& bin : c.InputBins())
    if (bin.valueId == code) {
      settingsmodel::SetInputBin(c.Settings(), static_cast<uint16_t>(bin.position));
      break;
    }
  return true;
}
uint32_t GetInputBin(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetInputBin")) return 0;
  Out(record, ValueRecord{c.DevMode()->dmDefaultSource});
  return 1;
}

bool SetMediaType(CDriverControl& c, void* record) {
  if (!record) return false;
  const int32_t code = In<ValueRecord>(record).value;
  // The lookup comes before the writes, so an unknown media type changes nothing. The record
  // stores the model's item number and the DEVMODE the code; SetOhpInsert and ClearInserts later
  // test the DEVMODE's value.
  const ModelCapabilityRecord* media = c.Model().FindMediaByCode(static_cast<uint32_t>(code));
  if (!media) return false;
  settingsmodel::SetMediaType(c.Settings(), media->wItem);
  c.DevMode()->dmMediaType = static_cast<DWORD>(code);
  c.DevMode()->dmFields |= DM_MEDIATYPE;
  return true;
}
uint32_t GetMediaType(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetMediaType")) return 0;
  Out(record, ValueRecord{static_cast<int32_t>(c.DevMode()->dmMediaType)});
  return 1;
}

// ---- 8-10: covers, page inserts, transparency interleaving ----

bool SetCoverMode(CDriverControl& c, void* record) {
  if (!record) return c.Fail("SetCoverMode", err::kArgument);
  const auto r = In<SheetSourceRecord>(record);
  publishing::State state = Groups(c);
  // Switching off clears only the on flag. The source and printing choices stay in the state and
  // are passed on to StoreGroups, and duplex is left alone.
  if (!(r.flags & coverflag::kOn)) {
    state.coverOn = false;
    publishing::StoreGroups(state, Fields(c));
    return true;
  }
  // A booklet always gets both covers, even if the caller did not set kBack. That also makes the
  // back cover's printing flags acceptable; without a booklet they are refused unless kBack is
  // set.
  const bool both = (r.flags & coverflag::kBack) || settingsmodel::BookletOn(c.Settings());
  if ((r.flags & (coverflag::kBackPrintBack | coverflag::kBackPrintFront)) && !both) return false;
  if (r.sourceKind != kSourceByMediaType && r.sourceKind != kSourceByBin) return false;
  state.coverOn = true;
  state.frontCoverOnly = !both;
  state.frontAndBackCovers = both;
  state.frontCoverPrintFront = r.flags & coverflag::kFrontPrintFront;
  state.frontCoverPrintBack = r.flags & coverflag::kFrontPrintBack;
  state.backCoverPrintBack = r.flags & coverflag::kBackPrintBack;
  state.backCoverPrintFront = r.flags & coverflag::kBackPrintFront;
  state.coverSource = {static_cast<uint16_t>(r.source & kSevenBits), r.sourceKind == kSourceByBin};
  publishing::StoreGroups(state, Fields(c));
  Simplex(c);
  RecalcJobBuffered(c);
  return true;
}
uint32_t GetCoverMode(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetCoverMode")) return 0;
  const publishing::State state = Groups(c);
  SheetSourceRecord r{};
  r.flags = (state.coverOn ? coverflag::kOn : 0) | (state.frontAndBackCovers ? coverflag::kBack : 0) |
            (state.frontCoverPrintFront ? coverflag::kFrontPrintFront : 0) |
            (state.frontCoverPrintBack ? coverflag::kFrontPrintBack : 0) |
            (state.backCoverPrintBack ? coverflag::kBackPrintBack : 0) |
            (state.backCoverPrintFront ? coverflag::kBackPrintFront : 0);
  // The source is reported only while covers are on; otherwise kind and code stay 0 from the
  // initialisation.
  if (state.coverOn) {
    r.sourceKind = state.coverSource.isTray ? kSourceByBin : kSourceByMediaType;
    r.source = state.coverSource.code;
  }
  Out(record, r);
  return 1;
}

// Ten page numbers: those before the first 0 lie in 2-255 and differ, at least one is given,
// and every number after the first 0 is 0.
bool IsValidInsertPageList(const uint16_t (&pages)[10]) {
  // Counts the leading non-zero entries. For {3, 7, 0, ...} this gives 2, and the loop then checks
  // 3 and 7 and requires zeros after them. {3, 0, 7, ...} gives 1 and fails at the 7; {5, 5, 0,
  // ...} fails when the second 5 is compared with the first.
  size_t given = 0;
  while (given < 10 && pages[given]) ++given;
  if (given == 0) return false;
  for (size_t i = 0; i < 10; ++i) {
    if (i >= given) {
      if (pages[i]) return false;
      continue;
    }
    if (pages[i] < kLeastInsertPage || pages[i] > kMostInsertPage) return false;
    for (size_t j = 0; j < i; ++j)
      if (pages[j] == pages[i]) return false;
  }
  return true;
}

bool SetPageInsert(CDriverControl& c, void* record) {
  if (!record) return c.Fail("SetPageInsert", err::kArgument);
  const auto r = In<PageInsertRecord>(record);
  publishing::State state = Groups(c);
  if (!(r.flags & insertflag::kOn)) {
    state.insertOn = false;
    publishing::StoreGroups(state, Fields(c));
    return true;
  }
  uint16_t pages[10];
  // The check takes a reference to an array of exactly ten uint16_t, so the page numbers are
  // copied into a plain local array first.
  std::memcpy(pages, r.pages, sizeof pages);
  if (!IsValidInsertPageList(pages)) return false;
  if (r.sourceKind != kSourceByMediaType && r.sourceKind != kSourceByBin) return false;
  state.insertOn = true;
  state.insertPrintFront = r.flags & insertflag::kOption;
  state.insertPrintBack = r.flags & insertflag::kPrinted;
  for (size_t i = 0; i < 10; ++i) state.insertPages[i] = pages[i];
  state.insertSource = {static_cast<uint16_t>(r.source & kSevenBits), r.sourceKind == kSourceByBin};
  publishing::StoreGroups(state, Fields(c));
  Simplex(c);
  RecalcJobBuffered(c);
  return true;
}
uint32_t GetPageInsert(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetPageInsert")) return 0;
  const publishing::State state = Groups(c);
  PageInsertRecord r{};
  r.flags = (state.insertOn ? insertflag::kOn : 0) | (state.insertPrintFront ? insertflag::kOption : 0) |
            (state.insertPrintBack ? insertflag::kPrinted : 0);
  // Page numbers and source are given only while inserts are on, although the state may still hold
  // stored numbers.
  if (state.insertOn) {
    for (size_t i = 0; i < 10; ++i) r.pages[i] = static_cast<uint16_t>(state.insertPages[i]);
    r.sourceKind = state.insertSource.isTray ? kSourceByBin : kSourceByMediaType;
    r.source = state.insertSource.code;
  }
  Out(record, r);
  return 1;
}

bool SetOhpInsert(CDriverControl& c, void* record) {
  if (!record) return c.Fail("SetOhpInsert", err::kArgument);
  const auto r = In<SheetSourceRecord>(record);
  // The transparency media type must already be selected in the DEVMODE, so SetMediaType has to
  // come first. This applies to switching interleaving off as well.
  if (c.DevMode()->dmMediaType != kTransparency) return false;
  publishing::State state = Groups(c);
  if (!(r.flags & ohpflag::kOn)) {
    state.transparencyOn = false;
    publishing::StoreGroups(state, Fields(c));
    return true;
  }
  const bool byBin = r.sourceKind == kSourceByBin;
  // The sheet between transparencies may not itself be chosen as transparency media. The
  // comparison uses the masked code, so a set top bit does not get round it. For a bin the code is
  // a bin number and is not compared.
  if (!byBin && (r.sourceKind != kSourceByMediaType || (r.source & kSevenBits) == kTransparency)) return false;
  state.transparencyOn = true;
  state.printBacking = r.flags & ohpflag::kPrinted;
  state.transparencySource = {static_cast<uint16_t>(r.source & kSevenBits), byBin};
  // Interleaving takes the place of covers and page inserts.
  state.coverOn = false;
  state.insertOn = false;
  publishing::StoreGroups(state, Fields(c));
  Simplex(c);
  RecalcJobBuffered(c);
  return true;
}
uint32_t GetOhpInsert(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetOhpInsert")) return 0;
  const publishing::State state = Groups(c);
  SheetSourceRecord r{};
  r.flags = (state.transparencyOn ? ohpflag::kOn : 0) | (state.printBacking ? ohpflag::kPrinted : 0);
  // Unlike covers and page inserts, the source is reported even while interleaving is off.
  r.sourceKind = state.transparencySource.isTray ? kSourceByBin : kSourceByMediaType;
  r.source = state.transparencySource.code;
  Out(record, r);
  return 1;
}

// ---- 20-25: pages per sheet, scaling, duplex, booklet, gutter, poster ----

bool SetNup(CDriverControl& c, void* record) {
  // The lock is tested before the record, so a locked setting reports kGuiLocked even when the
  // record is null.
  if (GuiLocked(c, lockgroup::kNup)) return c.Fail("SetNUP", err::kGuiLocked);
  if (!record) return false;
  const auto r = In<NupRecord>(record);
  bool known = false;
  for (uint32_t p : kPagesPerSheet) known = known || p == r.pages;
  if (!known) return false;
  uint8_t* s = c.Settings();
  settingsmodel::SetPosterOn(s, false);
  // The layout bits are reset before the new count, borders and order are written, so nothing of
  // an earlier layout, such as a booklet's turned cells, is meant to carry over.
  settingsmodel::SetNupFlags(s, 0, SettingsBit::NupLayoutBits);
  settingsmodel::SetPagesPerSheet(s, static_cast<uint16_t>(r.pages));
  settingsmodel::SetNupBorders(s, r.border != 0);
  settingsmodel::SetPageOrder(s, static_cast<uint16_t>(r.order));
  RecalcJobBuffered(c);
  return true;
}
uint32_t GetNup(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetNUP")) return 0;
  const uint8_t* s = c.Settings();
  Out(record, NupRecord{settingsmodel::PagesPerSheet(s), ReadBit(s, SettingsBit::NupBorders) ? 1u : 0u,
                        settingsmodel::PageOrder(s)});
  return 1;
}

bool SetScaling(CDriverControl& c, void* record) {
  const int32_t percent = record ? In<ValueRecord>(record).value : 0;
  if (percent < kLeastScaling || percent > kMostScaling) return false;
  settingsmodel::SetScalingPercent(c.Settings(), static_cast<uint16_t>(percent));
  // The scaling is kept as a whole percentage and as a factor, 75 becoming 0.75. GetScaling reads
  // the factor, so both must change together.
  WriteField(c.Settings(), SETTINGS_FIELD(ScalingFactor), static_cast<float>(percent / 100.0));
  settingsmodel::SetPosterOn(c.Settings(), false);
  return true;
}
uint32_t GetScaling(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetScaling")) return 0;
  const float factor = ReadField(c.Settings(), SETTINGS_FIELD(ScalingFactor));
  // Half is added because the conversion cuts off decimals: 115 percent is stored as a float
  // slightly below 1.15, which times 100 is just under 115 and would otherwise come back as 114.
  Out(record, ValueRecord{static_cast<int32_t>(factor * 100.0 + 0.5)});
  return 1;
}

bool SetDuplex(CDriverControl& c, void* record) {
  if (GuiLocked(c, lockgroup::kDuplex)) return c.Fail("SetDuplex", err::kGuiLocked);
  const int32_t v = record ? In<ValueRecord>(record).value : 0;
  if (v != DMDUP_SIMPLEX && v != DMDUP_VERTICAL && v != DMDUP_HORIZONTAL) return false;
  // Two-sided only on a printer that can print it, as the Basic tab offers it.
  if (v != DMDUP_SIMPLEX && !settingsmodel::DuplexUnitInstalled(c.ModelCaps(), c.Setup()))
    return c.Fail("SetDuplex", err::kModelLacks);
  DEVMODEW* dm = c.DevMode();
  // The DEVMODE must have its new value before TakeDevModeDuplex runs, because that call is handed
  // the DEVMODE to take the duplex from.
  dm->dmDuplex = static_cast<int16_t>(v);
  dm->dmFields |= DM_DUPLEX;
  // As an application asks for it: the model's kind of duplex with that edge, or off.
  settingsmodel::TakeDevModeDuplex(c.Settings(), c.ModelCaps(), dm);
  // Covers and inserts are cleared for one-sided too, not only for the two-sided values. The
  // gutter reset has no effect while a booklet is on, and its result is ignored on purpose of the
  // setting itself succeeding.
  ClearInserts(c);
  SetGutterValues(c, 0, 0, true);
  return true;
}
uint32_t GetDuplex(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetDuplex")) return 0;
  Out(record, ValueRecord{c.DevMode()->dmDuplex});
  return 1;
}

bool SetBooklet(CDriverControl& c, void* record) {
  // Here 0 is a valid value, meaning off, so a null record is mapped to -1 and refused further
  // down.
  const int32_t v = record ? In<ValueRecord>(record).value : -1;
  uint8_t* s = c.Settings();
  if (v == 0) {
    // Without this early return, switching off a booklet that is not on would reset pages per
    // sheet to 1 and destroy, say, a 4-up setting.
    if (!settingsmodel::BookletOn(s)) return true;
    ClearInserts(c);
    settingsmodel::SetBookletOn(s, false);
    settingsmodel::SetBookletBinding(s, 0);
    settingsmodel::SetPagesPerSheet(s, 1);
    settingsmodel::SetDuplexOn(s, false);
    settingsmodel::SetPosterOn(s, false);
    return true;
  }
  if (v != 1 && v != 2) return false;
  if (!(c.DeviceCaps().flags & devicecap::kBooklet)) return false;
  if (!settingsmodel::DuplexUnitInstalled(c.ModelCaps(), c.Setup())) return c.Fail("SetBooklet", err::kModelLacks);
  ClearInserts(c);
  // This must come before SetBookletOn, since SetGutterValues refuses any change once the booklet
  // is on.
  SetGutterValues(c, 0, 0, true);
  settingsmodel::SetBookletOn(s, true);
  // Value 1 is stored as binding 0 and value 2 as binding 1; GetBooklet maps them back the same
  // way.
  settingsmodel::SetBookletBinding(s, v == 2 ? 1 : 0);
  settingsmodel::SetPagesPerSheet(s, 2);
  settingsmodel::SetDuplexOn(s, true);
  settingsmodel::SetCellsTurned(s, true);
  settingsmodel::SetNupBorders(s, false);
  settingsmodel::SetPageOrder(s, kBookletOrder);
  settingsmodel::SetPosterOn(s, false);
  RecalcJobBuffered(c);
  return true;
}
uint32_t GetBooklet(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetBooklet")) return 0;
  const uint8_t* s = c.Settings();
  const uint32_t binding =
      (ReadField(s, SETTINGS_FIELD(BookletFlags)) >> SettingsBit::BookletBindingShift) & SettingsBit::BookletBindingMask;
  Out(record, ValueRecord{!settingsmodel::BookletOn(s) ? 0 : binding ? 2 : 1});
  return 1;
}

bool SetGutter(CDriverControl& c, void* record) {
  if (!record) return false;
  const auto r = In<GutterRecord>(record);
  return SetGutterValues(c, r.longEdge, r.shortEdge, r.reduceToFit != 0);
}
uint32_t GetGutter(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetGutter")) return 0;
  const uint8_t* s = c.Settings();
  Out(record, GutterRecord{static_cast<float>(ReadField(s, SETTINGS_FIELD(GutterA))),
                           static_cast<float>(ReadField(s, SETTINGS_FIELD(GutterB))),
                           ReadBit(s, SettingsBit::GutterNoReduce) ? 0u : 1u});
  return 1;
}

bool SetPoster(CDriverControl& c, void* record) {
  if (!record) return c.Fail("SetPoster", err::kArgument);
  const auto r = In<PosterRecord>(record);
  // Only square posters from 1 by 1 to 5 by 5 are accepted.
  if (r.columns != r.rows || r.columns < 1 || r.columns > kMostPosterSide) return false;
  uint8_t* poster = c.PrivateRecord(posterblock::kId, posterblock::kSize);
  if (!poster) return false;
  // Rows go into the high 16 bits and columns into the low 16, so 3 by 3 is 0x00030003. GetPoster
  // splits the value the same way.
  const uint32_t layout = (uint32_t{r.rows} << 16) | r.columns;
  settingsmodel::SetPosterLayout(poster, layout);
  // The on switch lives in the settings record, the details in the poster's private record. A
  // layout of kOneByOne switches the poster off but still stores the other values.
  settingsmodel::SetPosterOn(c.Settings(), layout != posterblock::kOneByOne);
  settingsmodel::SetPosterCropMarks(poster, (r.flags & posterflag::kCropMarks) ? 1 : 0);
  settingsmodel::SetPosterAssemblyMarks(poster, (r.flags & posterflag::kAssemblyMarks) ? 1 : 0);
  settingsmodel::SetPosterFormat(poster, static_cast<uint16_t>(r.format));
  settingsmodel::SetPosterOverlapSize(poster, r.overlap);
  settingsmodel::SetPosterOverlap(poster, r.overlap != 0 ? 1 : 0);
  return true;
}
uint32_t GetPoster(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetPoster")) return 0;
  // The answer comes from the private record alone; the on switch in the settings record is not
  // consulted.
  const uint8_t* poster = c.PrivateRecord(posterblock::kId, posterblock::kSize);
  if (!poster) return 0;
  const uint32_t layout = settingsmodel::PosterLayout(poster);
  PosterRecord r{};
  r.columns = static_cast<uint16_t>(layout & 0xFFFF);
  r.rows = static_cast<uint16_t>(layout >> 16);
  r.flags = (ReadField(poster, posterblock::CropMarks) ? posterflag::kCropMarks : 0) |
            (ReadField(poster, posterblock::AssemblyMarks) ? posterflag::kAssemblyMarks : 0);
  r.format = ReadField(poster, posterblock::PrintFormat);
  r.overlap = ReadField(poster, posterblock::OverlapSize);
  Out(record, r);
  return 1;
}

// One row per data id, setter before getter. The table has static storage, so the span that
// PaperOperations returns stays valid.
constexpr DataOperation kOperations[] = {
    {id::kPageSize, SetPageSize, GetPageSize},       {id::kPrintSize, SetPrintSize, GetPrintSize},
    {id::kCopies, SetCopies, GetCopies},             {id::kOrientation, SetOrientation, GetOrientation},
    {id::kRotated, SetRotated, GetRotated},          {id::kInputBin, SetInputBin, GetInputBin},
    {id::kMediaType, SetMediaType, GetMediaType},    {id::kCoverMode, SetCoverMode, GetCoverMode},
    {id::kPageInsert, SetPageInsert, GetPageInsert}, {id::kOhpInsert, SetOhpInsert, GetOhpInsert},
    {id::kNup, SetNup, GetNup},                      {id::kScaling, SetScaling, GetScaling},
    {id::kDuplex, SetDuplex, GetDuplex},             {id::kBooklet, SetBooklet, GetBooklet},
    {id::kGutter, SetGutter, GetGutter},             {id::kPoster, SetPoster, GetPoster},
};

}  // namespace paperops

// Gives the index the settings record uses for a paper. Model papers use their item number and
// custom papers follow after them: with 40 model papers and 3 custom ones, kFirstCustomPaper + 2
// gives 42 and kFirstCustomPaper + 3 is refused. On false, *index is not touched.
bool PaperIndexOf(CDriverControl& c, uint32_t code, uint16_t* index) {
  code &= 0xFFFF;
  if (code < static_cast<uint32_t>(kFirstCustomPaper)) {
    const ModelCapabilityRecord* paper = c.Model().FindPaperByCode(code);
    if (!paper) return false;
    *index = paper->wItem;
    return true;
  }
  const uint32_t n = code - kFirstCustomPaper;
  // A negative count is raised to 0 before the cast, as it would otherwise become a huge unsigned
  // number and let each code pass.
  if (n >= static_cast<uint32_t>(std::max(c.CustomPaperCount(), 0))) return false;
  *index = static_cast<uint16_t>(n + static_cast<uint32_t>(c.Model().PaperCount()));
  return true;
}

// A model paper must fit both limits, and one exactly at a limit still fits. Custom codes are
// answered true without checking that the paper exists, which is left to PaperIndexOf.
bool CanFeed(CDriverControl& c, uint32_t code) {
  code &= 0xFFFF;
  if (code >= static_cast<uint32_t>(kFirstCustomPaper)) return true;
  const ModelCapabilityRecord* paper = c.Model().FindPaperByCode(code);
  if (!paper) return false;
  return ReadField(paper, modelrec::Paper::Width) <= c.Model().PaperWidthLimit() &&
         ReadField(paper, modelrec::Paper::Length) <= c.Model().PaperLengthLimit();
}

void ClearInserts(CDriverControl& c) {
  publishing::State state = paperops::Groups(c);
  state.coverOn = false;
  state.insertOn = false;
  // Interleaving is switched off only while transparency is the selected media type; with other
  // media its stored flag is left as loaded.
  if (c.DevMode()->dmMediaType == paperops::kTransparency) state.transparencyOn = false;
  publishing::StoreGroups(state, paperops::Fields(c));
}

// Sets JobBuffered to the present value of Collate. It reads the settings record, so the setters
// call it last, after their own changes.
void RecalcJobBuffered(CDriverControl& c) {
  PutBit(c.Settings(), SettingsBit::JobBuffered, ReadBit(c.Settings(), SettingsBit::Collate));
}

std::span<const DataOperation> PaperOperations() { return paperops::kOperations; }

}  // namespace settingsapi
