// The universal driver's steps of a run: which model the device behind the port is, once the
// tool has answered, and what the printer data keeps of it. A universal-driver printer is bound
// to a model file; a device the tool cannot configure, or one that names no model, is bound to
// the model the printer's name lists and configured as the bare device (installed mask 1).
//
// The device's model name counts only when it is the model's exact name, in every user-interface
// language: a device that names no model, or another model, never configures this printer.
#include <windows.h>

#include <string>

#include "autoconfig/AnswerMapping.h"
#include "autoconfig/AutoConfiguration.h"
#include "autoconfig/AutoConfigurationLayout.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/PlainText.h"
#include "printerdata/SetupDataLayout.h"

namespace {

namespace Result = autoconfig::Result;

// The configuration a device gets when nothing is known of it: the first option alone.
constexpr uint32_t kBareInstalledMask = SetupInstalledOption::Option0.mask;
// The memory of a printer whose device is not known yet, in MB.
constexpr uint32_t kBareMemoryMb = 4;
// Room for a universal-driver text value read narrow (264 units and a NUL).
constexpr size_t kValueText = 300;

std::string LastKnownPrinterName(CApiPrinterData* printerData) {
  char text[kValueText] = {};
  printerData->GetLastKnownPrinterName(text);
  return text;
}

std::string StoredModelName(CApiPrinterData* printerData) {
  char text[kValueText] = {};
  printerData->ReadUniversalModelName(text);
  return text;
}

// The printer's name in the ANSI code page; empty when it has no form there.
std::string PrinterNameA(CApiPrinterData* printerData) {
  const WCHAR* name = printerData->GetPrinterName();
  if (!name || !name[0]) return {};
  const int bytes = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return {};
  std::string text(static_cast<size_t>(bytes), '\0');
  if (!WideCharToMultiByte(CP_ACP, 0, name, -1, text.data(), bytes, nullptr, nullptr)) return {};
  text.resize(static_cast<size_t>(bytes) - 1);
  return text;
}

bool IsLocked(CApiPrinterData* printerData) {
  return printerData->IsUniversalDriverOff() && printerData->IsDeviceConfigOnce();
}

}  // namespace

bool CZSACT::IsForeignOrGenericDevice() {
  if (!m_pPrinterData->IsUniversalZembriaDevice()) return true;
  return m_pPrinterData->IsModelFileUsable() && !m_pPrinterData->IsUniversalDriverOff();
}

void CZSACT::SetInstalledMask(uint32_t mask) {
  if (SetupData* setup = m_pPrinterData->GetSetupData()) WriteField(setup->bytes, SetupField::InstalledOptions, mask);
}

std::string CZSACT::ListedModelName(bool storedWhenOff) {
  if (storedWhenOff && m_pPrinterData->IsUniversalDriverOff()) return StoredModelName(m_pPrinterData);
  const std::string printer = PrinterNameA(m_pPrinterData);
  const char* listed = m_pPrinterData->StripModelMakerPrefix(printer.c_str());
  return listed ? listed : "";
}

bool CZSACT::CheckUniversalToolUsable() {
  m_pModelRecord = m_pPrinterData->GetModelInfo();
  if (ComputeToolUsable()) return true;
  m_pPrinterData->SetUniversalColorMode(QueryColorByOid() ? 1 : 0);
  m_pPrinterData->SetUniversalZembriaDevice(QueryModelName() ? 1 : 0);
  m_pPrinterData->BindUniversalModel(ListedModelName(false).c_str());
  Init();
  UpdateUniversalOemId();
  if (IsForeignOrGenericDevice()) SetInstalledMask(kBareInstalledMask);
  debugmsg::Failure("CZSACT::ApplyBidiResults", "the tool cannot configure the device's model");
  return false;
}

bool CZSACT::ApplyUniversalModelName(std::string* modelName) {
  if (!modelName->empty()) {
    if (IsLocked(m_pPrinterData) &&
        !autoconfig::OccursAsWord(PlainWiden(StoredModelName(m_pPrinterData)), *modelName)) {
      debugmsg::Failure("CZSACT::ApplyBidiResults", "the device is not the model the printer is locked to");
      return false;
    }
    if (m_pPrinterData->IsUniversalDriverOff() && !m_pPrinterData->IsDeviceConfigOnce())
      m_pPrinterData->BindUniversalModel(modelName->c_str());
    Init();
    UpdateUniversalOemId();
    // A model the driver has no model file of its own for is no model it can configure.
    if (m_pPrinterData->IsModelFileUsable()) modelName->clear();
  }
  if (!modelName->empty()) return true;

  m_pPrinterData->SetUniversalColorMode(QueryColorByOid() ? 1 : 0);
  m_pPrinterData->SetUniversalZembriaDevice(QueryModelName() ? 1 : 0);
  m_pPrinterData->BindUniversalModel(ListedModelName(true).c_str());
  const std::string printer = PrinterNameA(m_pPrinterData);
  if (!m_pPrinterData->IsUniversalDriverOff() && LastKnownPrinterName(m_pPrinterData) != printer) {
    // Another printer than the one configured last: its configuration starts again.
    if (SetupData* setup = m_pPrinterData->GetSetupData()) {
      WriteField(setup->bytes, SetupField::InstalledOptions, kBareInstalledMask);
      WriteField(setup->bytes, SetupField::MemorySize, kBareMemoryMb);
      if (!m_pPrinterData->SaveSetupData()) debugmsg::Failure("CZSACT::ApplyBidiResults", "the setup data cannot be saved");
    }
  }
  m_pPrinterData->SetLastKnownPrinterName(printer.c_str());
  if (!m_pPrinterData->IsDeviceConfigOnce() && IsForeignOrGenericDevice()) {
    SetInstalledMask(kBareInstalledMask);
    m_pPrinterData->SetDeviceConfigOnce(1);
  }
  if (!m_bStatusAnswered) SetInstalledMask(kBareInstalledMask);
  Init();
  UpdateUniversalOemId();
  debugmsg::Failure("CZSACT::ApplyBidiResults", "the device named no model of this driver");
  return false;
}

bool CZSACT::ApplyUniversalResult(const std::string& modelName, const uint8_t* result, size_t size) {
  if (!result || size < Result::kSize) {
    m_pPrinterData->SetUniversalColorMode(0);
    return false;
  }
  m_pPrinterData->SetUniversalColorMode(ReadField(result, Result::ColourCode) == Result::kMonochrome ? 0 : 1);
  // The photo printing wizard keeps print settings of the device bound before.
  if (LastKnownPrinterName(m_pPrinterData) != modelName) ClearPhotoWizardCache();
  if (m_pPrinterData->IsUniversalDriverOff() && !m_pPrinterData->IsDeviceConfigOnce())
    m_pPrinterData->BindUniversalModel(modelName.c_str());
  m_pPrinterData->SetLastKnownPrinterName(modelName.c_str());
  m_pPrinterData->SetUniversalZembriaDevice(QueryModelName() ? 1 : 0);
  if (!Init()) {
    debugmsg::Failure("CZSACT::ApplyBidiResults", "the bound model cannot be configured");
    return false;
  }
  UpdateUniversalOemId();
  if (IsForeignOrGenericDevice()) SetInstalledMask(kBareInstalledMask);
  return true;
}
