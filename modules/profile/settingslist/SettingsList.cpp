/*
 * Fills a two-column list view with a readable account of one DEVMODE: an optional comment,
 * general rows, and the settings in which it departs from a reference DEVMODE. Fill and
 * FillAlternate both start with Begin, which clears the list, writes the leading rows and fetches
 * the shown and the reference bytes; a Rows object over those two buffers then turns fields into
 * rows. Rows consults the printer's model and setup records to decide which rows apply. AddRow
 * keeps the texts in m_rows and hands the control only a pointer, so DisplayText supplies them on
 * demand. Attach has to come first, since the printer data, language and code page are set there.
 */
#include "settingslist/SettingsList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"
#include "profile/ProfileLayout.h"
#include "store/ProfileDevMode.h"
#include "store/ProfileItems.h"
#include "umuipt/ApiUIManager.h"
#include "win/devmode.h"

using settingslist::Label;

namespace settingslist {

// Only the low byte counts, so all regional variants of a language share a page: 0x0411 masks to
// 17 and gives 932. Whatever is not listed, language 0 included, gets 1252.
uint32_t SelectCodePage(uint16_t uiLanguage) {
  switch (uiLanguage & 0xFF) {
    case 1: case 41: return 1256;
    case 2: case 25: return 1251;
    case 5: case 14: case 21: case 24: return 1250;
    case 8: return 1253;
    case 13: return 1255;
    case 17: return 932;
    case 18: return 949;
    case 27: return 852;
    case 30: return 874;
    case 31: return 1254;
    case 39: return 1257;
    case 42: return 1258;
    case 192: return 936;
    case 193: return 950;
    default: return 1252;
  }
}

}  // namespace settingslist

namespace {

// Ids for CSettingsList::String, not texts; the words come from the printer data in the interface
// language.
constexpr uint32_t kYesString = 917;
constexpr uint32_t kNoString = 918;
constexpr uint32_t kUnknownEntryString = 2124;
// Compared with the low byte of the language, so 0x040C and 0x0C0C both count as French.
constexpr uint8_t kFrench = 12;
constexpr uint8_t kJapanese = 17;

// Arabic, Hebrew and Persian by their Windows primary language ids.
bool IsRightToLeft(uint16_t language) {
  const uint8_t low = language & 0xFF;
  return low == 1 || low == 13 || low == 41;
}

// Languages whose accelerators are written "(&X)" after the text.
bool HasBracketAccelerators(uint16_t language) {
  // The three right-to-left languages are in this list too, so their names also lose a whole
  // "(&X)" group in WithoutAccelerators rather than a lone ampersand.
  switch (language & 0xFF) {
    case 1: case 13: case 17: case 18: case 41: case 192: case 193: return true;
    default: return false;
  }
}

// Widens char by char without a code page, so it suits ASCII only; text in the printer's language
// goes through Narrow instead.
std::u16string Ascii(const char* text) { return {text, text + std::strlen(text)}; }

// Output is cut at 63 characters. The arguments pass through C varargs unchecked, so each must
// match its conversion exactly; that is why callers cast short and enumerated fields to int.
template <class... A>
std::u16string Format(const char* format, A... args) {
  char out[64];
  std::snprintf(out, sizeof out, format, args...);
  return Ascii(out);
}

// The result points into dm's own bytes and lasts only while that vector is neither changed nor
// destroyed. Begin takes null as "no settings record".
const DriverSettingsFields* SettingsOf(const std::vector<uint8_t>& dm) {
  return reinterpret_cast<const DriverSettingsFields*>(
      FindSettingsRecord(PrivatePartOfW(reinterpret_cast<const DEVMODEW*>(dm.data()))));
}

}  // namespace

// The rows of one shown DEVMODE against its reference.
class CSettingsList::Rows {
 public:
  // Both DEVMODEs hold a settings record (CSettingsList::Begin).
  Rows(CSettingsList& list, HWND view, const std::vector<uint8_t>& shown, const std::vector<uint8_t>& reference)
      : l_(list), view_(view),
        dm_(reinterpret_cast<const DEVMODEW*>(shown.data())),
        ref_(reinterpret_cast<const DEVMODEW*>(reference.data())),
        s_(SettingsOf(shown)), r_(SettingsOf(reference)), pd_(list.m_printerData),
        model_(list.m_modelInfo), setup_(pd_->GetSetupData()),
        owner_(list.m_collection ? list.m_collection->GetUIManager() : nullptr),
        colourMode_(static_cast<uint16_t>(s_->ColorMode & SettingsBit::ColourModeMask)) {}

  // These rows go out through Add and leave changed_ alone: a poster or watermark shown here does
  // not keep the "no change" text from appearing below.
  void General() {
    // A paper code the model has no entry for leaves the name empty, and the first custom paper's
    // stored name stands in.
    std::u16string paper = PaperName(dm_->dmPaperSize);
    if (paper.empty()) paper = l_.Narrow(s_->CustomPaper[0].name, sizeof s_->CustomPaper[0].name);
    Add(111, Label::kN, paper);
    static constexpr uint32_t kResolutions[] = {41, 42, 43, 44, 45};
    // Codes below 5 have a text of their own, code 2 for instance string 43; above that the
    // horizontal resolution is written as a number.
    Add(39, Label::kA, s_->ResolutionCode < 5 ? l_.String(kResolutions[s_->ResolutionCode])
                                               : Format("%i dpi", static_cast<int>(s_->ResolutionX)));
    // The plug-ins' records, in the order they follow the settings record.
    const PrivatePart part = PrivatePartOfW(const_cast<DEVMODEW*>(dm_));
    // Offsets count from part.base. The walk starts at the settings record's offset plus its
    // length, so records placed ahead of it are not listed.
    const auto* first = reinterpret_cast<const uint8_t*>(s_);
    uint32_t at = static_cast<uint32_t>(first - part.base) + reinterpret_cast<const DevmodePrivateRecord*>(s_)->dwLength;
    // Each step adds the record's own length, and the walk ends when PrivateRecordAt answers null.
    // Kinds not named in the switch are stepped over.
    for (const DevmodePrivateRecord* rec; (rec = PrivateRecordAt(part, at)) != nullptr; at += rec->dwLength) {
      switch (rec->wId) {
        case proepiblock::kId:
          if (Field(rec, proepiblock::On)) Add(8, Label::kA, l_.String(kYesString));
          break;
        case watermarkblock::kId:
          if (Field(rec, watermarkblock::Enabled)) Add(Japanese() ? 1957 : 9, Label::kA, Text(rec, watermarkblock::Name));
          break;
        case posterblock::kId: {
          const uint32_t layout = Field(rec, posterblock::Layout);
          // One by one means no poster. A record too short to hold the layout field gives no row
          // either.
          if (rec->dwLength >= posterblock::Layout.end() && layout != posterblock::kOneByOne)
            Add(Japanese() ? 1958 : 12, Label::kA, PosterText(layout));
          break;
        }
        case securityselection::kId:
          if (Field(rec, securityselection::On))
            Add(Japanese() ? 1956 : 8000, Label::kA, Text(rec, watermarkblock::Name));
          break;
        case securityblock::kId:
          if (Field(rec, securityblock::On)) Add(Japanese() ? 1966 : 8200, Label::kA, Text(rec, watermarkblock::Name));
          break;
        default:
          break;
      }
    }
  }

