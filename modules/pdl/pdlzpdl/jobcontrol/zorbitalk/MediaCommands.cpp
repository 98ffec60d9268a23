// Media size and source codes of a page, the copies the printer makes of each page, the
// ZORBITALK paper size and source commands and the page extent in 1/720 inch. The tables
// bind as numbers: the printer side gives them their meaning.
#include <string>

#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

using jobview::Format;
using jobview::JobView;
using jobview::Put;

namespace {

constexpr uint16_t kPdlPclXlCommands = 0;
constexpr uint16_t kPdlPcl5eCommands = 2;
constexpr uint16_t kPdlZorbitalkCommands = 4;
constexpr uint16_t kPaperSourceKind = 1;
constexpr int kMediaSizeCustom = 266;

bool IsDefinedPaper(int p) { return (p >= 288 && p <= 291) || p == jobview::kPaperCustom || p == jobview::kPaperUserDefined; }

// A3 and B4 have their own codes only on models with the large-paper path while the
// settings keep the large papers available.
bool LargePapers(const JobView& view) {
  return view.ModelBit(modelrec::ModelBit::LargePapers) && !view.SettingsFlag(SettingsBit::PaperForced);
}

bool IsRegion12(const JobView& view) { return view.ModelSeries() == 12; }

// Family nibble 2 with model number 39, 42, 43 or 44.
bool IsFamily2Special(const JobView& view) {
  if (((view.ModelField(modelrec::Model::FlagsB) >> modelrec::ModelBit::KindShift) & modelrec::ModelBit::KindMask) != 2) return false;
  const uint32_t number = view.ModelBit(modelrec::ModelBit::SubKindAt250) ? modelrec::Value(view.Model(), modelrec::Model::SubKind)
                                               : (view.ModelField(modelrec::Model::FlagsB) >> modelrec::ModelBit::SubKindShift) & modelrec::ModelBit::SubKindMask;
  return number == 39 || number == 42 || number == 43 || number == 44;
}

// The bin's PCL XL media source code; insert marks the inserted-sheet differences.
int SourceCode(const JobView& view, int bin, bool insert) {
  switch (bin) {
    case 1: return insert ? 0 : 101;
    case 2: return 103;
    case 3: return 102;
    case 4: return 100;
    case 5: return 199;
    case 7: case 15: return 1;
    case 11: return 105;
    case 14: return 101;
    case 257: return 104;
    case 258: return IsRegion12(view) ? 104 : 105;
    case 259: return IsRegion12(view) ? 104 : 106;
    case 261: return IsFamily2Special(view) ? 105 : 106;
    case 262: return 100;
    case 263: case 264: case 269: case 273: return 103;
    case 265: case 270: case 274: return 104;
    case 266: case 271: return 105;
    case 267: return insert ? (IsFamily2Special(view) ? 105 : 106) : 0;
    case 268: return 102;
    case 272: case 276: return 107;
    case 275: return 106;
    default: return 0;
  }
}

// The bin's ZORBITALK paper source value; bin 1 gives 100 for an inserted sheet.
int PaperSourceValue(const JobView& view, int bin, bool insert) {
  switch (bin) {
    case 1: return insert ? 100 : 1;
    case 14: return 1;
    case 2: return 3;
    case 3: return 2;
    case 4: return 0;
    case 5: return 99;
    case 11: return 5;
    case 257: return 4;
    case 258: return IsRegion12(view) ? 4 : 5;
    case 259: return IsRegion12(view) ? 4 : 6;
    case 260: return 99;
    case 261: case 267: return IsFamily2Special(view) ? 5 : 6;
    case 262: return 0;
    case 263: case 264: case 269: case 273: return 3;
    case 265: case 270: case 274: return 4;
    case 266: case 271: return 5;
    case 268: return 2;
    case 272: case 276: return 7;
    case 275: return 6;
    default: return 100;
  }
}

// The model's source for the bin in a PDL's command table: the low byte of a number, 0 for a
// text entry; -1 when the table has no entry.
int LookupSource(const JobView& view, uint16_t pdl, int bin) {
  if (!view.Data()) return -1;
  uint32_t number = 0;
  switch (view.Data()->FindPdlCommand(pdl, kPaperSourceKind, bin, &number, nullptr)) {
    case 1: return static_cast<int>(number & 0xFF);
    case 2: return 0;
    default: return -1;
  }
}

int ReassignedBin(const JobView& view, int bin) {
  if (!view.DeviceFlag(SetupFlag::BinReassignment) || !view.Data()) return bin;
  return view.Data()->GetBinReassignment(static_cast<int16_t>(bin));
}

// The tray of an inserted sheet: cover, then transparency interleave, then page insert.
int InsertTray(const JobView& view, bool pageInsert) {
  int bin = 0;
  if (view.SettingsFlag(SettingsBit::CoverOn)) bin = view.Setting(SETTINGS_FIELD(CoverBinSource)) >> 1;
  if (view.SettingsFlag(SettingsBit::OhpInsertOn)) bin = view.Setting(SETTINGS_FIELD(OhpInsertBinSource)) >> 1;
  if (pageInsert) bin = view.Setting(SETTINGS_FIELD(PageInsertBinSource)) >> 1;
  return bin;
}

struct PaperSize {
  int n;
  int m;
};

PaperSize PaperSizeCommand(const JobView& view, int p) {
  switch (p) {
    case 1: return {6, 0};
    case 3: case 4: return {12, 0};
    case 5: return {7, 0};
    case 6: return {50, 0};
    case 7: return {5, 0};
    case 8: return {LargePapers(view) ? 10 : 8, 0};
    case 9: return {8, 0};
    case 11: return {13, 0};
    case 12: return {LargePapers(view) ? 11 : 8, 0};
    case 13: return {9, 0};
    case 14: return {51, 0};
    case 19: return {16, 0};
    case 20: return {2, 0};
    case 27: return {3, 0};
    case 28: return {4, 0};
    case 30: return {30, 0};
    case 37: return {1, 0};
    case 38: return {17, 0};
    case 43: return {31, 0};
    case 257: return {14, 0};
    case 258: return {15, 0};
    case 259: return {18, 0};
    case 260: return {17, 0};
    case 267: return {31, 0};
    case 268: return {32, 0};
    case 269: return {21, 0};
    case 270: return {10, 7};
    case 271: return {20, 0};
    case 272: return {22, 0};
    case 273: return {23, 0};
    case 274: return {24, 0};
    case 275: return {11, 5};
    case 276: return {8, 5};
    case 277: return {9, 6};
    case 278: return {8, 7};
    case 279: return {52, 0};
    case 280: return {53, 0};
    case 281: return {33, 0};
    case 283: case 284: case 285: case 286: case 287: return {36 + (p - 283), 0};
    case 292: return {42, 0};
    default: return {IsDefinedPaper(p) || p > jobview::kPaperCustom ? 19 : 8, 0};
  }
}

int PageExtent720(CApiPrintJob* job, uint16_t resolution, int axis) {
  const JobView view(job);
  if (!view.Data() || resolution == 0) return 0;
  const uint32_t* sheet = job->GetSheetFlags();
  int32_t size[2] = {};
  if (!view.Data()->GetPrintableSize(size, sheet ? static_cast<int32_t>((*sheet >> 4) & 0xF) : 0)) return 0;
  return static_cast<int>(720.0f / resolution * static_cast<float>(size[axis]));
}

}  // namespace

