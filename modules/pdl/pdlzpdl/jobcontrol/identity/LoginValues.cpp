// The user login (ZLOGINID, ZLOGINPWD), user box (HOLD=ZUSERBOX, ZUSERBOXID,
// ZUSERBOXPASSWORD), O-family job-accounting code (OJOBMANAGERCODE) and spool printing
// (ZJOBSPOOLPRINT) values. The accounting code is read as for the Z family
// (JobManagerCode.cpp).
#include <string>

#include "jobcontrol/ClientText.h"
#include "jobcontrol/IdentityText.h"
#include "jobcontrol/JobView.h"
#include "jobcontrol/LoginFields.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/PjlValue.h"

namespace {

using jobview::Put;

constexpr size_t kLoginClientBytes = 655;
constexpr size_t kBoxPasswordBytes = 31;
constexpr uint32_t kStorageUserBox = 10;

bool RemoveAfterUse(const jobview::JobView& view) {
  return view.Setup(SetupField::LoginCheckList) || view.Setup(SetupField::LoginAsk);
}

// Ids and passwords travel in UTF-8, escaped after the conversion so that no byte of a
// double-byte character is taken for a quotation mark or a backslash.
void WriteLoginLine(CApiPrintJob* job, const char* prefix, std::string& text) {
  std::string utf8 = identity::AnsiToUtf8(text);
  pjl::WriteEscapedLine(job, prefix, utf8);
  identity::Wipe(utf8);
  identity::Wipe(text);
}

}  // namespace

// A password that a print-time prompt left in the per-user store serves the one job it was
// typed for: the job's login step removes it whether or not the job takes it (without the
// client login the job sends the setup data's password, where the prompt put it too), so that
// no later job and no other reader finds it. The one login that stays is the user's own of the
// client settings dialog: the specific login (neither asked nor looked up at print time) taken
// through the client switch, for every job. With user login off the step writes nothing and
// leaves that login alone (no prompt leaves a login then), so that it serves again once user
// login is back on; under the policy manager's login the per-user password is removed.
void CPDLInit::WriteUserLogin(CApiPrintJob* job) {
  const jobview::JobView view(job);
  if (!view.Setup(SetupField::LoginOn)) return;
  if (view.Setup(SetupField::PolicyOn)) {
    DeleteClientValue("QvUserLoginPassClient", job);
    return;
  }
  const bool client = TakeUserLoginClientFlag(job);
  const bool removeAfterUse = RemoveAfterUse(view);

  std::string id;
  if (client && identity::ReadClientText(this, "QvUserLoginIDClient", kLoginClientBytes, job, &id)) {
    if (removeAfterUse) DeleteClientValue("QvUserLoginIDClient", job);
  } else {
    id = identity::StoredLoginId(view);
  }
  WriteLoginLine(job, "@PJL SET ZLOGINID=\"", id);

  // A prompt's password leaves the per-user store as soon as it has been read, before
  // anything is written that could fail.
  std::string password;
  if (!(client && identity::ReadClientPassword(this, "QvUserLoginPassClient", kLoginClientBytes, job, &password)))
    password = identity::StoredLoginPassword(view);
  if (removeAfterUse || !client) DeleteClientValue("QvUserLoginPassClient", job);
  WriteLoginLine(job, "@PJL SET ZLOGINPWD=\"", password);
}

void CPDLInit::WriteUserBox(CApiPrintJob* job) {
  const jobview::JobView view(job);
  const uint32_t storage = view.Setting(SETTINGS_FIELD(JobStorage));
  if (!view.DeviceFlag(SetupFlag::StorageDevice) || !(storage & SettingsBit::JobStorageOn) || (storage & SettingsBit::JobStorageModeMask) != kStorageUserBox) return;
  Put(job, "@PJL SET HOLD=ZUSERBOX\r\n");
  pjl::WriteQuotedLine(job, "@PJL SET ZUSERBOXID=\"", jobview::Format("%04u", view.Setting(SETTINGS_FIELD(UserBoxNumber))));
  std::string password = view.SettingText(SETTINGS_FIELD(UserBoxPassword)).substr(0, kBoxPasswordBytes);
  pjl::WriteEscapedLine(job, "@PJL SET ZUSERBOXPASSWORD=\"", password, GetACP());
  identity::Wipe(password);
}

// The O-family code stands unquoted, as the device expects it; what could end the line or
// open a quoted text is dropped from it.
void CPDLInit::WriteJobManagerCode(CApiPrintJob* job) {
  if (!IsJobManagerCodeDue(job) || jobview::JobView(job).ModelBit(modelrec::ModelBit::AccountCodeVariable)) return;
  Put(job, "@PJL SET OJOBMANAGERCODE=");
  Put(job, pjl::LineValueText(TakeJobManagerCode(job, AccountCodeLine::kOFamily)));
  Put(job, "\r\n");
}

void CPDLInit::WriteJobSpoolPrint(CApiPrintJob* job) {
  const jobview::JobView view(job);
  if (!view.DeviceFlag(SetupFlag::StorageDevice) && !view.DeviceFlag(SetupFlag::RamDisk)) return;
  Put(job, "@PJL SET ZJOBSPOOLPRINT=");
  Put(job, view.SettingsFlag(SettingsBit::JobSpoolPrint) ? "ON \r\n" : "OFF \r\n");
}
