// What a PDF job produces, read from the printer's settings and port at StartDoc, and the
// texts the direct-print header takes from the printer (port name, open password).
#include <cstring>
#include <string>
#include <vector>

#include "PdfObjectEncryptor.h"
#include "PdfPassword.h"
#include "PdfPrinter.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiPrintJob.h"

namespace {

constexpr uint32_t kModeRc4 = 1;
constexpr uint32_t kModeAes = 2;

// PdfSaveToFile (SetupData): byte 0 the output choice, byte 1 the name suffix, bit 16 the
// default name.
constexpr uint32_t kSaveAndPrint = 2;
constexpr uint32_t kSuffixDateTime = 1;
constexpr uint8_t kColourResolution = 2;  // Resolution::ColourFormat of a colour resolution
constexpr uint16_t kColorModeMono = 2;

constexpr size_t kPortNameSize = 512;
constexpr size_t kNarrowSize = 16384;

}  // namespace

void CPdfPrinter::ReadJobFlags() {
  CApiPrinterData* data = m_job ? m_job->GetPrinterData() : nullptr;
  const SetupData* setup = data ? data->GetSetupData() : nullptr;

  char port[kPortNameSize] = {};
  if (GetPortName(port, sizeof port) == 0 && std::strstr(port, "FILE")) m_settings.jobFlags |= kFilePort;
  if (setup && ReadBit(setup, SetupPdfBit::ApplicationOutputFile)) m_settings.jobFlags |= kFileBySetting;
  if (setup && ReadBit(setup, SetupPdfBit::SaveToFile)) m_settings.jobFlags |= kSaveToPath;
  m_settings.jobFlags |= (m_settings.jobFlags & kFileReasons) ? kFileOutput : kDirectPrint;
  if ((m_settings.jobFlags & kFileReasons) == kSaveToPath) {
    const uint32_t save = ReadField(setup, SetupField::PdfSaveToFile);
    if ((save & 0xFF) == kSaveAndPrint) m_settings.jobFlags |= kDirectPrint;
    if (save & SetupPdfBit::SavePathGiven) {
      m_settings.jobFlags |= kDefaultFileName;
      if (((save >> 8) & 0xFF) == kSuffixDateTime) m_settings.jobFlags |= kDateTimeSuffix;
    }
  }

  const uint16_t pdf = setup ? ReadField(setup, SetupField::PdfFlags) : 0;
  if (pdf & SetupPdfBit::Compress) m_settings.jobFlags |= kCompress;
  if (pdf & SetupPdfBit::EmbedFonts) m_settings.jobFlags |= kEmbedFonts;
  if (pdf & SetupPdfBit::Security) {
    m_settings.jobFlags |= kSecurity;
    switch (ReadField(setup, SetupField::PdfEncryption)) {
      case 2: m_settings.jobFlags |= kKeyClass128; m_securityMode = kModeRc4; break;
      case 3: m_settings.jobFlags |= kKeyClass128; m_securityMode = kModeAes; break;
      case 5: m_settings.jobFlags |= kKeyClass256; m_securityMode = kModeAes; break;
      default: m_settings.jobFlags |= kKeyClass40; m_securityMode = kModeRc4; break;
    }
  }

  const ModelCapabilityRecord* model = data ? data->FindCapability(modelrec::kCatModel, 0) : nullptr;
  bool freshCounting = false;
  if (data) {
    std::vector<uint8_t> stored(sizeof(SetupData));
    uint32_t size = static_cast<uint32_t>(stored.size());
    if (data->GetPrinterDataValue("Setup", stored.data(), &size) && size >= SetupField::UiFlags.end())
      // Bit 5 of the stored value's UiFlags (set by default) keeps colour counting on.
      freshCounting = (ReadField(stored.data(), SetupField::UiFlags) & SetupUiFlag::JpegPassThroughOff) != 0;
  }
  const bool cachedCounting = setup && (ReadField(setup, SetupField::UiFlags) & SetupUiFlag::ColorCounting);
  if ((cachedCounting && freshCounting) ||
      (modelrec::Value(model, modelrec::Model::FlagsE) & modelrec::ModelBit::ColourPageCounting))
    m_settings.jobFlags |= kColorCounting;
  m_colorReport = (modelrec::Value(model, modelrec::Model::FlagsA) & modelrec::ModelBit::ColourDevice) != 0;

  const ModelCapabilityRecord* resolution = data ? data->GetCurrentResolution() : nullptr;
  const DriverSettingsRecord* settings = data ? data->GetDriverSettings() : nullptr;
  if (!m_colorReport || modelrec::Value(resolution, modelrec::Resolution::ColourFormat) != kColourResolution ||
      (settings && (ReadField(settings, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask) == kColorModeMono))
    m_settings.jobFlags |= kGrayOutput;
  m_settings.xdpi = modelrec::Value(resolution, modelrec::Resolution::DpiX);
  m_settings.ydpi = modelrec::Value(resolution, modelrec::Resolution::DpiY);
  m_settings.version = modelrec::Value(model, modelrec::Model::PdfVersion);

  if (IsPrintOnly()) m_settings.jobFlags &= ~kSecurity;
}

uint32_t CPdfPrinter::GetEncryptionMode() const {
  if (m_securityMode == kModeRc4) return kPdfCryptRc4;
  if (m_securityMode == kModeAes) return (m_settings.jobFlags & kKeyClass128) ? kPdfCryptAes128 : kPdfCryptAes256;
  return kPdfCryptNone;
}

int CPdfPrinter::GetPasswordHex(char* out) {
  if (!out || !IsEncrypted() || !m_job || !m_job->GetPrinterData()) return 0;
  const SetupData* setup = m_job->GetPrinterData()->GetSetupData();
  if (!setup) return 0;
  const auto* field = reinterpret_cast<const uint8_t*>(setup) + SetupField::PdfSecondPassword.offset;
  std::string text;
  if (!ReadPasswordField(field, sizeof(decltype(SetupField::PdfSecondPassword)::type), text) || text.empty())
    return 0;
  const uint32_t length = static_cast<uint32_t>(text.size());
  const bool made = PdfObjectEncryptor::EncipherToHex(text.data(), length, out, 2 * length + 1);
  for (char& c : text) reinterpret_cast<volatile char&>(c) = 0;
  return made ? 1 : 0;
}

int CPdfPrinter::GetPortName(char* out, size_t size) {
  if (!out || size == 0) return 1;
  out[0] = 0;
  CApiPrinterData* data = m_job ? m_job->GetPrinterData() : nullptr;
  uint32_t needed = 0;
  if (!data) return 1;
  data->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return 1;
  std::vector<uint64_t> buffer((needed + sizeof(uint64_t) - 1) / sizeof(uint64_t));
  if (!data->GetPrinterInfo(2, buffer.data(), needed, &needed)) return 1;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  if (!info->pPortName) return 1;
  return NarrowInto(out, size, info->pPortName, true);
}

char* CPdfPrinter::ToNarrow(char* out, const WCHAR* text, bool useCodePage) {
  if (out) NarrowInto(out, kNarrowSize, text, useCodePage);
  return out;
}

// The text in the user-interface code page, or the low byte of each character. Answers 0, or
// 1 (out empty) when it does not convert or fit.
int CPdfPrinter::NarrowInto(char* out, size_t size, const WCHAR* text, bool useCodePage) {
  if (!out || size == 0) return 1;
  out[0] = 0;
  if (!text) return 1;
  if (useCodePage) {
    CApiPrinterData* data = m_job ? m_job->GetPrinterData() : nullptr;
    const UINT codePage = data ? data->GetCodePage() : CP_ACP;
    if (WideCharToMultiByte(codePage, 0, text, -1, out, static_cast<int>(size), nullptr, nullptr) == 0) {
      out[0] = 0;
      return 1;
    }
    out[size - 1] = 0;
    return 0;
  }
  size_t i = 0;
  for (; text[i] && i + 1 < size; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
  out[i] = 0;
  return text[i] ? 1 : 0;
}