int CPDLInit::GetMediaSize(CApiPrintJob* job) {
  return JobView(job).PdlClass() < 20 ? GetMediaSizeBasic(job) : GetMediaSizeExtended(job);
}

int CPDLInit::GetMediaSizeBasic(CApiPrintJob* job) {
  const int p = JobView(job).EffectivePaperCode();
  switch (p) {
    case 1: return 0;
    case 3: case 4: return 4;
    case 5: return 1;
    case 7: return 3;
    case 8: return 5;
    case 9: return 2;
    case 11: return 16;
    case 12: return 10;
    case 13: return 11;
    case 19: return 116;
    case 20: return 6;
    case 27: return 9;
    case 28: return 8;
    case 30: return 130;
    case 37: return 7;
    case 38: case 260: return 117;
    case 43: return 14;
    case 257: return 17;
    case 258: return 18;
    case 259: return 12;
    case 281: return 133;
    case 283: return 136;
    case 284: return 137;
    case 285: return 138;
    default: return IsDefinedPaper(p) ? kMediaSizeCustom : 108;
  }
}

int CPDLInit::GetMediaSizeExtended(CApiPrintJob* job) {
  const JobView view(job);
  const int p = view.EffectivePaperCode();
  switch (p) {
    case 1: return 106;
    case 3: case 4: return 112;
    case 5: return 107;
    case 6: return 150;
    case 7: return 105;
    case 8: return LargePapers(view) ? 110 : 108;
    case 9: return 108;
    case 11: return 113;
    case 12: return LargePapers(view) ? 111 : 108;
    case 13: return 109;
    case 14: return 151;
    case 19: return 116;
    case 20: return 102;
    case 27: return 103;
    case 28: return 104;
    case 30: return 130;
    case 37: return 101;
    case 38: case 260: return 117;
    case 43: case 267: return 131;
    case 257: return 114;
    case 258: return 115;
    case 259: return 118;
    case 268: return 132;
    case 279: return 152;
    case 280: return 153;
    case 281: return 133;
    case 283: case 284: case 285: case 286: case 287: return 136 + (p - 283);
    case 292: return 142;
    default: return IsDefinedPaper(p) || p > jobview::kPaperCustom ? kMediaSizeCustom : 108;
  }
}

