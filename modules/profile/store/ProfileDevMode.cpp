#include "store/ProfileDevMode.h"

#include <windows.h>

#include <cstring>
#include <memory>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/ApiPrinterData.h"
#include "win/devmode.h"
#include "printerdata/DataTypes.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"
#include "qvp/TaggedDevMode.h"
#include "store/ProfileItems.h"
#include "umuipt/ApiUIManager.h"

namespace profiledevmode {
namespace {

// Whether a stored DEVMODE has the current one's form: the same sizes and driver version and
// the same records (kind, version and length) in the same order.
bool SameForm(const std::vector<uint8_t>& stored, const DEVMODEW* current) {
  const auto* dm = reinterpret_cast<const DEVMODEW*>(stored.data());
  if (taggeddevmode::WholeSize(stored.data(), stored.size()) != uint32_t{current->dmSize} + current->dmDriverExtra ||
      dm->dmSize != current->dmSize || dm->dmDriverVersion != current->dmDriverVersion)
    return false;
  const PrivatePart a = PrivatePartOfW(const_cast<DEVMODEW*>(dm));
  const PrivatePart b = PrivatePartOfW(current);
  uint32_t at = 0;
  for (;;) {
    const DevmodePrivateRecord* x = PrivateRecordAt(a, at);
    const DevmodePrivateRecord* y = PrivateRecordAt(b, at);
    if (!x || !y) return !x && !y;
    if (x->wId != y->wId || x->wSubId != y->wSubId || x->wVersion != y->wVersion || x->dwLength != y->dwLength)
      return false;
    at += x->dwLength;
  }
}

}  // namespace

std::vector<uint8_t> Load(JWPROFQVP& store, const char* profileName, int number, CApiUIManager* sheetOwner,
                          bool* defaultsTaken) {
  if (defaultsTaken) *defaultsTaken = false;
  const std::vector<uint8_t> stored = store.ReadWholeItem(profileName, number, profileitems::kDefaultDevMode);
  if (stored.size() < sizeof(DEVMODEW)) return {};
  CApiPrinterData* host = store.PrinterData();
  const DEVMODEW* hostCurrent = host ? host->GetDevMode() : nullptr;
  if (hostCurrent && SameForm(stored, hostCurrent)) {
    std::vector<uint8_t> out(stored.begin(), stored.begin() + hostCurrent->dmSize + hostCurrent->dmDriverExtra);
    ResolvePositionCodes(out, host);
    ApplyModelRules(out, host);
    return out;
  }
  // Another form: the conversion belongs to a printer data object of this module's own, bound
  // to the printer.
  CPrinterData pd;
  if (!pd.Initialize(nullptr, store.PrinterName().c_str(), kEnvironmentX64, false, false, nullptr)) return {};
  const DEVMODEW* current = pd.GetDevMode();
  if (!current) return {};
  const auto* first = reinterpret_cast<const uint8_t*>(current);
  std::vector<uint8_t> out(first, first + current->dmSize + current->dmDriverExtra);
  if (!pd.ConvertDevMode(reinterpret_cast<const DEVMODEW*>(stored.data()), static_cast<uint32_t>(stored.size()),
                         reinterpret_cast<DEVMODEW*>(out.data()), static_cast<int>(out.size()),
                         DM_IN_BUFFER | DM_OUT_BUFFER, true))
    return {};
  ResolvePositionCodes(out, host ? host : &pd);
  ApplyModelRules(out, host ? host : &pd);
  const bool taken = MergeSheetDefaults(out, stored, sheetOwner);
  if (defaultsTaken) *defaultsTaken = taken;
  return out;
}

void ResolvePositionCodes(std::vector<uint8_t>& devmode, CApiPrinterData* pd) {
  if (!pd || !taggeddevmode::WholeSize(devmode.data(), devmode.size())) return;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  DriverSettingsRecord* settings = FindSettingsRecord(PrivatePartOfW(dm));
  const int papers = pd->CountCapabilities(modelrec::kCatPaper);
  if (settings) {
    const uint16_t printSize = ReadField(settings, SETTINGS_FIELD(PrintSizeIndex));
    if (printSize >= kCustomPaperBase) {
      settingsmodel::SetPrintSize(settings, static_cast<uint16_t>(printSize - kCustomPaperBase + papers));
    } else if (printSize >= kPaperCodeBase) {
      const uint16_t code = static_cast<uint16_t>(printSize - kPaperCodeBase);
      int found = -1, document = 0;
      for (int i = 0; i < papers; ++i)
        if (const ModelCapabilityRecord* c = pd->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(i))) {
          const uint16_t paperCode = ReadField(c, modelrec::Paper::Code);
          if (paperCode == code && found < 0) found = i;
          if (static_cast<int16_t>(paperCode) == dm->dmPaperSize && document == 0) document = i;
        }
      if (found < 0) {
        // The model lacks the paper: the print size follows the document's paper.
        settingsmodel::SetPrintSizeFollowsPaper(settings, true);
        found = document;
      }
      settingsmodel::SetPrintSize(settings, static_cast<uint16_t>(found));
    }
  }
  const int bins = pd->CountCapabilities(modelrec::kCatInputBin);
  bool known = bins == 0;
  int16_t firstBin = dm->dmDefaultSource;
  for (int i = 0; i < bins && !known; ++i)
    if (const ModelCapabilityRecord* c = pd->FindCapability(modelrec::kCatInputBin, static_cast<uint16_t>(i))) {
      const auto value = static_cast<int16_t>(ReadField(c, modelrec::InputBin::Value));
      if (i == 0) firstBin = value;
      known = value == dm->dmDefaultSource;
    }
  if (!known) dm->dmDefaultSource = firstBin;
}

