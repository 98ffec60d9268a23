// The panel's state API: each setter turns one setting into the label and value of one
// summary line (PanelDlg.h); the poster, 3D view and reverse-order operations besides.
#include <cstdio>
#include <cstring>

#include "panel/picture/Media3D.h"
#include "panel/picture/Output3D.h"
#include "panel/PanelDlg.h"
#include "panel/PanelTexts.h"
#include "panel/PreviewGeometry.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/window.h"

namespace {

// Narrow text widened unit by unit (the panel's own formatted numbers are ASCII).
void Widen(WCHAR* out, size_t capacity, const char* text) {
  // Capacity must be at least 1 because the terminator is always written; 16 units take at most 15
  // characters. The unsigned char cast keeps bytes above 0x7F from being sign-extended.
  size_t i = 0;
  for (; text[i] && i + 1 < capacity; ++i) out[i] = static_cast<unsigned char>(text[i]);
  out[i] = 0;
}

// Paper source codes and punch-unit kinds the lines name.
constexpr int kAutomaticSource = 7;
constexpr uint8_t kPunchTwoHoles = 1, kPunchTwoOrThree = 2, kPunchTwoOrFour = 3, kPunchFourHoles = 4;
// Colour modes of the settings record.
constexpr int kColourModeColour = 0;
constexpr int kColourModeMono = 2;
// The correction modes the colour-adjustment line names, and their strings with and without
// the second colour vocabulary.
struct CorrectionText {
  // A row pairs a correction mode with its text in the second and then the first vocabulary: mode
  // 3 reads 1183 or 1163.
  uint16_t mode;
  uint32_t second;
  uint32_t first;
};
constexpr CorrectionText kCorrections[] = {{1, 1181, 1161}, {2, 1182, 1162}, {3, 1183, 1163},
                                           {10, 1184, 1164}, {11, 1185, 1165}, {12, 1180, 1166}};
// Modes 13 and 14 stay out of the table because their text in the second vocabulary depends on the
// model or the printer data. In the first vocabulary they match no row and show the default, 1160.
constexpr uint16_t kCorrectionProfile = 13;
constexpr uint16_t kCorrectionSpot = 14;
constexpr uint32_t kCorrectionDefaultSecond = 1180;
constexpr uint32_t kCorrectionDefaultFirst = 1160;
constexpr uint32_t kCorrectionProfileText = 6471;
constexpr uint32_t kCorrectionSpotText = 6472;
// Job storage mode texts by mode 0-10 (4 and any other: off).
constexpr uint32_t kJobStorageTexts[11] = {464, 465, 467, 466, paneltext::kOff, 470, 471, 1104, 499, 477, 7023};

}  // namespace

// Base of the setters whose value is a string resource. Both texts are loaded in the end through
// Load, the value here and the label in LineText.
void CPanelDlg::Line(uint32_t labelId, uint32_t valueId, bool select, SummaryNode* owner) {
  WCHAR value[kTextChars];
  Load(valueId, value);
  LineText(labelId, value, select, owner);
}

// The value is copied into a local buffer so that a long text is cut to kTextChars - 1 units and a
// null one becomes empty before it reaches SetSummaryLine.
void CPanelDlg::LineText(uint32_t labelId, const WCHAR* value, bool select, SummaryNode* owner) {
  WCHAR label[kTextChars], text[kTextChars];
  Load(labelId, label);
  size_t i = 0;
  for (; value && value[i] && i + 1 < kTextChars; ++i) text[i] = value[i];
  text[i] = 0;
  SetSummaryLine(label, text, select, owner);
}

bool CPanelDlg::RightToLeft() const { return paneltext::RightToLeft(m_uiLanguage); }

// Without printer or setup data the language is None, which callers treat as a real case rather
// than an error.
uint8_t CPanelDlg::PdlNumber() const {
  const uint8_t* setup = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetSetupData()) : nullptr;
  return setup ? ReadField(setup, SetupField::PdlId) : PdlLanguage::None;
}

// Selection follows the owner: a call with a null owner, as UpdateAllLines makes, does not ask for
// the line to be selected.
void CPanelDlg::SetOnOffLine(uint32_t labelId, bool on, SummaryNode* owner) { Line(labelId, on ? paneltext::kOn : paneltext::kOff, owner != nullptr, owner); }

