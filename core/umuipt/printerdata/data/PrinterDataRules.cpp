// Device rules: fixed settings requested for a printer (black and white, colour mode,
// duplex, pages per sheet, a substitute paper for photo prints) turned into rule flags of the
// driver settings record and imposed on a DEVMODE, with what they changed recorded.
#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelCovers.h"
#include "fsmain/SettingsModelLocks.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/CustomPaperList.h"
#include "printerdata/HostProcess.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"

namespace {

// Fields of the driver settings record the rules read and write.
constexpr auto kFlags = SETTINGS_FIELD(SettingFlags);
constexpr auto kLayoutFlags = SETTINGS_FIELD(BookletFlags);
constexpr auto kCustomWidth = CUSTOM_PAPER_FIELD(1, width);
constexpr auto kCustomHeight = CUSTOM_PAPER_FIELD(1, length);
constexpr auto kPageItem = SETTINGS_FIELD(PaperSizeIndex);
constexpr auto kPrintItem = SETTINGS_FIELD(PrintSizeIndex);
constexpr auto kFitZoom = SETTINGS_FIELD(PrintSizeFlags);
constexpr auto kZoom = SETTINGS_FIELD(ZoomPercent);
constexpr auto kZoomFactor = SETTINGS_FIELD(ScalingPercent);
constexpr auto kColourMode = SETTINGS_FIELD(ColorMode);
constexpr auto kColourDetail = SETTINGS_FIELD(ColorFlags);
constexpr auto kRulePagesPerSheet = SETTINGS_FIELD(NupPages);
constexpr auto kScale = SETTINGS_FIELD(ScalingFactor);
constexpr auto kOffsetX = SETTINGS_FIELD(Float516);
constexpr auto kOffsetY = SETTINGS_FIELD(Float520);
constexpr auto kColour540 = SETTINGS_FIELD(DefaultPrintQuality);
constexpr auto kNibbleCopy = SETTINGS_FIELD(DimPrintChoice);
constexpr auto kColour1004 = SETTINGS_FIELD(Setting1004);
constexpr auto kWord1030 = SETTINGS_FIELD(CentringWord);
constexpr auto kRuleFlags = SETTINGS_FIELD(PolicyFlags);
constexpr auto kPhotoPaper = SETTINGS_FIELD(PolicyPaper);
constexpr auto kRulePages = SETTINGS_FIELD(PolicyNupPages);

namespace Model = modelrec::Model;
namespace ModelBit = modelrec::ModelBit;
using modelrec::kCatPaper;
using modelrec::kCatPaperExtra;
namespace Paper = modelrec::Paper;
namespace PaperExtra = modelrec::PaperExtra;


// The settings record (1, 0) of a DEVMODE, found by its id pair wherever it lies in the chain
// (another record may come first); null without a whole one.
BYTE* SettingsOf(DEVMODEW* dm) {
  return dm ? reinterpret_cast<BYTE*>(FindSettingsRecord(PrivatePartOfW(dm))) : nullptr;
}

template <class T>
void SetBits(BYTE* r, TypedField<T> field, std::type_identity_t<T> bits, bool on) {
  T v = ReadField(r, field);
  WriteField(r, field, on ? static_cast<T>(v | bits) : static_cast<T>(v & ~bits));
}

// A private record's length from its head.
uint32_t LengthOf(const BYTE* record) { return ReadField(record, PrivateHead::Length); }

bool IsPhotoViewer() { return hostprocess::ThisProcessIs(hostprocess::kPhotoPrinting); }

}  // namespace

void CPrinterData::PrepareDeviceRules(DEVMODEW* devmode) {
  BYTE* r = SettingsOf(devmode);
  ModelRecord* model = GetModelInfo();
  if (!r || !model) return;
  settingsmodel::ApplyGroupPolicyMarkers(r, model, m_pSetupData);  // the rules need the setup data loaded already
  ApplyDeviceRules(devmode);
}

void CPrinterData::ApplyDeviceRules(DEVMODEW* devmode) {
  ApplyMonochromeRule(devmode);
  ApplyPagesPerSheetRule(devmode);
  ApplyPhotoPaperRule(devmode);
  ApplyColorModeRule(devmode);
  ApplyDuplexRule(devmode);
}

void CPrinterData::ApplyMonochromeRule(DEVMODEW* devmode) {
  BYTE* r = SettingsOf(devmode);
  ModelRecord* model = GetModelInfo();
  if (!r || !model || !(ReadField(r, kRuleFlags) & SettingsBit::MonochromeForced)) return;
  uint16_t mode = ReadField(r, kColourMode);
  if ((mode & 0x7) != 2) settingsmodel::SetPolicyFlag(r, SettingsBit::PolicyChangedColour, true);
  settingsmodel::ForceMonochrome(r, modelrec::ColourClass(model), true);
}

