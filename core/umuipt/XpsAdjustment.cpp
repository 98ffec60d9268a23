// MxdcGetPDEVAdjustment: the imageable area of the DEVMODE's paper from the printer's model
// data, and the resolution of its driver settings record.
#include "XpsAdjustment.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr WCHAR kImageableArea[] = u"MxdcImageableArea";
constexpr WCHAR kDotsPerInch[] = u"MxdcDotsPerInch";
// Paper records and DEVMODE sizes count tenths of a millimetre, while the area is reported in
// micrometres: a margin of 42 becomes 4200.
constexpr int32_t kMicrometresPerTenth = 100;
constexpr int32_t kTenthsPerInch = 254;
// A custom paper keeps a 4.2 mm margin on every side.
constexpr int32_t kCustomMarginTenths = 42;
constexpr int32_t kCustomMargin = kCustomMarginTenths * kMicrometresPerTenth;

// The imageable area in micrometres from the paper's top left corner. Right and bottom are the
// positions of the far edges, not a width and a height.
struct Area {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
// FillProperties copies the struct out as raw bytes, so its size and the order of its fields are
// part of the interface.
static_assert(sizeof(Area) == 16);

// The caller's DEVMODE as far as both its cbDevMode and its own sizes vouch for it, padded
// with zeros to a whole public part; empty when not even the sizes can be read.
std::vector<BYTE> SuppliedDevMode(const DEVMODEW* devmode, DWORD given) {
  // dmDriverExtra lies behind dmSize, so bytes up to its end are enough to read both sizes.
  constexpr size_t kSizesEnd = offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD);
  if (!devmode || given < kSizesEnd) return {};
  const size_t declared = static_cast<size_t>(devmode->dmSize) + devmode->dmDriverExtra;
  const size_t supplied = std::min<size_t>(given, declared);
  // A public part that is cut short is refused; only the private part behind it may be shorter
  // than declared.
  if (supplied < devmode->dmSize) return {};
  std::vector<BYTE> copy(std::max(supplied, sizeof(DEVMODEW)), 0);
  std::memcpy(copy.data(), devmode, supplied);
  // The copy declares only the private bytes it really holds, so that a reader trusting
  // dmDriverExtra stays inside it. With dmSize 220, dmDriverExtra 1000 and 900 bytes given, the
  // copy declares 680.
  reinterpret_cast<DEVMODEW*>(copy.data())->dmDriverExtra = static_cast<WORD>(supplied - devmode->dmSize);
  return copy;
}

// The first paper extra of the printer language for this paper code.
ModelCapabilityRecord* FindPaperExtra(CPrinterData* data, uint16_t pdl, uint16_t paperCode) {
  const int count = data->CountCapabilities(modelrec::kCatPaperExtra);
  for (int i = 0; i < count; ++i) {
    ModelCapabilityRecord* extra = data->FindCapability(modelrec::kCatPaperExtra, static_cast<uint16_t>(i));
    if (extra && modelrec::Value(extra, modelrec::PaperExtra::Variant) == pdl &&
        modelrec::Value(extra, modelrec::PaperExtra::PaperCode) == paperCode)
      return extra;
  }
  return nullptr;
}

// The DEVMODE's own size wins when it names the user paper and both sides are set; otherwise the
// first custom paper of the settings record is used.
Area CustomArea(const DEVMODEW* devmode, const DriverSettingsRecord* settings) {
  Area area;
  area.left = area.top = kCustomMargin;
  if (devmode->dmPaperSize == DMPAPER_USER && devmode->dmPaperWidth && devmode->dmPaperLength) {
    // The far edge is the paper's side less one margin, since the near margin is already in left:
    // a width of 2100 gives (2100 - 42) * 100 = 205800.
    area.right = (devmode->dmPaperWidth - kCustomMarginTenths) * kMicrometresPerTenth;
    area.bottom = (devmode->dmPaperLength - kCustomMarginTenths) * kMicrometresPerTenth;
    return area;
  }
  const uint32_t unit = ReadField(settings, CUSTOM_PAPER_FIELD(0, flags)) & SettingsBit::CustomPaperUnitsMask;
  // Brings the stored size to micrometres: tenths of a millimetre times 100, or else thousandths
  // of an inch times 25.4. A width of 8500 in the latter is 215900, which less the margin leaves
  // 211700.
  const float factor = unit == SettingsBit::CustomPaperUnitMillimetre ? 100.0f : 25.4f;
  const auto width = static_cast<float>(ReadField(settings, CUSTOM_PAPER_FIELD(0, width)));
  const auto length = static_cast<float>(ReadField(settings, CUSTOM_PAPER_FIELD(0, length)));
  area.right = static_cast<int32_t>(width * factor - static_cast<float>(kCustomMargin));
  area.bottom = static_cast<int32_t>(length * factor - static_cast<float>(kCustomMargin));
  return area;
}

