// Device rules: fixed settings requested for a printer (black and white, colour mode,
// duplex, pages per sheet, a substitute paper for photo prints) turned into rule flags of the
// driver settings record and imposed on a DEVMODE, with what they changed recorded.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"

namespace {

// Driver settings record offsets (from the start of the record, head included).
constexpr size_t kFlags = 16, kDuplexFlags = 64, kLayoutFlags = 68, kCoverWord = 116, kCoverPrinting = 124;
constexpr size_t kLayout128 = 128, kLayout148 = 148, kCustomWidth = 320, kCustomHeight = 324;
constexpr size_t kPageItem = 372, kPrintItem = 376, kFitZoom = 380, kZoom = 384, kZoomFactor = 386;
constexpr size_t kColourMode = 408, kColourFlags412 = 412, kColourFlags420 = 420, kColourDetail = 428;
constexpr size_t kPagesPerSheet = 500, kLayout504 = 504, kLayout508 = 508, kScale = 512, kOffsetX = 516,
                 kOffsetY = 520, kColour540 = 540, kNibbleCopy = 550, kMatching = 678, kPaperString = 954,
                 kColour1004 = 1004, kWord1030 = 1030;
constexpr size_t kRuleFlags = 1816, kPhotoPaper = 1820, kRulePages = 1822, kRule80 = 1824, kChanged = 1828;
constexpr size_t kRequestDuplex = 1836, kRequestColour = 1837, kRequestMono = 1838, kRequestPages = 1839,
                 kRequestPhoto = 1840, kRequest10 = 1841, kRequest80 = 1842, kRequestedPhoto = 1844,
                 kRequestedPages = 1846, kRequested80 = 1848;

constexpr uint32_t kRuleMono = 0x02, kRulePhoto = 0x04, kRulePagesPerSheet = 0x08, kRule10 = 0x10,
                   kRuleColour = 0x20, kRuleDuplex = 0x40, kRule80Flag = 0x80;
constexpr uint32_t kChangedColourMode = 0x01, kChangedNibble = 0x02, kChangedDuplex = 0x04, kChangedPaper = 0x08,
                   kChangedPages = 0x20;

constexpr uint16_t kPosterId = 50000, kSecurityId = 60003;

// The settings record (1, 0) of a DEVMODE, found by its id pair wherever it lies in the chain
// (another record may come first); null without a whole one.
BYTE* SettingsOf(DEVMODEW* dm) {
  return dm ? reinterpret_cast<BYTE*>(FindSettingsRecord(PrivatePartOfW(dm))) : nullptr;
}

template <class T>
void SetBits(BYTE* r, size_t offset, T bits, bool on) {
  T v = FieldAt<T>(r, offset);
  SetFieldAt<T>(r, offset, on ? static_cast<T>(v | bits) : static_cast<T>(v & ~bits));
}

bool IsPhotoViewer() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string lower(path);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"explorer.exe", "windowsphotogallery.exe", "dllhost.exe", "ois.exe"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

uint32_t ColourClass(const ModelRecord* model) { return (FieldAt<uint32_t>(model, 194) >> 26) & 0xF; }

}  // namespace

