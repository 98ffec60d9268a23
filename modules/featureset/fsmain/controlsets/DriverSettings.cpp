// Defaults, upgrade, PDL adjustment and validation of the driver's settings record.
#include "controlsets/DriverSettings.h"

#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelColourAdjustment.h"
#include "fsmain/SettingsModelCovers.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "fsmain/SettingsModelLocks.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/CustomPaperList.h"
#include "printerdata/HostProcess.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

using modelrec::kCatDefaultResolution;
using modelrec::kCatInputBin;
using modelrec::kCatMediaType;
using modelrec::kCatOptionState;
using modelrec::kCatPaper;
namespace Model = modelrec::Model;
namespace ModelBit = modelrec::ModelBit;

// A field of the model record; 0 without a model or past its end.
template <class T>
T ModelField(CApiPrinterData* pd, TypedField<T> field) {
  return modelrec::Value(pd->GetModelInfo(), field);
}

bool ModelHas(CApiPrinterData* pd, modelrec::ModelBit::Bit bit) { return (ModelField(pd, bit.field) & bit.mask) != 0; }

// A field of the setup data; 0 without setup data.
template <class T>
T SetupValue(const SetupData* setup, TypedField<T> field) {
  return setup ? ReadField(setup, field) : T{};
}

int PdlCodeOf(CApiPrinterData* pd) { return SetupValue(pd->GetSetupData(), SetupField::PdlId); }

uint32_t ModelFamily(CApiPrinterData* pd) { return modelrec::Code(pd->GetModelInfo()); }

// The default-resolution record of the PDL: the last whose PDL id matches, else the first.
const ModelCapabilityRecord* DefaultResolutionRecord(CApiPrinterData* pd, int pdl) {
  const int count = pd->CountCapabilities(kCatDefaultResolution);
  const ModelCapabilityRecord* chosen = nullptr;
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* r = pd->FindCapability(kCatDefaultResolution, static_cast<uint16_t>(i));
    if (r && modelrec::Value(r, modelrec::DefaultResolution::PdlId) == pdl) chosen = r;
  }
  return chosen ? chosen : (count > 0 ? pd->FindCapability(kCatDefaultResolution, 0) : nullptr);
}

// Print quality and resolution code of that record; -1 and 600 dpi (code 2) without one.
void DefaultResolution(CApiPrinterData* pd, int pdl, int32_t* quality, int* code) {
  const ModelCapabilityRecord* r = DefaultResolutionRecord(pd, pdl);
  *quality = -1;
  *code = 2;
  if (!r) return;
  namespace DR = modelrec::DefaultResolution;
  *quality = static_cast<int16_t>(modelrec::Value(r, DR::DefaultQuality));
  const TypedField<uint16_t> at = *quality == 1 ? DR::Proof : *quality == 2 ? DR::Draft : *quality == 3 ? DR::Custom : DR::HighQuality;
  *code = modelrec::Value(r, at);
}

uint16_t InsertMediaType(CApiPrinterData* pd) {
  static const int kCodes[] = {0, 1, 2, 3, 4, 7, 11};
  const int pdl = PdlCodeOf(pd);
  if (!ModelHas(pd, ModelBit::UserMediaType)) return 1;
  for (int c : kCodes)
    if (c == pdl) return 290;
  return 1;
}

void DefaultColor(CApiPrinterData* pd, DriverSettingsFields* r) {
  const SetupData* setup = pd->GetSetupData();
  const bool colourDefault = (SetupValue(setup, SetupField::UiFlags) & SetupUiFlag::MonochromeLock) != 0;
  settingsmodel::ResetColour(r, colourDefault, (ModelField(pd, Model::FlagsB) >> 26) & 0xF, ModelHas(pd, ModelBit::ColourFlagsRule));
}

