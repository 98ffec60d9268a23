// The PJL variables of models with PJL finishing: output bin, stapling, punching, folding and
// rotated collation; and the PJL switches for manual duplex, printing in greys and the
// job-manager (accounting) code. Each writer writes its lines whole or not at all; none
// depends on the ZORBITALK switch.
#include <string>

#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/PjlValue.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

using jobview::Format;
using jobview::JobView;
using jobview::Put;

namespace {

constexpr const char* kUpper = "UPPER \r\n";
constexpr const char* kLower = "LOWER \r\n";
constexpr const char* kFaceDown = "OPTIONFACEDOWN \r\n";
constexpr const char* kOne = "ONE\r\n";
constexpr const char* kOneOpposed = "ONEOPPOSED\r\n";

bool IsFirstPaperGroup(int p) { return p == 1 || p == 9 || p == 13; }

// Destination codes of the staple positions' corner rule.
bool IsCornerRuleDestination(uint16_t d) {
  return d == 16 || d == 25 || d == 28 || d == 30 || d == 31 || d == 32 || (d >= 54 && d <= 60);
}
bool IsSaddleDestination(uint16_t d) {
  return d == 29 || d == 33 || (d >= 40 && d <= 44) || (d >= 64 && d <= 68);
}

// The tray value of codes 19, 23 and 47: the staple-capable or optional tray takes the given
// value; otherwise the bin kind decides, and a fold finisher takes the given value too.
const char* TrayOutBin(const JobView& view, const char* value) {
  const bool binCanStaple = view.Setting(SETTINGS_FIELD(Staple)) & SettingsBit::BinCanStaple;
  if (binCanStaple || view.SettingsFlag(SettingsBit::OutputBinFlag1)) return value;
  switch (modelrec::Value(view.OutputBin(), modelrec::OutputBin::Direction)) {
    case 4: return kFaceDown;
    case 5: return kLower;
    default: {
      const uint32_t finisherClass = (view.ModelField(modelrec::Model::FlagsB) >> modelrec::ModelBit::SubKindShift) & modelrec::ModelBit::SubKindMask;
      return finisherClass == 5 || finisherClass == 13 ? value : nullptr;
    }
  }
}

std::string OutBinValue(const JobView& view) {
  static const char* const kFaceUp[] = {"ZTRAY1FACEUP \r\n", "ZTRAY2FACEUP \r\n", "ZTRAY3FACEUP \r\n",
                                        "ZTRAY4FACEUP \r\n", "ZTRAY5FACEUP \r\n", "ZTRAY6FACEUP \r\n",
                                        "ZTRAY7FACEUP \r\n"};
  static const char* const kFaceDownTrays[] = {"ZTRAY1FACEDOWN \r\n", "ZTRAY2FACEDOWN \r\n", "ZTRAY3FACEDOWN \r\n",
                                               "ZTRAY4FACEDOWN \r\n", "ZTRAY5FACEDOWN \r\n", "ZTRAY6FACEDOWN \r\n",
                                               "ZTRAY7FACEDOWN \r\n"};
  const uint16_t d = view.DestinationCode();
  const uint16_t mailbox = view.Setting(SETTINGS_FIELD(MailBox));
  const bool mailboxChosen = mailbox & SettingsBit::MailboxOn;
  const uint32_t mailboxNumber = mailbox & 0xFFF;
  const char* secondStacker = view.SettingsFlag(SettingsBit::OutputBinFlag5) ? kLower : kFaceDown;
  const char* value = nullptr;
  switch (d) {
    case 1: case 5: case 8: case 10: case 11: case 12: case 13: case 14: case 15: case 20: case 22: case 34:
    case 46: case 69:
      value = kUpper;
      break;
    case 2: case 3: case 17: case 24: case 28: case 32: case 45: value = kLower; break;
    case 4: case 7: case 16: case 25: case 29: case 33: case 59: case 60: case 63: value = kFaceDown; break;
    case 6: value = mailboxChosen ? nullptr : secondStacker; break;
    case 9: value = secondStacker; break;
    case 18:
      value = modelrec::Value(view.OutputBin(), modelrec::OutputBin::Sorter) == 0 ? kFaceDown : nullptr;
      break;
    case 19: case 47: value = TrayOutBin(view, kFaceDown); break;
    case 21: value = "STACKER \r\n"; break;
    case 23: value = TrayOutBin(view, kLower); break;
    case 26: value = "ZMAILBOXFACEUP \r\n"; break;
    case 27: value = "ZMAILBOXFACEDOWN \r\n"; break;
    case 30: case 48: value = "ZOPTIONSUBFACEUP \r\n"; break;
    case 31: case 72: value = "ZOPTIONSUBFACEDOWN \r\n"; break;
    case 61: value = mailboxChosen ? kFaceUp[mailboxNumber < 6 ? mailboxNumber : 6] : nullptr; break;
    case 62: value = mailboxChosen ? kFaceDownTrays[mailboxNumber < 6 ? mailboxNumber : 6] : nullptr; break;
    case 70: value = "ZOPTIONSUB2FACEUP \r\n"; break;
    case 71: case 74: case 75: value = "ZOPTIONSUB2FACEDOWN \r\n"; break;
    case 73: value = "ZJOBSEPARATOR2FACEDOWN \r\n"; break;
    default:
      if (d >= 35 && d <= 39) value = "ZMAILBOXFACEUP \r\n";
      else if (d >= 40 && d <= 44) value = "ZMAILBOXFACEDOWN \r\n";
      else if (d >= 49 && d <= 53) value = kFaceUp[d - 49];
      else if (d >= 54 && d <= 58) value = kFaceDownTrays[d - 54];
      else if (d >= 64 && d <= 68) value = kFaceDownTrays[d - 64];
      else if (d > 75) value = kUpper;
      break;
  }
  return value ? value : "";
}

// The per-setting corner of staple position 2: t the rule (low byte of the orientation
// word), a its sub-choice, portrait the printer's default orientation.
bool PerSettingOpposed(uint32_t t, uint32_t a, uint32_t b, uint32_t c, bool portrait) {
  if (t == 4) t = portrait ? b : c;
  switch (t) {
    case 0: return portrait ? a != 1 : a == 2;
    case 1: return portrait ? a == 1 : a != 2;
    case 2: return portrait;
    case 3: return !portrait;
    default: return !portrait;
  }
}

// Rule R of staple position 2 (position 4 takes its opposite): true for "ONEOPPOSED".
bool CornerRuleOpposed(const JobView& view) {
  const uint16_t word = view.Setting(SETTINGS_FIELD(BindingEdge));
  if (!view.ModelBit(modelrec::ModelBit::BindingEdges) || !(word & SettingsBit::BindingInForce)) {
    const int p = view.EffectivePaperCode();
    const bool listed = p == 1 || p == 9 || p == 13 || p == 287;
    return view.IsLandscape() ? listed : !listed;
  }
  const bool portrait = view.Data()->GetOrientation(0) == 1;
  return PerSettingOpposed(word & 0xFF, (word >> 10) & 3, (word >> 12) & 3, (word >> 14) & 3, portrait);
}

const char* StapleValue(const JobView& view, int n) {
  const uint16_t d = view.DestinationCode();
  switch (n) {
    case 2:
      if (d == 4) return kOneOpposed;
      if (d == 6) return view.IsLandscape() ? kOneOpposed : kOne;
      if (IsCornerRuleDestination(d)) return CornerRuleOpposed(view) ? kOneOpposed : kOne;
      if (d == 19 || d == 23) {
        const bool first = IsFirstPaperGroup(view.EffectivePaperCode());
        return view.IsLandscape() == first ? kOneOpposed : kOne;
      }
      if (IsSaddleDestination(d)) return "ZUPPERLEFT\r\n";
      if (d == 63) return kOne;
      return kOneOpposed;
    case 3: return "TWO\r\n";
    case 4:
      if (d == 4) return kOneOpposed;
      if (IsCornerRuleDestination(d)) return CornerRuleOpposed(view) ? kOne : kOneOpposed;
      if (IsSaddleDestination(d)) return "ZUPPERRIGHT\r\n";
      return kOne;
    case 5: return "ZLEFTTWO\r\n";
    case 6: return "ZRIGHTTWO\r\n";
    case 7: return "ZUPPERTWO\r\n";
    default: return "DEFAULT\r\n";
  }
}

const char* PunchValue(uint32_t t, int unit, uint16_t d) {
  switch (t) {
    case 0: return "DEFAULT\r\n";
    case 2:
      if (unit == 1) return "DEFAULT\r\n";
      if (unit == 3) return "MAIN\r\n";
      if (unit == 2) return d == 25 ? "DEFAULT\r\n" : "SUB1\r\n";
      return nullptr;
    case 3: return d == 25 ? "DEFAULT\r\n" : "MAIN\r\n";
    case 4:
      if (unit == 4) return "DEFAULT\r\n";
      if (unit == 3) return "SUB1\r\n";
      return nullptr;
    case 5: return unit == 2 ? "LEFTSUB\r\n" : "LEFTMAIN\r\n";
    case 6: return unit == 2 ? "RIGHTSUB\r\n" : "RIGHTMAIN\r\n";
    case 7: return unit == 2 ? "UPPERSUB\r\n" : "UPPERMAIN\r\n";
    case 8: return "LEFTMAIN\r\n";
    case 9: return "RIGHTMAIN\r\n";
    case 10: return "UPPERMAIN\r\n";
    case 11: return "LEFTSUB\r\n";
    case 12: return "RIGHTSUB\r\n";
    case 13: return "UPPERSUB\r\n";
    default: return nullptr;
  }
}

}  // namespace