void CPrinterData::ApplyPagesPerSheetRule(DEVMODEW* devmode) {
  BYTE* r = SettingsOf(devmode);
  if (!r || !GetModelInfo() || !(ReadField(r, kRuleFlags) & SettingsBit::PagesPerSheetForced)) return;
  if (ReadField(r, kRulePagesPerSheet) == 1) {
    settingsmodel::SetPolicyFlag(r, SettingsBit::PolicyChangedPagesPerSheet, true);
    uint8_t wanted = ReadField(r, kRulePages);
    settingsmodel::SetNupPages(r, (wanted >= 2 && wanted <= 25) ? wanted : 2);
  }
  settingsmodel::SetPageOrder(r, 12);
  settingsmodel::SetCellsTurned(r, settingsmodel::TurnsCells(settingsmodel::PagesPerSheet(r)));
  ResetLayoutForPagesPerSheet(devmode);
}

void CPrinterData::SetPosterToOnePage(BYTE* settings) {
  auto* poster = reinterpret_cast<BYTE*>(FindDevModeRecord(posterblock::kId, 0));
  if (!poster || LengthOf(poster) < posterblock::TileCount.end()) return;
  settingsmodel::PosterToOnePage(settings, poster);
}

void CPrinterData::ResetLayoutForPagesPerSheet(DEVMODEW* devmode) {
  BYTE* r = SettingsOf(devmode);
  if (!r || !GetModelInfo()) return;
  uint16_t pages = ReadField(r, kRulePagesPerSheet);
  if (pages <= 1) return;
  settingsmodel::SetScalingPercent(r, 100);
  WriteField(r, kScale, static_cast<float>(ReadField(r, kZoom) * ReadField(r, kZoomFactor)) / 10000.0f);
  SetPosterToOnePage(r);
  if (pages != 2 && settingsmodel::BookletOn(r)) {
    settingsmodel::SetBookletOn(r, false);
    settingsmodel::SetBookletOffered(r, false);
  }
  if (!(ReadField(r, kLayoutFlags) & SettingsBit::BookletOn))
    settingsmodel::DropInserts(r);
  else
    settingsmodel::MarkCoverInside(r);
  SetBits(r, kWord1030, SettingsBit::Centred, false);
  if (auto* security = reinterpret_cast<BYTE*>(FindDevModeRecord(securityblock::kId, 0)))
    WriteFieldIn(security, LengthOf(security), securityblock::Switch, 0);
  SetBits(r, kFlags, SettingsBit::Collate | SettingsBit::SettingFlag15, true);
  devmode->dmCollate = 1;
}

int CPrinterData::ComputeFitZoom(uint16_t target, int* horizontal, int* vertical, bool plainSizes) {
  *horizontal = *vertical = 0;
  DriverSettingsRecord* current = GetDriverSettings();
  if (!current) return 0;
  uint16_t document = ReadField(current, kPageItem);
  int papers = CountCapabilities(kCatPaper);
  ModelCapabilityRecord* extras0 = FindCapability(kCatPaperExtra, 0);
  struct Pair {
    double w = 0, h = 0;
  };
  Pair basePortrait, baseLandscape;
  if (extras0) {
    basePortrait = {double(ReadField(extras0, PaperExtra::PortraitWidth)), double(ReadField(extras0, PaperExtra::PortraitLength))};
    baseLandscape = {double(ReadField(extras0, PaperExtra::LandscapeWidth)), double(ReadField(extras0, PaperExtra::LandscapeLength))};
  }
  SetupData* setup = m_pSetupData;
  uint8_t deviceType = setup ? ReadField(setup, SetupField::PdlId) : 0;
  // The portrait and landscape sizes of one paper index; otherIsCustom or plainSizes take the
  // paper record's own sizes.
  auto sizesOf = [&](uint16_t index, bool otherIsCustom, Pair* portrait, Pair* landscape) {
    *portrait = basePortrait;
    *landscape = baseLandscape;
    if (index < papers) {
      ModelCapabilityRecord* paper = FindCapability(kCatPaper, index);
      if (!paper) return;
      if (otherIsCustom || plainSizes) {
        double w = ReadField(paper, Paper::Width), h = ReadField(paper, Paper::Length);
        *portrait = {w, h};
        *landscape = {h, w};
        return;
      }
      uint16_t code = ReadField(paper, Paper::Code);
      for (uint16_t i = 0; ModelCapabilityRecord* extra = FindCapability(kCatPaperExtra, i); ++i) {
        if (ReadField(extra, PaperExtra::Variant) == deviceType && ReadField(extra, PaperExtra::PaperCode) == code) {
          *portrait = {double(ReadField(extra, PaperExtra::PortraitWidth)), double(ReadField(extra, PaperExtra::PortraitLength))};
          *landscape = {double(ReadField(extra, PaperExtra::LandscapeWidth)), double(ReadField(extra, PaperExtra::LandscapeLength))};
          return;
        }
      }
      return;
    }
    custompaperlist::Extent entry;
    if (!custompaperlist::ReadExtent(this, index - papers, &entry)) return;
    double w = entry.width, h = entry.length;
    if (!custompaperlist::InTenthMillimetres(entry.unit)) {
      w = static_cast<uint32_t>(w / 100 * 25.4);
      h = static_cast<uint32_t>(h / 100 * 25.4);
    }
    *portrait = {w, h};
    *landscape = {h, w};
  };
  Pair docPortrait, docLandscape, targetPortrait, targetLandscape;
  sizesOf(document, target >= papers, &docPortrait, &docLandscape);
  sizesOf(target, document >= papers, &targetPortrait, &targetLandscape);
  DEVMODEW* dm = GetDevMode();
  bool portrait = !dm || dm->dmOrientation == 1;
  const Pair& doc = portrait ? docPortrait : docLandscape;
  const Pair& tgt = portrait ? targetPortrait : targetLandscape;
  // A paper without sizes gives no zoom rather than a division by zero.
  *horizontal = doc.w > 0 ? static_cast<int>(tgt.w / doc.w * 100) : 0;
  *vertical = doc.h > 0 ? static_cast<int>(tgt.h / doc.h * 100) : 0;
  return std::min(*horizontal, *vertical);
}