// TrueType handling: clear only on the colour models of the device-font substitution rule.
bool TrueTypeFlag(CApiPrinterData* pd, const DEVMODEW* devmode) {
  uint32_t needed = 0;
  pd->GetPrinterDriverInfo(3, nullptr, 0, &needed);
  if (needed >= sizeof(DWORD)) {
    std::unique_ptr<BYTE[]> info(new (std::nothrow) BYTE[needed]);
    if (info && pd->GetPrinterDriverInfo(3, info.get(), needed, &needed) && reinterpret_cast<const DRIVER_INFO_3W*>(info.get())->cVersion == 3)
      return false;
  }
  if (!pd->GetModelInfo() || ModelFamily(pd) == 16) return true;
  const uint32_t w194 = ModelField(pd, Model::FlagsB);
  const uint32_t kind = (w194 >> 5) & 0xF;
  const uint32_t subKind = ModelHas(pd, ModelBit::SubKindAt250) ? ModelField(pd, Model::SubKind) : (w194 >> 9) & 0xF;
  const bool kindOk = (kind == 1 && subKind > 32) || (kind == 2 && subKind >= 28);
  const SetupData* setup = pd->GetSetupData();
  const bool setupBit = SetupValue(setup, SetupField::PdlMode) & SetupPdlMode::RasterMode;
  bool lastByteOne = false;
  if (devmode) lastByteOne = reinterpret_cast<const uint8_t*>(devmode)[devmode->dmSize + devmode->dmDriverExtra - 1] == 1;
  const bool allHold = ModelHas(pd, ModelBit::ColourDevice) && kindOk && PdlCodeOf(pd) == PdlLanguage::Zpdl && !setupBit && lastByteOne && devmode &&
                       devmode->dmTTOption == 3;
  return !allHold;
}

}  // namespace