void CPrinterData::PrepareDeviceRules(DEVMODEW* devmode) {
  BYTE* r = SettingsOf(devmode);
  ModelRecord* model = GetModelInfo();
  if (!r || !model) return;
  SetupData* setup = m_pSetupData;  // the rules need it loaded already
  uint8_t deviceType = setup ? setup->bytes[193] : 0;
  uint32_t flagsA = FieldAt<uint32_t>(model, 190), flagsC = FieldAt<uint32_t>(model, 198);
  uint32_t word202 = FieldAt<uint32_t>(model, 202);
  bool colourDevice = flagsA & 0x1;
  uint32_t rules = FieldAt<uint32_t>(r, kRuleFlags);
  if (r[kRequestMono] || !colourDevice) rules |= kRuleMono;
  if (r[kRequestColour]) {
    rules |= kRuleColour;
    if (((word202 & (1u << 22)) && deviceType != 3 && deviceType != 11) || (colourDevice && ColourClass(model) == 4))
      rules &= ~kRuleColour;
  }
  if (r[kRequestDuplex]) {
    rules |= kRuleDuplex;
    bool setupBit0 = setup && (FieldAt<uint32_t>(setup, 8) & 0x1);
    if ((!(flagsA & (1u << 16)) && (!(flagsA & (1u << 8)) || !setupBit0)) || (flagsC & (1u << 9)))
      rules &= ~kRuleDuplex;
  }
  if (r[kRequest10]) rules |= kRule10;
  if (r[kRequestPhoto]) {
    rules |= kRulePhoto;
    SetFieldAt<uint16_t>(r, kPhotoPaper, FieldAt<uint16_t>(r, kRequestedPhoto));
  }
  if (r[kRequestPages]) {
    rules |= kRulePagesPerSheet;
    r[kRulePages] = r[kRequestedPages];
  }
  if (r[kRequest80]) {
    rules |= kRule80Flag | kRuleMono;
    SetFieldAt<uint16_t>(r, kRule80, FieldAt<uint16_t>(r, kRequested80));
  }
  SetFieldAt<uint32_t>(r, kRuleFlags, rules);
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
  if (!r || !model || !(FieldAt<uint32_t>(r, kRuleFlags) & kRuleMono)) return;
  uint16_t mode = FieldAt<uint16_t>(r, kColourMode);
  if ((mode & 0x7) != 2) SetBits<uint32_t>(r, kChanged, kChangedColourMode, true);
  SetFieldAt<uint16_t>(r, kColourMode, static_cast<uint16_t>((mode & ~0x7) | 2));
  uint32_t colourClass = ColourClass(model);
  if (colourClass == 2 || colourClass == 4 || colourClass == 6) {
    SetBits<uint16_t>(r, kColourDetail, (1u << 3) | (1u << 4) | (1u << 12) | (1u << 5), false);
    SetBits<uint16_t>(r, kColourDetail, 1u << 6, true);
  } else if (colourClass == 5) {
    SetBits<uint16_t>(r, kColourDetail, (1u << 3) | (1u << 5), false);
    SetBits<uint16_t>(r, kColourDetail, (1u << 4) | (1u << 12) | (1u << 6), true);
  } else {
    SetBits<uint16_t>(r, kColourDetail, 1u << 7, false);
    SetBits<uint16_t>(r, kColourDetail, 1u << 6, true);
  }
  if (FieldAt<uint32_t>(r, kColourFlags412) & (1u << 3)) {
    SetBits<uint32_t>(r, kColourFlags412, 0x1, true);
    SetBits<uint32_t>(r, kColourFlags412, 0xE, false);
    SetBits<uint32_t>(r, kColourFlags420, 0x1, false);
    uint16_t matching = FieldAt<uint16_t>(r, kMatching);
    if (colourClass >= 4 && colourClass <= 6 && (matching == 21 || matching == 100))
      SetFieldAt<uint16_t>(r, kMatching, 0);
  }
}

void CPrinterData::ApplyPagesPerSheetRule(DEVMODEW* devmode) {
  BYTE* r = SettingsOf(devmode);
  if (!r || !GetModelInfo() || !(FieldAt<uint32_t>(r, kRuleFlags) & kRulePagesPerSheet)) return;
  if (FieldAt<uint16_t>(r, kPagesPerSheet) == 1) {
    SetBits<uint32_t>(r, kChanged, kChangedPages, true);
    uint8_t wanted = r[kRulePages];
    SetFieldAt<uint16_t>(r, kPagesPerSheet, (wanted >= 2 && wanted <= 25) ? wanted : 2);
  }
  SetFieldAt<uint16_t>(r, kLayout508, 12);
  uint16_t pages = FieldAt<uint16_t>(r, kPagesPerSheet);
  SetBits<uint32_t>(r, kLayout504, 0x8, pages == 2 || pages == 6 || pages == 12);
  ResetLayoutForPagesPerSheet(devmode);
}

void CPrinterData::SetPosterToOnePage(BYTE* settings) {
  auto* poster = reinterpret_cast<BYTE*>(FindDevModeRecord(kPosterId, 0));
  if (!poster || FieldAt<uint32_t>(poster, 12) < 304) return;
  SetBits<uint32_t>(settings, kFlags, 1u << 28, false);
  SetFieldAt<uint32_t>(poster, 28, 0x00010001);
  SetFieldAt<uint32_t>(poster, 300, 1);
}

