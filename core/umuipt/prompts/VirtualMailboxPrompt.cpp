// The virtual-mailbox prompt: when the job goes to a virtual mailbox on the printer, the user
// picks the mailbox in the selection dialog; the choice travels to the rendering library as
// two one-shot values under the mailbox key, which the job takes on its first page.
#include <windows.h>

#include <string>

#include "JobPrompt.h"
#include "VmbSelectDialog.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"

using namespace jobprompt;

namespace {

constexpr char kVmbTemplateModule[] = "VZUUQX64.dll";

// The selection dialog's templates are this library's own resources.
HMODULE VmbTemplateModule(CPrinterData* data) {
  if (data->GetEnvironmentKind() == kEnvironmentWin9x) return GetModuleHandleA(kVmbTemplateModule);
  const std::u16string wide(kVmbTemplateModule, kVmbTemplateModule + sizeof kVmbTemplateModule - 1);
  return GetModuleHandleW(wide.c_str());
}

}  // namespace

int CJobPrompt::PromptVirtualMailbox(CPrinterData* data) {
  SetupData* setup = data ? data->GetSetupData() : nullptr;
  auto* settings = data ? reinterpret_cast<BYTE*>(data->FindDevModeRecord(kDriverSettingsId, kDriverSettingsSubId))
                        : nullptr;
  if (!setup || !settings) return kGoOn;
  // Only the languages up to ZPDL send a job to a mailbox; PDF and the others have none.
  if (ReadField(setup, SetupField::PdlId) > PdlLanguage::Zpdl) return kGoOn;
  const HMODULE module = VmbTemplateModule(data);
  const INT_PTR result = [&] {
    VmbSelectDialog dialog;
    return dialog.DoModal(GetDesktopWindow(), module, data);
  }();
  const WCHAR* name = data->GetPrinterName();
  const std::u16string key = std::u16string(u"Software\\Zembria Orlo\\") + (name ? name : u"");
  if (result == IDCANCEL) {
    // The job is cancelled: no choice is left behind for the next job of this printer to take.
    DeleteUserValue(key, u"QvVMBisSelected");
    DeleteUserValue(key, u"QvVMBEntry");
  } else if (ReadField(settings, SETTINGS_FIELD(VirtualMailboxSelected))) {
    const uint8_t selected = ReadField(settings, SETTINGS_FIELD(VirtualMailboxSelected));
    (void)WriteUserValue(key, u"QvVMBisSelected", REG_BINARY, &selected, sizeof selected);  // failures are ignored
    (void)WriteUserValue(key, u"QvVMBEntry", REG_BINARY, FieldBytes(settings, SETTINGS_FIELD(VirtualMailboxEntry)),
                         sizeof(DriverSettingsFields{}.VirtualMailboxEntry));
  }
  return static_cast<int>(result);
}