  // The short form: paper, resolution and colour mode.
  void Short() {
    std::u16string paper = PaperName(dm_->dmPaperSize);
    if (paper.empty()) paper = l_.Narrow(s_->CustomPaper[0].name, sizeof s_->CustomPaper[0].name);
    Add(111, Label::kN, paper);
    const int dpi = static_cast<int>(s_->ResolutionX);
    const uint16_t language = l_.m_uiLanguage;
    // The order of the tests matters: the fine flag wins in every language. 0x0C0C is compared
    // whole, so only Canadian French gets "ppp" and other French variants fall through to "dpi".
    Add(39, Label::kA, s_->ResolutionFlags & SettingsBit::ResolutionFine.mask ? l_.String(34)
                       : language == 0x0C0C                                   ? Format("%i ppp", dpi)
                       : (language & 0xFF) == 20                              ? Format("%i ppt", dpi)
                       : (language & 0xFF) == 13                              ? Format("dpi %i", dpi)
                                                                              : Format("%i dpi", dpi));
    l_.AddRow(view_, {}, {});
    l_.Header(view_, settingslist::kChangesHeaderString);
    ColourMode();
    // In this form only ColourMode can have set changed_, so the text says nothing about other
    // settings that may differ.
    if (!changed_) l_.AddRow(view_, l_.String(settingslist::kNoChangeString), {});
  }