void CPDLInit::WritePjlOutBin(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.OutputBin() || view.DestinationCode() == 0 || !view.IsPjlFinishingModel()) return;
  const std::string value = OutBinValue(view);
  if (value.empty()) return;
  Put(job, "@PJL SET OUTBIN=");
  Put(job, value);
}

void CPDLInit::WriteStapleOption(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.OutputBin() || view.DestinationCode() == 0 || !view.IsStapleSet() || !view.IsPjlFinishingModel()) return;
  const ModelCapabilityRecord* paper = view.PrintSizePaper();
  if (!paper || !modelrec::Value(paper, modelrec::Paper::StapleAllowed)) return;
  const int n = view.StaplePosition();
  if (n == 1) return;
  Put(job, "@PJL SET STAPLEOPTION=");
  Put(job, StapleValue(view, n));
  Put(job, "@PJL SET FINISH=");
  Put(job, "STAPLE \r\n");
}

void CPDLInit::WritePunchOption(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.OutputBin() || view.DestinationCode() == 0 || !view.IsPunchSet()) return;
  // Either test admits the model here, unlike the PJL-finishing test of the other writers.
  if ((view.ModelField(modelrec::Model::FlagsE) & modelrec::ModelBit::JobRetentionMask) == 0 && view.ModelBit(modelrec::ModelBit::LegacyJobHeader)) return;
  const uint32_t t = view.Setting(SETTINGS_FIELD(Punch)) & 0x3FFF;
  // A punch type that selects no punching for the unit writes neither line.
  const char* value = PunchValue(t, view.Setup(SetupField::FinisherOverride), view.DestinationCode());
  if (!value) return;
  Put(job, "@PJL SET ZPUNCHOPTION=");
  Put(job, value);
  Put(job, "@PJL SET FINISH=");
  Put(job, "ZPUNCH \r\n");
}

