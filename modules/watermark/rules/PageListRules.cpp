#include "rules/PageListRules.h"

#include <cstring>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelQuality.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace wb = watermarkblock;

namespace wmrules {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (!IsDigit(c)) return false;
  return true;
}

// Leading blanks dropped, then the text up to the next blank.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  const size_t blank = s.find(' ');
  return blank == std::string_view::npos ? s : s.substr(0, blank);
}

std::string_view ListOf(const void* watermark) {
  const char* list = FieldText(watermark, wb::PageRange);
  return std::string_view(list, strnlen(list, sizeof(decltype(wb::PageRange)::type)));
}

constexpr uint16_t kSingleModeRecord = 1;  // a default-resolution record whose modes follow its kinds

bool IsWatermarkOn(CApiPrinterData* printerData) {
  const void* record = printerData ? printerData->FindDevModeRecord(wb::kId, wb::kSubId) : nullptr;
  return record && ReadField(record, wb::Enabled) != 0;
}

// The default resolutions of the printer's language: the first record of its PDL, else the
// first record.
const ModelCapabilityRecord* DefaultResolutionOf(CApiPrinterData* printerData, uint8_t pdl) {
  const int count = printerData->CountCapabilities(modelrec::kCatDefaultResolution);
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* record =
        printerData->FindCapability(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i));
    if (record && modelrec::Value(record, modelrec::DefaultResolution::PdlId) == pdl) return record;
  }
  return printerData->FindCapability(modelrec::kCatDefaultResolution, 0);
}

// The security watermark imposes its quality through the custom quality mode, except on a model
// whose quality follows a single-mode default-resolution record.
bool ImposesCustomQuality(const ModelRecord* model, uint8_t pdl, const ModelCapabilityRecord* defaultResolution) {
  namespace MB = modelrec::ModelBit;
  auto on = [&](FieldBit<uint32_t> bit) { return (modelrec::Value(model, bit.field) & bit.mask) != 0; };
  const bool byRecord = (on(MB::QualityByDefaultResolution) || pdl == PdlLanguage::None) && on(MB::CodeWordBit15) &&
                        defaultResolution &&
                        modelrec::Value(defaultResolution, modelrec::DefaultResolution::Count) == kSingleModeRecord;
  return !byRecord;
}

// After a security watermark was switched off: the print quality it imposed returns to the
// printer default's, and the imaging settings with it. A missing DEVMODE or record stops it.
void GiveBackImposedQuality(CApiPrinterData* printerData) {
  DEVMODEW* byDefault = printerData->GetPrinterDefaultDevMode();
  const DevmodePrivateRecord* defaults =
      byDefault ? printerData->FindDevModeWRecordIn(byDefault, kDriverSettingsId, kDriverSettingsSubId) : nullptr;
  DEVMODEW* devmode = printerData->GetDevMode();
  void* settings = printerData->GetDriverSettings();
  const ModelRecord* model = printerData->GetModelInfo();
  if (!defaults || defaults->dwLength < kDriverSettingsSize || !devmode || !settings || !model) return;
  const SetupData* setup = printerData->GetSetupData();
  const uint8_t pdl = setup ? ReadField(setup, SetupField::PdlId) : 0;
  const ModelCapabilityRecord* defaultResolution = DefaultResolutionOf(printerData, pdl);
  (void)settingsmodel::GiveBackPrintQuality(settings, defaults, model, defaultResolution,
                                            ImposesCustomQuality(model, pdl, defaultResolution), devmode);
}

}  // namespace

bool IsTypedPageListAccepted(std::string_view text) {
  if (text.empty()) return true;
  if (text.front() == '0') return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!IsDigit(c) && c != '-' && c != ',') return false;
    if (i >= 2 && c == '0' && (text[i - 1] == '-' || text[i - 1] == ',')) return false;
  }
  return true;
}

bool IsValidPageRangeItem(std::string_view item) {
  if (item.empty()) return true;
  if (item.front() == '-' || item.back() == '-') return false;
  const size_t dash = item.find('-');
  if (dash == std::string_view::npos) return true;
  if (item.find('-', dash + 1) != std::string_view::npos) return false;
  return AllDigits(Trim(item.substr(0, dash))) && AllDigits(Trim(item.substr(dash + 1)));
}

bool IsWellFormedPageList(std::string_view text) {
  if (text.size() > kPageListChars) text = text.substr(0, kPageListChars);
  if (text.empty() || text.front() == ',') return false;
  if (text.find(',') == std::string_view::npos) {
    const std::string_view item = Trim(text);
    return !item.empty() && IsValidPageRangeItem(item);
  }
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string_view item = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    if (item.empty() || item.size() > kItemChars || !IsValidPageRangeItem(item)) return false;
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

bool CoverListHasPage(uint32_t page, std::string_view list) {
  if (page == 0) return false;
  uint32_t a = 0, b = 0;
  bool inRange = false, haveA = false;
  auto matches = [&] {
    if (!inRange) return haveA && a != 0 && a == page;
    if (a < b) return a <= page && page <= b;
    return b == 0 && a != 0 && page >= a;
  };
  for (char c : list) {
    if (IsDigit(c)) {
      uint32_t& n = inRange ? b : a;
      n = n * 10 + static_cast<uint32_t>(c - '0');
      haveA = haveA || !inRange;
    } else if (c == ',') {
      if (matches()) return true;
      a = b = 0;
      inRange = haveA = false;
    } else if (c == '-') {
      if (inRange) {
        if (matches()) return true;
        a = b;
        b = 0;
      }
      inRange = true;
    }
  }
  return matches();
}

CoverBox ApplyCoverRule(const void* settings, void* watermark, bool enable) {
  if (!settings || !watermark || !ReadBit(settings, SettingsBit::CoverOn)) {
    if (watermark) WriteField(watermark, wb::PrintOnCover, 0);
    return {false, false};
  }
  if (!ReadBit(settings, SettingsBit::FrontCoverPrintFront))
    return {ReadField(watermark, wb::PrintOnCover) != 0, enable};
  const int32_t selection = ReadField(watermark, wb::PageSelection);
  const bool onFirst = selection == wb::kAllPages || selection == wb::kFirstPageOnly ||
                       (selection == wb::kOnSpecifiedPages && CoverListHasPage(1, ListOf(watermark)));
  WriteField(watermark, wb::PrintOnCover, onFirst ? 1 : 0);
  return {onFirst, false};
}

void ApplyPosterRule(CApiPrinterData* printerData) {
  if (!IsWatermarkOn(printerData)) return;
  void* poster = printerData->FindDevModeRecord(posterblock::kId, 0);
  if (!poster) return;
  settingsmodel::PosterToOnePage(printerData->GetDriverSettings(), poster);
}

bool SwitchOffSecurityWatermark(CApiPrinterData* printerData) {
  if (!IsWatermarkOn(printerData)) return false;
  if (void* security = printerData->FindDevModeRecord(securityblock::kId, 0);
      security && ReadField(security, securityblock::On) != 0) {
    WriteField(security, securityblock::On, 0);
  } else if (void* selection = printerData->FindDevModeRecord(securityselection::kId, 0);
             selection && ReadField(selection, securityselection::On) != 0) {
    WriteField(selection, securityselection::On, 0);
  } else {
    return false;
  }
  GiveBackImposedQuality(printerData);
  return true;
}

}  // namespace wmrules
