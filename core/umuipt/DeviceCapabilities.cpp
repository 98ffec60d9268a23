// DrvDeviceCapabilities: binds a printer data for the call and answers the index from the
// model's records, the setup data, the current DEVMODE and the printer's values.
#include "DeviceCapabilities.h"

#include <cstring>
#include <memory>
#include <new>

#include "CapabilityLists.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

using capabilities::Printer;

constexpr DWORD kFailed = GDI_ERROR;
constexpr DWORD kTrueTypeAnswer = DCTT_BITMAP | DCTT_DOWNLOAD | DCTT_SUBDEV;
constexpr DWORD kOrientationAngle = 90;
constexpr DWORD kKilobytesPerMegabyte = 1024;
constexpr DWORD kPagesPerSheetCount = 8;
constexpr DWORD kPagesPerSheet[kPagesPerSheetCount] = {1, 2, 4, 6, 9, 12, 16, 25};

// The first input bin's extent, width in the low 16 bits and length in the high 16 bits; 0
// when the model has no input bin.
DWORD FirstBinExtent(CPrinterData* data, bool maximum) {
  ModelCapabilityRecord* bin = data->FindCapability(modelrec::kCatInputBin, 0);
  if (!bin) return 0;
  const uint16_t width = modelrec::Value(bin, maximum ? modelrec::InputBin::ExtentX : modelrec::InputBin::MinExtentX);
  const uint16_t length = modelrec::Value(bin, maximum ? modelrec::InputBin::ExtentY : modelrec::InputBin::MinExtentY);
  // Both values are widened before the shift, so a length of 0x8000 or more does not run into the
  // sign of an int. A width of 2100 and a length of 2970 pack to 0x0B9A0834.
  return static_cast<DWORD>(width) | (static_cast<DWORD>(length) << 16);
}

// The count is answered with or without an output, so a caller can ask for it first with null.
// With an output, eight DWORDs (32 bytes) are written and no size comes in to check against: the
// caller must provide the room. memcpy is used because nothing here vouches for the buffer's
// alignment.
DWORD PagesPerSheet(void* output) {
  if (output)
    for (DWORD i = 0; i < kPagesPerSheetCount; ++i)
      std::memcpy(static_cast<BYTE*>(output) + i * sizeof(DWORD), &kPagesPerSheet[i], sizeof(DWORD));
  return kPagesPerSheetCount;
}

