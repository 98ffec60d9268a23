/*
 * Keeps one pointer to the module's DEVMODE record, set anew by preparation, refresh and reload,
 * so Record() is as recent as the last of those calls. Texts come from a resource reader that is
 * made on first need from the driver's directory. Preparation and conversion both use that reader
 * to fetch the default name they hand to the record code.
 */
#include "controlset/CtrlSetColnSecurityPkg.h"

#include "ResourceHandler.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "record/SecurityDataBlock.h"
#include "tab/SecurityPkgTab.h"

namespace sb = securityblock;

namespace {
constexpr char16_t kCollectionModuleFile[] = u"VZSPQX64.dll";
constexpr uint32_t kCollectionTextChars = 260;
}  // namespace

CCtrlSetColnSecurityPkg::CCtrlSetColnSecurityPkg(HMODULE module)
    : m_hModule(module), m_tab(std::make_unique<ApiCtrlSetSecurityPkg>(module)) {
  m_tab->SetCollection(this);
}

// Defined here because the header only forward-declares the types the two unique_ptr members
// delete.
CCtrlSetColnSecurityPkg::~CCtrlSetColnSecurityPkg() = default;

int CCtrlSetColnSecurityPkg::GetControlSetCount(int sheetFlags) {
  if (sheetFlags & kSheetDocument) return 1;
  if (sheetFlags & kSheetDevice) return 0;
  return -1;
}

CApiControlSet* CCtrlSetColnSecurityPkg::GetControlSet(int index, int sheetFlags) {
  if (index != 0 || !(sheetFlags & (kSheetDocument | kSheetDevice))) return nullptr;
  // The collection keeps ownership; callers borrow the tab for as long as the collection lives.
  return m_tab.get();
}

uint16_t CCtrlSetColnSecurityPkg::LanguageInForce(CApiPrinterData* printerData) {
  if (!printerData) return 9;
  if (const SetupData* setup = printerData->GetSetupData(); setup && ReadField(setup, SetupField::LanguageOverrideOn))
    return static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride));
  return printerData->GetUILanguage();
}

CResourceHandler* CCtrlSetColnSecurityPkg::Reader(CApiPrinterData* printerData) {
  if (!m_reader && printerData) {
    std::u16string path;
    // A null directory leaves the path empty, so the bare file name is used. Otherwise "C:\drv"
    // and "C:\drv\" both end up with exactly one separator before it.
    if (const WCHAR* dir = printerData->GetDriverDirectory()) path = reinterpret_cast<const char16_t*>(dir);
    if (!path.empty() && path.back() != u'\\' && path.back() != u'/') path += u'\\';
    path += kCollectionModuleFile;
    // Made once and then kept, so the language in force at the first call stays the reader's
    // language.
    m_reader = std::make_unique<CResourceHandler>(reinterpret_cast<const WCHAR*>(path.c_str()), true,
                                                  LanguageInForce(printerData));
  }
  return m_reader.get();
}

std::u16string CCtrlSetColnSecurityPkg::Text(CApiPrinterData* printerData, uint16_t id) {
  CResourceHandler* reader = Reader(printerData);
  if (!reader) return {};
  WCHAR text[kCollectionTextChars] = {};
  // A result of 0 or less counts as failure only when nothing was written to the buffer either.
  if (reader->LoadString(id, text, kCollectionTextChars, nullptr, false) <= 0 && !text[0]) return {};
  return reinterpret_cast<const char16_t*>(text);
}

void* CCtrlSetColnSecurityPkg::PreparePrivateBlock(CApiPrinterData* printerData) {
  if (!printerData) return nullptr;
  m_pRecord = securitydata::PrepareRecord(printerData, Text(printerData, kDefaultNameString),
                                          LanguageInForce(printerData), &m_bDeleting);
  return m_pRecord;
}

int CCtrlSetColnSecurityPkg::RefreshFromPrinterData(CApiPrinterData* printerData) {
  if (!printerData) return 0;
  // The member is overwritten before the check, so a failed search leaves Record() null. On
  // success the new pointer is in place before the tab refreshes.
  m_pRecord = reinterpret_cast<uint8_t*>(printerData->FindDevModeRecord(sb::kId, sb::kSubId));
  if (!m_pRecord) return 0;
  m_tab->Refresh(printerData);
  return 1;
}

void* CCtrlSetColnSecurityPkg::ReloadModelInfo() {
  // Once m_bDeleting is set, or with no printer data, the old pointer is dropped and no search is
  // made.
  if (m_bDeleting || !m_pPrinterData) return m_pRecord = nullptr;
  m_pRecord = reinterpret_cast<uint8_t*>(m_pPrinterData->FindDevModeRecord(sb::kId, sb::kSubId));
  return m_pRecord;
}

bool CCtrlSetColnSecurityPkg::ConvertPrivateBlock(CApiPrinterData* printerData, const _devicemodeW* source,
                                                  _devicemodeW* target) {
  // The reader is made only for printer data with Setup data.
  std::u16string name;
  const bool named = printerData && printerData->GetSetupData();
  if (named) name = Text(printerData, kDefaultNameString);
  return securitydata::ConvertPrivateData(printerData, source, target, named && !name.empty() ? &name : nullptr);
}