void CPrinterData::ApplyPhotoPaperRule(DEVMODEW* devmode) {
  BYTE* r = SettingsOf(devmode);
  if (!r || !GetModelInfo() || !(ReadField(r, kRuleFlags) & SettingsBit::PaperForced)) return;
  uint16_t substitute = ReadField(r, kPhotoPaper);
  if (!substitute) return;
  auto isLargePaper = [&](uint16_t index) {
    ModelCapabilityRecord* paper = FindCapability(kCatPaper, index);
    uint16_t code = paper ? ReadField(paper, Paper::Code) : 0;
    return code == 8 || code == 12;
  };
  if (IsPhotoViewer()) {
    if (!isLargePaper(ReadField(r, kPrintItem))) return;
  } else if (!((devmode->dmPaperSize == 8 || devmode->dmPaperSize == 12) && isLargePaper(ReadField(r, kPageItem)))) {
    return;
  }
  int papers = CountCapabilities(kCatPaper);
  int found = -1;
  for (int i = 0; i < papers; ++i) {
    ModelCapabilityRecord* paper = FindCapability(kCatPaper, static_cast<uint16_t>(i));
    if (paper && ReadField(paper, Paper::Code) == substitute) {
      found = i;
      break;
    }
  }
  if (found < 0) return;
  settingsmodel::SetPolicyFlag(r, SettingsBit::PolicyChangedPaper, found != ReadField(r, kPrintItem));
  settingsmodel::SetPrintSize(r, static_cast<uint16_t>(found));
  if (GetUniversalFlag() && found < papers)
    settingsmodel::SetUniversalPaperCode(r, ReadField(FindCapability(kCatPaper, static_cast<uint16_t>(found)), Paper::StringId));
  int x = 0, y = 0;
  int z = ComputeFitZoom(static_cast<uint16_t>(found), &x, &y, false);
  uint32_t fit = ReadField(r, kFitZoom) & SettingsBit::PrintSizeIsPaper;
  fit |= (static_cast<uint32_t>(x) & 0xFFF) << 7;
  fit |= (static_cast<uint32_t>(y) & 0xFFF) << 19;
  if (ReadField(r, kPageItem) == ReadField(r, kPrintItem)) fit |= 0x80000000u;
  else fit &= ~0x80000000u;
  settingsmodel::SetPrintSizeFlags(r, fit, ~0u);
  z = std::max(z, 20);
  settingsmodel::SetZoomPercent(r, static_cast<uint16_t>(z));
  WriteField(r, kScale, static_cast<float>(z * ReadField(r, kZoomFactor)) / 10000.0f);
  x = static_cast<int>((fit >> 7) & 0xFFF);
  y = static_cast<int>((fit >> 19) & 0xFFF);
  if (x == y) {
    WriteField(r, kOffsetX, 0.0f);
    WriteField(r, kOffsetY, 0.0f);
  } else if (x < y) {
    WriteField(r, kOffsetX, 0.0f);
    WriteField(r, kOffsetY, static_cast<float>((1.0 - double(z) / y) * 50));
  } else {
    WriteField(r, kOffsetY, 0.0f);
    WriteField(r, kOffsetX, static_cast<float>((1.0 - double(z) / x) * 50));
  }
}

