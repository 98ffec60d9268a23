// The device's colour product, the status notification group (USTATUS requests, receiver
// address and port, lock key and status job name) and the operator panel message.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "jobcontrol/JobView.h"
#include "jobcontrol/MachineSettings.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/PjlValue.h"

namespace {

using jobview::Put;

constexpr size_t kAddressDigits = 12;
constexpr uint32_t kDefaultStatusPort = 9100;
constexpr size_t kStatusNameBytes = 80;
constexpr size_t kPanelBytes = 32;

struct ColorProduct {
  uint16_t index;
  const char* withVocabulary;  // modelFlags[6] bit 21 set
  const char* plain;
};
constexpr ColorProduct kColorProducts[] = {
    {0, "PRNSET \r\n", "AUTO1 \r\n"},      {1, "DGRAPH \r\n", "AUTO2 \r\n"},
    {2, "DPHOTO \r\n", "AUTO3 \r\n"},      {3, "VIVID \r\n", "AUTO4 \r\n"},
    {10, "DTP \r\n", "PHOTO \r\n"},        {11, "LART \r\n", "TEXT \r\n"},
    {12, "GRAPH \r\n", "GRAPH \r\n"},      {13, "CUSTOM \r\n", "AUTO1 \r\n"},
    {14, "PANTONE \r\n", "AUTO1 \r\n"},    {20, "PNT \r\n", "PNT \r\n"},
    {21, "ICCMATCH \r\n", "ICCMATCH \r\n"},
};

bool StatusNotifyOn(const jobview::JobView& view) {
  return view.SettingsFlag(SettingsBit::StatusSendOn);
}

// Bytes the operator panel shows: printable ASCII and single-byte katakana.
bool IsPanelText(std::string_view text) {
  if (text.empty()) return false;
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (!((c >= 0x20 && c <= 0x7F) || (c >= 0xA0 && c <= 0xDF))) return false;
  }
  return true;
}

std::string AnsiText(const WCHAR* text) {
  if (!text || !*text) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

}  // namespace

void CPDLInit::WriteColorProduct(CApiPrintJob* job) {
  const jobview::JobView view(job);
  const uint16_t index = view.Setting(SETTINGS_FIELD(ColorReprod));
  for (const ColorProduct& product : kColorProducts) {
    if (product.index != index) continue;
    Put(job, "@PJL SET ZCOLORPRODUCT=");
    Put(job, view.ModelBit(modelrec::ModelBit::SecondColourVocabulary) ? product.withVocabulary : product.plain);
    return;
  }
}

void CPDLInit::WriteStatusRequest(CApiPrintJob* job) {
  if (!statusRequests) return;
  for (const char* target : {"@PJL USTATUS DEVICE=", "@PJL USTATUS ZPAGESTAT=", "@PJL USTATUS JOB="}) {
    Put(job, target);
    Put(job, "ZSENDON \r\n");
  }
}

// The device status request stays on: only the job and page requests are switched off.
void CPDLInit::WriteStatusRequestOff(CApiPrintJob* job) {
  if (!statusRequests || !StatusNotifyOn(jobview::JobView(job))) return;
  for (const char* target : {"@PJL USTATUS JOB=", "@PJL USTATUS ZPAGESTAT="}) {
    Put(job, target);
    Put(job, "ZSENDOFF \r\n");
  }
}

// The address is kept as twelve digits, three for each group of the IPv4 address.
void CPDLInit::WriteStatusAddress(CApiPrintJob* job) {
  if (!statusRequests) return;
  const std::string address = jobview::JobView(job).SettingText(SETTINGS_FIELD(StatusSendAddress));
  if (address.size() != kAddressDigits) {
    statusRequests = 0;
    return;
  }
  std::string joined;
  for (size_t group = 0; group < 4; ++group) {
    const std::string digits = address.substr(group * 3, 3);
    const int value = std::atoi(digits.c_str());
    if (value < 0 || value > 255) {
      statusRequests = 0;
      return;
    }
    if (group) joined += '.';
    joined += digits;
  }
  pjl::WriteQuotedLine(job, "@PJL SET ZSENDADDR=\"", joined);
}

void CPDLInit::WriteStatusPort(CApiPrintJob* job) {
  if (!statusRequests) return;
  const uint32_t port = jobview::JobView(job).Setting(SETTINGS_FIELD(StatusSendPort));
  Put(job, "@PJL SET ZSENDPORT=");
  Put(job, jobview::Format("%u\r\n", port ? port : kDefaultStatusPort));
}

void CPDLInit::WriteLockKey(CApiPrintJob* job) {
  if (!statusRequests || !jobview::JobView(job).SettingsFlag(SettingsBit::LockKeyOn)) return;
  Put(job, "@PJL SET ZLOCKKEY=");
  Put(job, jobview::Format("%07u \r\n", jobsettings::StatusLockKey()));
}

void CPDLInit::WriteStatusJobName(CApiPrintJob* job) {
  if (!statusRequests) return;
  const jobview::JobView view(job);
  std::string name = view.SettingText(SETTINGS_FIELD(Text737));
  std::string document;
  if (view.SettingsFlag(SettingsBit::CustomJobName))
    document = view.SettingText(SETTINGS_FIELD(JobNameText));
  else if (job)
    document = AnsiText(job->GetDocumentName()).substr(0, kStatusNameBytes);
  if (!IsPrintableText(document.c_str())) document.clear();
  if (name.empty()) {
    name = document;
    if (name.size() >= kStatusNameBytes) name.resize(kStatusNameBytes - 1);
  }
  if (name.size() > kStatusNameBytes) name.resize(kStatusNameBytes - 1);
  pjl::WriteQuotedLine(job, "@PJL SET JOBNAME=\"", name);
}

void CPDLInit::WriteOperatorMessage(CApiPrintJob* job) {
  std::string message = jobview::JobView(job).SettingText(SETTINGS_FIELD(Text704));
  if (message.size() > kPanelBytes) message.resize(kPanelBytes);
  if (!IsPanelText(message)) return;
  pjl::WriteQuotedLine(job, "@PJL OPMSG DISPLAY=\"", message);
}