void CPrinterData::ResetLayoutForPagesPerSheet(DEVMODEW* devmode) {
  BYTE* r = SettingsOf(devmode);
  if (!r || !GetModelInfo()) return;
  uint16_t pages = FieldAt<uint16_t>(r, kPagesPerSheet);
  if (pages <= 1) return;
  SetFieldAt<uint16_t>(r, kZoomFactor, 100);
  SetFieldAt<float>(r, kScale, static_cast<float>(FieldAt<uint16_t>(r, kZoom) * FieldAt<uint16_t>(r, kZoomFactor)) / 10000.0f);
  SetPosterToOnePage(r);
  if (pages != 2 && (FieldAt<uint16_t>(r, kLayoutFlags) & 0x1)) SetBits<uint16_t>(r, kLayoutFlags, 0x3, false);
  if (!(FieldAt<uint16_t>(r, kLayoutFlags) & 0x1)) {
    for (size_t offset : {kCoverWord, kLayout128, kLayout148}) SetBits<uint32_t>(r, offset, 0x1, false);
  } else {
    uint32_t printing = FieldAt<uint32_t>(r, kCoverPrinting);
    SetBits<uint32_t>(r, kCoverPrinting, 1u << 6, (printing & (1u << 3)) || (printing & (1u << 5)));
  }
  SetBits<uint16_t>(r, kWord1030, 0x1, false);
  if (auto* security = reinterpret_cast<BYTE*>(FindDevModeRecord(kSecurityId, 0));
      security && FieldAt<uint32_t>(security, 12) >= 20)
    SetFieldAt<uint32_t>(security, 16, 0);
  SetBits<uint32_t>(r, kFlags, (1u << 7) | (1u << 15), true);
  devmode->dmCollate = 1;
}

bool CPrinterData::ReadCustomPaperEntry(int index, BYTE entry[48]) {
  uint32_t count = 0, size = sizeof count;
  if (!GetPrinterDataValue("JwCPSCount", &count, &size) || count == 0 || index < 0 ||
      static_cast<uint32_t>(index) >= count)
    return false;
  std::vector<BYTE> table(static_cast<size_t>(count) * 48);
  uint32_t tableSize = static_cast<uint32_t>(table.size());
  if (!GetPrinterDataValue("JwCPSData", table.data(), &tableSize)) return false;
  // An entry past the bytes actually stored is not read.
  if (static_cast<size_t>(index + 1) * 48 > std::min<size_t>(tableSize, table.size())) return false;
  std::memcpy(entry, table.data() + static_cast<size_t>(index) * 48, 48);
  return true;
}

