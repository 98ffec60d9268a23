// Job accounting and user login: the two features with their parameters, and the account and
// user ID lists of a request.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "JobLists.h"
#include "JobWriterSupport.h"
#include "WriterText.h"
#include "PromptRecordsLayout.h"
#include "printcaps/ConstraintMarking.h"
#include "printcaps/PrintCapabilities.h"

using printcaps::HeldElement;
using printcaps::ListOption;
using printcaps::ReadCount;
using printcaps::ReadValue;
using printcaps::ScoredText;
using printcaps::JobSubFeature;
using printcaps::ModelHas;
using printcaps::ModelOf;
using printschema::kFrameworkNamespace;
using printschema::kKeywordsNamespace;
using printschema::kPrivateNamespace;
using printschema::kXmlSchemaNamespace;
namespace mb = modelrec::ModelBit;

namespace {

// The placeholder default of the ID and password parameters.
constexpr WCHAR kPlaceholder[] = u"0";
constexpr uint32_t kMostAccounts = 100;

bool AccountingSupported(const ModelCapabilityRecord* model) {
  return ModelHas(model, mb::JobAccountingSupported) || ModelHas(model, mb::JobAccountingOffered);
}
bool LoginSupported(const ModelCapabilityRecord* model) { return ModelHas(model, mb::UserLoginSupported); }

struct ModeOption {
  const WCHAR* ns;
  const WCHAR* local;
  uint32_t stringId;
};

const ModeOption kAccountingOptions[] = {{kKeywordsNamespace, u"Off", 294},
                                         {kPrivateNamespace, u"UseSpecificID", 930},
                                         {kPrivateNamespace, u"PromptOnly", 938},
                                         {kPrivateNamespace, u"PromptAndValidate", 939},
                                         {kPrivateNamespace, u"DisplayList", 940}};
const ModeOption kLoginOptions[] = {{kKeywordsNamespace, u"Off", 294},
                                    {kPrivateNamespace, u"UseSpecificUserID", 3413},
                                    {kPrivateNamespace, u"PromptOnly", 3415},
                                    {kPrivateNamespace, u"PromptAndValidate", 3416},
                                    {kPrivateNamespace, u"VerifyUsername", 3417}};

struct Reference {
  const WCHAR* property;
  const WCHAR* parameter;
};

std::u16string LengthText(uint32_t n) { return printcaps::Number(n); }






// The three layouts of the stored user-ID entries.
enum UserIdLayout { kLayout64, kLayout272, kLayout528 };

printcaps::UserIdEntry UserIdOf(const uint8_t* record, UserIdLayout layout) {
  auto text = [&](size_t offset, size_t capacity) {
    const char* t = reinterpret_cast<const char*>(record + offset);
    return std::string(t, std::find(t, t + capacity, '\0'));
  };
  switch (layout) {
    case kLayout64:
      return {text(useridrec64::LoginName.offset, FieldSize(useridrec64::LoginName)),
              text(useridrec64::WindowsUser.offset, FieldSize(useridrec64::WindowsUser))};
    case kLayout272:
      return {text(useridrec272::LoginName.offset, FieldSize(useridrec272::LoginName)),
              text(useridrec272::WindowsUser.offset, FieldSize(useridrec272::WindowsUser))};
    case kLayout528:
      break;
  }
  return {text(useridrec::LoginName.offset, FieldSize(useridrec::LoginName)),
          text(useridrec::WindowsUser.offset, FieldSize(useridrec::WindowsUser))};
}

// The list-dependent options of a feature made unselectable: an empty list offers nothing to
// choose or to check against.
void RaiseListOptions(QvPTXMLHandler* doc, IXMLDOMElement* feature, std::initializer_list<const WCHAR*> options) {
  for (const WCHAR* option : options)
    (void)printcaps::ConstrainOption(*doc, feature, kConstraintDeviceSettings, kPrivateNamespace, option);
}

}  // namespace

HRESULT IQvPrintCapabilities::WriteJobAccounting(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  const ModelCapabilityRecord* model = ModelOf(printerData);
  if (!model || !AccountingSupported(model)) return S_OK;
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kPrivateNamespace, u"JobAccounting", &feature);
  if (hr == S_OK) hr = NameFeature(document, printerData, feature, 969, true);
  for (const ModeOption& o : kAccountingOptions) {
    if (hr != S_OK) break;
    HeldElement option;
    hr = AddStandardOption(document, printerData, feature, o.ns, o.local, o.stringId, &option.p);
    if (hr == S_OK && o.ns == kPrivateNamespace)
      hr = document->AddScoredPropertyRef(option.p, kPrivateNamespace, u"AccountID", u"JobAccountID");
  }
  hr = FinishFeature(document, feature, hr);
  if (hr != S_OK) return hr;
  const std::u16string max = LengthText(ModelHas(model, mb::LongAccountIds) ? 8 : 7);
  return printcaps::DefineParameter(document, {u"JobAccountID", u"string", kPlaceholder, nullptr, nullptr, nullptr,
                                               max.c_str(), u"0", u"characters"});
}