Area ImageableArea(CPrinterData* data, const DEVMODEW* devmode, const DriverSettingsRecord* settings) {
  const uint16_t index = ReadField(settings, SETTINGS_FIELD(PaperSizeIndex));
  // An index at or past the number of paper records names none of the model's papers, so the paper
  // is treated as a custom one.
  if (devmode->dmPaperSize == DMPAPER_USER || index >= data->CountCapabilities(modelrec::kCatPaper))
    return CustomArea(devmode, settings);

  Area area;
  ModelCapabilityRecord* paper = data->FindCapability(modelrec::kCatPaper, index);
  // A record that cannot be had leaves the area all zero, and the property is still answered with
  // it.
  if (!paper) return area;
  const int32_t width = modelrec::Value(paper, modelrec::Paper::Width);
  const int32_t length = modelrec::Value(paper, modelrec::Paper::Length);
  const int32_t leftMargin = modelrec::Value(paper, modelrec::Paper::PortraitLeft);
  const int32_t topMargin = modelrec::Value(paper, modelrec::Paper::PortraitTop);
  area.left = leftMargin * kMicrometresPerTenth;
  area.top = topMargin * kMicrometresPerTenth;
  // The first estimate uses the left margin on the right side too, and the top margin at the
  // bottom. It stands when no paper extra is found for the printer language.
  area.right = (width - leftMargin) * kMicrometresPerTenth;
  area.bottom = (length - topMargin) * kMicrometresPerTenth;

  SetupData* setup = data->GetSetupData();
  const uint16_t pdl = setup ? ReadField(setup, SetupField::PdlId) : PdlLanguage::None;
  // The extra is looked up by the DEVMODE's paper code, not by the settings index that chose the
  // paper record.
  ModelCapabilityRecord* extra = FindPaperExtra(data, pdl, static_cast<uint16_t>(devmode->dmPaperSize));
  if (!extra) return area;
  area.left = modelrec::Value(extra, modelrec::PaperExtra::PortraitLeft) * kMicrometresPerTenth;
  area.top = modelrec::Value(extra, modelrec::PaperExtra::PortraitTop) * kMicrometresPerTenth;
  if (ModelRecord* model = data->GetModelInfo()) {
    // The printable extents count dots at the model's base resolution.
    const int32_t printableWidth = modelrec::Value(extra, modelrec::PaperExtra::PortraitWidth);
    const int32_t printableLength = modelrec::Value(extra, modelrec::PaperExtra::PortraitLength);
    // Dots times 100 times 254, divided by dots per inch, gives micrometres: 4800 dots at 600 dpi
    // make 203200, which is 8 inches. The product stays within 32 bits up to 84546 dots.
    area.right = area.left + ScaleRounded(printableWidth * kMicrometresPerTenth, kTenthsPerInch,
                                          modelrec::Value(model, modelrec::Model::DpiX));
    area.bottom = area.top + ScaleRounded(printableLength * kMicrometresPerTenth, kTenthsPerInch,
                                          modelrec::Value(model, modelrec::Model::DpiY));
  } else {
    // Without the model record there is no resolution to convert the dots with, so the extra's
    // left and top margins are mirrored instead.
    area.right = width * kMicrometresPerTenth - area.left;
    area.bottom = length * kMicrometresPerTenth - area.top;
  }
  return area;
}

// The printer's name from the spooler's level-2 information of needed bytes; empty when it
// cannot be read.
std::u16string PrinterName(HANDLE printer, DWORD needed) {
  if (needed < sizeof(PRINTER_INFO_2W)) return {};
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]);
  if (!buffer || !GetPrinterW(printer, 2, buffer.get(), needed, &needed)) return {};
  const WCHAR* name = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.get())->pPrinterName;
  // The name points into the buffer, which is freed on return, so it has to be copied out.
  return name ? std::u16string(name) : std::u16string();
}

