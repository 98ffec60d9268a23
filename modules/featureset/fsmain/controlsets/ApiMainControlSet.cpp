// The tab base: construction, the printer data and common data it reaches through the
// collection, and the settings-lock test.
#include "controlsets/ApiMainControlSet.h"

#include <vector>

#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/PrinterCommonData.h"
#include "printerdata/StoredStringCipher.h"

CAPIMainControlSet::CAPIMainControlSet() = default;

CAPIMainControlSet::~CAPIMainControlSet() {
  if (m_pCommonData) m_pCommonData->Clear();
  if (m_hFont) DeleteObject(m_hFont);
}

CApiPrinterData* CAPIMainControlSet::GetPrinterData() {
  return m_pCollection ? m_pCollection->GetPrinterData() : nullptr;
}

CPrinterCommonData* CAPIMainControlSet::GetCommonData() {
  if (m_pCommonData) return m_pCommonData.get();
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return nullptr;
  m_pCommonData = std::make_unique<CPrinterCommonData>(pd);
  return m_pCommonData.get();
}

bool CAPIMainControlSet::LoadPrinterDefaultDevMode() {
  CApiPrinterData* pd = GetPrinterData();
  m_pPrinterDefaultDevMode = pd ? pd->GetPrinterDefaultDevMode() : nullptr;
  return m_pPrinterDefaultDevMode != nullptr;
}

bool CAPIMainControlSet::IsStoredPasswordSet(const char* valueName) {
  m_bSettingsLocked = false;
  CApiPrinterData* pd = GetPrinterData();
  uint32_t size = 0;
  if (!pd || !valueName) return false;
  pd->GetPrinterDataValue(valueName, nullptr, &size);
  if (size == 0) return false;
  std::vector<uint8_t> stored(size, 0);
  if (!pd->GetPrinterDataValue(valueName, stored.data(), &size) || size > stored.size()) return false;
  // Only emptiness is tested: the text is unscrambled into a buffer that is dropped at once.
  if (!CStoredStringCipher::IsSet(stored.data(), static_cast<int>(size))) return false;
  std::vector<char> text(size + 1, 0);
  CStoredStringCipher().Decode(text.data(), stored.data(), static_cast<int>(size));
  m_bSettingsLocked = text[0] != 0;
  return m_bSettingsLocked;
}