void BuildDefaultSettings(CApiPrinterData* pd, const DEVMODEW* devmode, DriverSettingsFields* r) {
  std::memset(r, 0, sizeof *r);
  r->head = {kDevmodeRecordTag, kDriverSettingsId, kDriverSettingsSubId, kDriverSettingsVersion, 0, kDriverSettingsSize};
  const int pdl = PdlCodeOf(pd);
  const SetupData* setup = pd->GetSetupData();
  const uint16_t language = pd->GetUILanguage();

  uint32_t flags = SettingsBit::QualityFlag | SettingsBit::Collate | SettingsBit::JobBuffered | SettingsBit::BinWithoutReverse;
  if (TrueTypeFlag(pd, devmode)) flags |= SettingsBit::TrueTypeHandling;
  if (SetupValue(setup, SetupField::Flags) & SetupFlag::PdlChanged) flags |= SettingsBit::LightMode;
  if (const DevmodePrivateRecord* poster = pd->FindDevModeRecord(posterblock::kId, 0);
      poster && ReadFieldIn(poster, poster->dwLength, posterblock::Layout) != posterblock::kOneByOne)
    flags |= SettingsBit::PosterOn;
  r->SettingFlags = flags;

  const int papers = pd->CountCapabilities(kCatPaper);
  uint16_t paperIndex = 0;
  for (int i = 0; devmode && i < papers; ++i) {
    const ModelCapabilityRecord* p = pd->FindCapability(kCatPaper, static_cast<uint16_t>(i));
    if (p && static_cast<int16_t>(modelrec::Value(p, modelrec::Paper::Code)) == devmode->dmPaperSize) {
      paperIndex = static_cast<uint16_t>(i);
      break;
    }
  }
  settingsmodel::ChoosePaper(r, paperIndex);
  if (const ModelCapabilityRecord* p = papers ? pd->FindCapability(kCatPaper, paperIndex) : nullptr) {
    uint16_t geometry[modelrec::Paper::kGeometryWords];
    for (size_t i = 0; i < modelrec::Paper::kGeometryWords; ++i)
      geometry[i] = modelrec::Value(p, FieldElement(modelrec::Paper::Geometry, i));
    settingsmodel::SetPrintSizeGeometry(r, geometry);
    settingsmodel::SetPageSizeGeometry(r, geometry);
  }

  settingsmodel::ResetDuplex(r, false);
  settingsmodel::FirstCoversAndInserts(r, InsertMediaType(pd));

  // The finisher class is a 16-bit word; the bytes after it hold other model data.
  const uint16_t storeKind = ModelField(pd, Model::FinisherClass);
  if ((storeKind == 3 || storeKind == 5) && ModelHas(pd, ModelBit::CollatesItself)) settingsmodel::ResetJobStorage(r, 8);
  else settingsmodel::ResetJobStorage(r, ModelHas(pd, ModelBit::NormalJobStorage) ? 1 : 5);

  uint32_t units = language == 1033 ? 0 : 2;
  if (setup) units = ReadField(setup, SetupField::Units) & 0xF;
  settingsmodel::DefaultCustomPapers(r, units);

  settingsmodel::SetPrintSizeFlags(r, SettingsBit::PrintSizeIsPaper.mask, ~0u);
  settingsmodel::SetZoomPercent(r, 100);
  settingsmodel::SetScalingPercent(r, 100);
  r->ModelResolutionCode = ModelField(pd, Model::DefaultResolutionItem);
  DefaultColor(pd, r);
  r->Staple = 2;
  r->Punch = 2;
  r->CopyCount = 1;
  r->Setting440 = 1;
  r->Setting480 = 4u << SettingsBit::BarcodePositionShift;
  r->Factor492 = 1.0f;
  settingsmodel::SetNupPages(r, 1);
  r->CellSpacing = 30;
  settingsmodel::SetPageOrder(r, 12);
  r->ScalingFactor = 1.0f;

  int32_t quality;
  int code;
  DefaultResolution(pd, pdl, &quality, &code);
  r->DefaultPrintQuality = quality;
  r->ResolutionFlags = ModelHas(pd, ModelBit::NoFineMode) ? 0 : 1;
  uint32_t dpi = code == 0 ? 1200 : code == 3 ? 300 : 600;
  r->ResolutionX = r->ResolutionY = dpi;
  r->ResolutionCode = dpi == 1200 ? 0 : dpi == 300 ? 3 : (r->ResolutionFlags & SettingsBit::ResolutionFine) ? 1 : 2;
  for (int i = 0, n = pd->CountCapabilities(kCatDefaultResolution); i < n; ++i) {
    const ModelCapabilityRecord* d = pd->FindCapability(kCatDefaultResolution, static_cast<uint16_t>(i));
    if (d && modelrec::Value(d, modelrec::DefaultResolution::PdlId) == pdl && modelrec::Value(d, modelrec::DefaultResolution::Custom) == 1) r->CustomResolutionFlag = 1;
  }
  r->Setting544 = -1;
  r->ResolutionEnhancement = 1;
  settingsmodel::ResetAdjustment(r);
  settingsmodel::ResetColourProfile(r);
  r->ImageFlags = static_cast<uint16_t>((ModelHas(pd, ModelBit::ImageRefinementDefault) ? 1u : 0u) |
                                        (ModelHas(pd, ModelBit::ImageBit10Default) ? 1u << 10 : 0u) |
                                        (ModelHas(pd, ModelBit::PhotoImageDefault) ? 1u << 6 : 0u));
  const bool perInch = language == 1033;
  r->HalftoneFlags = SettingsBit::HalftoneDefault | SettingsBit::HalftoneSameShape | (perInch ? SettingsBit::HalftonePerInch.mask : 0u);
  const uint32_t frequency = dpi == 1200 ? 857 : dpi == 300 ? 530 : 600;
  for (int i = 0; i < 4; ++i) {
    r->ScreenSettings[2 * i] = static_cast<uint16_t>(perInch ? frequency : static_cast<uint32_t>(frequency / 2.54 + 0.5));
    r->ScreenSettings[2 * i + 1] = 450;
  }
  r->PdlCode = static_cast<uint16_t>(pdl);
  r->JobSpoolFlags = pdl == PdlLanguage::None ? 0 : 1;
  settingsmodel::ResetJobName(r, ModelFamily(pd) != 15, ModelFamily(pd) == 15);
  r->BindingWord2 = 2 | (2 << 2);
  r->BindingEdge = 1u << SettingsBit::BindingClassShift;
  r->TrappingValue = ModelHas(pd, ModelBit::Trapping) ? ModelField(pd, Model::TrappingValue) : 0;
  settingsmodel::SetUniversalPaperCode(r, 999);
  r->Setting996 = 1;
  r->StatusMonitor = 2;
  r->Setting1004 = 3;
  r->BookletFold = (1u << SettingsBit::BiFoldCountShift) | (1u << SettingsBit::TriFoldCountShift);
  settingsmodel::ResetPolicyValues(r);
}