  // The print size and the settings that differ; answers whether any row counted.
  bool Changes() {
    // Judged from the shown record alone: a print size other than the document's paper counts as a
    // change even if the reference has the same.
    if (!(s_->PrintSizeFlags & SettingsBit::PrintSizeIsPaper.mask)) Count(112, Label::kN, PrintSizeText());
    if (dm_->dmDefaultSource != ref_->dmDefaultSource)
      Count(114, Label::kN, EntryName(modelrec::kCatInputBin, dm_->dmDefaultSource));
    if (dm_->dmMediaType != ref_->dmMediaType)
      Count(115, Label::kR, EntryName(modelrec::kCatMediaType, static_cast<int>(dm_->dmMediaType)));
    // Anything but portrait reads as string 117.
    if (dm_->dmOrientation != ref_->dmOrientation)
      Count(487, Label::kR, l_.String(dm_->dmOrientation == DMORIENT_PORTRAIT ? 116 : 117));
    Flag(118, Label::kA, s_->SettingFlags, r_->SettingFlags, SettingsBit::Rotated.mask);
    if (s_->NupPages != r_->NupPages) Count(196, Label::kR, Format("%i", static_cast<int>(s_->NupPages)));
    if (s_->ScalingPercent != r_->ScalingPercent) Count(207, Label::kR, Format("%d%%", static_cast<int>(s_->ScalingPercent)));
    Flag(199, Label::kN, s_->DuplexFlags, r_->DuplexFlags, SettingsBit::DuplexOn.mask);
    Flag(208, Label::kN, s_->DuplexFlags, r_->DuplexFlags, SettingsBit::ManualDuplex.mask);
    const bool booklet = s_->BookletFlags & SettingsBit::BookletOn.mask;
    // The reference's masked bits are turned into a bool first, because a mask other than 1 would
    // never compare equal to true. When the booklet is on, the two binding bits choose the text:
    // value 1 gives string 204, and 0, 2 and 3 give 203.
    if (booklet != static_cast<bool>(r_->BookletFlags & SettingsBit::BookletOn.mask))
      Count(202, Label::kR, l_.String(!booklet ? kNoString : ((s_->BookletFlags >> SettingsBit::BookletBindingShift) & 3) == 1 ? 204 : 203));
    SwitchedOn(8516, s_->CentringWord, r_->CentringWord, SettingsBit::MarkOptionOn.mask);
    // A shown booklet suppresses the gutter rows, whatever the gutters hold, and such a difference
    // then does not count.
    if (!booklet) {
      // The name is built here, so id 0 is never looked up. The stored values are compared
      // exactly; a difference too small for the printed decimals still makes a row.
      if (s_->GutterA != r_->GutterA) Count(0, Label::kAStar, GutterText(s_->GutterA), l_.String(273) + u" X");
      if (s_->GutterB != r_->GutterB) Count(0, Label::kAStar, GutterText(s_->GutterB), l_.String(273) + u" Y");
      // The switch reads "on" while gutters reduce the pages (the bit clear).
      if ((s_->SettingFlags ^ r_->SettingFlags) & SettingsBit::GutterNoReduce.mask)
        Count(277, Label::kA, l_.String(s_->SettingFlags & SettingsBit::GutterNoReduce.mask ? kNoString : kYesString));
    }
    // The level is a small number packed in SettingFlags, so both sides are shifted down and
    // masked before they are compared.
    const uint32_t level = (s_->SettingFlags >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask;
    if (level != ((r_->SettingFlags >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask))
      Count(21, Label::kA, l_.WithoutAccelerators(TonerSaveText(level)));
    // The cast makes the top bit of FlagsB the sign: a model with that bit set gets no such row,
    // nor does a printer without an output language.
    if (static_cast<int32_t>(modelrec::Value(model_, modelrec::Model::FlagsB)) >= 0 && Pdl() != PdlLanguage::None)
      Flag(22, Label::kA, s_->SettingFlags, r_->SettingFlags, SettingsBit::QualityFlag.mask);
    // Mode 2 is black and white. The stored mode is read here, not colourMode_, which ColourMode
    // adjusts only further down.
    if (s_->ColorReprod != r_->ColorReprod && (s_->ColorMode & SettingsBit::ColourModeMask) != 2) ColourReproduction();
    Grayscale();
    if (dm_->dmTTOption != ref_->dmTTOption) Count(100, Label::kN, TrueTypeText(dm_->dmTTOption));
    const uint32_t optimisation = (s_->ImageFlags >> SettingsBit::ImageOptimisationShift) & SettingsBit::ImageOptimisationMask;
    if (optimisation != ((r_->ImageFlags >> SettingsBit::ImageOptimisationShift) & SettingsBit::ImageOptimisationMask)) {
      // The difference counts even where the top bit of FlagsE keeps the row out of the list.
      changed_ = true;
      // Values 0 and 1 take strings 131 and 132; a higher one is written as a number.
      if (static_cast<int32_t>(modelrec::Value(model_, modelrec::Model::FlagsE)) >= 0)
        Add(130, Label::kBStar, optimisation <= 1 ? l_.String(131 + optimisation) : Format("%u", optimisation));
    }
    Flag(129, Label::kB, s_->ImageFlags, r_->ImageFlags, SettingsBit::ImageTextBlack.mask);
    Flag(833, Label::kB, s_->ImageFlags, r_->ImageFlags, SettingsBit::ImageCad.mask);
    Flag(6405, Label::kB, s_->SettingFlags, r_->SettingFlags, SettingsBit::PrintGreys.mask);
    Flag(121, Label::kB, s_->ImageFlags, r_->ImageFlags, SettingsBit::ImageMirror.mask);
    Flag(123, Label::kN, s_->ImageFlags, r_->ImageFlags, SettingsBit::ImageBit3.mask);
    Flag(120, Label::kB, s_->ImageFlags, r_->ImageFlags, SettingsBit::ImageReverse.mask);
    // Must stay ahead of the next two rows: on a printer locked to black and white it sets
    // colourMode_ to 2, ColourSwitchOn then answers false, and both rows drop out.
    ColourMode();
    // No comparison with the reference: with colour on, any shown record without the driver's own
    // correction gets this row.
    if (ColourSwitchOn() && !(s_->ColorCorrect & SettingsBit::CorrectionDriver.mask)) Count(701, Label::kN, CorrectionText());
    // Adjustments 1 to 3 are named by strings 306 to 308; others appear as plain numbers.
    if (ColourSwitchOn() && s_->ColorAdj != r_->ColorAdj)
      Count(706, Label::kN, s_->ColorAdj >= 1 && s_->ColorAdj <= 3 ? l_.String(305 + static_cast<uint32_t>(s_->ColorAdj))
                                                                     : Format("%d", static_cast<int>(s_->ColorAdj)));
    if (dm_->dmCopies != ref_->dmCopies) Count(451, Label::kN, Format("%i", static_cast<int>(dm_->dmCopies)));
    // Adds the bin row where it is due and also gates the rows for reverse order, offset, binding
    // edge and punch below, which are left out for a bin the model does not know.
    const bool binKnown = OutputBinRow();
    if (Pdl() != PdlLanguage::None && !ReadBit(model_, modelrec::ModelBit::PublishingHidden)) {
      // Each sheet kind has the older terms' switch and its own; either set reads as on.
      using SettingsBit::Bit;
      const struct {
        uint32_t id;
        Bit older, own;
      } kSheets[] = {{500, SettingsBit::PageListFlag0, SettingsBit::CoverOn},
                     {505, SettingsBit::PageListInsertOn, SettingsBit::PageInsertsOn},
                     {509, SettingsBit::PageListInterleaveOn, SettingsBit::OhpInsertOn}};
      for (const auto& sheet : kSheets) {
        const bool on = ReadBit(s_, sheet.older) || ReadBit(s_, sheet.own);
        // The two switches are compared one by one, not by their joint reading. If the reference
        // has only the older one set and the shown record only its own, both read as on, yet a row
        // saying yes appears.
        if (ReadBit(s_, sheet.older) != ReadBit(r_, sheet.older) || ReadBit(s_, sheet.own) != ReadBit(r_, sheet.own))
          Count(sheet.id, Label::kBPrime, l_.String(on ? kYesString : kNoString));
      }
    }
    if (pd_->GetEnvironmentKind() != 3 && ReadBit(model_, modelrec::ModelBit::EmfCompliantToo) &&
        ((s_->SettingFlags ^ r_->SettingFlags) & SettingsBit::EMFSpooling.mask))
      Count(1773, Label::kB, l_.String(s_->SettingFlags & SettingsBit::EMFSpooling.mask ? 561 : 562));
    Flag(6122, Label::kB, s_->SettingFlags, r_->SettingFlags, SettingsBit::Collate.mask);
    Flag(1050, Label::kB, s_->SettingFlags, r_->SettingFlags, SettingsBit::SeparationByRotation.mask);
    if (binKnown) {
      Flag(6141, Label::kB, s_->SettingFlags, r_->SettingFlags, SettingsBit::ReverseOrder.mask);
      Flag(449, Label::kB, s_->SettingFlags, r_->SettingFlags, SettingsBit::SeparationByOffset.mask);
    }
    // Taken from the shown record alone, so the option makes a row whenever it is set.
    if (s_->SettingFlags & SettingsBit::PaperListOption.mask) Count(6161, Label::kN, l_.String(6162));
    SwitchedOn(6359, s_->BookletFold, r_->BookletFold, SettingsBit::BiFold.mask);
    SwitchedOn(6360, s_->BookletFold, r_->BookletFold, SettingsBit::TriFold.mask);
    if (binKnown) Flag(6340, Label::kB, s_->BindingEdge, r_->BindingEdge, SettingsBit::BindingInForce.mask);
    Flag(Japanese() ? 1959 : 455, Label::kB, s_->Staple, r_->Staple, SettingsBit::StapleOn.mask);
    if (binKnown) Flag(456, Label::kB, s_->Punch, r_->Punch, SettingsBit::PunchOn.mask);
    if (s_->JobStorage & SettingsBit::JobStorageOn.mask) {
      // Each storage mode has a row name of its own and the value is just yes; mode 3 gives name
      // 466. A mode missing from the table, such as 4, adds no row and does not count. The
      // reference is not consulted.
      const uint32_t mode = s_->JobStorage & SettingsBit::JobStorageModeMask;
      static constexpr struct {
        uint32_t mode, id;
      } kModes[] = {{0, 464}, {1, 465}, {2, 467}, {3, 466}, {5, 470}, {6, 471}, {7, 1104}, {10, 7001}};
      for (const auto& m : kModes)
        if (m.mode == mode) Count(mode == 0 && Japanese() ? 1960 : m.id, Label::kB, l_.String(kYesString));
    }
    // A scale of 1 to 3 takes strings 4257 to 4259. Zero and values past 3 give no row, and the
    // reference plays no part.
    const uint32_t pattern = (s_->ImageFlags >> SettingsBit::HatchScaleShift) & SettingsBit::HatchScaleMask;
    if (pattern >= 1 && pattern <= 3) Count(4256, Label::kN, l_.String(4256 + pattern));
    if (s_->Setting996 != r_->Setting996) Count(6452, Label::kB, l_.String(s_->Setting996 ? 6453 : 6454));
    // The shift has no mask behind it, so the mode is everything from that bit up to the top of
    // ImageFlags. Only 1 and 2 have texts of their own; any other nonzero value reads as string
    // 1180.
    if (const uint32_t cmyk = s_->ImageFlags >> SettingsBit::CmykModeShift; cmyk != 0)
      Count(6483, Label::kN, l_.String(cmyk == 1 ? 6484 : cmyk == 2 ? 6485 : 1180));
    // Values 0 to 4 map to strings 6455 to 6459; a larger one neither shows nor counts.
    if (s_->TrappingValue != r_->TrappingValue && s_->TrappingValue <= 4)
      Count(6424, Label::kN, l_.String(6455u + s_->TrappingValue));
    // Reported only when the shown record has a mode set; switching it off against the reference
    // leaves no trace in the list.
    if (s_->HalfSpeedMode && s_->HalfSpeedMode != r_->HalfSpeedMode) Count(6429, Label::kB, l_.String(kYesString));
    // Only options that the shown record adds are listed; one cleared against the reference is
    // not.
    for (const auto& [id, mask] : {std::pair{6417u, SettingsBit::ColourOptionGloss.mask},
                                   std::pair{6418u, SettingsBit::ColourOptionFourBits.mask},
                                   std::pair{6419u, SettingsBit::ColourOptionGrey.mask}})
      if ((s_->ColorFlags & mask) && !(r_->ColorFlags & mask)) Count(id, Label::kB, l_.String(kYesString));
    if (s_->PrintPreview && s_->PrintPreview != r_->PrintPreview) Count(8350, Label::kB, l_.String(kYesString));
    // Options 1 to 3 take strings 6492 to 6494, judged from the shown record alone.
    const uint16_t pclXl = ReadField(s_, kSettingsPclXlOption) & kSettingsPclXlOptionMask;
    if (pclXl >= 1 && pclXl <= 3) Count(6490, Label::kN, l_.String(6491u + pclXl));
    return changed_;
  }

 private:
  // The model's second layout texts: sizes with the sheet count and scale percentages.
  bool SecondLayoutTexts() const {
    return modelrec::Value(model_, modelrec::ModelBit::SecondLayoutTexts.field) & modelrec::ModelBit::SecondLayoutTexts.mask;
  }
  // Several row names, and one toner level, have separate string ids for Japanese; the rows choose
  // between them with this.
  bool Japanese() const { return (l_.m_uiLanguage & 0xFF) == kJapanese; }
  // Without setup data the texts fall back to inches.
  bool Inches() const { return !setup_ || ReadField(setup_, SetupField::Units) == 0; }
  template <class T>
  static T Field(const DevmodePrivateRecord* rec, TypedField<T> field) {
    // The record's own length goes along as the bound for the read, since the length comes from
    // the DEVMODE and need not cover the field.
    return ReadFieldIn(rec, rec->dwLength, field);
  }
  std::u16string Text(const DevmodePrivateRecord* rec, TypedField<char16_t[40]> field) {
    // A record that ends before the field does yields an empty text. The search for the terminator
    // stops at 40 characters, so a completely filled field is taken whole.
    if (rec->dwLength < field.end()) return {};
    const auto* text = reinterpret_cast<const char16_t*>(FieldBytes(rec, field));
    return {text, std::find(text, text + 40, u'\0')};
  }
  // Leaves changed_ as it is; a row that stands for a difference goes through Count, or its caller
  // sets changed_ first.
  void Add(uint32_t nameId, Label rule, const std::u16string& value) {
    l_.AddRow(view_, l_.Labelled(l_.String(nameId), rule), value);
  }
  // A row that marks the list as changed; name, when given, stands for string nameId.
  void Count(uint32_t nameId, Label rule, const std::u16string& value, const std::u16string& name = {}) {
    changed_ = true;
    l_.AddRow(view_, l_.Labelled(name.empty() ? l_.String(nameId) : name, rule), value);
  }
  // A gutter, stored in inches, in the setup's unit.
  std::u16string GutterText(double inches) const {
    // The text is the stored value plus a fixed 0.2 in or 5 mm: a stored 0.5 reads "0.70 in" or
    // "17.7 mm".
    return Inches() ? Format("%.2f in", inches + 0.2) : Format("%.1f mm", inches * 25.4 + 5);
  }
  // Reports a change in either direction, the value being the shown side's state. Both sides share
  // the type T, so they have to be the same kind of field.
  template <class T>
  void Flag(uint32_t nameId, Label rule, T shown, T reference, uint32_t mask) {
    if ((shown & mask) == (reference & mask)) return;
    Count(nameId, rule, l_.String(shown & mask ? kYesString : kNoString));
  }

  // The range is checked before the cast to 16 bits, since an index of 65536 would otherwise wrap
  // to entry 0. Callers can pass a negative or stale index and get null.
  const ModelCapabilityRecord* Entry(uint16_t category, int index) const {
    return index >= 0 && index < pd_->CountCapabilities(category) ? pd_->FindCapability(category, static_cast<uint16_t>(index))
                                                                   : nullptr;
  }
  // Looks up by paper code as in dmPaperSize, not by position in the model's list; the first entry
  // with the code wins.
  const ModelCapabilityRecord* PaperByCode(int code) const {
    for (int i = 0, n = pd_->CountCapabilities(modelrec::kCatPaper); i < n; ++i)
      if (const ModelCapabilityRecord* e = Entry(modelrec::kCatPaper, i))
        if (ReadField(e, modelrec::Paper::Code) == code) return e;
    return nullptr;
  }
  // An empty answer tells the caller that the model has no such paper, which General and Short use
  // to turn to the custom paper's name.
  std::u16string PaperName(int code) {
    const ModelCapabilityRecord* e = PaperByCode(code);
    return e ? l_.String(ReadField(e, modelrec::Paper::StringId)) : std::u16string{};
  }
  // An input bin's or a media type's name by its code; the unknown-entry text when none has it.
  std::u16string EntryName(uint16_t category, int code) {
    // Media types are read through the input bin's fields too, so both kinds of entry must keep
    // code and string id at the same places.
    for (int i = 0, n = pd_->CountCapabilities(category); i < n; ++i)
      if (const ModelCapabilityRecord* e = Entry(category, i))
        if (ReadField(e, modelrec::InputBin::Value) == code) return l_.String(ReadField(e, modelrec::InputBin::StringId));
    return l_.String(kUnknownEntryString);
  }

  std::u16string TonerSaveText(uint32_t level) {
    // Two vocabularies: a model with DimPrintLevels names six levels from the table, the rest know
    // yes, 1502, 1503 and no. Level 2 is thus string 6489 on the first kind and 1502 on the
    // second.
    if (modelrec::Value(model_, modelrec::Model::DimPrintLevels) != 0) {
      static constexpr uint32_t kLevels[] = {4126, 6488, 6489, 6457, 6495, 6496};
      // Has to precede the table, which would otherwise name level 3 by string 6457 in Japanese as
      // well.
      if (level == 3 && Japanese()) return l_.String(6497);
      return level < 6 ? l_.String(kLevels[level]) : Format("%d", static_cast<int>(level));
    }
    return l_.String(level == 1 ? kYesString : level == 2 ? 1502 : level == 3 ? 1503 : kNoString);
  }

  // The colour reproduction row: values without a text add none but still count.
  void ColourReproduction() {
    changed_ = true;
    const uint16_t v = s_->ColorReprod;
    const bool second = modelrec::Value(model_, modelrec::ModelBit::SecondColourVocabulary.field) &
                        modelrec::ModelBit::SecondColourVocabulary.mask;
    uint32_t id = 0;
    // Values 10 and 11 follow directly on 0 to 3: 10 becomes 10 - 6 = 4, so string 1164, or 1184
    // in the second vocabulary. From 12 on both vocabularies share the same strings, and a value
    // such as 5 keeps id 0.
    if (v <= 3 || v == 10 || v == 11) id = (second ? 1180u : 1160u) + (v <= 3 ? v : v - 6u);
    else if (v == 12) id = 1166;
    else if (v == 13) id = 6471;
    else if (v == 14) id = 6472;
    else if (v == 20) id = 1167;
    else if (v == 21) id = 1168;
    if (id) Add(6422, Label::kA, l_.String(id));
  }

  // The colour mode a record prints in on this model: a model without colour prints every
  // mode black and white, whatever mode its DEVMODE holds.
  static uint16_t ColourModeOn(const ModelRecord* model, const DriverSettingsFields* s) {
    const bool colourModel = modelrec::Value(model, modelrec::ModelBit::ColourDevice.field) & modelrec::ModelBit::ColourDevice.mask;
    return colourModel ? static_cast<uint16_t>(s->ColorMode & SettingsBit::ColourModeMask) : 2;
  }

  // The colour mode row; on a printer locked to black and white the shown mode is taken as
  // black and white from here on (the colour rows after it read it so). On a model without
  // colour the mode changes nothing printed: no row, and no change.
  void ColourMode() {
    const bool locked = setup_ && ReadBit(setup_, SetupUiFlag::MonochromeLock);
    if (locked) colourMode_ = 2;
    const uint16_t mode = colourMode_;
    // Without the lock, the modes are compared as each would print on this model. With it, this
    // line never returns, so a locked colour model shows the black-and-white row even when the
    // reference agrees.
    if ((locked ? mode : ColourModeOn(model_, s_)) == ColourModeOn(model_, r_) && !locked) return;
    changed_ = true;
    const bool colourModel = modelrec::Value(model_, modelrec::ModelBit::ColourDevice.field) & modelrec::ModelBit::ColourDevice.mask;
    if (mode == 2 && !colourModel) return;
    static constexpr uint32_t kModes[] = {148, 141, 6426, 398};
    // The table is indexed by mode, so mode 2 takes string 6426. A mode past its end would have
    // counted as a change without getting a row.
    if (mode < 4) Add(700, Label::kN, l_.WithoutAccelerators(l_.String(kModes[mode])));
  }

  // Colour printing is chosen: colour or two colours, or the custom mode without its grey request.
  bool ColourSwitchOn() const {
    return colourMode_ <= 1 || (colourMode_ == 3 && !(s_->ColorFlags & SettingsBit::ColourOptionMono.mask));
  }
  // No setup data reads as no output language, which hides the quality and inserted-sheet rows.
  uint8_t Pdl() const { return setup_ ? ReadField(setup_, SetupField::PdlId) : PdlLanguage::None; }

  // A switch that the profile turns on where the reference has it off; its name loses its
  // accelerator before it gets its colon.
  template <class T>
  void SwitchedOn(uint32_t nameId, T shown, T reference, uint32_t mask) {
    if (!(shown & mask) || (reference & mask)) return;
    Count(nameId, Label::kB, l_.String(kYesString), l_.WithoutAccelerators(l_.String(nameId)));
  }

  // The grey adjustment of black-and-white printing (brightness and contrast, signed), a
  // heading and its two values; not on a colour model printing in colour.
  void Grayscale() {
    if (s_->GrayscaleA == r_->GrayscaleA && s_->GrayscaleB == r_->GrayscaleB) return;
    // On a colour model the grey values matter only when colour printing is off; on a model
    // without colour they are shown whenever they differ.
    if (ReadBit(model_, modelrec::ModelBit::ColourDevice) && ColourSwitchOn()) return;
    // The heading marks the change; the two indented rows under it can therefore go straight to
    // AddRow, and both appear even if only one value differs.
    Count(28, Label::kAStar, {});
    l_.AddRow(view_, u"  " + l_.Labelled(l_.String(29), Label::kA), Format("%d", static_cast<int>(s_->GrayscaleA)));
    l_.AddRow(view_, u"  " + l_.Labelled(l_.String(30), Label::kA), Format("%d", static_cast<int>(s_->GrayscaleB)));
  }

  std::u16string TrueTypeText(int16_t option) {
    // Values 1 to 3 are the Windows DMTT_ choices; 257 lies in the range from DMTT_USER (256) up,
    // which Windows leaves to drivers.
    switch (option) {
      case 1: return l_.String(101);
      case 2: return l_.String(102);
      case 3: return l_.String(103);
      case 257: return l_.String(1550);
      default: return Format("%d", static_cast<int>(option));
    }
  }

  // The colour correction in force: the last of the four choices that is set (the two
  // simulations' names lose their last character); none set reads as off.
  std::u16string CorrectionText() {
    uint32_t id = kNoString;
    bool cut = false;
    const auto take = [&](bool set, uint32_t which, bool lastCut) {
      if (!set) return;
      id = which;
      cut = lastCut;
    };
    // Each call that finds its bit set overwrites the one before, so the order of these four is
    // their priority. With the system correction and the ink simulation both set, the text is
    // string 704 less its last character.
    take(s_->ColorCorrect & SettingsBit::CorrectionSystem.mask, 149, false);
    take(s_->ColorCorrect & SettingsBit::CorrectionOff.mask, 703, false);
    take(s_->ColorCorrectExtra & SettingsBit::ColourMatchPreset.mask, 705, true);
    take(s_->ColorCorrect & SettingsBit::CorrectionInkSimulation.mask, 704, true);
    std::u16string text = l_.String(id);
    // A string that failed to load is empty, and pop_back on an empty string is undefined.
    if (cut && !text.empty()) text.pop_back();
    return text;
  }

  // position is written only on a match, so a caller presets it to what "not found" should mean.
  const ModelCapabilityRecord* OutputBinByCode(int code, int* position = nullptr) const {
    for (int i = 0, n = pd_->CountCapabilities(modelrec::kCatOutputBin); i < n; ++i)
      if (const ModelCapabilityRecord* e = Entry(modelrec::kCatOutputBin, i))
        if (ReadField(e, modelrec::OutputBin::Value) == code) {
          if (position) *position = i;
          return e;
        }
    return nullptr;
  }
  // The output bin's code plus 1000, from either form of the field (an entry index below
  // 1000, else the code plus 1000); -1 for an index the model has no entry at.
  int OutputBinCodeForm(uint16_t value) const {
    // Suppose entry 3 has code 12: a stored 3 and a stored 1012 both come out as 1012, which lets
    // OutputBinRow compare a profile in one form with a reference in the other.
    if (value > 999) return value;
    const ModelCapabilityRecord* e = Entry(modelrec::kCatOutputBin, value);
    return e ? ReadField(e, modelrec::OutputBin::Value) + 1000 : -1;
  }
  // The output bin row where the profile's bin is another than the reference's (the two
  // compared by their codes, whichever form each is stored in); answers whether the model
  // knows the profile's bin.
  bool OutputBinRow() {
    const uint16_t value = s_->OutputBin;
    const int code = OutputBinCodeForm(value);
    int position = -1;
    // A code form of -1 skips the search and leaves found null.
    const ModelCapabilityRecord* found = code >= 1000 ? OutputBinByCode(code - 1000, &position) : nullptr;
    // Two indexes the model has no entry for both become -1 and so pass for equal: no row, and the
    // bin is reported as unknown.
    if (code == OutputBinCodeForm(r_->OutputBin)) return found != nullptr;
    std::u16string name = l_.String(kUnknownEntryString);
    if (found) {
      const ModelCapabilityRecord* shown = nullptr;
      // An index names its entry directly. Only the code form needs the detour through the sheet
      // owner's list below.
      if (value < 1000) {
        shown = Entry(modelrec::kCatOutputBin, value);
      } else {
        // The sheet owner knows where the bin stands in the list it offers.
        intptr_t listed = code - 1000;
        // listed goes in as the bin's code and is read back as a position only when the answer is
        // above zero; otherwise the position found in the model's entries stands.
        if (owner_ && owner_->FindItemIndex(5, &listed, 1001) > 0) position = static_cast<int>(listed);
        shown = Entry(modelrec::kCatOutputBin, position);
        // A position outside the model's entries falls back to the last bin, and after that to the
        // entry found by code, so shown is never null when its name is read.
        if (!shown) shown = Entry(modelrec::kCatOutputBin, pd_->CountCapabilities(modelrec::kCatOutputBin) - 1);
      }
      if (!shown) shown = found;
      name = l_.String(ReadField(shown, modelrec::OutputBin::StringId));
    }
    Count(6103, Label::kR, name);
    return found != nullptr;
  }

  // The paper the document is printed on, and how far it is scaled from the document's.
  std::u16string PrintSizeText() {
    const int papers = pd_->CountCapabilities(modelrec::kCatPaper);
    const ModelCapabilityRecord* document = PaperByCode(dm_->dmPaperSize);
    // An index at or past the number of model papers stands for a custom paper. CustomPaper[0]
    // belongs to the document and CustomPaper[1] to the printed sheet.
    const bool printCustom = s_->PrintSizeIndex >= papers;
    const ModelCapabilityRecord* print = printCustom ? nullptr : Entry(modelrec::kCatPaper, s_->PrintSizeIndex);
    // Brings custom sizes to the tenths of a millimetre the model's entries use. When the low four
    // flag bits are zero the size is in thousandths of an inch: 8500 / 100 * 25.4 gives 2159, or
    // 215.9 mm. Otherwise it is already in tenths of a millimetre.
    auto custom = [](const CustomPaperEntry& e, bool width) {
      const uint32_t v = width ? e.width : e.length;
      return (e.flags & 0xF) == 0 ? static_cast<uint32_t>(v / 100.0 * 25.4 + 0.5) : v;
    };
    // The ones keep the ratio at 100% when neither branch below fills the sizes.
    uint32_t dw = 1, dh = 1, pw = 1, ph = 1;
    if (!document || printCustom) {
      dw = document ? ReadField(document, modelrec::Paper::Width) : custom(s_->CustomPaper[0], true);
      dh = document ? ReadField(document, modelrec::Paper::Length) : custom(s_->CustomPaper[0], false);
      pw = print ? ReadField(print, modelrec::Paper::Width) : custom(s_->CustomPaper[1], true);
      ph = print ? ReadField(print, modelrec::Paper::Length) : custom(s_->CustomPaper[1], false);
    } else if (print) {
      dw = ReadField(document, modelrec::Paper::Width);
      dh = ReadField(document, modelrec::Paper::Length);
      pw = ReadField(print, modelrec::Paper::Width);
      ph = ReadField(print, modelrec::Paper::Length);
      const DEVMODEW* current = pd_->GetDevMode();
      if (current && current->dmOrientation != DMORIENT_PORTRAIT) {
        std::swap(dw, dh);
        std::swap(pw, ph);
      }
    }
    std::u16string text = printCustom ? l_.Narrow(s_->CustomPaper[1].name, sizeof s_->CustomPaper[1].name)
                                      : print ? l_.String(ReadField(print, modelrec::Paper::StringId)) : std::u16string{};
    // Truncates rather than rounds, and treats a zero divisor as 1.
    const auto percent = [](uint32_t a, uint32_t b) { return static_cast<int>(static_cast<float>(a) / static_cast<float>(b ? b : 1) * 100); };
    // The smaller ratio is the one at which the page fits both ways. A document of 2159 x 2794 on
    // a sheet of 2100 x 2970 gives 97 and 106, so the text ends in "[97%]".
    if (SecondLayoutTexts() && !(s_->CentringWord & SettingsBit::Centred.mask) && !l_.RightToLeft())
      text += Format(" [%d%%]", std::min(percent(pw, dw), percent(ph, dh)));
    return text;
  }

  // The poster's size on the printer's current paper: n x n sheets.
  std::u16string PosterText(uint32_t layout) {
    // The low and high words hold the two side counts: 0x00030003 is a 3 x 3 poster. Unequal sides
    // or a side out of range get the bare counts, 0x00030002 reading "2 x 3", with no size worked
    // out.
    const uint32_t n = layout & 0xFFFF;
    if (n < 2 || n > posterblock::kMaxSide || layout >> 16 != n) return Format("%u x %u", layout & 0xFFFF, layout >> 16);
    // The sheet size comes from the printer's current DEVMODE and settings, not from the shown
    // profile. If either is missing the value is empty, but General still adds the row.
    const DEVMODEW* current = pd_->GetDevMode();
    const DriverSettingsRecord* cs = pd_->GetDriverSettings();
    if (!current || !cs) return {};
    const auto* c = reinterpret_cast<const DriverSettingsFields*>(cs);
    const bool portrait = current->dmOrientation == DMORIENT_PORTRAIT;
    double w = 0, h = 0;
    // PaperSizeIndex is a position in the model's list; one with no entry there leads to the
    // custom paper.
    if (const ModelCapabilityRecord* e = Entry(modelrec::kCatPaper, c->PaperSizeIndex)) {
      const double a = ReadField(e, modelrec::Paper::Width), b = ReadField(e, modelrec::Paper::Length);
      w = portrait ? a : b;
      h = portrait ? b : a;
      // Entry sizes are in tenths of a millimetre, 254 to the inch and 10 to the millimetre.
      w /= Inches() ? 254 : 10;
      h /= Inches() ? 254 : 10;
    } else {
      const CustomPaperEntry& p = c->CustomPaper[0];
      w = portrait ? p.width : p.length;
      h = portrait ? p.length : p.width;
      const bool customInches = (p.flags & 0xF) == 0;
      // One factor for each pairing of stored and displayed unit. A custom width of 8500
      // thousandths of an inch becomes 8.5 in or, times 0.0254, 215.9 mm.
      const double scale = Inches() ? (customInches ? 1 / 1000.0 : 1 / 254.0) : (customInches ? 2.54 / 100 : 1 / 10.0);
      w *= scale;
      h *= scale;
    }
    // The poster's size is n sheets each way: 3 x 3 on portrait 2100 x 2970 paper reads "3 x 3
    // (630.00 x 891.00 mm.)" in the ordinary form.
    w *= n;
    h *= n;
    if (SecondLayoutTexts()) {
      char out[96];
      const std::u16string unit = l_.String(Inches() ? 8511 : 1376);
      // This form gives the number of sheets and whole units, so the same poster starts "9 - 630 x
      // 891 ". The unit is appended afterwards because it is a translated text that the char
      // buffer could not carry.
      std::snprintf(out, sizeof out, "%u - %d x %d ", n * n, static_cast<int>(w), static_cast<int>(h));
      return Ascii(out) + unit;
    }
    return Format("%u x %u (%.2f x %.2f %s)", n, n, w, h, Inches() ? "in." : "mm.");
  }

  CSettingsList& l_;
  HWND view_;
  // dm_, ref_, s_ and r_ all point into the caller's two vectors, which must outlive this object
  // and stay unchanged.
  const DEVMODEW* dm_;
  const DEVMODEW* ref_;
  const DriverSettingsFields* s_;
  const DriverSettingsFields* r_;
  CApiPrinterData* pd_;
  const ModelRecord* model_;
  // Null when the printer has no setup data; each use tests for that.
  const SetupData* setup_;
  // Null when the list has no collection; OutputBinRow then does without the owner's order of
  // bins.
  CApiUIManager* owner_;
  uint16_t colourMode_;  // the shown record's colour mode, black and white where the printer is locked to it
  // Once set it is never cleared, so a Rows object serves one listing only.
  bool changed_ = false;
};

CSettingsList::CSettingsList() = default;
CSettingsList::~CSettingsList() = default;

// To be called again whenever the printer changes. A null collection leaves the object without a
// printer: language 0, code page 1252, empty strings, and Begin refuses to fill.
void CSettingsList::Attach(CApiCtrlSetCollection* collection, HWND listView) {
  m_collection = collection;
  m_listView = listView;
  m_profileStore.reset();  // bound to the printer of the previous collection
  m_printerData = collection ? collection->GetPrinterData() : nullptr;
  m_modelInfo = m_printerData ? m_printerData->GetModelInfo() : nullptr;
  m_uiLanguage = m_printerData ? m_printerData->GetUILanguage() : 0;
  // Both this and the reading direction are derived from m_uiLanguage, so they have to follow its
  // assignment.
  m_codePage = settingslist::SelectCodePage(m_uiLanguage);
  m_rightToLeft = IsRightToLeft(m_uiLanguage);
}

// An empty result covers both a missing printer and a string that could not be loaded; callers
// build in their own fallbacks. The buffer allows 260 characters and a terminator.
std::u16string CSettingsList::String(uint32_t id) {
  WCHAR text[261] = {};
  if (!m_printerData || m_printerData->LoadString(id, text, 261, nullptr, false) <= 0) return {};
  return reinterpret_cast<const char16_t*>(text);
}

// Stops at the first column that cannot be inserted, which may leave the name column in place on a
// false answer.
bool CSettingsList::InsertColumns(HWND listView) {
  const struct {
    uint32_t title;
    int width;
  } columns[] = {{settingslist::kNameColumnString, settingslist::kNameColumnWidth},
                 {settingslist::kValueColumnString, settingslist::kValueColumnWidth}};
  for (int i = 0; i < 2; ++i) {
    std::u16string title = String(columns[i].title);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = columns[i].width;
    column.pszText = reinterpret_cast<LPWSTR>(title.data());
    // The sub-item numbers match DisplayText: 0 is the name, 1 the value.
    column.iSubItem = i;
    if (SendMessageW(listView, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column)) < 0) return false;
  }
  return true;
}

// The items go first because their lParam points at the rows; freeing the rows first would let a
// repaint ask for the text of a row that is gone. A null view just frees the rows.
void CSettingsList::Clear(HWND listView) {
  if (listView) SendMessageW(listView, LVM_DELETEALLITEMS, 0, 0);
  m_rows.clear();
}

std::u16string CSettingsList::WithoutAccelerators(std::u16string text) const {
  if (HasBracketAccelerators(m_uiLanguage)) {
    const size_t at = text.find(u"(&");
    // Removes exactly the four characters of "(&X)", turning "Print(&P)" into "Print". Only the
    // first group is taken.
    if (at != std::u16string::npos) text.erase(at, 4);
  } else if (!WideTextMode()) {
    const size_t at = text.find(u'&');
    if (at != std::u16string::npos) text.erase(at, 1);
  } else {
    // Drops every single ampersand but keeps a doubled one as a pair: "A && B&C" becomes "A &&
    // BC". Because the pair survives, the second pass that AddRow makes changes nothing.
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != u'&') {
        out += text[i];
      } else if (i + 1 < text.size() && text[i + 1] == u'&') {
        out += u"&&";
        ++i;
      }
    }
    text = out;
  }
  return text;
}