// The list indexes pass output on; for the others the return value is the whole answer and output
// stays untouched. Without a DEVMODE, the indexes read from it answer 0.
DWORD Answer(const Printer& printer, WORD index, void* output) {
  CPrinterData* data = printer.data;
  const DEVMODEW* dm = printer.devmode;
  ModelRecord* model = data->GetModelInfo();
  switch (index) {
    case DC_FIELDS: return dm ? dm->dmFields : 0;
    case DC_PAPERS: return capabilities::PaperCodes(printer, output);
    case DC_PAPERSIZE: return capabilities::PaperSizes(printer, output);
    case DC_MINEXTENT: return FirstBinExtent(data, false);
    case DC_MAXEXTENT: return FirstBinExtent(data, true);
    case DC_BINS: return capabilities::BinCodes(printer, output);
    // Duplex is read from the setup data, so it can differ between two printers of one model,
    // while staple and colour come from the model record.
    case DC_DUPLEX: return (ReadField(printer.setup, SetupField::Flags) & SetupFlag::DeviceFlag) ? 1 : 0;
    case DC_SIZE: return dm ? dm->dmSize : 0;
    case DC_EXTRA: return dm ? dm->dmDriverExtra : 0;
    case DC_VERSION: return dm ? dm->dmSpecVersion : 0;
    case DC_DRIVER: return dm ? dm->dmDriverVersion : 0;
    case DC_BINNAMES: return capabilities::BinNames(printer, output);
    case DC_ENUMRESOLUTIONS: return capabilities::Resolutions(printer, output);
    // No dependent files: zero entries, and nothing written (a caller that asked the count
    // first hands in a buffer of no bytes).
    case DC_FILEDEPENDENCIES: return 0;
    case DC_TRUETYPE: return kTrueTypeAnswer;
    case DC_PAPERNAMES: return capabilities::PaperNames(printer, output);
    case DC_ORIENTATION: return kOrientationAngle;
    case DC_COPIES: return modelrec::Value(model, modelrec::Model::MaxCopyCount);
    case DC_BINADJUST: return 0;
    // Either of the two bits is enough for a yes.
    case DC_EMF_COMPLIANT:
      return (modelrec::Value(model, modelrec::Model::FlagsE) &
              (modelrec::ModelBit::EmfCompliant | modelrec::ModelBit::EmfCompliantToo))
                 ? 1
                 : 0;
    case DC_DATATYPE_PRODUCED: return 0;
    case DC_COLLATE: return 1;
    case DC_MANUFACTURER:
    case DC_MODEL: return 0;
    case DC_PERSONALITY: return capabilities::Personalities(printer, output);
    case DC_PRINTRATE:
    case DC_PRINTRATEPPM: return modelrec::Value(model, modelrec::Model::PrintRate);
    case DC_PRINTRATEUNIT: return PRINTRATEUNIT_PPM;
    // A stored 64 is answered as 65536.
    case DC_PRINTERMEM: return ReadField(printer.setup, SetupField::MemorySize) * kKilobytesPerMegabyte;
    case DC_MEDIAREADY: return capabilities::MediaReady(printer, output);
    case DC_STAPLE: return (modelrec::Value(model, modelrec::Model::FlagsC) & modelrec::ModelBit::StapleCapable) ? 1 : 0;
    case DC_COLORDEVICE: return (modelrec::Value(model, modelrec::Model::FlagsA) & modelrec::ModelBit::ColourDevice) ? 1 : 0;
    case DC_NUP: return PagesPerSheet(output);
    case DC_MEDIATYPENAMES: return capabilities::MediaTypeNames(printer, output);
    case DC_MEDIATYPES: return capabilities::MediaTypeCodes(printer, output);
    case kCapabilityOutputBins: return capabilities::OutputBinCodes(printer, output);
    // 0 is a regular answer above, so an unknown index needs a value of its own.
    default: return kFailed;
  }
}

DWORD Query(HANDLE printerHandle, PWSTR deviceName, WORD index, PVOID output, const DEVMODEW* devmode) {
  std::unique_ptr<CPrinterData> data(new (std::nothrow) CPrinterData);
  if (!data) return kFailed;
  data->Initialize(printerHandle, deviceName, kEnvironmentX64, true, false, nullptr);
  SetupData* setup = data->GetSetupData();
  if (!setup) {
    debugmsg::Failure("DrvDeviceCapabilities", "the printer has no setup data");
    return kFailed;
  }
  // The DEVMODE goes in with the size its own header states. There is no output buffer, so the
  // settings can only land in the printer data. This has to come before GetDevMode below, which
  // would otherwise answer for the printer's settings alone.
  if (devmode)
    data->ConvertDevMode(devmode, static_cast<uint32_t>(devmode->dmSize) + devmode->dmDriverExtra, nullptr, 0,
                         DM_MODIFY, true);
  // Printer only borrows these pointers. The printer data is destroyed when Query returns, so an
  // answer must be a number or be copied into output.
  return Answer(Printer{data.get(), setup, data->GetDevMode(), deviceName}, index, output);
}

}  // namespace

extern "C" DRVEXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap,
                                                        PVOID pvOutput, PDEVMODEW pDevMode) {
  // Exceptions must not cross this C entry point; a throw from the binding or a list becomes the
  // same GDI_ERROR as the other failures.
  try {
    return Query(hPrinter, pDeviceName, iDevCap, pvOutput, pDevMode);
  } catch (...) {
    debugmsg::CurrentException("DrvDeviceCapabilities");
    return kFailed;
  }
}