void UpgradeSettings(CApiPrinterData* pd, uint16_t v, DriverSettingsFields* t, const DEVMODEW* targetDevmode) {
  if (v <= 288) t->HalftoneFlags = (t->HalftoneFlags & ~0xFFFFFu) | SettingsBit::HalftoneDefault | SettingsBit::HalftoneSameShape | (pd->GetUILanguage() == 1033 ? SettingsBit::HalftonePerInch.mask : 0u);
  if (v <= 292) t->ImageFlags &= static_cast<uint16_t>(~SettingsBit::ImageCad);
  if (v <= 294) settingsmodel::SetColourFlags(t, 0, 0xF800);
  if (v <= 295) t->ImageFlags &= static_cast<uint16_t>(~(7u << 11));
  if (v <= 296) t->Setting840 = t->Setting844 = 0;
  if (v <= 299 && ModelFamily(pd) != 15) settingsmodel::SetJobNameFromApplication(t, true);
  if (v <= 300) {
    t->BindingEdge = 1u << SettingsBit::BindingClassShift;
    t->BindingWord2 = static_cast<uint16_t>((t->BindingWord2 & ~0xFu) | 2u | (2u << 2));
  }
  if (v <= 303) settingsmodel::SetJobNameOverwrite(t, ModelFamily(pd) == 15);
  if (v < 306) {
    // The extents of a selected watermark are measured by the watermark list's owner; without
    // a selected watermark there is nothing to measure.
    const DevmodePrivateRecord* wm = targetDevmode ? pd->LookupRecordInDevMode(targetDevmode, watermarkblock::kId, 0) : nullptr;
    if (!wm || wm->dwLength < watermarkblock::EntryIndex.end() || ReadField(wm, watermarkblock::Enabled) != 1 ||
        ReadField(wm, watermarkblock::EntryIndex) == 0)
      t->WatermarkExtentX = t->WatermarkExtentY = 0;
  }
  if (v < 313) settingsmodel::UpgradeAccessCodeToDigitValues(t);
  if (v < 324) settingsmodel::ClearPolicyLogin(t);
}

void AdjustSettingsToPdl(CApiPrinterData* pd, DriverSettingsFields* r, DEVMODEW* publicDevmode) {
  const SetupData* setup = pd->GetSetupData();
  if (!r || !setup) return;
  const int pdl = ReadField(setup, SetupField::PdlId);
  if (r->PdlCode == pdl) return;
  int32_t quality;
  int code;
  DefaultResolution(pd, pdl, &quality, &code);
  r->DefaultPrintQuality = quality;
  const uint32_t dpi = code == 0 ? 1200 : code == 3 ? 300 : 600;
  r->ResolutionFlags = (r->ResolutionFlags & ~SettingsBit::ResolutionFine) | (code == 1 ? SettingsBit::ResolutionFine.mask : 0u);
  r->ResolutionCode = static_cast<uint16_t>(code == 0 || code == 1 || code == 3 ? code : 2);
  r->ResolutionX = r->ResolutionY = dpi;
  r->SettingFlags &= ~(0xFu << 20);
  r->DimPrintChoice = 0;
  DEVMODEW* dm = publicDevmode ? publicDevmode : pd->GetDevMode();
  if (pdl == PdlLanguage::Zorbitalk) {
    settingsmodel::SetGreyAdjustment(r, 0, 0);
    r->Factor492 = 1.0f;
    r->Setting62 = 0;
    // Long-edge binding is 2 (a request for 1 stores 2): validation refuses anything but 2 or 3.
    settingsmodel::ResetDuplex(r, true);
    settingsmodel::SetBookletFlags(r, 0, static_cast<uint16_t>(~0xF000u));
    r->Setting72 = 0;
    if (DEVMODEW* own = pd->GetDevMode()) own->dmDuplex = 1;
    r->OutputBin = 0;
    r->CopyCount = 1;
    if (dm) dm->dmCopies = 1;
    r->SettingFlags = (r->SettingFlags | SettingsBit::QualityFlag | SettingsBit::Collate | SettingsBit::JobBuffered | SettingsBit::BinWithoutReverse) &
                      ~(SettingsBit::SeparationByRotation | (0xFFu << 8) | SettingsBit::GutterNoReduce | (0x1Fu << 20));
    r->MailBox &= 0xC000;
    r->Staple = 2;
    r->StapleCount &= 0xFF00;
    r->Punch = 2;
    std::memset(r->VirtualMailboxEntry, 0,
                offsetof(DriverSettingsFields, reserved478) - offsetof(DriverSettingsFields, VirtualMailboxEntry));
    r->Setting480 = (r->Setting480 & ~0x3FFu) | (4u << 3);
  }
  if (pdl == PdlLanguage::Zpdl && !ModelHas(pd, ModelBit::VirtualMailboxStorage)) settingsmodel::MoveStorageOffVirtualMailbox(r);
  if (pdl == PdlLanguage::Zorbitalk) {
    settingsmodel::ClearCoversAndInserts(r, InsertMediaType(pd));
    settingsmodel::ClearPageList(r);
    r->SettingFlags &= ~SettingsBit::EMFSpooling;
    settingsmodel::ResetColourChoices(r);
  }
  r->PdlCode = static_cast<uint16_t>(pdl);
}

