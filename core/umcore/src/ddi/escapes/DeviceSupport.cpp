// DrvQueryDeviceSupport: whether a JPEG source may go to the printer as it is.
#include <memory>

#include "ddi/EscapeRules.h"
#include "ddi/Printer.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr uint8_t kPclXl = 0;
constexpr uint16_t kMonochrome = 2;

// The JPEG pass-through switch is read from the printer again, as the user may have turned
// it since the PDEV was made; a failed read keeps the copy.
bool JpegPassThroughOff(CPrinter* pdev) {
  std::unique_ptr<BYTE[]> setup(new (std::nothrow) BYTE[kSetupDataSize]);
  DWORD size = kSetupDataSize;
  BYTE* copy = pdev->GetSetupData();
  if (setup && pdev->GetPrinterValue(u"Setup", setup.get(), &size) && size >= SetupField::UiFlags.end()) {
    const uint32_t fresh = ReadField(setup.get(), SetupField::UiFlags) & SetupUiFlag::JpegPassThroughOff;
    const uint32_t kept = ReadField(copy, SetupField::UiFlags) & ~SetupUiFlag::JpegPassThroughOff;
    WriteField(copy, SetupField::UiFlags, kept | fresh);
  }
  return ReadField(copy, SetupField::UiFlags) & SetupUiFlag::JpegPassThroughOff;
}

bool PassesJpeg(CPrinter* pdev) {
  if (pdev->IsGdiMode()) return false;
  const uint8_t language = pdev->GetPdlLanguageId();
  if (language == PdlLanguage::Zpdl) return true;
  if (language != kPclXl) return false;
  const BYTE* model = pdev->GetModelRecord();
  const BYTE* settings = pdev->GetSettingsRecord();
  if (!model || !settings) return false;
  return (ReadField(model, modelrec::Model::FlagsA) & modelrec::ModelBit::ColourDevice) &&
         (ReadField(settings, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask) != kMonochrome;
}

}  // namespace

BOOL WINAPI DrvQueryDeviceSupport(SURFOBJ* pso, XLATEOBJ*, XFORMOBJ*, ULONG iType, ULONG cjIn, PVOID pvIn, ULONG,
                                  PVOID) {
  CPrinter* pdev = pso ? reinterpret_cast<CPrinter*>(pso->dhpdev) : nullptr;
  if (!pdev || JpegPassThroughOff(pdev) || !PassesJpeg(pdev)) return FALSE;
  if (iType != QDS_CHECKJPEGFORMAT) return FALSE;
  return IsPassableJpeg(static_cast<const BYTE*>(pvIn), cjIn) ? TRUE : FALSE;
}
