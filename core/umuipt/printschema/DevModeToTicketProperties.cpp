// The ticket properties the converter writes at the ticket root when the capabilities list
// them: the colour profile of the Print Schema, and the pages-per-sheet marker, hard disk,
// RAM disk, user name and job-name length of the driver's namespace.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "DevModeToTicketWriters.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/DevModeToTicket.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/system.h"

using namespace printschema;

namespace {

// User names are cut to this many characters (the logged-on account excepted).
constexpr size_t kUserNameChars = 31;
constexpr size_t kAccountChars = 260;

HRESULT SetInteger(QvPTXMLHandler& ticket, const WCHAR* ns, const WCHAR* name, long value) {
  char narrow[24];
  std::snprintf(narrow, sizeof narrow, "%ld", value);
  WCHAR text[24];
  size_t i = 0;
  for (; narrow[i]; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
  text[i] = 0;
  return ticket.SetProperty(nullptr, ns, name, kXmlSchemaNamespace, u"integer", text);
}

HRESULT SetString(QvPTXMLHandler& ticket, const WCHAR* name, const WCHAR* text) {
  return ticket.SetProperty(nullptr, kPrivateNamespace, name, kXmlSchemaNamespace, u"string", text);
}

std::u16string WideUserName(CApiPrinterData* printer, const std::string& name) {
  std::u16string wide;
  if (dm2pt::ModelFlagSet(printer, modelrec::ModelBit::Utf8Names) && CPTPCSupport::IsUnicodeModel()) {
    std::string utf8(name.size() * 3 + 1, '\0');
    CPTPCSupport::MakeJobName(name.c_str(), utf8.data());
    utf8.resize(std::strlen(utf8.c_str()));
    // UTF-8 to UTF-16.
    for (size_t i = 0; i < utf8.size();) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      uint32_t code = c;
      size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      if (extra) code = c & (0x3F >> extra);
      for (size_t k = 1; k <= extra && i + k < utf8.size(); ++k) code = code << 6 | (utf8[i + k] & 0x3F);
      i += extra + 1;
      if (code >= 0x10000) {
        code -= 0x10000;
        wide.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
        wide.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
      } else {
        wide.push_back(static_cast<char16_t>(code));
      }
    }
  } else {
    for (char c : name) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  }
  return wide;
}

}  // namespace

namespace printschema {

std::string JobUserNameText(CApiPrinterData* printer) {
  const SetupData* setup = printer ? printer->GetSetupData() : nullptr;
  const ModelCapabilityRecord* model = dm2pt::ModelOf(printer);
  std::string name;
  if (setup) {
    const auto* text = reinterpret_cast<const char*>(setup) + SetupField::UserName.offset;
    name.assign(text, strnlen(text, sizeof(decltype(SetupField::UserName)::type)));
    if (name.size() > kUserNameChars) name.resize(kUserNameChars);
  }
  if (name.empty()) {
    if (dm2pt::ModelFlagSet(printer, modelrec::ModelBit::LogonUserName)) {
      char logon[kUserNameChars + 1] = {};
      DWORD size = kUserNameChars;
      if (CPTPCSupport::ReadRegistryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon",
                                          "DefaultUserName", logon, &size))
        name.assign(logon, strnlen(logon, kUserNameChars));
    } else if (dm2pt::ModelFlagSet(printer, modelrec::ModelBit::LogonNameValue)) {
      char account[kAccountChars + 1] = {};
      DWORD size = kAccountChars;
      if (GetUserNameA(account, &size)) name.assign(account, strnlen(account, kAccountChars));
      else name = model && modelrec::Code(model) == 7 ? "Unknown" : "No UserName";
    } else {
      name = "No UserName";
    }
  }
  // A name with control characters or a quote is not passed on.
  if (!CPTPCSupport::IsPlainText(name.c_str())) name.clear();
  return name;
}

HRESULT WriteOptimalColourProfile(QvPTXMLHandler& ticket) {
  IXMLDOMElement* property = nullptr;
  HRESULT hr = ticket.SetProperty(nullptr, kKeywordsNamespace, u"JobOptimalDestinationColorProfile", nullptr, nullptr,
                                  nullptr, &property);
  if (FAILED(hr) || !property) return FAILED(hr) ? hr : E_FAIL;
  IXMLDOMElement* profile = nullptr;
  hr = ticket.SetProperty(property, kKeywordsNamespace, u"Profile", kXmlSchemaNamespace, u"string", u"RGB", &profile);
  property->Release();
  if (FAILED(hr) || !profile) return FAILED(hr) ? hr : E_FAIL;
  hr = ticket.SetProperty(profile, kKeywordsNamespace, u"ProfileData", kXmlSchemaNamespace, u"string", u"_Undefined_");
  if (SUCCEEDED(hr))
    hr = ticket.SetProperty(profile, kKeywordsNamespace, u"Path", kXmlSchemaNamespace, u"string", u"_Undefined_");
  profile->Release();
  return hr;
}

}  // namespace printschema

namespace dm2pt {

HRESULT WriteTicketProperty(CApiPrinterData* printer, QvPTXMLHandler& ticket, const WCHAR* nameNamespace,
                            const WCHAR* nameLocal) {
  const std::u16string_view ns(nameNamespace);
  const std::u16string_view name(nameLocal);
  if (ns == kKeywordsNamespace)
    return name == u"JobOptimalDestinationColorProfile" ? WriteOptimalColourProfile(ticket) : S_OK;
  if (ns != kPrivateNamespace) return S_OK;
  const SetupData* setup = printer ? printer->GetSetupData() : nullptr;
  const ModelCapabilityRecord* model = ModelOf(printer);
  const uint32_t flags = setup ? ReadField(setup, SetupField::Flags) : 0;
  if (name == u"JobPagesPerSheet") return SetInteger(ticket, kPrivateNamespace, u"JobPagesPerSheet", 1);
  if (name == u"JobHardDiskSupport") {
    if (!model) return S_OK;
    const bool on = ModelFlagSet(printer, modelrec::ModelBit::HardDiskSupported) || (flags & SetupFlag::StorageDevice);
    return SetString(ticket, u"JobHardDiskSupport", on ? u"On" : u"Off");
  }
  if (name == u"JobRamSupport") {
    if (!model) return S_OK;
    const bool on = ModelFlagSet(printer, modelrec::ModelBit::RamDiskSupported) || (flags & SetupFlag::RamDisk);
    return SetString(ticket, u"JobRamSupport", on ? u"On" : u"Off");
  }
  if (name == u"JobUserName") {
    // What the user typed goes into the document as text; the DOM escapes it.
    const std::u16string wide = WideUserName(printer, JobUserNameText(printer));
    return SetString(ticket, u"JobUserName", wide.c_str());
  }
  if (name == u"JobNameSize") {
    if (!model) return S_OK;
    return SetInteger(ticket, kPrivateNamespace, u"JobNameSize", modelrec::Value(model, modelrec::Model::JobNameLimit));
  }
  return S_OK;
}

}  // namespace dm2pt