namespace {

bool InRange(double v, double lo, double hi) { return v >= lo && v <= hi; }

}  // namespace

bool ValidateSettings(CApiPrinterData* pd, DEVMODEW* dm) {
  if (!pd || !dm) return false;
  const uint16_t extra = dm->dmDriverExtra;
  if (extra != 0 && extra != 2048 && extra != 9216) return false;
  auto* head = pd->LookupDevModeRecordById(dm, kDriverSettingsId);
  // A record shorter than the layout is refused before any repair: its fields past its end
  // would lie in the records behind it.
  if (!head || head->dwTag != kDevmodeRecordTag || head->wVersion < kDriverSettingsOldestVersion ||
      head->wVersion > kDriverSettingsVersion || head->dwLength < sizeof(DriverSettingsFields))
    return false;
  if (head->wVersion < kDriverSettingsVersion && extra != 0 && extra < 2048) return false;
  if (head->wVersion == kDriverSettingsVersion && extra != 0 && extra < 9216) return false;
  const auto* base = reinterpret_cast<const uint8_t*>(dm);
  if (reinterpret_cast<const uint8_t*>(head) + sizeof(DriverSettingsFields) > base + dm->dmSize + extra) return false;
  auto* r = reinterpret_cast<DriverSettingsFields*>(head);

  const uint32_t level = (r->SettingFlags >> 20) & 0xF;
  const uint16_t maxLevel = ModelField(pd, Model::DimPrintLevels);
  if ((maxLevel && maxLevel < level) || (!maxLevel && level > 3)) return false;
  if (pd->GetModelInfo() && !ModelHas(pd, ModelBit::ManualDuplex)) settingsmodel::SetManualDuplex(r, false);
  const uint16_t binding = r->DuplexBinding & 0x3FFF;
  if (binding != 2 && binding != 3) return false;
  if (((r->BookletFlags >> 2) & 3) > 1 || ((r->BookletFlags >> 4) & 0xFF) > 2) return false;

  settingsmodel::DropCoveredInsertPages(r);

  const int pdl = PdlCodeOf(pd);
  if (pdl == PdlLanguage::Pdf) {
    settingsmodel::DropInserts(r);
  }
  if ((r->CoverFlags & SettingsBit::CoverOn) || (r->PageInsertFlags & SettingsBit::PageInsertsOn) || (r->OhpInsertFlags & SettingsBit::OhpInsertOn)) {
    const SetupData* setup = pd->GetSetupData();
    const uint32_t setId = SetupValue(setup, SetupField::InstalledOptions);
    const ModelCapabilityRecord* set = nullptr;
    for (int i = 0, n = pd->CountCapabilities(kCatOptionState); i < n && !set; ++i) {
      const ModelCapabilityRecord* s = pd->FindCapability(kCatOptionState, static_cast<uint16_t>(i));
      if (s && modelrec::Value(s, modelrec::OptionState::Key) == setId) set = s;
    }
    if (!set && pd->CountCapabilities(kCatOptionState) > 0) set = pd->FindCapability(kCatOptionState, 0);
    const uint32_t mask = modelrec::Value(set, modelrec::OptionState::InputBins);
    const int bins = pd->CountCapabilities(kCatInputBin);
    const uint16_t defaultBin = ModelField(pd, Model::DefaultInputBinItem);
    settingsmodel::ReplaceUninstalledInsertBins(r, mask, bins, defaultBin);
  }

  settingsmodel::TerminateJobStorageTexts(r);

  // The custom entries are checked against the paper index as repaired below, so that a second
  // validation of the repaired record changes nothing.
  const int papers = pd->CountCapabilities(kCatPaper);
  if (r->PaperSizeIndex >= papers) settingsmodel::SetPaperSize(r, ModelField(pd, Model::DefaultPaperItem));
  const uint32_t units = pd->GetSetupData() ? ReadField(pd->GetSetupData(), SetupField::Units) & 0xF
                                            : (pd->GetUILanguage() == 1033 ? 0 : 2);
  settingsmodel::RepairCustomPapers(r, papers, units);

  settingsmodel::RepairScaling(r);
  // The count as the custom paper list reads it: a value of any other size counts no size.
  const uint32_t customCount = custompaperlist::ReadCount(pd);
  if (r->PrintSizeIndex >= papers + static_cast<int64_t>(customCount)) settingsmodel::SetPrintSize(r, 0);

  if (const int n = pd->CountCapabilities(kCatInputBin); r->InputBinIndex >= n) settingsmodel::SetInputBin(r, ModelField(pd, Model::DefaultInputBinItem));
  if (const int n = pd->CountCapabilities(kCatMediaType); r->MediaTypeIndex >= n) settingsmodel::SetMediaType(r, ModelField(pd, Model::DefaultMediaTypeItem));

  if (!(r->FractionSetting >= 0.0)) r->FractionSetting = 0.0;
  if (r->FractionSetting > 0.8) r->FractionSetting = 0.8;
  if (r->Setting400 > 1) r->Setting400 = 0;
  settingsmodel::ClearInvalidColourMode(r);
  settingsmodel::RepairSimulations(r);

  if ((r->Staple & 0xFF) > 7) r->Staple = static_cast<uint16_t>((r->Staple & 0xFF00) | 2);
  const uint16_t stapleLimit = ModelField(pd, Model::StapleCountLimit);
  if (stapleLimit ? (r->StapleCount & 0xFF) > stapleLimit : (r->Staple >> 10) > 50) r->Staple &= 0x03FF;
  if ((r->Punch & 0x3FFF) > 13) r->Punch = static_cast<uint16_t>((r->Punch & 0xC000) | 2);
  if (r->CopyCount == 0 || r->CopyCount > 999) r->CopyCount = 1;
  if (((r->Setting480 >> SettingsBit::BarcodePositionShift) & SettingsBit::BarcodePositionMask) > 7)
    r->Setting480 = (r->Setting480 & ~(SettingsBit::BarcodePositionMask << SettingsBit::BarcodePositionShift)) |
                    (4u << SettingsBit::BarcodePositionShift);

  if (r->Setting484 > 2) r->Setting484 = 0;
  if (r->GrayscaleA < -100 || r->GrayscaleA > 100 || r->GrayscaleB < -100 || r->GrayscaleB > 100) return false;
  if (!(r->Factor492 > 0)) r->Factor492 = 1.0f;
  if (r->Setting496 > 15) r->Setting496 = 0;
  if (r->NupPages < 1 || r->NupPages > 25 || r->NupOrder > 12) return false;

  if (!InRange(r->ScalingFactor, 0, 5)) r->ScalingFactor = 1.0f;
  if (!InRange(r->Float516, -32768, 32767) || !InRange(r->Float520, -32768, 32767) || r->ResolutionCode > 4) return false;
  if (r->ResolutionX < 300 || r->ResolutionX > 1200 || r->ResolutionY < 300 || r->ResolutionY > 1200) return false;
  if (r->DefaultPrintQuality < -1 || r->DefaultPrintQuality > 3 || r->Setting544 < -1 || r->Setting544 > 3) return false;

  if (!settingsmodel::RepairAdjustment(r)) return false;
  if ((r->ColorProfileChoice & 0xF) > 5 || ((r->ColorProfileChoice >> 4) & 0xF) > 5) return false;
  if (!settingsmodel::RepairColourPrimaries(r)) return false;

  const uint16_t image = r->ImageFlags;
  if ((image & 0x30) == 0x30 || ((image >> 6) & 0xF) > 3 || (image & SettingsBit::ImageBit13) || (image & 0xC000)) return false;
  for (int shift = 4; shift < 20; shift += 4)
    if (((r->HalftoneFlags >> shift) & 0xF) >= 6) return false;
  if ((r->Setting672 & 0xF) > 3) return false;
  if (r->PdlCode > 11 || (r->ColorReprod > 35 && r->ColorReprod != 100)) return false;

  r->StatusSendAddress[15] = 0;
  r->Text704[32] = 0;
  r->Text737[79] = 0;
  if (!InRange(r->GutterA, 0, 1) || !InRange(r->GutterB, 0, 1)) return false;
  if (r->UserBoxMode > 3 || r->UserBoxNumber > 1000) return false;
  settingsmodel::TerminateUserBoxPassword(r);
  const uint16_t orientationClass = (r->BindingEdge >> 10) & 3;
  if (orientationClass != 1 && orientationClass != 2) return false;
  r->Setting937 = 0;

  for (int shift : {2, 8}) {
    const uint32_t sheets = (r->BookletFold >> shift) & 0x3F;
    if (sheets == 0 || sheets > 5) r->BookletFold = (r->BookletFold & ~(0x3Fu << shift)) | (1u << shift);
  }
  if (((r->CentringWord >> 1) & 0xF) > 2) r->CentringWord &= static_cast<uint16_t>(~0x1Eu);
  settingsmodel::RepairPolicyValues(r);

  if (r->DuplexFlags & SettingsBit::ManualDuplex) r->PrintPreview = 0;
  if (head->wVersion >= 306) {
    if (r->WatermarkExtentX < -10000000) r->WatermarkExtentX = -10000000;
    if (r->WatermarkExtentY < -10000000) r->WatermarkExtentY = -10000000;
  }
  return true;
}

