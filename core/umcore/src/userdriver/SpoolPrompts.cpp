// The questions and messages of spooled documents. Their texts are strings of the printer
// data's resource library, lines joined with "\n"; from the system versions that have the
// pop-up manager they go through it, before them through a message box.
#include <string>

#include "job/PrintJob.h"
#include "printerdata/ApiPrinterData.h"
#include "userdriver/UserDriver.h"

namespace {

constexpr uint32_t kStringUnits = 512;
constexpr uint32_t kConfirmStyle = MB_OKCANCEL | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND;

std::u16string LoadText(CPrintJob* job, uint32_t id) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  if (!data) return {};
  WCHAR text[kStringUnits] = {};
  uint8_t form = 0;
  // A text missing in the user's language comes in English; only an empty text is none.
  (void)data->LoadString(id, text, kStringUnits, &form, false);
  text[kStringUnits - 1] = 0;
  return reinterpret_cast<const char16_t*>(text);
}

// The system is Windows Server 2003 (5.2) or later.
bool HasPopupManagerFrom52() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return false;
  return info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion >= 2);
}

}  // namespace

int CUserDriver::ShowSpoolPrompt(CPrintJob* job, std::initializer_list<uint32_t> lines, uint32_t captionId,
                                 uint32_t style, bool viaPopup) {
  std::u16string text;
  for (uint32_t id : lines) {
    if (!text.empty()) text += u"\n";
    text += LoadText(job, id);
  }
  const std::u16string caption = LoadText(job, captionId);
  // Systems without the pop-up manager show the message in the printing process itself.
  if (!viaPopup)
    return MessageBoxW(nullptr, reinterpret_cast<const WCHAR*>(text.c_str()),
                       reinterpret_cast<const WCHAR*>(caption.c_str()), style | MB_TOPMOST | MB_SETFOREGROUND);
  return ShowStatusPopup(job, reinterpret_cast<const WCHAR*>(caption.c_str()),
                         reinterpret_cast<const WCHAR*>(text.c_str()), style | MB_TOPMOST | MB_SETFOREGROUND);
}

int CUserDriver::ConfirmMixedBookletPaper(CPrintJob* job) {
  const int answer = ShowSpoolPrompt(job, {1131, 1132, 1133}, 1134, kConfirmStyle, HasPopupManagerFrom52());
  return answer ? answer : IDOK;
}

int CUserDriver::ConfirmPageOrderProblem(CPrintJob* job) {
  const int answer = ShowSpoolPrompt(job, {1121, 1122, 1123}, 1120, kConfirmStyle, HasPopupManagerFrom52());
  return answer ? answer : IDOK;
}

int CUserDriver::ShowSpoolError(CPrintJob* job) {
  const int answer = ShowSpoolPrompt(job, {1124, 1125, 1126}, 1109, kConfirmStyle, IsVistaOrLater());
  return answer ? answer : IDCANCEL;
}

void CUserDriver::ShowManualDuplexPrompt(CPrintJob* job) {
  ShowSpoolPrompt(job, {1140, 1141}, 1109, MB_ICONWARNING, IsVistaOrLater());
}
