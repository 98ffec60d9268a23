// Job accounting, user login and the user box: the printer-wide modes of the setup data and
// the box of the settings, with the codes the print-time prompts left as one-shot per-user
// values. Codes and names go into the ticket as stored (8-bit texts widened byte by byte),
// escaped by the DOM. No password goes into a ticket, in any form: any application of any
// user may ask for one. The password parameters stay defined in the capabilities, and a
// ticket that brings one is still read.
#include <cstdio>
#include <cstring>
#include <string>

#include "DevModeToTicketWriters.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;

namespace {

constexpr uint32_t kUserBoxStorage = 10;  // the storage mode of the user box
constexpr uint16_t kSpecificBox = 1;      // the box mode that never asks
// The one-shot values' sizes in bytes.
constexpr uint32_t kAccountCodeBytes = 20;
// The shortest login user name the value buffer holds, in characters.
constexpr uint32_t kLoginNameChars = 64;

std::u16string Widen(const char* text, size_t bytes) {
  std::u16string wide;
  for (size_t i = 0; i < bytes && text[i]; ++i) wide.push_back(static_cast<char16_t>(static_cast<uint8_t>(text[i])));
  return wide;
}
template <class T>
std::u16string StoredText(const SetupData* setup, TypedField<T> field) {
  return Widen(FieldText(setup, field), sizeof(T));
}

// A one-shot UTF-16 value of at most bytes bytes; false when it cannot be read.
bool UserText(CApiPrinterData* printer, const char* name, uint32_t bytes, std::u16string* text) {
  std::u16string buffer(bytes / 2 + 1, u'\0');
  uint32_t size = bytes;
  if (!printer->GetUserValue(name, buffer.data(), &size)) return false;
  buffer.resize(std::min<size_t>(size / 2, bytes / 2));
  const size_t end = buffer.find(u'\0');
  *text = buffer.substr(0, end);
  return true;
}

struct Records {
  const SetupData* setup = nullptr;
  const ModelCapabilityRecord* model = nullptr;
  const uint8_t* settings = nullptr;
};
bool Fetch(CApiPrinterData* printer, DEVMODEW* devmode, bool settings, Records* r) {
  r->setup = printer ? printer->GetSetupData() : nullptr;
  r->model = dm2pt::ModelOf(printer);
  r->settings = dm2pt::SettingsOf(devmode);
  return r->setup && r->model && (!settings || r->settings);
}

bool AccountingOn(CApiPrinterData* printer, const SetupData* setup) {
  return dm2pt::ModelFlagSet(printer, modelrec::ModelBit::JobAccountingOffered) &&
         (ReadField(setup, SetupUiFlag::JobAccounting.field) & SetupUiFlag::JobAccounting);
}
bool LoginOn(CApiPrinterData* printer, const SetupData* setup) {
  return dm2pt::ModelFlagSet(printer, modelrec::ModelBit::UserLoginSupported) && ReadField(setup, SetupField::LoginOn) != 0;
}
bool LoginAsks(const SetupData* setup) {
  return ReadField(setup, SetupField::LoginCheckList) != 0 || ReadField(setup, SetupField::LoginAsk) != 0;
}
bool UserBoxOn(CApiPrinterData* printer, const uint8_t* settings) {
  const bool storage = (ReadField(settings, SETTINGS_FIELD(JobStorage)) & SettingsBit::JobStorageOn) ||
                       (ReadField(settings, SETTINGS_FIELD(JobStorageAlt)) & SettingsBit::JobStorageAltOn);
  return dm2pt::ModelFlagSet(printer, modelrec::ModelBit::UserBoxOffered) && storage &&
         (ReadField(settings, SETTINGS_FIELD(JobStorage)) & SettingsBit::JobStorageModeMask) == kUserBoxStorage;
}

}  // namespace