HRESULT IQvPrintCapabilities::WriteJobUserLogin(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  const ModelCapabilityRecord* model = ModelOf(printerData);
  if (!model || !LoginSupported(model)) return S_OK;
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kPrivateNamespace, u"JobUserLogin", &feature);
  if (hr == S_OK) hr = NameFeature(document, printerData, feature, 3412, true);
  for (const ModeOption& o : kLoginOptions) {
    if (hr != S_OK) break;
    HeldElement option;
    hr = AddStandardOption(document, printerData, feature, o.ns, o.local, o.stringId, &option.p);
    if (o.ns != kPrivateNamespace) continue;
    for (const Reference& r : {Reference{u"UserID", u"JobUserLoginID"}, Reference{u"Password", u"JobUserLoginPassword"}})
      if (hr == S_OK) hr = document->AddScoredPropertyRef(option.p, kPrivateNamespace, r.property, r.parameter);
  }
  hr = FinishFeature(document, feature, hr);
  if (hr != S_OK) return hr;
  const bool longFields = modelrec::Value(model, modelrec::Model::LoginTextKind) != 0;
  const uint16_t idLength = modelrec::Value(model, modelrec::Model::LoginNameLength);
  const std::u16string idMax = LengthText(idLength ? idLength : longFields ? 64 : 16);
  const std::u16string passwordMax = LengthText(longFields ? 64 : 16);
  (void)printcaps::DefineParameter(document, {u"JobUserLoginID", u"string", kPlaceholder, nullptr, nullptr, nullptr,
                                              idMax.c_str(), u"0", u"characters"});  // the second's answer counts
  return printcaps::DefineParameter(document, {u"JobUserLoginPassword", u"string", kPlaceholder, nullptr, nullptr,
                                               nullptr, passwordMax.c_str(), u"0", u"characters"});
}

