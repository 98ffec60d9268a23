// The PageDevmodeSnapshot parameter: the DEVMODE the ticket was made from, public part and
// private records, as one line of base64, so that the ticket converts back to the same
// settings.
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "DevModeToTicketWriters.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"

using namespace printschema;

namespace dm2pt {

HRESULT WriteDevModeSnapshot(const ParameterRequest& request) {
  const DEVMODEW* dm = request.devmode;
  const size_t n = static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra;
  // The DEVMODE's own sizes are believed only as far as the bytes the caller gave, and the
  // records are walked from the end of a whole public part.
  if (dm->dmSize != sizeof(DEVMODEW) || n > request.devmodeSize) {
    OutputDebugStringW(u"IQvDM2PT::WriteDevModeSnapshot: the DEVMODE claims more bytes than it was given; no snapshot\n");
    return S_OK;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes.assign(reinterpret_cast<const uint8_t*>(dm), reinterpret_cast<const uint8_t*>(dm) + n);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  // Secrets never travel in a ticket: the user box and policy passwords and the access codes
  // are blanked in the copy (the storage text too unless it holds a print box's selection);
  // everything else stands as in memory.
  if (DevmodePrivateRecord* settings = CPTPCSupport::FindDevModeRecord(reinterpret_cast<DEVMODEW*>(bytes.data()),
                                                                       kDriverSettingsId, kDriverSettingsSubId)) {
    auto* record = reinterpret_cast<uint8_t*>(settings);
    const auto blank = [record](auto field) { std::fill(record + field.offset, record + field.end(), uint8_t{0}); };
    blank(SETTINGS_FIELD(UserBoxPassword));
    blank(SETTINGS_FIELD(PolicyPassword));
    blank(kSettingsJobProcessBox);
    if ((ReadField(record, SETTINGS_FIELD(JobStorage)) & SettingsBit::JobStorageModeMask) != SettingsBit::JobStorageModePrintBox)
      blank(kSettingsStorageText);
  }
  size_t capacity = CPTPCSupport::Base64EncodedSize(n) + 1;
  std::unique_ptr<WCHAR[]> text(new (std::nothrow) WCHAR[capacity]);
  if (!text) return E_OUTOFMEMORY;
  if (!CPTPCSupport::Base64Encode(bytes.data(), n, text.get(), &capacity) || capacity < n) {
    OutputDebugStringW(u"IQvDM2PT::WriteDevModeSnapshot: the DEVMODE cannot be encoded; no snapshot\n");
    return S_OK;
  }
  return request.ticket.SetParameterInit(kPrivateNamespace, u"PageDevmodeSnapshot", kXmlSchemaNamespace, u"string",
                                         text.get());
}

}  // namespace dm2pt
