// The tab base: construction, the printer data and common data it reaches through the
// collection, and the settings-lock test.
#include "controlsets/ApiMainControlSet.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/PrinterCommonData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/SettingsLockPassword.h"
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
  if (!pd || !valueName) return false;
  if (std::strcmp(valueName, lockpassword::kValue) == 0) {
    // An older form met here is replaced at once, by whoever may write the printer data.
    bool set = false;
    if (!lockpassword::Upgrade(pd, &set))
      debugmsg::Failure("CAPIMainControlSet::IsStoredPasswordSet", "the lock password keeps its older form");
    m_bSettingsLocked = set;
    return m_bSettingsLocked;
  }
  uint32_t size = 0;
  pd->GetPrinterDataValue(valueName, nullptr, &size);
  if (size == 0) return false;
  std::vector<uint8_t> stored(size, 0);
  if (!pd->GetPrinterDataValue(valueName, stored.data(), &size) || size > stored.size()) return false;
  stored.resize(size);
  // Only emptiness is tested: the text is opened into a buffer that is dropped at once. A
  // printer value is sealed for the machine, bound to its name (printerdata/SealedSecret.h).
  const std::u16string name = sealedsecret::Name(valueName);
  if (sealedsecret::IsSealed(stored.data(), stored.size())) {
    std::vector<uint8_t> plain;
    if (sealedsecret::Open(stored.data(), stored.size(), name, &plain, "CAPIMainControlSet::IsStoredPasswordSet"))
      m_bSettingsLocked = !plain.empty() && plain[0] != 0;
    sealedsecret::Wipe(plain.data(), plain.size());
    sealedsecret::Wipe(stored.data(), stored.size());
    return m_bSettingsLocked;
  }
  // The older form, scrambled with the stored-string cipher: read once, and sealed in its place
  // by whoever may write the printer data.
  if (!CStoredStringCipher::IsSet(stored.data(), static_cast<int>(size))) return false;
  std::vector<char> text(size + 1, 0);
  if (CStoredStringCipher().Decode(text.data(), stored.data(), static_cast<int>(size)) < 0) text[0] = 0;
  sealedsecret::Wipe(stored.data(), stored.size());
  m_bSettingsLocked = text[0] != 0;
  if (m_bSettingsLocked && pd->IsWriteAllowed()) {
    std::vector<uint8_t> sealed;
    if (!sealedsecret::Seal(text.data(), std::strlen(text.data()) + 1, sealedsecret::Scope::kMachine, name, &sealed,
                            "CAPIMainControlSet::IsStoredPasswordSet") ||
        !pd->SetPrinterDataValue(valueName, REG_BINARY, sealed.data(), static_cast<uint32_t>(sealed.size())))
      debugmsg::Failure("CAPIMainControlSet::IsStoredPasswordSet", "the older stored password is not replaced");
  }
  sealedsecret::Wipe(text.data(), text.size());
  return m_bSettingsLocked;
}