void CPrinterData::ApplyColorModeRule(DEVMODEW* devmode) {
  BYTE* r = SettingsOf(devmode);
  ModelRecord* model = GetModelInfo();
  if (!r || !model || !(ReadField(r, kRuleFlags) & SettingsBit::TonerSaveForced)) return;
  uint32_t flags = ReadField(r, kFlags);
  uint32_t nibble = (flags >> 20) & 0xF;
  if (nibble == 0) settingsmodel::SetPolicyFlag(r, SettingsBit::PolicyChangedTonerSave, true);
  auto setNibble = [&](uint32_t value) {
    WriteField(r, kFlags, (ReadField(r, kFlags) & ~(0xFu << 20)) | (value << 20));
    WriteField(r, kNibbleCopy, static_cast<uint8_t>(value));
  };
  uint32_t word202 = modelrec::Value(model, Model::CodeWord);
  if (modelrec::Value(model, Model::DimPrintLevels) == 0) {
    if ((word202 & ModelBit::CodeWordBit15) || !(word202 & ModelBit::MonochromeOption)) setNibble(1);
    else if (nibble == 0) setNibble(3);
  } else if (nibble == 0) {
    WriteField(r, kColour1004, 3);
    setNibble(3);
  }
  WriteField(r, kColour540, 3);
  settingsmodel::SetColourOption(r, SettingsBit::ColourOptionGloss, false);
  if (auto* security = reinterpret_cast<BYTE*>(FindDevModeRecord(securityblock::kId, 0)))
    WriteFieldIn(security, LengthOf(security), securityblock::On, 0);
}

void CPrinterData::ApplyDuplexRule(DEVMODEW* devmode) {
  BYTE* r = SettingsOf(devmode);
  ModelRecord* model = GetModelInfo();
  if (!r || !model) return;
  // The job's paper, input bin and media type: the sheets and the printing capabilities
  // weigh the model's unit and the extra sheets.
  settingsmodel::DuplexOfferFacts facts;
  facts.paper = [&] {
    if (ReadField(r, kPrintItem) < CountCapabilities(kCatPaper)) {
      ModelCapabilityRecord* paper = GetCurrentPaperSize();
      return paper && ReadField(paper, Paper::DuplexAllowed);
    }
    // Custom sizes are thousandths of an inch whatever unit the user chose (the unit only
    // says how they are shown).
    return settingsmodel::CustomSizeDuplexes(model, ReadField(r, kCustomWidth), ReadField(r, kCustomHeight));
  };
  facts.inputBin = [&]() -> const void* { return GetCurrentInputBin(); };
  facts.mediaType = [&]() -> const void* { return GetCurrentMediaType(); };
  if (!settingsmodel::DuplexMayBeOffered(facts)) {
    devmode->dmDuplex = 1;
    settingsmodel::WithdrawDuplex(r);
    return;
  }
  if ((ReadField(r, kRuleFlags) & SettingsBit::DuplexForced) &&
      settingsmodel::Duplex(r).kind != settingsmodel::DuplexKind::kAutomatic) {
    settingsmodel::SetPolicyFlag(r, SettingsBit::PolicyChangedDuplex, true);
    devmode->dmDuplex = 2;
    settingsmodel::ForceDuplex(r);
    SetPosterToOnePage(r);
  }
}

bool CPrinterData::IsMonochromeForced(DEVMODEW* devmode) {
  BYTE* r = SettingsOf(devmode);
  ModelRecord* model = GetModelInfo();
  SetupData* setup = GetSetupData();
  if (!r || !model || !setup) return false;
  if (ReadField(setup, SetupField::LockItems) & kLockItemSecurity) return false;
  uint32_t word202 = modelrec::Value(model, Model::CodeWord);
  uint8_t deviceType = ReadField(setup, SetupField::PdlId);
  if ((word202 & ModelBit::MonochromeOption) && deviceType != PdlLanguage::Zpdl && deviceType != PdlLanguage::None) return false;
  if (!(modelrec::Value(model, Model::FlagsA) & ModelBit::ColourDevice) || (word202 & ModelBit::MonochromeOption) ||
      (modelrec::Value(model, Model::FlagsF) & ModelBit::MonochromeOnly))
    return true;
  if (modelrec::ColourClass(model) == 4) return false;
  uint16_t mode = ReadField(r, kColourMode) & 0x7;
  return mode == 2 || (mode == 3 && (ReadField(r, kColourDetail) & SettingsBit::ColourOptionMono));
}