// The source is matched against the Value field of the input bin records, not used as an index.
// The first match names the line, and kUnknownSource stands when none matches.
void CPanelDlg::SetPaperSource(int source, int mediaType) {
  if (!m_printerData) return;
  WCHAR value[kTextChars];
  uint32_t valueId = paneltext::kUnknownSource;
  const int bins = m_printerData->CountCapabilities(modelrec::kCatInputBin);
  for (int i = 0; i < bins; ++i) {
    const ModelCapabilityRecord* bin = m_printerData->FindCapability(modelrec::kCatInputBin, static_cast<uint16_t>(i));
    if (bin && ReadField(bin, modelrec::InputBin::Value) == source) {
      valueId = ReadField(bin, modelrec::InputBin::StringId);
      break;
    }
  }
  Load(valueId, value);
  const uint8_t* setup = reinterpret_cast<const uint8_t*>(m_printerData->GetSetupData());
  // The setup data decides whether the automatic source is extended below; without it the line is
  // left as it was.
  if (!setup) return;
  // The automatic source, 7, can carry the media type, giving a text of the form "automatic
  // (type)". If no media type record matches, the bin's own name stays.
  if (source == kAutomaticSource && ReadBit(setup, SetupFlag::MediaTypeSources)) {
    const int types = m_printerData->CountCapabilities(modelrec::kCatMediaType);
    for (int i = 0; i < types; ++i) {
      const ModelCapabilityRecord* type = m_printerData->FindCapability(modelrec::kCatMediaType, static_cast<uint16_t>(i));
      if (!type || ReadField(type, modelrec::MediaType::Value) != mediaType) continue;
      WCHAR automatic[kTextChars], name[kTextChars];
      Load(paneltext::kAutoSelectSource, automatic);
      Load(ReadField(type, modelrec::MediaType::StringId), name);
      std::u16string both = std::u16string(automatic) + u" (" + name + u")";
      // Clipping to kTextChars - 1 leaves room for the terminator, which the copy below includes,
      // so the joined text cannot overrun value.
      both.resize(std::min<size_t>(both.size(), kTextChars - 1));
      std::memcpy(value, both.c_str(), (both.size() + 1) * sizeof(WCHAR));
      break;
    }
  }
  LineText(RightToLeft() ? paneltext::kPaperSourceRtl : paneltext::kPaperSource, value, true, nullptr);
}

void CPanelDlg::SetPaperSourceText(const char* text) {
  if (!text) return;
  WCHAR value[kTextChars];
  NarrowToWide(value, kTextChars, text, false);
  LineText(RightToLeft() ? paneltext::kPaperSourceRtl : paneltext::kPaperSource, value, true, nullptr);
}

void CPanelDlg::SetPaperSourceTextW(const WCHAR* text) {
  if (text) LineText(RightToLeft() ? paneltext::kPaperSourceRtl : paneltext::kPaperSource, text, true, nullptr);
}

// Here the argument is the index of the output bin record, unlike the source code SetPaperSource
// takes. An index without a record leaves the line unchanged.
void CPanelDlg::SetOutputBin(uint16_t index) {
  const ModelCapabilityRecord* bin = m_printerData ? m_printerData->FindCapability(modelrec::kCatOutputBin, index) : nullptr;
  if (bin) Line(paneltext::kOutputBin, ReadField(bin, modelrec::OutputBin::StringId), true, nullptr);
}

// Only the landscape value gives the landscape text; anything else reads as portrait. The second
// int is ignored.
void CPanelDlg::SetOrientation(int orientation, int, SummaryNode* owner) {
  Line(paneltext::kOrientation, orientation == DMORIENT_LANDSCAPE ? paneltext::kLandscape : paneltext::kPortrait, owner != nullptr, owner);
}

// m_profileLineChanged suppresses one selection: it is consulted here and cleared on every call,
// so the next call may select again.
void CPanelDlg::SetCopies(int copies, bool select) {
  WCHAR value[16];
  char narrow[16];
  // Sixteen characters hold any 32-bit int with its sign and terminator.
  std::snprintf(narrow, sizeof narrow, "%d", copies);
  Widen(value, 16, narrow);
  LineText(paneltext::kCopies, value, select && !m_profileLineChanged, nullptr);
  m_profileLineChanged = false;
}

// One page per sheet is shown as none rather than as the number 1. The low byte of the language id
// is enough to pick out the Japanese label.
void CPanelDlg::SetNup(int pages, SummaryNode* owner) {
  const uint32_t label = (m_uiLanguage & 0xFF) == paneltext::kJapanese ? paneltext::kPagesPerSheetJapanese : paneltext::kPagesPerSheet;
  if (pages == 1) {
    Line(label, paneltext::kNone, owner != nullptr, owner);
    return;
  }
  WCHAR value[16];
  char narrow[16];
  std::snprintf(narrow, sizeof narrow, "%d", pages);
  Widen(value, 16, narrow);
  LineText(label, value, owner != nullptr, owner);
}

float CPanelDlg::GetPosterWidth(int count) { return PosterSide(count, false); }
float CPanelDlg::GetPosterHeight(int count) { return PosterSide(count, true); }