void ResolveOutputBin(std::vector<uint8_t>& devmode, CApiPrinterData* pd) {
  if (!pd || !taggeddevmode::WholeSize(devmode.data(), devmode.size())) return;
  DriverSettingsRecord* settings = FindSettingsRecord(PrivatePartOfW(reinterpret_cast<DEVMODEW*>(devmode.data())));
  if (settings) {
    const uint16_t bin = ReadField(settings, SETTINGS_FIELD(OutputBin));
    if (bin >= kPaperCodeBase) {
      const uint16_t code = static_cast<uint16_t>(bin - kPaperCodeBase);
      int found = -1;
      for (int i = 0, n = pd->CountCapabilities(modelrec::kCatOutputBin); i < n && found < 0; ++i)
        if (const ModelCapabilityRecord* c = pd->FindCapability(modelrec::kCatOutputBin, static_cast<uint16_t>(i)))
          if (ReadField(c, modelrec::OutputBin::Value) == code) found = i;
      if (found < 0) {
        // The model lacks the bin: its first, without the choices the stored bin offered.
        found = 0;
        auto* r = reinterpret_cast<DriverSettingsFields*>(settings);
        r->SettingFlags &= ~(SettingsBit::ReverseOrder.mask | SettingsBit::SeparationByOffset.mask);
        r->Staple = static_cast<uint16_t>(r->Staple & ~SettingsBit::StapleOn.mask);
        r->Punch = static_cast<uint16_t>(r->Punch & ~SettingsBit::PunchOn.mask);
      }
      WriteField(settings, SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(found));
    }
  }
}

void EncodePositionCodes(std::vector<uint8_t>& devmode, CApiPrinterData* pd) {
  if (!pd || !taggeddevmode::WholeSize(devmode.data(), devmode.size())) return;
  DriverSettingsRecord* settings = FindSettingsRecord(PrivatePartOfW(reinterpret_cast<DEVMODEW*>(devmode.data())));
  if (!settings) return;
  const uint16_t printSize = ReadField(settings, SETTINGS_FIELD(PrintSizeIndex));
  const int papers = pd->CountCapabilities(modelrec::kCatPaper);
  if (printSize <= kPaperCodeBase) {
    if (printSize >= papers) {
      settingsmodel::SetPrintSize(settings, static_cast<uint16_t>(printSize - papers + kCustomPaperBase));
    } else if (const ModelCapabilityRecord* c = pd->FindCapability(modelrec::kCatPaper, printSize)) {
      settingsmodel::SetPrintSize(settings, static_cast<uint16_t>(ReadField(c, modelrec::Paper::Code) + kPaperCodeBase));
    }
  }
  const uint16_t bin = ReadField(settings, SETTINGS_FIELD(OutputBin));
  if (bin <= kPaperCodeBase && bin < pd->CountCapabilities(modelrec::kCatOutputBin))
    if (const ModelCapabilityRecord* c = pd->FindCapability(modelrec::kCatOutputBin, bin))
      WriteField(settings, SETTINGS_FIELD(OutputBin),
                 static_cast<uint16_t>(ReadField(c, modelrec::OutputBin::Value) + kPaperCodeBase));
}

