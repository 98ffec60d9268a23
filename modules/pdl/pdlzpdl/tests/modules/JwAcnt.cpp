// Stand-in of the outside job-accounting module, built as "JwAcnt.dll": one chain member of
// class "CJwAccounting" that answers kind 5 and logs the job it is offered as
// "chain: accounting TakeJob <document name>". It takes the job (answers 1) unless the
// document name is "refuse".
#include <windows.h>

#include <cstring>
#include <new>
#include <string>

#include "ChainLog.h"
#include "jobcontrol/AccountingMember.h"
#include "umcore/ApiPrintJob.h"

namespace {

std::string Narrow(const WCHAR* text) {
  std::string out;
  for (size_t i = 0; text && i < 128 && text[i]; ++i) out += static_cast<char>(text[i] < 0x80 ? text[i] : '?');
  return out;
}

class CJwAccounting : public CApiAccountingMember {
 public:
  void Attach(CApiPrintJob*) override {}
  void PageSettingsChanged() override {}
  void SetIndex(int recordNumber) override { m_index = recordNumber; }
  int GetIndex() override { return m_index; }
  const PriorityTable* GetPriorityTable() override { return nullptr; }
  bool IsKind(int kind) override { return kind == kFeatureSetAccounting; }
  uint8_t TakeJob(CApiPrintJob* job) override {
    const std::string name = job ? Narrow(job->GetDocumentName()) : "";
    LogCall("accounting", "TakeJob " + name);
    return name == "refuse" ? 0 : 1;
  }

 private:
  int m_index = 0;
};

}  // namespace

extern "C" DRVEXPORT void* GetClass(const char* className, unsigned hostVersion) {
  if (hostVersion != 14 || !className || std::strcmp(className, "CJwAccounting") != 0) return nullptr;
  return static_cast<CApiCommonFeatureSet*>(new (std::nothrow) CJwAccounting());
}
