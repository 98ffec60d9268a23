// Where the sheets of a job go (stacker, tray, mailbox, sorter), whether sets are offset,
// folded, stapled and punched: the destination command of the ZORBITALK job group with its
// staple and punch commands. Models with PJL finishing get only mailbox and sort commands
// here; their finishing goes through PJL variables.
#include <string>

#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

using jobview::Format;
using jobview::JobView;
using jobview::Put;

namespace {

struct Finishing {
  explicit Finishing(const JobView& v) : view(v) {
    const uint16_t mailbox = v.Setting(SETTINGS_FIELD(MailBox));
    mailboxChosen = mailbox & SettingsBit::MailboxOn;
    mailboxNumber = (mailbox & 0xFFF) + 1;
    const uint16_t staple = v.Setting(SETTINGS_FIELD(Staple));
    stapleOn = staple & SettingsBit::StapleOn;
    binCanStaple = staple & SettingsBit::BinCanStaple;
    jog = v.SettingsFlag(SettingsBit::SeparationByOffset);
    trayOption = v.SettingsFlag(SettingsBit::OutputBinFlag1);
    stapleSet = v.IsStapleSet();
    punchSet = v.IsPunchSet();
    finisherClass = (v.ModelField(modelrec::Model::FlagsB) >> modelrec::ModelBit::SubKindShift) & modelrec::ModelBit::SubKindMask;
    binKind = modelrec::Value(v.OutputBin(), modelrec::OutputBin::Direction);
    sorterBin = modelrec::Value(v.OutputBin(), modelrec::OutputBin::Sorter);
  }

  std::string Mailbox() const { return Format("MSTK%u;", mailboxNumber); }

  // SSTK for a collated job, CSTK otherwise; the settings' collate decides on sorter-kind
  // setups, the DEVMODE's on the others.
  const char* SortCommand() const {
    const bool collate = view.DeviceFlag(SetupFlag::AppCollateIgnored) ? view.SettingsFlag(SettingsBit::Collate) : view.DevModeCollate();
    return collate ? "SSTK;" : "CSTK;";
  }

  bool FoldFinisher() const { return finisherClass == 5 || finisherClass == 13; }

  const JobView& view;
  bool mailboxChosen;
  uint32_t mailboxNumber;
  bool stapleOn;
  bool binCanStaple;
  bool jog;
  bool trayOption;
  bool stapleSet;
  bool punchSet;
  uint32_t finisherClass;
  uint16_t binKind;
  uint8_t sorterBin;
};

bool IsCommandFirstPaperGroup(int p) { return p == 1 || p == 9 || p == 13; }
bool IsSecondPaperGroup(int p) { return p == 3 || p == 4 || p == 5 || p == 8 || p == 12 || p == 14; }
bool IsCommandSaddleDestination(uint16_t d) { return d == 29 || d == 33 || (d >= 40 && d <= 44); }

// The staple command of a tray that staples (destination codes 19, 23, 47).
std::string TrayStapleText(const JobView& view) {
  const int n = view.StaplePosition();
  if (n == 3) return "STPL3;";
  const bool first = IsCommandFirstPaperGroup(view.EffectivePaperCode());
  const int value = view.IsLandscape() && n == 2 ? (first ? n - 1 : n) : (first ? n : n - 1);
  return Format("STPL%d;", value);
}

}  // namespace