void ApplyModelRules(std::vector<uint8_t>& devmode, CApiPrinterData* pd) {
  if (!pd || !taggeddevmode::WholeSize(devmode.data(), devmode.size())) return;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  const PrivatePart part = PrivatePartOfW(dm);
  auto* r = reinterpret_cast<DriverSettingsFields*>(FindSettingsRecord(part));
  if (!r) return;
  const ModelRecord* model = pd->GetModelInfo();

  // Toner-save level: a model with numbered levels keeps it; otherwise only the levels the
  // model's on/off form knows remain. The copy at DimPrintChoice follows the level.
  using SettingsBit::DimPrintMask;
  using SettingsBit::DimPrintShift;
  uint32_t level = (r->SettingFlags >> DimPrintShift) & DimPrintMask;
  if (!model || modelrec::Value(model, modelrec::Model::DimPrintLevels) != 0) {
    r->DimPrintChoice = static_cast<uint8_t>(level);
  } else if (modelrec::Value(model, modelrec::ModelBit::DimPrintOnIsTwo.field) & modelrec::ModelBit::DimPrintOnIsTwo.mask) {
    level = level == 1 || level == 2 ? 2 : level >= 3 && level <= 5 ? 3 : 0;
    r->DimPrintChoice = static_cast<uint8_t>(level);
  } else if (level != 0) {
    level = 1;
    r->DimPrintChoice = 1;
  }
  r->SettingFlags = (r->SettingFlags & ~(DimPrintMask << DimPrintShift)) | (level << DimPrintShift);

  // A printer locked to black and white: grey colour mode with the colour class's options,
  // and the colour corrections that only colour printing has switched off.
  const SetupData* setup = pd->GetSetupData();
  if (setup && ReadBit(setup, SetupUiFlag::MonochromeLock) && ReadField(r, kSettingsColourLockLifted) == 0) {
    settingsmodel::ForceMonochrome(r, modelrec::ColourClass(model), false);
  }
}

void SwitchOffPdfRecords(std::vector<uint8_t>& devmode, CApiPrinterData* pd) {
  const SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  if (!setup || !taggeddevmode::WholeSize(devmode.data(), devmode.size())) return;
  const PrivatePart part = PrivatePartOfW(reinterpret_cast<DEVMODEW*>(devmode.data()));
  if (ReadField(setup, SetupField::PdlId) == PdlLanguage::Pdf) {
    if (auto* rec = FindPrivateRecord(part, proepiblock::kId, 0).record) WriteField(rec, proepiblock::On, 0u);
    if (auto* rec = FindPrivateRecord(part, securityselection::kId, 0).record) WriteField(rec, securityselection::On, 0u);
    if (auto* rec = FindPrivateRecord(part, securityblock::kId, 0).record) WriteField(rec, securityblock::On, 0u);
  }
}

bool MergeSheetDefaults(std::vector<uint8_t>& devmode, const std::vector<uint8_t>& stored, CApiUIManager* owner) {
  if (!owner || !taggeddevmode::WholeSize(devmode.data(), devmode.size()) || stored.size() < sizeof(DEVMODEW))
    return false;
  const PrivatePart had = PrivatePartOfW(reinterpret_cast<const DEVMODEW*>(stored.data()),
                                         static_cast<uint32_t>(stored.size()));
  const PrivatePart part = PrivatePartOfW(reinterpret_cast<DEVMODEW*>(devmode.data()));
  bool used = false;
  for (uint32_t at = 0; DevmodePrivateRecord* rec = PrivateRecordAt(part, at); at += rec->dwLength) {
    if (FindPrivateRecord(had, rec->wId, rec->wSubId).record || FindPrivateRecord(had, rec->wId, rec->wSubId).shortRecord)
      continue;
    const int size = owner->FindItemIndex(rec->wId, nullptr, 1);
    if (size < static_cast<int>(sizeof(DevmodePrivateRecord))) continue;
    std::vector<uint8_t> record(static_cast<size_t>(size));
    if (owner->FindItemIndex(rec->wId, reinterpret_cast<intptr_t*>(record.data()), 1) <= 0) continue;
    DevmodePrivateRecord head;
    std::memcpy(&head, record.data(), sizeof head);
    // Only a default of the record's own form replaces it.
    if (head.dwTag != kDevmodeRecordTag || head.wId != rec->wId || head.wSubId != rec->wSubId ||
        head.wVersion != rec->wVersion || head.dwLength != rec->dwLength || record.size() < rec->dwLength)
      continue;
    std::memcpy(rec, record.data(), rec->dwLength);
    used = true;
  }
  return used;
}

}  // namespace profiledevmode