std::u16string CSettingsList::Labelled(std::u16string text, Label rule) {
  const std::u16string colon = String(settingslist::kColonString);
  // The language may have a colon of its own; without one the plain colon is used.
  const char16_t colonMark = colon.empty() ? u':' : colon[0];
  const bool french = (m_uiLanguage & 0xFF) == kFrench;
  // Both forms of colon are recognised so that a name which already ends in one does not get a
  // second.
  const auto endsWithColon = [&] { return !text.empty() && (text.back() == u':' || text.back() == colonMark); };
  // Right-to-left names carry their colon in front (a trailing one dropped).
  const auto colonInFront = [&] {
    if (endsWithColon()) text.pop_back();
    if (text.empty() || text[0] != u':') text.insert(0, 1, u':');
  };
  // The A rules append the language's colon and the B rules a plain one. In French, kB makes
  // "Copies:" and kBPrime "Copies :". The starred rules ignore right-to-left order, kR acts only
  // on right-to-left languages, and kN leaves the name untouched.
  switch (rule) {
    case Label::kA:
    case Label::kAStar:
      if (rule == Label::kA && m_rightToLeft) {
        colonInFront();
      } else if (!endsWithColon()) {
        if (french) text += u' ';
        text += colon.empty() ? u":" : colon;
      }
      break;
    case Label::kB:
    case Label::kBStar:
    case Label::kBPrime:
      if (rule != Label::kBStar && m_rightToLeft) {
        colonInFront();
      } else if (text.empty() || text.back() != u':') {
        if (rule == Label::kBPrime && french) text += u' ';
        text += u':';
      }
      break;
    case Label::kR:
      if (m_rightToLeft) colonInFront();
      break;
    case Label::kN:
      break;
  }
  return text;
}