namespace {

bool IsPhotoGallery() { return hostprocess::ThisProcessIs(hostprocess::kPhotoGallery); }

// A record (1, 0) shorter than the current layout (an application's or an old version's) is
// not written through the fields of this one.
DriverSettingsFields* WholeSettings(DevmodePrivateRecord* record) {
  return record && record->dwLength >= sizeof(DriverSettingsFields) ? reinterpret_cast<DriverSettingsFields*>(record)
                                                                     : nullptr;
}

// A model without its own highest DimPrint level offers the toner-save choices its flags name:
// choice 1 only with flag bit 22 set and bit 15 clear, choices 2 and 3 only otherwise.
void ClearUnofferedDimPrint(CApiPrinterData* pd, DriverSettingsFields* r) {
  if (ModelField(pd, Model::DimPrintLevels) != 0) return;
  const uint32_t flags = ModelField(pd, Model::CodeWord);
  const bool choiceOneOnly = !(flags & ModelBit::CodeWordBit15) && (flags & ModelBit::MonochromeOption);
  const uint8_t choice = r->DimPrintChoice;
  if ((!choiceOneOnly && (choice == 2 || choice == 3)) || (choiceOneOnly && choice == 1)) {
    r->SettingFlags &= ~(0xFu << 20);
    r->DimPrintChoice = 0;
  }
}

// Masks 9 to 14 of the PDL's default-resolution record allow some of qualities 0-2; a default
// quality the mask does not allow becomes the record's default quality. Other masks change
// nothing.
void ResetDisallowedQuality(CApiPrinterData* pd, DriverSettingsFields* d) {
  const ModelCapabilityRecord* resolution = DefaultResolutionRecord(pd, PdlCodeOf(pd));
  if (!resolution) return;
  const uint16_t mask = modelrec::Value(resolution, modelrec::DefaultResolution::QualityMask);
  const int32_t quality = d->DefaultPrintQuality;
  if (mask < 9 || mask > 14 || quality < 0 || quality > 2) return;
  if (!((mask >> quality) & 1)) d->DefaultPrintQuality = static_cast<int16_t>(modelrec::Value(resolution, modelrec::DefaultResolution::DefaultQuality));
}

}  // namespace