namespace dm2pt {

HRESULT WriteJobAccounting(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  Records r;
  if (!Fetch(request.printer, request.devmode, false, &r)) return S_FALSE;
  if (!AccountingOn(request.printer, r.setup)) return FindSwitchOption(request, u"Off", option);
  if (ReadField(r.setup, SetupField::AccountFixedCode)) return FindSwitchOption(request, u"UseSpecificID", option);
  const bool prompt = ReadField(r.setup, SetupUiFlag::AccountCodeTyped.field) & SetupUiFlag::AccountCodeTyped;
  const bool list = ReadField(r.setup, SetupField::AccountCheckList) != 0;
  return FindSwitchOption(request, prompt ? (list ? u"PromptAndValidate" : u"PromptOnly") : (list ? u"DisplayList" : u"Off"), option);
}

HRESULT WriteUserLogin(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  Records r;
  if (!Fetch(request.printer, request.devmode, false, &r)) return S_FALSE;
  if (!LoginOn(request.printer, r.setup)) return FindSwitchOption(request, u"Off", option);
  const bool a = ReadField(r.setup, SetupField::LoginCheckList) != 0;
  const bool b = ReadField(r.setup, SetupField::LoginAsk) != 0;
  return FindSwitchOption(request, !a ? (b ? u"PromptOnly" : u"UseSpecificUserID") : (b ? u"PromptAndValidate" : u"VerifyUsername"),
              option);
}

HRESULT WriteUserBox(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  Records r;
  if (!Fetch(request.printer, request.devmode, true, &r)) return S_FALSE;
  if (!UserBoxOn(request.printer, r.settings)) return S_OK;  // no option says it
  static constexpr const WCHAR* kModes[] = {u"PromptOnly", u"UseSpecificBox", u"DisplayList", u"VerifyUsername"};
  const uint16_t mode = ReadField(r.settings, SETTINGS_FIELD(UserBoxMode));
  return FindSwitchOption(request, mode < std::size(kModes) ? kModes[mode] : u"PromptOnly", option);
}

HRESULT WriteAccountId(const ParameterRequest& request) {
  Records r;
  if (!Fetch(request.printer, request.devmode, false, &r)) return S_FALSE;
  if (!AccountingOn(request.printer, r.setup)) return S_OK;
  std::u16string code = StoredText(r.setup, SetupField::AccountCode);
  std::u16string typed;
  if (!ReadField(r.setup, SetupField::AccountFixedCode) && UserText(request.printer, "QvManageCode", kAccountCodeBytes, &typed))
    code = typed;
  return WriteStringInit(request, kPrivateNamespace, u"JobAccountID", code.c_str());
}

HRESULT WriteLoginId(const ParameterRequest& request) {
  Records r;
  if (!Fetch(request.printer, request.devmode, false, &r)) return S_FALSE;
  if (!LoginOn(request.printer, r.setup)) return S_OK;
  const uint32_t length = modelrec::Value(r.model, modelrec::Model::LoginNameLength);
  const uint32_t kind = modelrec::Value(r.model, modelrec::Model::LoginTextKind);
  // A login text kind the records do not know has no stored name: the empty text.
  std::u16string name = length ? StoredText(r.setup, SetupField::LoginNameLongest)
                        : kind == 0 ? StoredText(r.setup, SetupField::LoginNameShort)
                        : kind == 1 ? StoredText(r.setup, SetupField::LoginNameLong)
                                    : std::u16string();
  const uint32_t capacity = length ? std::max(length, kLoginNameChars) : kLoginNameChars;
  if (name.size() > capacity) name.resize(capacity);
  std::u16string typed;
  if (LoginAsks(r.setup) && UserText(request.printer, "QvULUserID", 2 * capacity + 2, &typed)) name = typed;
  return WriteStringInit(request, kPrivateNamespace, u"JobUserLoginID", name.c_str());
}

HRESULT WriteBoxNumber(const ParameterRequest& request) {
  Records r;
  if (!Fetch(request.printer, request.devmode, true, &r)) return S_FALSE;
  if (!UserBoxOn(request.printer, r.settings)) return S_OK;
  long long number = ReadField(r.settings, SETTINGS_FIELD(UserBoxNumber));
  uint32_t typed = 0;
  uint32_t size = sizeof typed;
  if (ReadField(r.settings, SETTINGS_FIELD(UserBoxMode)) != kSpecificBox &&
      request.printer->GetUserValue("QvBoxNumber", &typed, &size) && size == sizeof typed)
    number = typed;
  return WriteIntegerInit(request, kPrivateNamespace, u"JobUserBoxNumber", number);
}


}  // namespace dm2pt
