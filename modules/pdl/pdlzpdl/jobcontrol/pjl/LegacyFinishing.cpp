// The finishing O-variables of the legacy job header: booklet, stapler, hole punch, the staple
// FINISH value, covers, inserted sheets and transparency interleave sheets with their trays.
#include <string>

#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "printerdata/ApiPrinterData.h"

using jobview::Format;
using jobview::JobView;
using jobview::Put;

namespace {

// DEVMODE paper codes the stapler and finish values name.
constexpr int kLetter = 1;
constexpr int kTabloid = 3;
constexpr int kLedger = 4;
constexpr int kLegal = 5;
constexpr int kA3 = 8;
constexpr int kA4 = 9;
constexpr int kB4 = 12;
constexpr int kB5 = 13;
constexpr int kFolio = 14;

bool IsLargePaper(int code) {
  return code == kA3 || code == kB4 || code == kFolio || code == kTabloid || code == kLedger || code == kLegal;
}
bool IsSmallPaper(int code) { return code == kA4 || code == kB5 || code == kLetter; }

// The value of a staple at one corner: `small` on small papers, the other corner on large
// ones, none on any other paper.
const char* CornerStaple(int paper, const char* small, const char* large) {
  if (IsSmallPaper(paper)) return small;
  if (IsLargePaper(paper)) return large;
  return "OFF \r\n";
}

// The insert pages 1 to 10 (9 bits each) of the inserted sheets.
int InsertPage(const JobView& view, int page) {
  const uint32_t first = view.Setting(SETTINGS_ELEMENT(PageListPages, 0));
  if (page < 3) return static_cast<int>((first >> (2 + 9 * page)) & 0x1FF);
  const int word = 1 + (page - 3) / 3;
  const uint32_t value = view.Setting(SETTINGS_ELEMENT(PageListPages, static_cast<size_t>(word)));
  return static_cast<int>((value >> (9 * ((page - 3) % 3))) & 0x1FF);
}

enum class TrayUse { kInsert, kInterleave };

// The tray number 0-6 of an input-bin record's bin, as the insert or the interleave tray.
int TrayNumber(const JobView& view, const ModelCapabilityRecord* bin, TrayUse use) {
  const uint32_t word = view.ModelField(modelrec::Model::FlagsB);
  const bool alternative = ((word >> 5) & 0xF) == 2 && ((word >> 9) & 0xF) == 4 && !(word & modelrec::ModelBit::TrayNumbersC);
  const int other = use == TrayUse::kInsert ? 0 : 1;
  switch (modelrec::Value(bin, modelrec::InputBin::Value)) {
    case DMBIN_MANUAL: return other;
    case 14: return 1;  // cassette
    case DMBIN_MIDDLE: return alternative ? 3 : 2;
    case DMBIN_LOWER: return alternative ? 4 : 3;
    case DMBIN_LARGECAPACITY: return 5;
    case 257: return 4;
    case 261:
    case 267: return 6;
    default: return other;
  }
}

const ModelCapabilityRecord* InputBinRecord(const JobView& view, uint16_t item) {
  return view.Data() ? view.Data()->FindCapability(modelrec::kCatInputBin, item) : nullptr;
}

}  // namespace

void CPDLInit::WriteBooklet(CApiPrintJob* job) {
  const bool on = JobView(job).SettingsFlag(SettingsBit::BookletOn);
  Put(job, "@PJL SET OBOOKLET=");
  Put(job, on ? "ON \r\n" : "OFF \r\n");
  if (!on) return;
  WriteBookletDirection(job);
  WriteBookletSize(job);
}

void CPDLInit::WriteBookletDirection(CApiPrintJob* job) {
  const bool leftOpening = ((JobView(job).Setting(SETTINGS_FIELD(BookletFlags)) >> 2) & 0x3) == 0;
  Put(job, "@PJL SET OBOOKLETDIRECTION=");
  Put(job, leftOpening ? "LEFTOPEN \r\n" : "RIGHTOPEN \r\n");
}

void CPDLInit::WriteBookletSize(CApiPrintJob* job) {
  switch (JobView(job).DevPaperSize()) {
    case kA4: Put(job, "@PJL SET OBOOKLETSIZE=A3 \r\n"); break;
    case kB5: Put(job, "@PJL SET OBOOKLETSIZE=B4 \r\n"); break;
    default: Put(job, "@PJL SET OBOOKLETSIZE=LEDGER \r\n"); break;
  }
}

void CPDLInit::WriteStapler(CApiPrintJob* job) {
  const JobView view(job);
  Put(job, "@PJL SET OSTAPLER=");
  if (!view.IsStapleSet()) {
    Put(job, "OFF \r\n");
    return;
  }
  const int paper = view.EffectivePaperCode();
  const char* value = "FRONT \r\n";
  switch (view.StaplePosition()) {
    case 1:
      value = "SADDLESTITCH \r\n";
      break;
    case 2:
      value = view.IsLandscape() ? CornerStaple(paper, "REAR \r\n", "FRONT \r\n")
                                 : CornerStaple(paper, "FRONT \r\n", "REAR \r\n");
      break;
    case 3:
      value = (paper != kFolio && (IsSmallPaper(paper) || IsLargePaper(paper))) ? "CENTER \r\n" : "OFF \r\n";
      break;
    case 4:
      value = view.IsLandscape() ? CornerStaple(paper, "FRONT \r\n", "REAR \r\n")
                                 : CornerStaple(paper, "REAR \r\n", "FRONT \r\n");
      break;
    default:
      break;
  }
  Put(job, value);
}