// Gives one side of the whole poster, that is the sheet's side times count, in inches when the
// setup unit is 0. A missing devmode counts as portrait.
float CPanelDlg::PosterSide(int count, bool height) {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(m_pPrivateRecord);
  const uint8_t* setup = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetSetupData()) : nullptr;
  if (!s || !m_printerData) return 0;
  // The sheet's width is its paper's width on portrait pages and its length on landscape
  // pages; the height the other side.
  const bool portrait = (!m_devMode || m_devMode->dmOrientation == DMORIENT_PORTRAIT) != height;
  const uint16_t unit = setup ? ReadField(setup, SetupField::Units) : 0;
  double across = 0;
  // The index space is shared as in LoadCustomPaperSizes: below the model's paper count it names a
  // paper record, from there on a custom size.
  if (s->PaperSizeIndex < m_printerData->CountCapabilities(modelrec::kCatPaper)) {
    const ModelCapabilityRecord* paper = m_printerData->FindCapability(modelrec::kCatPaper, s->PaperSizeIndex);
    if (!paper) return 0;
    across = portrait ? ReadField(paper, modelrec::Paper::Width) : ReadField(paper, modelrec::Paper::Length);
    // The divisors take the record's sides as tenths of a millimetre. A side of 2100 gives 2100 /
    // 10 = 210 mm, or 2100 / 254 = 8.27 inches.
    across /= unit != 0 ? 10.0 : 254.0;
  } else {
    across = portrait ? s->CustomPaper[0].width : s->CustomPaper[0].length;
    const uint32_t custom = s->CustomPaper[0].flags & SettingsBit::CustomPaperUnitsMask;
    const bool inches = unit == 0, millimetres = unit == SettingsBit::CustomPaperUnitMillimetre;
    // Custom sizes carry their own unit, so stored and shown unit are combined: 8500 in inch units
    // is 8500 / 1000 = 8.5 inches, or 8500 / 100 * 2.54 = 215.9 mm, and 2100 in millimetre units
    // is 210 mm or 8.27 inches.
    if (inches && custom == SettingsBit::CustomPaperUnitInch) across /= 1000;
    else if (millimetres && custom == SettingsBit::CustomPaperUnitMillimetre) across /= 10;
    else if (inches && custom == SettingsBit::CustomPaperUnitMillimetre) across /= 254;
    else if (millimetres && custom == SettingsBit::CustomPaperUnitInch) across = across / 100 * 2.54;
  }
  return static_cast<float>(across * count);
}

// The grid is kept in m_posterGrid before anything else, so it is recorded for a plain one-by-one
// page too; that case also turns the poster preview off.
void CPanelDlg::SetPosterLine(uint32_t grid) {
  m_posterGrid = grid;
  if (grid == posterblock::kOneByOne) {
    m_posterPreview = false;
    Line(paneltext::kPoster, paneltext::kNone, true, nullptr);
    return;
  }
  // A square grid holds the same count in its upper and lower 16 bits, so 3 x 3 is 0x00030003.
  // Only 2 to 5 are recognised; for other values n stays 0 and both sides are printed as 0.00.
  int n = 0;
  for (int k = 2; k <= 5; ++k)
    if (grid == static_cast<uint32_t>(k << 16 | k)) n = k;
  char width[16], height[16];
  std::snprintf(width, sizeof width, "%.2f", n ? GetPosterWidth(n) : 0.0);
  std::snprintf(height, sizeof height, "%.2f", n ? GetPosterHeight(n) : 0.0);
  m_decimalComma = UsesDecimalComma();
  // Both branches fill m_sizeTexts, which the head text below reads. The precision of nine
  // characters bounds the copy from the 16-byte buffers.
  if (m_decimalComma) {
    SetDecimalCommaTexts(width, height);
  } else {
    std::snprintf(m_sizeTexts[0], sizeof m_sizeTexts[0], "%.9s", width);
    std::snprintf(m_sizeTexts[1], sizeof m_sizeTexts[1], "%.9s", height);
  }
  const uint8_t* setup = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetSetupData()) : nullptr;
  const uint8_t language = m_uiLanguage & 0xFF;
  WCHAR unit[kTextChars];
  if (!setup || ReadField(setup, SetupField::Units) == 0)
    Load(paneltext::kInchUnit, unit);
  else if (language == paneltext::kThai || language == paneltext::kSimplifiedChinese || language == paneltext::kTraditionalChinese)
    Load(paneltext::kMillimetreUnitAsian, unit);
  else
    Widen(unit, kTextChars, "mm.");
  char head[64];
  // The open bracket and trailing space are completed by the unit and ")" below. For n = 2 on
  // portrait sheets of 2100 by 2970 tenths in inches, the head is "2 x 2 (16.54 x 23.39 ".
  std::snprintf(head, sizeof head, "%d x %d (%s x %s ", n, n, m_sizeTexts[0], m_sizeTexts[1]);
  WCHAR value[kTextChars];
  Widen(value, kTextChars, head);
  std::u16string text = std::u16string(value) + unit + u")";
  text.resize(std::min<size_t>(text.size(), kTextChars - 1));
  LineText(paneltext::kPoster, text.c_str(), true, nullptr);
}