std::u16string CSettingsList::Narrow(const char* text, size_t capacity) const {
  // The length is bounded by the field's capacity, so a fixed-width name without a terminator can
  // be passed directly.
  const int length = static_cast<int>(strnlen(text, capacity));
  if (length == 0) return {};
  std::vector<WCHAR> wide(static_cast<size_t>(length) + 1);
  // One wide character per input byte is enough room, as no byte yields more than one. The count
  // passed excludes the terminator, so n is the exact text length.
  int n = MultiByteToWideChar(m_codePage, 0, text, length, wide.data(), length);
  // Second try with the system's code page, for a system where the language's page is not
  // installed.
  if (n <= 0) n = MultiByteToWideChar(CP_ACP, 0, text, length, wide.data(), length);
  if (n <= 0) return {};
  return {reinterpret_cast<const char16_t*>(wide.data()), static_cast<size_t>(n)};
}

void CSettingsList::Header(HWND listView, uint32_t id) {
  std::u16string text = String(id);
  const std::u16string colon = String(settingslist::kColonString);
  // The string may be shared with an ordinary label; its colon would look out of place inside the
  // brackets.
  if (!text.empty() && (text.back() == u':' || (!colon.empty() && text.back() == colon[0]))) text.pop_back();
  AddRow(listView, u"[ " + text + u" ]", {});
}

