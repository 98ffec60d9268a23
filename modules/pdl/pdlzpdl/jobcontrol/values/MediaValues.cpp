// The job's paper handling in the names of the device's PJL interpreter: media type, paper
// size and input tray (lines ending in LF alone, as that interpreter takes them), the copy
// count and the copies a sorter model makes itself.
#include <string>

#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

using jobview::Format;
using jobview::JobView;
using jobview::Put;

namespace {

// A storage device of any kind makes the copies on the device.
constexpr FieldBit<uint32_t> kDeviceCopyRuleBits[] = {SetupFlag::StorageDevice, SetupFlag::RamDisk,
                                                      SetupFlag::SecondStorage};

const char* MediaTypeName(uint32_t type) {
  static const char* const kCustom[] = {"CUSTOM1", "CUSTOM2", "CUSTOM3", "CUSTOM4",
                                        "CUSTOM5", "CUSTOM6", "CUSTOM7", "CUSTOM8"};
  if (type >= 266 && type <= 273) return kCustom[type - 266];
  switch (type) {
    case 1: return "PLAIN";
    case 2: return "TRANSPARENCY";
    case 257: return "BOND";
    case 258: return "RECYCLED";
    case 259: return "VELLUM";
    case 260: return "ROUGH";
    case 261: return "LETTERHEAD";
    case 262: return "COLOR";
    case 263: return "PREPUNCHED";
    case 264: return "ENVELOPE";
    case 265: return "CARDSTOCK";
    case 276: return "LABELS";
    case 277: return "PREPRINTED";
    case 284: case 285: return "AUTO";
    case 286: return "COATED";
    case 287: return "SECONDSIDE";
    case 288: return "THICK";
    case 289: return "FINE";
    case 290: return "NONE";
    default: return nullptr;
  }
}

const char* PaperName(int code) {
  switch (code) {
    case 3: case 4: return "LEDGER";
    case 5: return "LEGAL";
    case 6: return "STATEMENT";
    case 7: return "EXECUTIVE";
    case 8: return "A3";
    case 9: return "A4";
    case 11: return "A5";
    case 12: return "B4";
    case 13: return "B5";
    case 14: return "FOLIO";
    case 19: return "COM9";
    case 20: return "COM10";
    case 27: return "DL";
    case 28: return "C5";
    case 30: return "C4";
    case 37: return "MONARCH";
    case 38: return "COM6";
    case 43: return "JPOST";
    case 257: return "A6";
    case 258: return "B6";
    case 259: return "ISOB5";
    case 260: return "COM6";
    case 267: return "JPOST";
    case 268: return "JPOSTD";
    case 279: return "YOUKEI2";
    case 280: return "YOUKEI4";
    case 281: return "OFICIO2";
    case 283: return "A3WIDE";
    case 284: return "LDWIDE";
    case 285: return "FB12X18";
    case 286: return "ROC8K";
    case 287: return "ROC16K";
    case 292: return "FF8.5X13.5";
    default: return "LETTER";
  }
}

const char* TrayName(int bin) {
  switch (bin) {
    case 4: case 262: return "INTRAY1";
    case 1: case 14: return "INTRAY2";
    case 3: case 268: return "INTRAY3";
    case 5: case 261: return "INTRAY4";
    case 2: case 263: case 264: case 269: case 273: return "INTRAY5";
    case 257: case 265: case 270: case 274: return "INTRAY6";
    case 258: case 266: case 271: return "INTRAY7";
    case 259: case 275: return "INTRAY8";
    case 272: case 276: return "INTRAY9";
    default: return nullptr;
  }
}

// The copy condition: the device or the model makes collated copies itself.
bool DeviceMakesCopies(const JobView& view) {
  for (const FieldBit<uint32_t>& bit : kDeviceCopyRuleBits)
    if (view.DeviceFlag(bit)) return true;
  return view.ModelBit(modelrec::ModelBit::StorageDevice);
}

bool InsertedSheets(const JobView& view) {
  return view.SettingsFlag(SettingsBit::CoverOn) || view.SettingsFlag(SettingsBit::PageInsertsOn) ||
         view.SettingsFlag(SettingsBit::OhpInsertOn);
}

}  // namespace

void CPDLInit::WriteMediaType(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.Data() || !view.Data()->FindCapability(modelrec::kCatMediaType, 0)) return;
  const char* name = MediaTypeName(view.DevMediaType());
  if (!name) name = view.ModelBit(modelrec::ModelBit::UserMediaType) ? "NONE" : "AUTO";
  if (InsertedSheets(view)) name = "AUTO";
  Put(job, Format("@PJL SET MEDIATYPE=%s\n", name));
}

void CPDLInit::WritePaperSize(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.Data()) return;
  int code = 1;
  if (view.NoPrintSize()) {
    code = view.DevPaperSize();
  } else if (const ModelCapabilityRecord* paper = view.PrintSizePaper()) {
    code = modelrec::Value(paper, modelrec::Paper::Code);
  }
  Put(job, Format("@PJL SET PAPER=%s\n", PaperName(code)));
}

void CPDLInit::WriteInTraySelect(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.Data() || !view.DevMode()) return;
  int bin = view.DevSource();
  if (view.DeviceFlag(SetupFlag::BinReassignment)) bin = static_cast<int16_t>(view.Data()->GetBinReassignment(static_cast<int16_t>(bin)));
  if (const char* name = TrayName(bin)) Put(job, Format("@PJL SET ZINTRAYSELECT=%s\n", name));
}

void CPDLInit::WriteCopies(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.Data()) return;
  const int copies = view.Setting(SETTINGS_FIELD(CopyCount));
  const int collated = DeviceMakesCopies(view) ? copies : 1;
  bool quantity = false;
  if (view.DeviceFlag(SetupFlag::AppCollateIgnored)) {
    quantity = view.SettingsFlag(SettingsBit::Collate);
  } else {
    quantity = view.DevModeCollate();
  }
  Put(job, quantity ? Format("@PJL SET QTY=%d\r\n", collated) : Format("@PJL SET COPIES=%d\r\n", copies));
}

int CPDLInit::GetSorterCopyCount(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.DeviceFlag(SetupFlag::AppCollateIgnored) || !view.SettingsFlag(SettingsBit::Collate)) return 1;
  for (const FieldBit<uint32_t>& bit : kDeviceCopyRuleBits)
    if (view.DeviceFlag(bit)) return 1;
  return GetPageCopies(job);
}