void CPanelDlg::SetScaling(const char* text) {
  if (!text) return;
  WCHAR value[kTextChars];
  Widen(value, kTextChars, text);
  LineText(paneltext::kScaling, value, true, nullptr);
}

// Any mode other than the two binding edges shows none; UpdateAllLines relies on this by passing 0
// when duplex is off. The second int is ignored.
void CPanelDlg::SetDuplex(int mode, int, SummaryNode* owner) {
  const uint32_t value = mode == settingsbit::BindingLongEdge ? paneltext::kLongEdge : mode == settingsbit::BindingShortEdge ? paneltext::kShortEdge : paneltext::kNone;
  Line(paneltext::kDuplex, value, owner != nullptr, owner);
}

// The code is shown only if the record marks the binding as in force and the model offers binding
// edges. Otherwise the line reads none, whatever the code.
void CPanelDlg::SetBindingEdge(int code) {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(m_pPrivateRecord);
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  uint32_t value = paneltext::kNone;
  if (s && model && (s->BindingEdge & SettingsBit::BindingInForce) && ReadBit(model, modelrec::ModelBit::BindingEdges) &&
      code >= 0 && code <= SettingsBit::BindingAutomatic) {
    // Portrait or landscape names follow the class bits stored in the binding word, not the
    // devmode's orientation.
    const int orientation = (s->BindingEdge >> SettingsBit::BindingClassShift) & SettingsBit::BindingAutoEdgeMask;
    value = orientation == 1 ? paneltext::kBindingPortrait[code] : paneltext::kBindingLandscape[code];
  }
  Line(paneltext::kBindingEdge, value, true, nullptr);
}

// Works in three steps: the position gives a base text, the binding edge may move the corner for
// the finisher kind, and a staple that is off or not supported finally turns it into none.
uint16_t CPanelDlg::StapleValue(int position, bool quickPrint, const DriverSettingsRecord* record) {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(record);
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  if (!s || !model) return paneltext::kNone;
  uint32_t value = position >= 0 && position < 8 ? paneltext::kStapleByPosition[position] : paneltext::kNone;
  const int code = s->BindingEdge & SettingsBit::BindingEdgeMask;
  const int orientation = (s->BindingEdge >> SettingsBit::BindingClassShift) & SettingsBit::BindingAutoEdgeMask;
  // The corner is adjusted only for a binding in force with class 1 or 2; in other cases the text
  // by position stands.
  if (ReadBit(model, modelrec::ModelBit::BindingEdges) && (s->BindingEdge & SettingsBit::BindingInForce) &&
      (orientation == 1 || orientation == 2) && code <= SettingsBit::BindingAutomatic) {
    PreviewInputs in;
    in.settings = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(record));
    const int k = m_finisherKind;
    switch (preview::BindingEdge(in, orientation)) {
      case preview::Edge::Left:
        // With the left edge only finisher kind 3 differs, and only for the second corner.
        if (k == 3 && value == paneltext::kStapleSecondCorner) value = paneltext::kStapleCornerLeft;
        break;
      case preview::Edge::Right:
        // These tests must stay one else-if chain. For kind 3 the first corner becomes the second;
        // a separate following test would then see the second corner and move it on to the right
        // one.
        if ((k == 1 || k == 2) && value == paneltext::kStapleFirstCorner) value = paneltext::kStapleCornerRight;
        else if (k == 3 && value == paneltext::kStapleFirstCorner) value = paneltext::kStapleSecondCorner;
        else if (k == 3 && value == paneltext::kStapleSecondCorner) value = paneltext::kStapleCornerRight;
        break;
      case preview::Edge::Top:
        if ((k == 1 || k == 2) && value == paneltext::kStapleFirstCorner) value = paneltext::kStapleSecondCorner;
        break;
      case preview::Edge::Bottom:
        // Any finisher kind but 0 is adjusted at the bottom edge: kind 2 with the first corner
        // gives the left corner text, and with the second the right one.
        if (k != 0 && value == paneltext::kStapleFirstCorner) value = paneltext::kStapleCornerLeft;
        else if (k != 0 && value == paneltext::kStapleSecondCorner) value = paneltext::kStapleCornerRight;
        break;
    }
  }
  (void)quickPrint;
  // This check comes after the corner logic and overrides it, so callers get none without testing
  // the staple flag themselves.
  if (!(s->Staple & SettingsBit::StapleOn) || !ReadBit(model, modelrec::ModelBit::StapleCapable)) return paneltext::kNone;
  return static_cast<uint16_t>(value);
}