// Answers the properties it knows by name, in place in the caller's array, and leaves the others
// as they came.
void FillProperties(CPrinterData* data, const DEVMODEW* devmode, const DriverSettingsRecord* settings,
                    PrintPropertiesCollection* collection) {
  if (!collection->propertiesCollection) return;
  for (ULONG i = 0; i < collection->numberOfProperties; ++i) {
    PrintNamedProperty& property = collection->propertiesCollection[i];
    if (!property.propertyName || !property.propertyName[0]) continue;
    PrintPropertyValue& value = property.propertyValue;
    if (wcscmp(property.propertyName, kImageableArea) == 0) {
      // A buffer the converter gives must hold the whole area: nothing is written past it.
      if (value.value.propertyBlob.pBuf && value.value.propertyBlob.cbBuf < sizeof(Area)) {
        debugmsg::Failure("MxdcGetPDEVAdjustment", "the imageable-area buffer is smaller than 16 bytes");
        // The property keeps its type and size unchanged, and the remaining ones are still
        // answered.
        continue;
      }
      value.ePropertyType = kPropertyTypeBuffer;
      // A null buffer makes this a size query: the caller learns that 16 bytes are needed and no
      // area is worked out.
      value.value.propertyBlob.cbBuf = sizeof(Area);
      if (value.value.propertyBlob.pBuf) {
        const Area area = ImageableArea(data, devmode, settings);
        std::memcpy(value.value.propertyBlob.pBuf, &area, sizeof area);
      }
    } else if (wcscmp(property.propertyName, kDotsPerInch) == 0) {
      value.ePropertyType = kPropertyTypeInt32;
      // One number stands for both directions, and it is the horizontal resolution.
      value.value.propertyInt32 = static_cast<LONG>(ReadField(settings, SETTINGS_FIELD(ResolutionX)));
    }
  }
}

HRESULT Adjust(HANDLE printer, DWORD devmodeSize, const DEVMODEW* callerDevMode, PrintPropertiesCollection* collection) {
  std::unique_ptr<CPrinterData> data(new (std::nothrow) CPrinterData);
  if (!data) return E_FAIL;
  DWORD needed = 0;
  // Asks only for the size of the level-2 information; if it stays 0, the data object is left
  // unbound.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed) {
    const std::u16string name = PrinterName(printer, needed);
    data->Initialize(printer, name.c_str(), kEnvironmentX64, true, true, nullptr);
  }
  // From here on the work is done on the copy, so the caller's DEVMODE is only read. The copy has
  // to outlive the filling of the properties, which still reads it.
  std::vector<BYTE> supplied = SuppliedDevMode(callerDevMode, devmodeSize);
  if (supplied.empty()) return E_FAIL;
  auto* devmode = reinterpret_cast<DEVMODEW*>(supplied.data());
  const DriverSettingsRecord* settings = data->GetDriverSettingsIn(devmode);
  if (!settings) {
    debugmsg::Failure("MxdcGetPDEVAdjustment", "the DEVMODE has no driver settings record");
    return E_FAIL;
  }
  FillProperties(data.get(), devmode, settings, collection);
  return S_OK;
}

}  // namespace

// Computes a * b / c to the nearest whole number for a positive c, with halves going away from
// zero: 7 * 1 / 2 gives 4 and -7 * 1 / 2 gives -4. A c of 0 gives 0 instead of a division fault.
int32_t ScaleRounded(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  // Multiplying as unsigned makes an oversized product wrap to 32 bits, where signed overflow
  // would be undefined.
  const auto product = static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
  const int64_t half = c >> 1;
  // The sum is formed in 64 bits, because adding the half to a product near the 32-bit limit could
  // overflow. The half takes the product's sign since the division truncates toward zero.
  const int64_t rounded = product < 0 ? product - half : product + half;
  return static_cast<int32_t>(rounded / c);
}

extern "C" DRVEXPORT HRESULT WINAPI MxdcGetPDEVAdjustment(HANDLE hPrinter, DWORD cbDevMode, PDEVMODEW pDevMode,
                                                          ULONG, PVOID, DWORD adjustmentRequested,
                                                          PrintPropertiesCollection* pAdjustment) {
  // A call that requests no adjustment fails in the same way as one without a collection or a
  // printer handle.
  if (!adjustmentRequested || !pAdjustment || !hPrinter) return E_FAIL;
  try {
    // The vectors and strings used below can throw when memory runs out, and no C++ exception may
    // leave through this C entry point.
    return Adjust(hPrinter, cbDevMode, pDevMode, pAdjustment);
  } catch (...) {
    debugmsg::CurrentException("MxdcGetPDEVAdjustment");
    return E_FAIL;
  }
}