void AdjustForUniversalDriver(CApiPrinterData* printerData, DriverSettingsFields* r) {
  ModelRecord* model = printerData->GetModelInfo();
  DEVMODEW* defaults = printerData->GetPrinterDefaultDevMode();
  if (!r || r->head.dwLength < sizeof(DriverSettingsFields) || !model || !defaults) return;
  DriverSettingsFields* d = WholeSettings(printerData->LookupRecordInDevMode(defaults, kDriverSettingsId, kDriverSettingsSubId));
  bool english = printerData->GetUILanguage() == 1033;
  bool updateDefault = false;
  if (r->UniversalPaperCode == 999) {
    settingsmodel::SetUniversalPaperCode(r, english ? 380 : 385);
    if (d) settingsmodel::SetUniversalPaperCode(d, r->UniversalPaperCode);
    updateDefault = true;
  } else if (!english && r->UniversalPaperCode == 385) {
    updateDefault = true;
  }
  if (!IsPhotoGallery()) {
    int papers = printerData->CountCapabilities(kCatPaper);
    uint16_t index = 0;
    if (r->UniversalPaperCode < 21) {
      index = static_cast<uint16_t>(papers + r->UniversalPaperCode);
    } else {
      // The universal paper code names a paper by the string id of its paper record, not by
      // the record's paper code.
      for (int i = 0; i < papers; ++i) {
        ModelCapabilityRecord* paper = printerData->FindCapability(kCatPaper, static_cast<uint16_t>(i));
        if (paper && modelrec::Value(paper, modelrec::Paper::StringId) == r->UniversalPaperCode) {
          index = static_cast<uint16_t>(i);
          break;
        }
      }
    }
    bool both = r->PrintSizeFlags & SettingsBit::PrintSizeIsPaper;
    settingsmodel::SetPrintSize(r, index);
    if (both) settingsmodel::SetPaperSize(r, index);
    if (updateDefault && d) {
      settingsmodel::SetPrintSize(d, index);
      if (both) settingsmodel::SetPaperSize(d, index);
      settingsmodel::SetMediaType(d, r->MediaTypeIndex);
    }
  }
  uint32_t colourClass = (modelrec::Value(model, Model::FlagsB) >> 26) & 0xF;
  for (DriverSettingsFields* s : {r, d}) {
    if (!s) continue;
    if (colourClass == 5) {
      settingsmodel::SetColourFlags(s, SettingsBit::ColourOptionFourBits | SettingsBit::ColourOptionMono | SettingsBit::ColourOption12,
                                    SettingsBit::ColourOptionFourBits | SettingsBit::ColourOptionMono | SettingsBit::ColourOption12 |
                                        SettingsBit::ColourOptionGrey | SettingsBit::ColourOptionGloss);
    }
    if (!(modelrec::Value(model, Model::FlagsA) & modelrec::ModelBit::ColourDevice)) settingsmodel::SetColourFlags(s, 0, SettingsBit::ColourOptionFourBits | SettingsBit::ColourOption12);
  }
  ClearUnofferedDimPrint(printerData, r);
  if (!ModelHas(printerData, ModelBit::Trapping)) r->TrappingValue = 0;
  if (d) ResetDisallowedQuality(printerData, d);
}