bool CSettingsList::AddRow(HWND listView, std::u16string name, std::u16string value) {
  // Rows past the limit are dropped without notice, since the callers here do not look at the
  // answer.
  if (m_rows.size() >= settingslist::kMaxRows) return false;
  auto row = std::make_unique<Row>();
  // Accelerators are removed before the cut, so they do not use up part of the permitted length.
  row->name = WithoutAccelerators(std::move(name)).substr(0, settingslist::kMaxText);
  row->value = WithoutAccelerators(std::move(value)).substr(0, settingslist::kMaxText);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  // Inserting at the current count puts the row at the end, so the order of calls is the order on
  // screen.
  item.iItem = static_cast<int>(SendMessageW(listView, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = LPSTR_TEXTCALLBACKW;
  // The address stays valid while m_rows grows, because the vector moves its unique_ptrs and not
  // the Row objects themselves.
  item.lParam = reinterpret_cast<LPARAM>(row.get());
  const LRESULT at = SendMessageW(listView, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  // On a failed insertion the row is freed on return and never enters m_rows.
  if (at < 0) return false;
  // The value column needs its own request for callback text, as the insertion covers the first
  // column only.
  LVITEMW sub{};
  sub.iSubItem = 1;
  sub.pszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(listView, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
  m_rows.push_back(std::move(row));
  return true;
}

void CSettingsList::DisplayText(NMLVDISPINFOW* info) {
  // Answers text requests only. The size must be positive, because the cut below subtracts one
  // from it before the conversion to an unsigned type.
  if (!info || !(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return;
  const Row* row = RowOf(info->item.lParam);
  if (!row) return;
  const std::u16string& text = info->item.iSubItem == 0 ? row->name : row->value;
  // One place is kept for the terminator: a buffer of 260 receives at most 259 characters.
  const size_t n = std::min(text.size(), static_cast<size_t>(info->item.cchTextMax - 1));
  std::memcpy(info->item.pszText, text.data(), n * sizeof(char16_t));
  info->item.pszText[n] = 0;
}

// The rows before the settings (the comment group and the general header), and the DEVMODE to
// show with its reference; false when there is nothing to show.
bool CSettingsList::Begin(HWND listView, const uint8_t* profileRecord, int profileNumber, const char* comment,
                          bool joinLines, std::vector<uint8_t>& shown, std::vector<uint8_t>& reference) {
  m_listView = listView;
  if (m_printerData) m_uiLanguage = m_printerData->GetUILanguage();
  // Done before the printer check, so that a call without a printer leaves an empty list rather
  // than the previous profile's rows.
  Clear(listView);
  if (!m_printerData) return false;

  // The reference: the factory default profile's DEVMODE, else the printer's default.
  {
    // A store of its own, apart from m_profileStore, used only for the defaults; the DEVMODE is
    // copied out because the store ends with this block.
    JWPROFQVP store;
    store.Init(nullptr, m_printerData->GetRegistryPrinterName(), INVALID_HANDLE_VALUE, m_collection);
    store.GetDefaultDevModeSize();
    reference = store.DefaultDevMode();
  }

  if (comment && *comment) {
    Header(listView, settingslist::kCommentHeaderString);
    std::string text;
    for (const char* c = comment; *c; ++c) {
      // Drops each CR LF pair with nothing in its place, so "ab\r\ncd" becomes "abcd"; a lone CR
      // or LF stays. Reading c[1] stays within the string, since c[0] is not the terminator.
      if (joinLines && c[0] == '\r' && c[1] == '\n') {
        ++c;
        continue;
      }
      text += *c;
    }
    // A comment made only of line breaks leaves just the heading and the blank row.
    if (!text.empty()) AddRow(listView, Narrow(text.c_str(), text.size()), {});
    AddRow(listView, {}, {});
  }
  Header(listView, settingslist::kGeneralHeaderString);

  const DEVMODEW* current = m_printerData->GetDevMode();
  // From here on a false answer leaves the comment group and the general heading in the list, with
  // no rows beneath.
  if (!current) return false;
  const size_t whole = size_t{current->dmSize} + current->dmDriverExtra;
  // No record, or one with an empty name, selects the printer's current DEVMODE instead of a
  // stored profile.
  const char* name = profileRecord ? reinterpret_cast<const char*>(FieldBytes(profileRecord, profilerecord::Name)) : nullptr;
  if (name && *name) {
    // The name field may be filled to its last byte; the extra zero byte guarantees a terminated
    // string for Load.
    char bounded[sizeof(decltype(profilerecord::Name)::type) + 1] = {};
    std::memcpy(bounded, name, sizeof(decltype(profilerecord::Name)::type));
    // Created on first need and kept for later fills until Attach discards it.
    if (!m_profileStore) {
      m_profileStore = std::make_unique<JWPROFQVP>();
      m_profileStore->Init(nullptr, m_printerData->GetRegistryPrinterName(), INVALID_HANDLE_VALUE, m_collection);
    }
    shown = profiledevmode::Load(*m_profileStore, bounded, profileNumber,
                                 m_collection ? m_collection->GetUIManager() : nullptr);
    // The profile must be exactly as long as the printer's current DEVMODE; an empty or
    // differently sized result ends the listing here.
    if (shown.size() != whole) return false;
    profiledevmode::SwitchOffPdfRecords(shown, m_printerData);
  } else {
    const auto* first = reinterpret_cast<const uint8_t*>(current);
    shown.assign(first, first + whole);
  }
  // Rows reads the settings record in its constructor without a test, so both buffers must be
  // known to hold one before Begin answers true.
  if (!SettingsOf(shown)) return false;
  // A reference of another form cannot be compared field by field: nothing then differs.
  if (reference.size() != shown.size() || !SettingsOf(reference)) reference = shown;
  return true;
}

// The two vectors are declared here because Rows keeps pointers into them for the whole listing.
void CSettingsList::Fill(HWND listView, const uint8_t* profileRecord, int profileNumber, const char* comment) {
  std::vector<uint8_t> shown, reference;
  if (!Begin(listView, profileRecord, profileNumber, comment, true, shown, reference)) return;
  Rows rows(*this, listView, shown, reference);
  rows.General();
  AddRow(listView, {}, {});
  Header(listView, settingslist::kChangesHeaderString);
  // Changes adds its own rows as it goes; its answer only decides whether the "no change" text is
  // needed.
  if (!rows.Changes()) AddRow(listView, String(settingslist::kNoChangeString), {});

  // Puts the focus on the first row without selecting it, since only the focus bit is in the mask.
  LVITEMW focus{};
  focus.state = LVIS_FOCUSED;
  focus.stateMask = LVIS_FOCUSED;
  SendMessageW(listView, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&focus));
  UpdateWindow(listView);
}

// Differs from Fill in keeping the comment's line breaks and in leaving the focus alone. Short
// writes its own heading for the changes and its own "no change" text, so nothing follows it but
// the repaint.
void CSettingsList::FillAlternate(HWND listView, const uint8_t* profileRecord, int profileNumber, const char* comment) {
  std::vector<uint8_t> shown, reference;
  if (!Begin(listView, profileRecord, profileNumber, comment, false, shown, reference)) return;
  Rows rows(*this, listView, shown, reference);
  rows.Short();
  UpdateWindow(listView);
}