// Selection is asked for even with a null owner, unlike in the setters that tie it to the owner.
void CPanelDlg::SetStaple(int position, SummaryNode* owner) {
  Line(paneltext::kStaple, StapleValue(position, false, m_pPrivateRecord), true, owner);
}

// The text depends first on the installed punch unit and then on the code. A unit with a single
// hole count ignores the code, and no or an unlisted unit gives none.
uint16_t CPanelDlg::PunchValue(int code, bool refresh) {
  const uint8_t* setup = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetSetupData()) : nullptr;
  const int unit = setup ? ReadField(setup, SetupField::PunchUnitKind) : 0;
  switch (unit) {
    case kPunchTwoHoles: return paneltext::kPunchTwo;
    case kPunchTwoOrThree:
      // This is the one place refresh has an effect: with code 0, RefreshPunchLine gets the plain
      // two-hole text and the other callers get kPunchTwoFirst.
      if (code == 0) return refresh ? paneltext::kPunchTwo : paneltext::kPunchTwoFirst;
      // Codes 3 and 8-10 stand for three holes; every other nonzero code on this unit reads as
      // two.
      if (code == 3 || (code >= 8 && code <= 10)) return paneltext::kPunchThree;
      return paneltext::kPunchTwo;
    // Codes 4 and 11-13 stand for four holes, anything else for two, code 0 included.
    case kPunchTwoOrFour: return code == 4 || (code >= 11 && code <= 13) ? paneltext::kPunchFour : paneltext::kPunchTwo;
    case kPunchFourHoles: return paneltext::kPunchFour;
    default: return paneltext::kNone;
  }
}

// PunchValue looks only at the unit and the code, so the record's on flag and the model's
// capability are applied here. When either fails, the line is still written, as none.
void CPanelDlg::SetPunch(int code, SummaryNode* owner) {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(m_pPrivateRecord);
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  uint32_t value = PunchValue(code, false);
  if (!s || !(s->Punch & SettingsBit::PunchOn) || !model || !ReadBit(model, modelrec::ModelBit::PunchOffered)) value = paneltext::kNone;
  Line(paneltext::kPunch, value, owner != nullptr, owner);
}

// Takes the code from the settings record and never selects. On a model without punching it leaves
// the line alone, where SetPunch would write none.
void CPanelDlg::RefreshPunchLine() {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(m_pPrivateRecord);
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  if (!s || !model || !ReadBit(model, modelrec::ModelBit::PunchOffered)) return;
  const uint32_t value = (s->Punch & SettingsBit::PunchOn) ? PunchValue(s->Punch & SettingsBit::PunchKindMask, true) : paneltext::kNone;
  Line(paneltext::kPunch, value, false, nullptr);
}

// Null and empty differ: null leaves the line as it is, an empty text sets it to none.
void CPanelDlg::SetPunchText(const char* text, SummaryNode* owner) {
  if (!text) return;
  if (!text[0]) {
    Line(paneltext::kPunch, paneltext::kNone, owner != nullptr, owner);
    return;
  }
  WCHAR value[kTextChars];
  NarrowToWide(value, kTextChars, text, false);
  LineText(paneltext::kPunch, value, owner != nullptr, owner);
}

void CPanelDlg::SetCollate(bool on, SummaryNode* owner) { SetOnOffLine(paneltext::kCollate, on, owner); }
void CPanelDlg::SetReverseOrder(bool on, SummaryNode* owner) { SetOnOffLine(paneltext::kReverseOrder, on, owner); }

// Every mode that is neither colour nor mono is shown as automatic.
void CPanelDlg::SetColorMode(int mode, SummaryNode* owner) {
  const uint32_t value = mode == kColourModeColour ? paneltext::kColour : mode == kColourModeMono ? paneltext::kBlackAndWhite : paneltext::kAutomaticColour;
  Line(paneltext::kColourMode, value, owner != nullptr, owner);
}

// Models with CodeWordBit15 set get no update of this line. For the others the wording depends on
// whether the model reports dim print levels.
void CPanelDlg::SetDimPrintLevel(int level, SummaryNode* owner) {
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  if (!model || ReadBit(model, modelrec::ModelBit::CodeWordBit15)) return;
  uint32_t value = paneltext::kOn;
  if (level <= 0) {
    value = paneltext::kOff;
  } else if (ReadField(model, modelrec::Model::DimPrintLevels) != 0) {
    // Entry 0 is never read, since levels of 0 and below were handled as off above.
    static constexpr uint32_t kLevels[6] = {0, 6488, 6489, 6457, 6495, 6496};
    // Levels past the table are shown as plain numbers; this check also keeps the index below
    // within its six entries.
    if (level > 5) {
      WCHAR text[16];
      char narrow[16];
      std::snprintf(narrow, sizeof narrow, "%d", level);
      Widen(text, 16, narrow);
      LineText(paneltext::kDimPrint, text, owner != nullptr, owner);
      return;
    }
    // Level 3 has its own Japanese text, 6497; other languages take 6457 from the table.
    value = level == 3 && (m_uiLanguage & 0xFF) == paneltext::kJapanese ? 6497 : kLevels[level];
  } else if (level == 2) {
    // Models that report no levels have texts only for 2 and 3; level 1 and anything above 3 keep
    // the plain on.
    value = 1502;
  } else if (level == 3) {
    value = 1503;
  }
  Line(paneltext::kDimPrint, value, owner != nullptr, owner);
}

