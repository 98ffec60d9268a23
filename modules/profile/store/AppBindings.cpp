#include "store/AppBindings.h"

#include <windows.h>

#include <cstring>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/ProfileRecordsLayout.h"
#include "store/ProfileValues.h"

namespace {

template <size_t N>
std::string Text(const uint8_t* record, TypedField<char[N]> field) {
  const char* text = reinterpret_cast<const char*>(FieldBytes(record, field));
  return std::string(text, strnlen(text, N));
}

template <size_t N>
void Put(uint8_t* record, TypedField<char[N]> field, const std::string& text) {
  std::memcpy(FieldBytes(record, field), text.data(), std::min(text.size(), N - 1));
}

}  // namespace

std::vector<AppBinding> ReadAppBindings(CApiPrinterData* pd) {
  if (!pd) return {};
  uint32_t count = 0, size = sizeof count;
  if (!pd->GetPrinterDataValue(profilevalues::kAppCount, &count, &size) || size != sizeof count || count == 0) return {};
  count = std::min(count, profilebinding::kMaxBindings);
  std::vector<uint8_t> data(size_t{count} * profilebinding::kSize);
  size = static_cast<uint32_t>(data.size());
  if (!pd->GetPrinterDataValue(profilevalues::kAppData, data.data(), &size)) {
    // A value longer than the count names: read it whole, use what the count names.
    if (size <= data.size()) return {};
    data.resize(size);
    if (!pd->GetPrinterDataValue(profilevalues::kAppData, data.data(), &size)) return {};
  }
  std::vector<AppBinding> bindings;
  for (size_t at = 0; at + profilebinding::kSize <= std::min<size_t>(size, data.size()) && bindings.size() < count;
       at += profilebinding::kSize) {
    const uint8_t* r = data.data() + at;
    bindings.push_back({Text(r, profilebinding::ProfileName), Text(r, profilebinding::ProfileComment),
                        Text(r, profilebinding::AppName), Text(r, profilebinding::AppFile),
                        static_cast<int32_t>(ReadField(r, profilebinding::Number)), ReadField(r, profilebinding::Flags)});
  }
  return bindings;
}

bool WriteAppBindings(CApiPrinterData* pd, const std::vector<AppBinding>& bindings) {
  if (!pd || bindings.size() > profilebinding::kMaxBindings) return false;
  std::vector<uint8_t> data(bindings.size() * profilebinding::kSize);
  for (size_t i = 0; i < bindings.size(); ++i) {
    uint8_t* r = data.data() + i * profilebinding::kSize;
    Put(r, profilebinding::ProfileName, bindings[i].profileName);
    Put(r, profilebinding::ProfileComment, bindings[i].profileComment);
    Put(r, profilebinding::AppName, bindings[i].appName);
    Put(r, profilebinding::AppFile, bindings[i].programFile);
    WriteField(r, profilebinding::Number, static_cast<uint32_t>(bindings[i].number));
    WriteField(r, profilebinding::Flags, bindings[i].flags);
  }
  const uint32_t count = static_cast<uint32_t>(bindings.size());
  if (count && !pd->SetPrinterDataValue(profilevalues::kAppData, REG_BINARY, data.data(), static_cast<uint32_t>(data.size())))
    return false;
  return pd->SetPrinterDataValue(profilevalues::kAppCount, REG_DWORD, &count, sizeof count);
}