int CPrinterData::ComputeFitZoom(uint16_t target, int* horizontal, int* vertical, bool plainSizes) {
  *horizontal = *vertical = 0;
  DriverSettingsRecord* current = GetDriverSettings();
  if (!current) return 0;
  uint16_t document = FieldAt<uint16_t>(current, kPageItem);
  int papers = CountCapabilities(3);
  ModelCapabilityRecord* extras0 = FindCapability(21, 0);
  struct Pair {
    double w = 0, h = 0;
  };
  Pair basePortrait, baseLandscape;
  if (extras0) {
    basePortrait = {double(FieldAt<uint16_t>(extras0, 20)), double(FieldAt<uint16_t>(extras0, 22))};
    baseLandscape = {double(FieldAt<uint16_t>(extras0, 28)), double(FieldAt<uint16_t>(extras0, 30))};
  }
  SetupData* setup = m_pSetupData;
  uint8_t deviceType = setup ? setup->bytes[193] : 0;
  // The portrait and landscape sizes of one paper index; otherIsCustom or plainSizes take the
  // paper record's own sizes.
  auto sizesOf = [&](uint16_t index, bool otherIsCustom, Pair* portrait, Pair* landscape) {
    *portrait = basePortrait;
    *landscape = baseLandscape;
    if (index < papers) {
      ModelCapabilityRecord* paper = FindCapability(3, index);
      if (!paper) return;
      if (otherIsCustom || plainSizes) {
        double w = FieldAt<uint16_t>(paper, 24), h = FieldAt<uint16_t>(paper, 26);
        *portrait = {w, h};
        *landscape = {h, w};
        return;
      }
      uint16_t code = FieldAt<uint16_t>(paper, 16);
      for (uint16_t i = 0; ModelCapabilityRecord* extra = FindCapability(21, i); ++i) {
        if (FieldAt<uint16_t>(extra, 12) == deviceType && FieldAt<uint16_t>(extra, 14) == code) {
          *portrait = {double(FieldAt<uint16_t>(extra, 20)), double(FieldAt<uint16_t>(extra, 22))};
          *landscape = {double(FieldAt<uint16_t>(extra, 28)), double(FieldAt<uint16_t>(extra, 30))};
          return;
        }
      }
      return;
    }
    BYTE entry[48];
    if (!ReadCustomPaperEntry(index - papers, entry)) return;
    double w = FieldAt<uint32_t>(entry, 32), h = FieldAt<uint32_t>(entry, 36);
    if (!FieldAt<uint32_t>(entry, 40)) {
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
  if (!r || !GetModelInfo() || !(FieldAt<uint32_t>(r, kRuleFlags) & kRulePhoto)) return;
  uint16_t substitute = FieldAt<uint16_t>(r, kPhotoPaper);
  if (!substitute) return;
  auto isLargePaper = [&](uint16_t index) {
    ModelCapabilityRecord* paper = FindCapability(3, index);
    uint16_t code = paper ? FieldAt<uint16_t>(paper, 16) : 0;
    return code == 8 || code == 12;
  };
  if (IsPhotoViewer()) {
    if (!isLargePaper(FieldAt<uint16_t>(r, kPrintItem))) return;
  } else if (!((devmode->dmPaperSize == 8 || devmode->dmPaperSize == 12) && isLargePaper(FieldAt<uint16_t>(r, kPageItem)))) {
    return;
  }
  int papers = CountCapabilities(3);
  int found = -1;
  for (int i = 0; i < papers; ++i) {
    ModelCapabilityRecord* paper = FindCapability(3, static_cast<uint16_t>(i));
    if (paper && FieldAt<uint16_t>(paper, 16) == substitute) {
      found = i;
      break;
    }
  }
  if (found < 0) return;
  SetBits<uint32_t>(r, kChanged, kChangedPaper, found != FieldAt<uint16_t>(r, kPrintItem));
  SetFieldAt<uint16_t>(r, kPrintItem, static_cast<uint16_t>(found));
  if (GetUniversalFlag() && found < papers)
    SetFieldAt<uint16_t>(r, kPaperString, FieldAt<uint16_t>(FindCapability(3, static_cast<uint16_t>(found)), 12));
  int x = 0, y = 0;
  int z = ComputeFitZoom(static_cast<uint16_t>(found), &x, &y, false);
  uint32_t fit = FieldAt<uint32_t>(r, kFitZoom) & 0x80000000u;
  fit |= (static_cast<uint32_t>(x) & 0xFFF) << 7;
  fit |= (static_cast<uint32_t>(y) & 0xFFF) << 19;
  if (FieldAt<uint16_t>(r, kPageItem) == FieldAt<uint16_t>(r, kPrintItem)) fit |= 0x80000000u;
  else fit &= ~0x80000000u;
  SetFieldAt<uint32_t>(r, kFitZoom, fit);
  z = std::max(z, 20);
  SetFieldAt<uint16_t>(r, kZoom, static_cast<uint16_t>(z));
  SetFieldAt<float>(r, kScale, static_cast<float>(z * FieldAt<uint16_t>(r, kZoomFactor)) / 10000.0f);
  x = static_cast<int>((fit >> 7) & 0xFFF);
  y = static_cast<int>((fit >> 19) & 0xFFF);
  if (x == y) {
    SetFieldAt<float>(r, kOffsetX, 0.0f);
    SetFieldAt<float>(r, kOffsetY, 0.0f);
  } else if (x < y) {
    SetFieldAt<float>(r, kOffsetX, 0.0f);
    SetFieldAt<float>(r, kOffsetY, static_cast<float>((1.0 - double(z) / y) * 50));
  } else {
    SetFieldAt<float>(r, kOffsetY, 0.0f);
    SetFieldAt<float>(r, kOffsetX, static_cast<float>((1.0 - double(z) / x) * 50));
  }
}

void CPrinterData::ApplyColorModeRule(DEVMODEW* devmode) {
  BYTE* r = SettingsOf(devmode);
  ModelRecord* model = GetModelInfo();
  if (!r || !model || !(FieldAt<uint32_t>(r, kRuleFlags) & kRuleColour)) return;
  uint32_t flags = FieldAt<uint32_t>(r, kFlags);
  uint32_t nibble = (flags >> 20) & 0xF;
  if (nibble == 0) SetBits<uint32_t>(r, kChanged, kChangedNibble, true);
  auto setNibble = [&](uint32_t value) {
    SetFieldAt<uint32_t>(r, kFlags, (FieldAt<uint32_t>(r, kFlags) & ~(0xFu << 20)) | (value << 20));
    r[kNibbleCopy] = static_cast<BYTE>(value);
  };
  uint32_t word202 = FieldAt<uint32_t>(model, 202);
  if (FieldAt<uint16_t>(model, 296) == 0) {
    if ((word202 & (1u << 15)) || !(word202 & (1u << 22))) setNibble(1);
    else if (nibble == 0) setNibble(3);
  } else if (nibble == 0) {
    SetFieldAt<uint16_t>(r, kColour1004, 3);
    setNibble(3);
  }
  SetFieldAt<uint32_t>(r, kColour540, 3);
  SetBits<uint16_t>(r, kColourDetail, 1u << 5, false);
  if (auto* security = reinterpret_cast<BYTE*>(FindDevModeRecord(kSecurityId, 0));
      security && FieldAt<uint32_t>(security, 12) >= 24)
    SetFieldAt<uint32_t>(security, 20, 0);
}

void CPrinterData::ApplyDuplexRule(DEVMODEW* devmode) {
  BYTE* r = SettingsOf(devmode);
  ModelRecord* model = GetModelInfo();
  if (!r || !model) return;
  int papers = CountCapabilities(3);
  uint16_t output = FieldAt<uint16_t>(r, kPrintItem);
  bool allowed = false;
  if (output < papers) {
    ModelCapabilityRecord* paper = GetCurrentPaperSize();
    allowed = paper && reinterpret_cast<BYTE*>(paper)[45];
  } else {
    // Custom sizes are thousandths of an inch whatever unit the user chose (the unit only
    // says how they are shown); the model's limits are tenths of a millimetre.
    auto tenthsOfMillimetre = [](uint32_t thousandths) {
      return static_cast<uint32_t>(static_cast<uint64_t>(thousandths) * 254 / 1000);
    };
    const uint32_t w = tenthsOfMillimetre(FieldAt<uint32_t>(r, kCustomWidth));
    const uint32_t h = tenthsOfMillimetre(FieldAt<uint32_t>(r, kCustomHeight));
    uint16_t minW = FieldAt<uint16_t>(model, 230), minH = FieldAt<uint16_t>(model, 232);
    uint16_t maxW = FieldAt<uint16_t>(model, 234), maxH = FieldAt<uint16_t>(model, 236);
    allowed = minW && minH && maxW && maxH && w >= minW && w <= maxW && h >= minH && h <= maxH &&
              (FieldAt<uint32_t>(model, 198) & (1u << 7));
  }
  ModelCapabilityRecord* media = GetCurrentMediaType();
  ModelCapabilityRecord* bin = GetCurrentInputBin();
  allowed = allowed && media && reinterpret_cast<BYTE*>(media)[17] && bin && reinterpret_cast<BYTE*>(bin)[40];
  if (!allowed) {
    devmode->dmDuplex = 1;
    SetBits<uint16_t>(r, kDuplexFlags, 0x9, false);
    return;
  }
  if ((FieldAt<uint32_t>(r, kRuleFlags) & kRuleDuplex) && !(FieldAt<uint16_t>(r, kDuplexFlags) & 0x1)) {
    SetBits<uint32_t>(r, kChanged, kChangedDuplex, true);
    devmode->dmDuplex = 2;
    SetBits<uint16_t>(r, kDuplexFlags, 0x9, true);
    SetPosterToOnePage(r);
  }
}

bool CPrinterData::IsMonochromeForced(DEVMODEW* devmode) {
  BYTE* r = SettingsOf(devmode);
  ModelRecord* model = GetModelInfo();
  SetupData* setup = GetSetupData();
  if (!r || !model || !setup) return false;
  if (FieldAt<uint32_t>(setup, 1920) & (1u << 6)) return false;
  uint32_t word202 = FieldAt<uint32_t>(model, 202);
  uint8_t deviceType = setup->bytes[193];
  if ((word202 & (1u << 22)) && deviceType != 3 && deviceType != 11) return false;
  if (!(FieldAt<uint32_t>(model, 190) & 0x1) || (word202 & (1u << 22)) || (FieldAt<uint32_t>(model, 210) & (1u << 25)))
    return true;
  if (ColourClass(model) == 4) return false;
  uint16_t mode = FieldAt<uint16_t>(r, kColourMode) & 0x7;
  return mode == 2 || (mode == 3 && (FieldAt<uint16_t>(r, kColourDetail) & (1u << 6)));
}