// The value is replaced by two spaces, so the line stays in the summary and only looks empty.
void CPanelDlg::ClearColorAdjustment() { LineText(paneltext::kColourAdjustment, u"  ", false, nullptr); }

// PDF is tested first and blanks the line whether or not correction is on. After that, off wins
// over any mode, and a mode without a text of its own gets the vocabulary's default.
void CPanelDlg::SetColorCorrection(bool on, uint16_t mode) {
  if (PdlNumber() == PdlLanguage::Pdf) {
    ClearColorAdjustment();
    return;
  }
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  const bool second = model && ReadBit(model, modelrec::ModelBit::SecondColourVocabulary);
  uint32_t value = second ? kCorrectionDefaultSecond : kCorrectionDefaultFirst;
  if (!on) {
    value = paneltext::kCorrectionOff;
  } else if (second && mode == kCorrectionProfile) {
    // Mode 13 has its own text only if the model's Word292 is nonzero; otherwise it takes the
    // first vocabulary's default, 1160.
    value = model && ReadField(model, modelrec::Model::Word292) != 0 ? kCorrectionProfileText : kCorrectionDefaultFirst;
  } else if (second && mode == kCorrectionSpot) {
    // The printer data value counts only if it is read successfully, is exactly four bytes long
    // and is not 0. The spot text further needs ZPDL.
    uint32_t pantone = 0, size = sizeof pantone;
    const bool spot = m_printerData && m_printerData->GetPrinterDataValue("PantoneSupport", &pantone, &size) &&
                      size == sizeof pantone && pantone != 0;
    value = PdlNumber() == PdlLanguage::Zpdl && spot ? kCorrectionSpotText : kCorrectionDefaultSecond;
  } else {
    // The modes in the table are distinct, so at most one row matches and the loop needs no break.
    // Mode 2 gives 1182 or 1162; an unknown mode leaves the default chosen above.
    for (const CorrectionText& c : kCorrections)
      if (c.mode == mode) value = second ? c.second : c.first;
  }
  Line(paneltext::kColourAdjustment, value, true, nullptr);
}

// Writes the line that SetColorDetails also uses. Either value being nonzero makes it read as
// adjusted; the numbers themselves go into the child lines.
void CPanelDlg::SetGrayscale(int a, int b, SummaryNode* owner) {
  if (ColourKind() == 1) return;
  Line(paneltext::kGrayscale, a != 0 || b != 0 ? paneltext::kGrayscaleAdjusted : paneltext::kGrayscalePlain, owner != nullptr, owner);
  UpdateGrayDetailLines(a, b);
}

// Follows the same sequence as UpdateColorDetailLines: take the open line's child rows out of the
// list, change the nodes, put the rows back.
void CPanelDlg::UpdateGrayDetailLines(int a, int b) {
  WCHAR label[kTextChars];
  Load(paneltext::kGrayscale, label);
  StripColon(label);
  StripPanelMnemonic(label);
  for (SummaryNode* n = m_summaryHead; n; n = n->next) {
    SummaryNode* line = SummaryTree::Find(n, label, false);
    if (!line || !line->child) continue;
    const int item = ItemOf(line);
    const bool shown = item >= 0 && line->state == kSummaryOpen;
    if (shown) DeleteShownChildren(line, item + 1);
    // The colour children hang under this same line, so they are hidden while the gray values are
    // shown.
    HideChildLine(line->child, paneltext::kHueSaturation);
    HideChildLine(line->child, paneltext::kColourBalance);
    for (const auto& [id, number] : {std::pair{paneltext::kGrayBrightness, a}, std::pair{paneltext::kGrayContrast, b}}) {
      char narrow[16];
      WCHAR text[16];
      std::snprintf(narrow, sizeof narrow, "%d", number);
      Widen(text, 16, narrow);
      // Clearing the flag undoes the hiding done by the colour variant; a child the line does not
      // have is skipped.
      if (SummaryNode* detail = SetChildLineValue(line->child, id, text, false)) detail->hidden = 0;
    }
    if (shown) InsertShownChildren(line, item + 1);
  }
}