void CPDLInit::WriteFoldFinish(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.IsPjlFinishingModel() || !view.IsStapleSet() || !view.OutputBin()) return;
  if (view.Setting(SETTINGS_FIELD(BookletFold)) & 0x3) return;
  const uint16_t d = view.DestinationCode();
  const bool reverse = view.ModelBit(modelrec::ModelBit::BookletFoldUnit) && d == 69;
  const int foldClass = modelrec::Value(view.Model(), modelrec::Model::FinisherClass);
  const bool booklet = (view.Setting(SETTINGS_FIELD(BookletFlags)) >> 4) & 0xFF;
  const bool fold = (view.StaplePosition() == 1 && (booklet || foldClass == 3 || foldClass == 5)) || d == 34;
  if (reverse) {
    Put(job, "@PJL SET FINISH=");
    Put(job, "ZREVERSEFOLD \r\n");
  } else if (fold) {
    Put(job, "@PJL SET FINISH=");
    Put(job, "ZFOLD \r\n");
  }
}

void CPDLInit::WriteRotatedCollation(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.SettingsFlag(SettingsBit::SeparationByRotation) || !view.IsPjlFinishingModel()) return;
  Put(job, "@PJL SET ZROTATEDCOLLATION=");
  Put(job, "ON \r\n");
}

void CPDLInit::WriteManualDuplex(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.SettingsFlag(SettingsBit::ManualDuplex) || !view.ModelBit(modelrec::ModelBit::ManualDuplexCommand)) return;
  Put(job, "@PJL SET ZMANUALDUPLEX=");
  Put(job, "ON \r\n");
}

void CPDLInit::WritePrintGrays(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.ModelBit(modelrec::ModelBit::ColourDevice) || (view.Setting(SETTINGS_FIELD(ColorMode)) & 7) == 2 ||
      view.Setting(SETTINGS_FIELD(ColorReprod)) == 14 || !view.SettingsFlag(SettingsBit::PrintGreys) || !view.ModelBit(modelrec::ModelBit::PrintGreys))
    return;
  Put(job, "@PJL SET ZPRINTGRAYS=");
  Put(job, "ON \r\n");
}

void CPDLInit::WriteJobOffsetDefault(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.SettingsFlag(SettingsBit::SeparationByOffset) || !view.IsPjlFinishingModel()) return;
  Put(job, "@PJL DEFAULT JOBOFFSET=");
  Put(job, "ON \r\n");
}