void CPDLInit::WriteHolePunch(CApiPrintJob* job) {
  const uint16_t punch = JobView(job).Setting(SETTINGS_FIELD(Punch));
  Put(job, "@PJL SET OHOLEPUNCH=");
  if (!(punch & SettingsBit::PunchOn)) {
    Put(job, "OFF \r\n");
    return;
  }
  switch (punch & 0x3FFF) {
    case 3: Put(job, "3HOLES \r\n"); break;
    case 4: Put(job, "4HOLES \r\n"); break;
    default: Put(job, "2HOLES \r\n"); break;
  }
}

void CPDLInit::WriteFinishStaple(CApiPrintJob* job) {
  const JobView view(job);
  Put(job, "@PJL SET FINISH=");
  if (!view.IsStapleSet()) {
    Put(job, "NONE \r\n");
    return;
  }
  const int paper = view.EffectivePaperCode();
  const bool cornerTwo = view.StaplePosition() == 2;
  bool staple = false;
  if (paper == kLetter || paper == kA4)
    staple = true;
  else if (IsLargePaper(paper))
    staple = view.IsLandscape() == cornerTwo;
  else if (paper == kB5)
    staple = view.IsLandscape() != cornerTwo;
  Put(job, staple ? "STAPLE \r\n" : "NONE \r\n");
}

void CPDLInit::WriteCover(CApiPrintJob* job) {
  const JobView view(job);
  const uint32_t cover = view.Setting(SETTINGS_FIELD(PageListFlags));
  if (!(cover & SettingsBit::PageListFlag0)) {
    Put(job, "@PJL SET OCOVER=0 \r\n");
    return;
  }
  const bool printed = cover & SettingsBit::PageListPrintedCover;
  int number = 0;
  if (cover & SettingsBit::PageListFrontCover) {
    if (view.SettingsFlag(SettingsBit::BookletOn)) {
      const uint32_t options = view.Setting(SETTINGS_FIELD(PageListOptions));
      number = (options & SettingsBit::PageListBookletCover5) ? 5 : (options & SettingsBit::PageListBookletCover2) ? 2 : 1;
    } else {
      number = printed ? 2 : 1;
    }
  } else if (cover & SettingsBit::PageListBackCover) {
    number = printed ? 4 : 3;
  }
  Put(job, Format("@PJL SET OCOVER=%d \r\n", number));
  WriteCoverTray(job);
}

void CPDLInit::WriteCoverTray(CApiPrintJob* job) {
  Put(job, "@PJL SET OCOVERTRAY=");
  Put(job, Format("%d\r\n", JobView(job).Setting(SETTINGS_FIELD(PageListMode))));
}

void CPDLInit::WriteInsertTray(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.SettingsFlag(SettingsBit::PageListInsertOn)) return;
  const ModelCapabilityRecord* bin = InputBinRecord(view, view.Setting(SETTINGS_FIELD(PageListValue1)));
  if (!bin) return;
  Put(job, Format("@PJL SET OINSERTTRAY=%d \r\n", TrayNumber(view, bin, TrayUse::kInsert)));
  WriteInsertType(job);
  WriteInsertSheets(job);
}

void CPDLInit::WriteInsertType(CApiPrintJob* job) {
  const bool pages = JobView(job).SettingsFlag(SettingsBit::PageListInsertPages);
  Put(job, pages ? "@PJL SET OINSERTTYPE=PAGES \r\n" : "@PJL SET OINSERTTYPE=INTER \r\n");
}

void CPDLInit::WriteInsertSheets(CApiPrintJob* job) {
  const JobView view(job);
  for (int page = 0; page < 10; ++page) {
    Put(job, Format("@PJL SET OSHEET%d=", page + 1));
    Put(job, Format("%d\r\n", InsertPage(view, page)));
  }
}

void CPDLInit::WriteInputTray(CApiPrintJob* job) {
  const JobView view(job);
  const uint32_t interleave = view.Setting(SETTINGS_FIELD(PageListOptions2));
  if (!(interleave & SettingsBit::PageListInterleaveOn)) {
    Put(job, "@PJL SET OINPUT=0 \r\n");
    return;
  }
  const ModelCapabilityRecord* bin = InputBinRecord(view, view.Setting(SETTINGS_FIELD(PageListValue2)));
  if (!bin) return;
  Put(job, Format("@PJL SET OINPUT=%d \r\n", TrayNumber(view, bin, TrayUse::kInterleave)));
  WriteInsertCopy(job);
  WriteSeparationTray(job);
}

void CPDLInit::WriteInsertCopy(CApiPrintJob* job) {
  const bool copy = JobView(job).SettingsFlag(SettingsBit::PageListInterleaveCopy);
  Put(job, copy ? "@PJL SET OINSERTCOPY=ON \r\n" : "@PJL SET OINSERTCOPY=OFF \r\n");
}

void CPDLInit::WriteSeparationTray(CApiPrintJob* job) { Put(job, "@PJL SET OSEPARATIONTRAY=0 \r\n"); }