// The line is changed only when the printer can really store jobs as set up, and never under PDF.
void CPanelDlg::SetJobStorage(int mode, SummaryNode* owner) {
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  const uint8_t* setup = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetSetupData()) : nullptr;
  if (!model || !setup || !m_pPrivateRecord || PdlNumber() == PdlLanguage::Pdf) return;
  using modelrec::ModelBit::JobStorageOffered;
  // A RAM disk in the setup counts only if the model also has NormalJobStorage. It is the sole way
  // in for models without JobStorageOffered; the others may also qualify by collating themselves
  // or by either storage flag.
  const bool ramDisk = ReadBit(model, modelrec::ModelBit::NormalJobStorage) && ReadBit(setup, SetupFlag::RamDisk);
  const bool available = ReadBit(model, JobStorageOffered)
                             ? ReadBit(model, modelrec::ModelBit::CollatesItself) || ReadBit(setup, SetupFlag::StorageDevice) ||
                                   ReadBit(setup, SetupFlag::SecondStorage) || ramDisk
                             : ramDisk;
  if (!available) return;
  // The range check admits -1, which UpdateAllLines passes for storage switched off, and gives it
  // the off text. The ids are not in order: mode 2 is 467 and mode 3 is 466.
  Line(paneltext::kJobStorage, mode >= 0 && mode <= 10 ? kJobStorageTexts[mode] : paneltext::kOff, owner != nullptr, owner);
}

void CPanelDlg::SetJobName(bool on, SummaryNode* owner) {
  Line(paneltext::kJobName, on ? paneltext::kJobNameCustom : paneltext::kJobNameDocument, owner != nullptr, owner);
}

// Only the list row is deleted; the node stays in the tree with its hidden flag set, so that
// ShowReverseOrderLine can bring it back.
void CPanelDlg::HideReverseOrderLine() {
  WCHAR label[kTextChars];
  Load(paneltext::kReverseOrder, label);
  StripColon(label);
  StripPanelMnemonic(label);
  for (SummaryNode* n = m_summaryHead; n; n = n->next) {
    SummaryNode* node = SummaryTree::Find(n, label, true);
    if (!node || node->hidden) continue;
    const int item = ItemOf(node);
    // A line without a row in the list is left alone and not marked hidden.
    if (item < 0) continue;
    SendMessageW(m_listWindow, LVM_DELETEITEM, item, 0);
    node->hidden = 1;
  }
}

// The row returns directly below the collate line, so both lines must be found and collate must
// have a row of its own.
void CPanelDlg::ShowReverseOrderLine() {
  WCHAR reverse[kTextChars], collate[kTextChars];
  // The pairs hold pointers to the two outer buffers, not copies, so the loop fills reverse and
  // collate themselves.
  for (auto [id, text] : {std::pair{paneltext::kReverseOrder, reverse}, std::pair{paneltext::kCollate, collate}}) {
    Load(id, text);
    StripColon(text);
    StripPanelMnemonic(text);
  }
  for (SummaryNode* n = m_summaryHead; n; n = n->next) {
    SummaryNode* line = SummaryTree::Find(n, reverse, true);
    SummaryNode* after = SummaryTree::Find(n, collate, true);
    // A line that is not hidden already has its place; inserting it again would show it twice.
    if (!line || !after || !line->hidden) continue;
    const int item = ItemOf(after);
    if (item < 0) continue;
    line->hidden = 0;
    InsertNodeItem(line, item + 1);
    after->next = line;
  }
}

// The old view is released before the new one is built for the same picture control. The drawing
// area ends at the top of the preview button, if there is one.
void CPanelDlg::Update3DView() {
  if (Universal() || !m_panelWindow) return;
  m_view3D.reset();
  RECT rect = m_pictureRect, button{};
  if (GetDlgItemClientRect(kPreviewButton, &button, m_panelWindow)) rect.bottom = button.top;
  auto view = std::make_unique<COutput3D>(GetDlgItem(m_panelWindow, kPicture), m_printerData, rect);
  // A failed start is only logged and the view is kept all the same.
  if (!view->Initialize()) debugmsg::Failure("CPanelDlg::Update3DView", "the printer picture has no settings to show");
  m_view3D = std::move(view);
  // Switches back from the media picture, which InvalidatePreview and RefreshAll turn on with the
  // same flag.
  m_showMediaPicture = false;
  if (m_mode == kPrinterPicture) RedrawPicture(true);
}

void CPanelDlg::InvalidatePreview(int) {
  if (Universal()) return;
  m_showMediaPicture = true;
  if (m_mode == kPrinterPicture) RedrawPicture(true);
}

// The media picture is rebuilt at the current picture size, which makes this the call to use after
// that size changes.
void CPanelDlg::RefreshAll() {
  if (m_media3D && m_panelWindow) {
    const SIZE size = PictureSize();
    m_media3D->Rebuild(size.cx, size.cy);
    m_showMediaPicture = true;
  }
  if (m_mode == kPrinterPicture) RedrawPicture(false);
}

