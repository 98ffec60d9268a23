// CPrinter: the compiled model data of the printer and the device-font file it names.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ddi/Printer.h"
#include "ddi/StringHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/FontFileRecord.h"
#include "printerdata/ModelChain.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {


bool IsPcl(uint8_t language) { return language == PdlLanguage::Pcl || language == PdlLanguage::Pcl5e; }

bool SameNameNoCase(const std::u16string& a, const char16_t* b) {
  size_t n = std::char_traits<char16_t>::length(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char16_t x = a[i] >= u'a' && a[i] <= u'z' ? a[i] - 32 : a[i];
    char16_t y = b[i] >= u'a' && b[i] <= u'z' ? b[i] - 32 : b[i];
    if (x != y) return false;
  }
  return true;
}

std::u16string ModelFileName(CPrinter* pdev, HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::u16string dataFile;
  if (needed >= sizeof(DRIVER_INFO_2W)) {
    std::vector<BYTE> info(needed);
    if (GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) {
      auto* di = reinterpret_cast<DRIVER_INFO_2W*>(info.data());
      if (di->pDataFile) dataFile = di->pDataFile;
    }
  }
  DWORD size = 0;
  if (!pdev->GetPrinterValue(u"UniversalMDXFile", nullptr, &size) || size < sizeof(WCHAR)) return dataFile;
  std::vector<WCHAR> value(size / sizeof(WCHAR) + 1, 0);
  if (!pdev->GetPrinterValue(u"UniversalMDXFile", value.data(), &size) || !value[0]) return dataFile;
  std::u16string universal(value.data());
  if (!pdev->IsRemotePrinter()) return universal;
  size_t slash = universal.rfind(u'\\');
  std::u16string component = slash == std::u16string::npos ? universal : universal.substr(slash + 1);
  if (component.empty()) return dataFile;
  if (component.find(u"ZEZUR") != std::u16string::npos) return universal;
  WCHAR temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return std::u16string(temp) + component;
}

}  // namespace

const BYTE* CPrinter::FindModelRecord(uint16_t category, uint16_t item) const {
  if (!m_pModelData) return nullptr;
  for (uint32_t at = 0;;) {
    const ModelCapabilityRecord* record = nullptr;
    if (ReadModelRecord(m_pModelData, m_cbModelData, at, &record) != ModelStep::kRecord) return nullptr;
    if (record->wCategory == category && record->wItem == item) return reinterpret_cast<const BYTE*>(record);
    at += record->dwLength;
  }
}

bool CPrinter::ReadModelFile(LPCWSTR path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = false;
  DWORD size = GetFileSize(file, nullptr);
  if (size != INVALID_FILE_SIZE && size > 0) {
    std::vector<BYTE> bytes(size);
    DWORD read = 0;
    uint32_t chain = 0;
    if (ReadFile(file, bytes.data(), size, &read, nullptr) && read == size &&
        FindModelChain(bytes.data(), size, &chain)) {
      uint32_t length = size - chain;
      BYTE* data = static_cast<BYTE*>(std::malloc(length ? length : 1));
      if (data) {
        std::memcpy(data, bytes.data() + chain, length);
        m_pModelData = data;
        m_cbModelData = length;
        ok = true;
      }
    }
  }
  CloseHandle(file);
  return ok;
}

BOOL CPrinter::ReadModelData() {
  if (!m_pSettings) return FALSE;
  if (m_pModelData) return m_pModelRecord && m_pResolutionRecord;
  std::u16string path = ModelFileName(this, m_hPrinter);
  if (path.empty()) return FALSE;
  // The compiled model file sits beside its source: "...s" becomes "...x".
  if (path.back() == u's' || path.back() == u'S') path.back() = u'x';
  if (!ReadModelFile(reinterpret_cast<LPCWSTR>(path.c_str()))) {
    debugmsg::Failure("CPrinter::ReadModelData", "the compiled model file cannot be read");
    return FALSE;
  }
  m_pModelRecord = FindModelRecord(modelrec::kCatModel, 0);
  uint16_t resolution = ReadField(m_pSettings, RECORD_FIELD(DriverSettingsFields, ModelResolutionCode));
  m_pResolutionRecord = FindModelRecord(modelrec::kCatResolution, resolution);
  ChooseDeviceFontFile(reinterpret_cast<LPCWSTR>(path.c_str()));
  return m_pModelRecord && m_pResolutionRecord;
}

void CPrinter::ChooseDeviceFontFile(LPCWSTR modelPath) {
  auto* record = reinterpret_cast<const ModelCapabilityRecord*>(FindModelRecord(modelrec::kCatFontFiles, 0));
  if (!record) return;
  std::u16string name;
  auto* model = reinterpret_cast<const ModelCapabilityRecord*>(m_pModelRecord);
  if (model && (modelrec::Value(model, modelrec::Model::FlagsB) & modelrec::ModelBit::TwoFontFiles)) {
    std::u16string first = RecordTextAtByte(record, modelrec::FontFiles::FirstNameAt);
    std::u16string second = RecordTextAtByte(record, modelrec::FontFiles::SecondNameAt);
    auto japanesePart = [](const std::u16string& n) {
      return SameNameNoCase(n, u"VeVivo1.div") || SameNameNoCase(n, u"VzJpns.fdf");
    };
    if (!HasFontFileExtension(second)) name = first;
    else if (japanesePart(first) && japanesePart(second)) name = u"VZAGJP.fdf";
    else name = UsesFirstFontFile() ? first : second;
  } else {
    name = RecordText(record, modelrec::FontFiles::SingleName);
  }
  uint8_t language = GetPdlLanguageId();
  if ((ReadField(m_pSettings, RECORD_FIELD(DriverSettingsFields, SettingFlags)) & SettingsBit::TrueTypeHandling) &&
      IsPcl(language))
    name = u"VzPre2.fdf";
  if (SameNameNoCase(name, u"VzBitPCL.fdf") && language == PdlLanguage::Zpdl) name = u"VzBitPS.fdf";
  if (name.empty()) return;
  std::u16string dir(reinterpret_cast<const char16_t*>(modelPath));
  size_t slash = dir.rfind(u'\\');
  dir = slash == std::u16string::npos ? std::u16string() : dir.substr(0, slash + 1);
  std::u16string path = dir + name;
  m_devFonts.Load(reinterpret_cast<LPCWSTR>(path.c_str()));
}

bool CPrinter::UsesFirstFontFile() {
  if (!m_pModelRecord) m_pModelRecord = FindModelRecord(modelrec::kCatModel, 0);
  if (!m_pModelRecord) return false;
  auto* model = reinterpret_cast<const ModelCapabilityRecord*>(m_pModelRecord);
  bool dual = modelrec::Value(model, modelrec::Model::FlagsB) & modelrec::ModelBit::TwoFontFiles;
  return !dual || PRIMARYLANGID(GetUserDefaultLanguage()) == LANG_JAPANESE;
}

bool CPrinter::NotJapaneseOnDualFontModel() {
  if (!m_pModelRecord) return true;
  auto* model = reinterpret_cast<const ModelCapabilityRecord*>(m_pModelRecord);
  bool dual = modelrec::Value(model, modelrec::Model::FlagsB) & modelrec::ModelBit::TwoFontFiles;
  return !(dual && PRIMARYLANGID(GetUserDefaultLanguage()) == LANG_JAPANESE);
}