uint8_t CPDLInit::GetMediaSource(CApiPrintJob* job) {
  const JobView view(job);
  const int bin = ReassignedBin(view, view.DevSource());
  const int looked = LookupSource(view, kPdlPclXlCommands, bin);
  return static_cast<uint8_t>(looked >= 0 ? looked : SourceCode(view, bin, false));
}

uint8_t CPDLInit::GetInsertMediaSource(CApiPrintJob* job, bool pageInsert) {
  const JobView view(job);
  int bin = InsertTray(view, pageInsert);
  const bool interleaveOption = view.SettingsFlag(SettingsBit::OhpInsertOn) &&
                                view.SettingsFlag(SettingsBit::OhpSourceByMediaType);
  if (view.ModelBit(modelrec::ModelBit::InsertTrayRule)) {
    if (bin == 0 || interleaveOption) bin = 7;
  } else if (interleaveOption) {
    bin = 0;
  }
  const int looked = LookupSource(view, kPdlPclXlCommands, bin);
  return static_cast<uint8_t>(looked >= 0 ? looked : SourceCode(view, bin, true));
}

int16_t CPDLInit::GetPageCopies(CApiPrintJob* job) {
  const JobView view(job);
  const bool s1 = view.DeviceFlag(SetupFlag::StorageDevice);
  const bool s2 = view.DeviceFlag(SetupFlag::RamDisk);
  const bool s21 = view.DeviceFlag(SetupFlag::SecondStorage);
  const bool collate = view.DeviceFlag(SetupFlag::AppCollateIgnored) ? view.SettingsFlag(SettingsBit::Collate) : view.DevModeCollate();
  const bool jobMode = view.SettingsFlag(SettingsBit::JobStorageAltOn);
  const bool storage = view.SettingsFlag(SettingsBit::JobStorageOn);
  const bool stackerModel = view.ModelBit(modelrec::ModelBit::StorageDevice);
  const int16_t copies = view.DevCopies();
  const bool hostCopies = (s2 && collate) || (s1 && jobMode) || (s1 && collate && !jobMode) ||
                          (storage && (s1 || s2 || s21)) || (s21 && collate) || (stackerModel && collate);
  int16_t result = hostCopies ? 1 : copies;
  const ModelCapabilityRecord* bin = view.OutputBin();
  const uint16_t destination = view.DestinationCode();
  if (!view.ModelBit(modelrec::ModelBit::SorterCopiesOff) && bin && modelrec::Value(bin, modelrec::OutputBin::Sorter) &&
      (destination == 19 || destination == 47 || destination == 18))
    result = copies;
  if ((view.ModelBit(modelrec::ModelBit::CollatesItself) || view.ModelBit(modelrec::ModelBit::CollatesItselfToo)) && view.ModelBit(modelrec::ModelBit::LegacyJobHeader)) result = copies;
  if (stackerModel && !view.SettingsFlag(SettingsBit::Collate) && view.DevMode() && view.DevMode()->dmCollate == 0) result = copies;
  return result == 0 ? 1 : result;
}

void CPDLInit::WritePaperSizeCommand(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  const PaperSize size = PaperSizeCommand(view, view.EffectivePaperCode());
  Put(job, size.m ? Format("SPSZ%d,%d;", size.n, size.m) : Format("SPSZ%d;", size.n));
}

void CPDLInit::WritePaperSourceCommand(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  const int requested = view.DevSource();
  if (LookupSource(view, kPdlPcl5eCommands, requested) >= 0) return;
  int value = LookupSource(view, kPdlZorbitalkCommands, requested);
  if (value < 0) value = PaperSourceValue(view, ReassignedBin(view, requested), false);
  if (view.ModelBit(modelrec::ModelBit::SourceNumberFour)) {
    if (value == 99) value = 4;
    else if (value == 100) value = 1;
    Put(job, Format("CASS%d;", value));
  } else {
    Put(job, Format("PSRC%d;", value));
  }
}

void CPDLInit::WriteInsertSourceCommand(CApiPrintJob* job, bool pageInsert) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  Put(job, Format("PSRC%d;", PaperSourceValue(view, InsertTray(view, pageInsert), true)));
}

int CPDLInit::GetPageWidth720(CApiPrintJob* job, uint16_t resolution) { return PageExtent720(job, resolution, 0); }

int CPDLInit::GetPageHeight720(CApiPrintJob* job, uint16_t resolution) { return PageExtent720(job, resolution, 1); }

std::string CPDLInit::FormatBitList(uint32_t bits) {
  std::string text;
  for (int bit = 0; bit < 15; ++bit) {
    if (!(bits & (1u << bit))) continue;
    if (!text.empty()) text += ',';
    text += std::to_string(bit + 1);
  }
  return text + ";";
}