// Reads the whole settings record and passes each value to its setter with no owner. It needs both
// the record and the printer data; each setter still decides for itself whether the model shows
// its line.
void CPanelDlg::UpdateAllLines(bool refreshProfile) {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(m_pPrivateRecord);
  if (!s || !m_printerData) return;
  if (m_devMode) SetPaperSource(m_devMode->dmDefaultSource, static_cast<int>(m_devMode->dmMediaType));
  SetOutputBin(s->OutputBin);
  SetOrientation(m_devMode ? m_devMode->dmOrientation : DMORIENT_PORTRAIT, 0, nullptr);
  // Besides showing the count, this call clears m_profileLineChanged.
  SetCopies(s->CopyCount, false);
  SetNup(s->NupPages, nullptr);
  const DevmodePrivateRecord* poster = m_printerData->FindDevModeRecord(posterblock::kId, 0);
  // Without a poster record in the devmode the page counts as one by one, so the line reads none
  // and the poster preview is switched off.
  SetPosterLine(poster ? ReadField(poster, posterblock::Layout) : posterblock::kOneByOne);
  char scaling[16];
  std::snprintf(scaling, sizeof scaling, "%d%%", s->ScalingPercent);
  SetScaling(scaling);
  // Manual duplex counts as duplex as well; with neither flag the stored edge is ignored.
  const bool duplex = s->DuplexFlags & (SettingsBit::DuplexOn | SettingsBit::ManualDuplex);
  SetDuplex(duplex ? (s->DuplexBinding & settingsbit::DuplexBindingEdge) : 0, 0, nullptr);
  SetBindingEdge(s->BindingEdge & SettingsBit::BindingEdgeMask);
  SetStaple(s->Staple & SettingsBit::StaplePositionMask, nullptr);
  SetPunch(s->Punch & SettingsBit::PunchKindMask, nullptr);
  const int colourMode = s->ColorMode & SettingsBit::ColourModeMask;
  SetColorMode(colourMode, nullptr);
  SetCollate(s->SettingFlags & SettingsBit::Collate, nullptr);
  SetReverseOrder(s->SettingFlags & SettingsBit::ReverseOrder, nullptr);
  SetDimPrintLevel((s->SettingFlags >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask, nullptr);
  SetColorModeOption(s->ColorFlags & SettingsBit::ColourOptionGloss, nullptr);
  SetColorImagingLine(s->TrappingValue, nullptr);
  SetLayoutOptionLine(s->CentringWord & SettingsBit::Centred, nullptr);
  SetFinishingOptionLine(s->BookletFold & SettingsBit::BiFold, nullptr);
  SetFinishingModeLine(s->BookletFold & SettingsBit::TriFold, s->BookletFold & SettingsBit::TriFoldOutside, nullptr);
  SetImageOptimization(s->ImageFlags & SettingsBit::ImageTextBlack, nullptr);
  SetImageOption(0, nullptr);
  SetImagingFlagLine(0, nullptr);
  SetImageOptionLevel(static_cast<uint16_t>(s->ImageFlags >> SettingsBit::CmykModeShift), nullptr);
  // Either of the two flags turns storage on, but the mode always comes from JobStorage. -1 stands
  // for off because 0 is itself a mode with a text.
  const int storage = (s->JobStorage & SettingsBit::JobStorageOn) || (s->JobStorageAlt & SettingsBit::JobStorageAltOn)
                          ? static_cast<int>(s->JobStorage & SettingsBit::JobStorageModeMask)
                          : -1;
  SetJobStorage(storage, nullptr);
  SetJobName(s->JobNameFlags & SettingsBit::CustomJobName, nullptr);
  SetJobOptionLine(s->JobStorageOptions & SettingsBit::TandemPrint, nullptr);
  SetJobOptionLine2(s->JobSpoolFlags & SettingsBit::JobSpoolPrint, nullptr);
  const uint8_t* model = reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo());
  const bool colourModel = model && ReadBit(model, modelrec::ModelBit::ColourDevice);
  // SetGrayscale and SetColorDetails write the same line, so just one of them may run. A model
  // without colour takes the gray branch whatever its mode says, and another mode on a colour
  // model leaves the adjustment and grayscale lines as they are.
  if (colourMode == kColourModeMono || !colourModel) {
    ClearColorAdjustment();
    SetGrayscale(s->GrayscaleA, s->GrayscaleB, nullptr);
  } else if (colourMode == kColourModeColour) {
    SetColorCorrection(s->ColorCorrect & SettingsBit::CorrectionDriver, s->ColorReprod);
    SetColorDetails(m_pPrivateRecord, nullptr);
  }
  // Runs last, once every line holds its new value, and its result is deliberately dropped.
  if (refreshProfile) (void)RefreshProfileState();
}