namespace printcaps {

int ReadAccountIdList(CApiPrinterData* printerData, bool secondForm, uint32_t* count, std::vector<AccountEntry>* entries) {
  if (!printerData || !count || !printerData->GetModelInfo()) return 1;
  *count = 0;
  uint32_t stored = 0;
  if (!ReadCount(printerData, {"JwManageListCount", "ManageListCount"}, &stored)) return 1;
  *count = std::min(stored, kMostAccounts);
  if (*count == 0) return 1;
  if (!entries) return 0;
  std::vector<uint8_t> bytes;
  const char* const names[] = {secondForm ? "JwManageList2A" : "JwManageListA",
                               secondForm ? "JwManageList2" : "JwManageList", "ManageList"};
  bool read = false;
  for (const char* name : names)
    if (!read) read = ReadValue(printerData, name, &bytes);
  if (!read) {
    *count = 0;
    return 1;
  }
  // A value holds its records 56 bytes apart; records it does not hold are left out, records
  // past the count are not read.
  *count = std::min<uint32_t>(*count, static_cast<uint32_t>(bytes.size() / managecoderec::kEntrySize));
  entries->assign(*count, {});
  for (uint32_t i = 0; i < *count; ++i) {
    const uint8_t* record = bytes.data() + static_cast<size_t>(i) * managecoderec::kEntrySize;
    auto text = [&](size_t offset, size_t capacity) {
      const char* t = reinterpret_cast<const char*>(record + offset);
      return std::string(t, std::find(t, t + capacity, '\0'));
    };
    const size_t descriptionAt = secondForm ? managecoderec::Description2.offset : managecoderec::Description.offset;
    (*entries)[i].id = text(0, descriptionAt);
    (*entries)[i].description = text(descriptionAt, managecoderec::kEntrySize - descriptionAt);
  }
  return 0;
}

int ReadUserIdList(CApiPrinterData* printerData, uint32_t* count, std::vector<UserIdEntry>* entries) {
  if (!printerData || !count) return 1;
  if (!ReadCount(printerData, {"JwManageUserIDListCount", "ManageUserIDListCount"}, count) || *count == 0) return 1;
  if (!entries) return 0;
  // The newer writers mark their lists: chunks of 50 entries, in the 272- or 528-byte layout.
  uint32_t marker = 0;
  const bool marked = ReadCount(printerData, {"JwManageUserIDSupport"}, &marker);
  const uint32_t chunk = marked ? 50 : 100;
  entries->clear();
  for (uint32_t start = 0, k = 0; start < *count; start += chunk, ++k) {
    const uint32_t n = std::min(chunk, *count - start);
    const std::string chunkName = std::string("JwManageUserIDList") + static_cast<char>('A' + k % 26);
    const char* const names[] = {chunkName.c_str(), "JwManageUserIDList", "ManageUserIDList"};
    // Which layout the stored entries have, told by the value found and its size.
    std::vector<uint8_t> bytes;
    size_t stride = 0;
    UserIdLayout layout = kLayout64;
    for (const char* name : names) {
      if (stride || !ReadValue(printerData, name, &bytes)) continue;
      if (!marked) {
        stride = bytes.size() / n;
      } else if (bytes.size() <= static_cast<size_t>(n) * useridrec272::kEntrySize) {
        layout = kLayout272;
        stride = useridrec272::kEntrySize;
      }
    }
    for (const char* name : names) {
      if (stride || !marked || !ReadValue(printerData, name, &bytes)) continue;
      layout = kLayout528;
      stride = bytes.size() / n;
    }
    if (!stride) return 1;
    for (uint32_t i = 0; i < n; ++i) {
      // Entries the value does not hold completely read as empty ones.
      std::vector<uint8_t> record(std::max<size_t>(stride, useridrec::kEntrySize), 0);
      const size_t at = static_cast<size_t>(i) * stride;
      if (at < bytes.size()) std::memcpy(record.data(), bytes.data() + at, std::min(stride, bytes.size() - at));
      entries->push_back(UserIdOf(record.data(), layout));
    }
  }
  return 0;
}

HRESULT AddAccountIdList(IQvPrintCapabilities& builder, QvPTXMLHandler* document, CApiPrinterData* printerData) {
  if (!printerData) return S_OK;
  const ModelCapabilityRecord* model = ModelOf(printerData);
  if (!model) return 1;
  if (!AccountingSupported(model)) return S_OK;
  HeldElement feature;
  if (document->FindFeature(nullptr, kPrivateNamespace, u"JobAccounting", &feature.p) != S_OK || !feature.p) return 1;
  const bool second = ModelHas(model, mb::LongAccountIds);
  uint32_t count = 0;
  if (ReadAccountIdList(printerData, second, &count, nullptr) != 0 || count == 0) {
    RaiseListOptions(document, feature.p, {u"PromptAndValidate", u"DisplayList"});
    return S_OK;
  }
  std::vector<AccountEntry> entries;
  if (ReadAccountIdList(printerData, second, &count, &entries) != 0) return S_OK;
  HeldElement list;
  HRESULT hr = JobSubFeature(builder, document, printerData, feature.p, u"JobAccountIDList", u"PickMany", 921, &list.p);
  for (uint32_t i = 0; hr == S_OK && i < entries.size(); ++i) {
    HeldElement option;
    const std::u16string description = Widened(entries[i].description);
    hr = ListOption(document, list.p, NumberedName("AccountID", i, 4), description, &option.p);
    if (hr == S_OK) hr = ScoredText(document, option.p, u"Description", description);
    if (hr == S_OK) hr = ScoredText(document, option.p, u"AccountID", Widened(entries[i].id));
  }
  return hr;
}

HRESULT AddUserIdList(IQvPrintCapabilities& builder, QvPTXMLHandler* document, CApiPrinterData* printerData) {
  if (!printerData) return S_OK;
  const ModelCapabilityRecord* model = ModelOf(printerData);
  if (!model) return 1;
  if (!LoginSupported(model)) return S_OK;
  HeldElement feature;
  if (document->FindFeature(nullptr, kPrivateNamespace, u"JobUserLogin", &feature.p) != S_OK || !feature.p) return 1;
  uint32_t count = 0;
  if (ReadUserIdList(printerData, &count, nullptr) != 0 || count == 0) {
    RaiseListOptions(document, feature.p, {u"PromptAndValidate", u"VerifyUsername"});
    return S_OK;
  }
  std::vector<UserIdEntry> entries;
  if (ReadUserIdList(printerData, &count, &entries) != 0) return S_OK;
  HeldElement list;
  HRESULT hr = JobSubFeature(builder, document, printerData, feature.p, u"JobUserIDList", u"PickMany", 3401, &list.p);
  for (uint32_t i = 0; hr == S_OK && i < entries.size(); ++i) {
    HeldElement option;
    const std::u16string id = Widened(entries[i].id);
    hr = ListOption(document, list.p, NumberedName("UserID", i, 4), id, &option.p);
    // The stored password never goes into the document: its property stays empty.
    if (hr == S_OK) hr = ScoredText(document, option.p, u"UserID", id);
    if (hr == S_OK) hr = ScoredText(document, option.p, u"Password", u"");
    if (hr == S_OK) hr = ScoredText(document, option.p, u"UserName", Widened(entries[i].userName));
  }
  return hr;
}

}  // namespace printcaps