void CPDLInit::WriteStackCommand(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  const uint16_t code = view.DestinationCode();
  if (!view.OutputBin() || code == 0) return;
  const Finishing f(view);

  if (view.IsPjlFinishingModel()) {
    switch (code) {
      case 6:
        if (f.mailboxChosen) Put(job, f.Mailbox());
        break;
      case 8:
        Put(job, f.mailboxChosen ? f.Mailbox() : std::string(f.SortCommand()));
        break;
      case 18:
        if (f.mailboxChosen) Put(job, f.Mailbox());
        else if (f.sorterBin) Put(job, f.SortCommand());
        break;
      case 19: case 23: case 47:
        if (!f.binCanStaple && !f.trayOption && f.binKind != 4 && f.binKind != 5 && !f.FoldFinisher()) Put(job, "MSTK;");
        break;
      case 26: case 27:
        Put(job, f.Mailbox());
        break;
      default:
        if (code >= 35 && code <= 39) Put(job, Format("MSTK%d;", code - 34));
        else if (code >= 40 && code <= 44) Put(job, Format("MSTK%d;", code - 39));
        break;
    }
    return;
  }

  auto byJog = [&](const char* stack) { Put(job, std::string(stack) + (f.jog ? "JOG;" : "")); };
  auto punch = [&] {
    if (f.punchSet) WritePunchCommand(job);
  };
  auto tailA = [&] {
    if (!f.stapleSet && f.jog) Put(job, "JOG;");
    punch();
    if (f.stapleSet) WriteStaplePosition(job);
  };
  auto trayRule = [&](const char* stack) {
    if (!f.binCanStaple && !f.trayOption) {
      if (f.binKind == 4) Put(job, "STAK3;");
      else if (f.binKind == 5) Put(job, "STAK2;");
      else Put(job, f.FoldFinisher() ? stack : "MSTK;");
    } else if (!f.binCanStaple) {
      byJog(stack);
    } else if (!f.trayOption || !f.stapleOn) {
      if (f.trayOption) byJog(stack);
      else Put(job, stack);
    } else {
      Put(job, TrayStapleText(view));
    }
  };

  switch (code) {
    case 1: case 10: case 20: case 22: case 46:
      Put(job, "STAK1;");
      break;
    case 2: case 3: case 45:
      Put(job, "STAK2;");
      break;
    case 4:
      if (f.stapleSet) Put(job, "STPL1;");
      else byJog("STAK3;");
      break;
    case 6:
      if (f.stapleOn) {
        const int n = view.StaplePosition();
        Put(job, Format("STPL%d;", n == 2 && view.IsLandscape() ? n - 1 : n));
      } else if (f.mailboxChosen) {
        Put(job, f.Mailbox());
      } else {
        byJog(view.SettingsFlag(SettingsBit::OutputBinFlag5) ? "STAK2;" : "STAK3;");
      }
      break;
    case 7:
      Put(job, "STAK3;");
      break;
    case 8:
      Put(job, f.mailboxChosen ? f.Mailbox() : std::string(f.SortCommand()));
      break;
    case 9:
      byJog(view.SettingsFlag(SettingsBit::OutputBinFlag5) ? "STAK2;" : "STAK3;");
      break;
    case 16: case 25: case 63:
      if (f.stapleSet) {
        Put(job, "STAK3;");
        punch();
        WriteStaplePosition(job);
      } else {
        byJog("STAK3;");
        punch();
      }
      break;
    case 17:
      byJog("STAK2;");
      punch();
      break;
    case 18:
      if (f.mailboxChosen) Put(job, f.Mailbox());
      else Put(job, f.sorterBin ? f.SortCommand() : "STAK3;");
      break;
    case 19: case 47:
      trayRule("STAK3;");
      break;
    case 21:
      Put(job, "STAK61;");
      break;
    case 23:
      trayRule("STAK2;");
      break;
    case 24:
      byJog("STAK2;");
      break;
    case 26:
      Put(job, "STAK52;" + f.Mailbox());
      break;
    case 27:
      Put(job, "STAK51;" + f.Mailbox());
      break;
    case 28: case 32:
      Put(job, "STAK2;");
      tailA();
      break;
    case 29: case 33:
      Put(job, "STAK3;");
      tailA();
      break;
    case 30:
      Put(job, "STAK62;");
      tailA();
      break;
    case 31:
      Put(job, "STAK61;");
      tailA();
      break;
    case 34:
      Put(job, "FOLD1;");
      break;
    default:
      if (code >= 35 && code <= 39) {
        Put(job, Format("STAK52;MSTK%d;", code - 34));
        if (f.jog) Put(job, "JOG;");
        punch();
      } else if (code >= 40 && code <= 44) {
        Put(job, Format("STAK51;MSTK%d;", code - 39));
        tailA();
      } else {
        Put(job, "STAK1;");
      }
      break;
  }
}

void CPDLInit::WriteStaplePosition(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  if (view.IsPjlFinishingModel() || !view.IsStapleSet()) return;
  const ModelCapabilityRecord* paper = view.PrintSizePaper();
  if (!paper || !modelrec::Value(paper, modelrec::Paper::StapleAllowed)) return;
  const uint16_t d = view.DestinationCode();
  const int p = view.EffectivePaperCode();
  const bool landscape = view.IsLandscape();
  // Positions 2 and 4 are the two corners; which one a paper group takes turns with the
  // orientation.
  auto corner = [&](const char* firstGroup, const char* secondGroup) -> std::string {
    if (IsCommandFirstPaperGroup(p)) return firstGroup;
    if (IsSecondPaperGroup(p)) return secondGroup;
    return "";
  };
  std::string text;
  switch (view.StaplePosition()) {
    case 1:
      text = Format("STPC%d;FOLD;", (view.Setting(SETTINGS_FIELD(BookletFlags)) >> 4) & 0xFF);
      break;
    case 2:
      text = IsCommandSaddleDestination(d) ? "STPL50;" : landscape ? corner("STPL1;", "STPL2;") : corner("STPL2;", "STPL1;");
      break;
    case 3:
      if (p == 1 || p == 3 || p == 4 || p == 5 || p == 8 || p == 9 || p == 12 || p == 13) text = "STPL3;";
      break;
    case 4:
      text = IsCommandSaddleDestination(d) ? "STPL51;" : landscape ? corner("STPL2;", "STPL1;") : corner("STPL1;", "STPL2;");
      break;
    case 5: text = "STPL52;"; break;
    case 6: text = "STPL53;"; break;
    case 7: text = "STPL54;"; break;
    default: text = "STPL;"; break;
  }
  Put(job, text);
}

void CPDLInit::WritePunchCommand(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  if (!view.IsPunchSet()) return;
  const uint32_t t = view.Setting(SETTINGS_FIELD(Punch)) & 0x3FFF;
  const int unit = view.Setup(SetupField::FinisherOverride);
  const uint16_t d = view.DestinationCode();
  const char* text = nullptr;
  switch (t) {
    case 0: text = "PNCH;"; break;
    case 2:
      if (unit == 1) text = "PNCH;";
      else if (unit == 3) text = "PNCH1;";
      else if (unit == 2) text = d == 25 ? "PNCH;" : "PNCH2;";
      break;
    case 3: text = d == 25 ? "PNCH;" : "PNCH1;"; break;
    case 4: text = unit == 4 ? "PNCH;" : "PNCH2;"; break;
    case 5: text = unit == 2 ? "PNCH52;" : "PNCH51;"; break;
    case 6: text = unit == 2 ? "PNCH62;" : "PNCH61;"; break;
    case 7: text = unit == 2 ? "PNCH72;" : "PNCH71;"; break;
    case 8: text = "PNCH51;"; break;
    case 9: text = "PNCH61;"; break;
    case 10: text = "PNCH71;"; break;
    case 11: text = "PNCH52;"; break;
    case 12: text = "PNCH62;"; break;
    case 13: text = "PNCH72;"; break;
    default: break;
  }
  if (text) Put(job, text);
}
