// Data id 3109: how the job-accounting code is obtained (off, a specific code, a prompt, a
// prompt with validation, the code list) and the specific code, in the setup data's fields the
// administrator dialog's job-accounting page writes and the job header reads; switched on, it
// turns user login and the policy manager off, as the dialog stores them. Guarded by the
// administrator lock; a model without job accounting is refused with code 11, as the page is
// not offered there, and a specific code that is not 0-8 digits is refused, never dropped.
#include <cstring>
#include <iterator>
#include <string>

#include "printerdata/ModelRecordLayout.h"

#include "settingsapi/OperationSupport.h"

namespace settingsapi {
namespace accountingops {

namespace MB = modelrec::ModelBit;

struct AccountingMode {
  bool on, prompt, specific, validate;
};
constexpr AccountingMode kModes[] = {
    {false, false, false, false},  // 0 off
    {true, false, true, false},    // 1 the specific code
    {true, true, false, false},    // 2 a prompt for a code
    {true, false, false, true},    // 3 a prompt, the code validated
    {true, true, false, true},     // 4 the code list
};
constexpr size_t kCodeDigits = 8;

// The code of the record: at most kCodeDigits digits and a terminator; false otherwise.
bool CodeOf(const char* text, std::string* code) {
  for (size_t i = 0; i <= kCodeDigits; ++i) {
    if (text[i] == 0) {
      code->assign(text, i);
      return true;
    }
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return false;
}

bool SetJobAccounting(CDriverControl& c, void* record) {
  if (!c.Setup() || !c.ModelCaps()) return c.Fail("SetJobAccounting", err::kState);
  if (c.IsAdminSettingsLocked()) return c.Fail("SetJobAccounting", err::kAdminLocked);
  if (!record) return c.Fail("SetJobAccounting", err::kArgument);
  const auto r = In<JobAccountingRecord>(record);
  if (r.mode >= std::size(kModes)) return c.Fail("SetJobAccounting", err::kArgument);
  if (!ReadBit(c.ModelCaps(), MB::JobAccountingOffered)) return c.Fail("SetJobAccounting", err::kNotSupported);
  const AccountingMode& m = kModes[r.mode];
  std::string code;
  if (m.specific && !CodeOf(r.code, &code)) return c.Fail("SetJobAccounting", err::kArgument);
  SetupData* setup = c.Setup();
  PutBit(setup, SetupUiFlag::JobAccounting, m.on);
  PutBit(setup, SetupUiFlag::JobAccountingVariant, m.prompt);
  WriteField(setup, SetupField::AccountFixedCode, uint8_t{m.specific});
  WriteField(setup, SetupField::AccountCheckList, uint8_t{m.validate});
  if (m.specific) {
    char* field = reinterpret_cast<char*>(setup) + SetupField::AccountCode.offset;
    std::memset(field, 0, SetupField::AccountCode.end() - SetupField::AccountCode.offset);
    std::memcpy(field, code.data(), code.size());
  }
  if (m.on) AccountingSwitchedOn(setup, c.ModelCaps());
  return true;
}

uint32_t GetJobAccounting(CDriverControl& c, void* record) {
  if (!c.Setup() || !c.ModelCaps()) return c.Fail("GetJobAccounting", err::kState);
  if (!NeedRecord(c, record, "GetJobAccounting")) return 0;
  const SetupData* setup = c.Setup();
  uint32_t mode = 0;
  if (ReadBit(setup, SetupUiFlag::JobAccounting))
    mode = 1 + (ReadBit(setup, SetupUiFlag::JobAccountingVariant) ? 1 : 0) +
           (ReadField(setup, SetupField::AccountCheckList) ? 2 : 0);
  Out(record, mode);
  return 1;
}

constexpr DataOperation kOperations[] = {
    {id::kJobAccounting, SetJobAccounting, GetJobAccounting},
};

}  // namespace accountingops

std::span<const DataOperation> AccountingOperations() { return accountingops::kOperations; }

}  // namespace settingsapi
