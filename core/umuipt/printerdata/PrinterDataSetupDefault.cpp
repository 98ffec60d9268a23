// CPrinterData's setup data built as the default from the model record, and upgraded from
// the stored value of an older version or of the earlier package's layout.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr uint16_t kLanguageEnglishUS = 1033;
constexpr uint32_t kFeatureMaskDefault = 0x240007FF;
constexpr uint32_t kFeatureMaskGdiCleared = (1u << 0) | (1u << 1) | (1u << 9) | (1u << 26);
// Bytes of the current layout that the earlier package's layout fills.
constexpr uint32_t kEarlierLayoutExtent = 1916;

bool Bit(uint32_t word, int bit) { return (word >> bit) & 1u; }

uint32_t SetBit(uint32_t word, int bit, bool on) { return on ? word | (1u << bit) : word & ~(1u << bit); }

// Reads a model record word; 0 without a model record.
template <class T>
T ModelField(const ModelRecord* model, size_t offset) {
  return model ? FieldAt<T>(model, offset) : T{};
}

template <class T>
void Update(SetupData* record, size_t offset, T (*change)(T)) {
  SetFieldAt<T>(record, offset, change(FieldAt<T>(record, offset)));
}

}  // namespace

void CPrinterData::SetDefaultJobStorage(SetupData* record) {
  uint32_t flags = FieldAt<uint32_t>(record, SetupOffset::Flags);
  bool storage = flags & (SetupFlag::RamDisk | SetupFlag::StorageDevice | SetupFlag::SecondStorage);
  uint16_t job = FieldAt<uint16_t>(record, SetupOffset::JobStorage);
  job &= static_cast<uint16_t>(~((1u << 0) | (1u << 1) | (1u << 2) | (1u << 4) | (1u << 5)));
  job |= static_cast<uint16_t>((storage ? (1u << 1) : (1u << 2)) | (1u << 3));
  SetFieldAt<uint16_t>(record, SetupOffset::JobStorage, job);
}

void CPrinterData::SetTabOptionsFromPrinter(SetupData* record) {
  uint32_t ui = FieldAt<uint32_t>(record, SetupOffset::UiFlags) & ~SetupUiFlag::TabLayoutMask;
  DWORD value = 0;
  uint32_t size = sizeof value;
  uint32_t layout = GetPrinterDataValue("QvTabOptions", &value, &size) && size == sizeof value ? value & 3 : 1;
  ui |= layout << SetupUiFlag::TabLayoutShift;
  value = 0;
  size = sizeof value;
  bool quickPrint = GetPrinterDataValue("QvQPDefault", &value, &size) && size == sizeof value && (value & 1);
  SetFieldAt<uint32_t>(record, SetupOffset::UiFlags, SetBit(ui, 10, quickPrint));
}

SetupData* CPrinterData::CreateDefaultSetupData() {
  delete m_pSetupData;
  m_pSetupData = nullptr;
  try {
    const ModelRecord* model = GetModelInfo();
    // Every model word the default reads lies inside the record.
    if (!model || FieldAt<uint32_t>(model, 4) < ModelOffset::ReadEnd) return nullptr;
    std::unique_ptr<SetupData> owned(new (std::nothrow) SetupData{});
    if (!owned) return nullptr;
    SetupData* r = owned.get();
    const uint32_t a = FieldAt<uint32_t>(model, ModelOffset::FlagsA);
    const uint32_t b = FieldAt<uint32_t>(model, ModelOffset::FlagsB);
    const uint32_t c = FieldAt<uint32_t>(model, ModelOffset::FlagsC);
    const uint32_t d = FieldAt<uint32_t>(model, ModelOffset::FlagsD);
    const uint32_t e = FieldAt<uint32_t>(model, ModelOffset::FlagsE);
    const uint32_t f = FieldAt<uint32_t>(model, ModelOffset::FlagsF);
    const uint16_t storageKind = FieldAt<uint16_t>(model, ModelOffset::StorageKind);
    const uint16_t language = GetUILanguage();

    SetFieldAt<uint32_t>(r, SetupOffset::Size, kSetupDataSize);
    SetFieldAt<uint32_t>(r, SetupOffset::Version, kSetupDataVersion);

    uint32_t flags = 0;
    if (Bit(d, 5)) {
      flags |= SetupFlag::DeviceFlag | SetupFlag::StorageDevice | (1u << 6);
    } else {
      flags = SetBit(flags, 0, Bit(a, 16));
      if (storageKind == 1) {
        flags |= SetupFlag::RamDisk;
      } else if (storageKind == 2) {
        flags |= SetupFlag::StorageDevice;
      } else if (Bit(a, 7)) {
        uint16_t ramDisk = FieldAt<uint16_t>(model, ModelOffset::RamDiskSize);
        SetFieldAt<uint32_t>(r, SetupOffset::RamDiskSize, ramDisk ? ramDisk : 12);
      }
    }
    flags = SetBit(flags, 17, IsVistaOrLater() && Bit(f, 20));
    flags |= (1u << 4) | (1u << 11);
    flags = SetBit(flags, 5, Bit(a, 9));
    flags = SetBit(flags, 12, !Bit(e, 16));
    flags = SetBit(flags, 18, Bit(f, 9));

    SetFieldAt<int16_t>(r, SetupOffset::FinisherOverride, Bit(d, 4) || Bit(d, 5) ? 0 : 1);
    SetFieldAt<uint32_t>(r, SetupOffset::LanguageOverride, 9);

    uint32_t ui = SetupUiFlag::Default5 | SetupUiFlag::ColorCounting | SetupUiFlag::SendAppName;
    ui = SetBit(ui, 2, ((d >> 7) & 0xFF) == 0x11);
    SetFieldAt<uint32_t>(r, SetupOffset::UiFlags, ui);
    SetTabOptionsFromPrinter(r);
    r->bytes[SetupOffset::AccountFixedCode] = 1;
    SetFieldAt<uint32_t>(r, SetupOffset::Flags1316, 1);

    // Installed options: bit 0 from the model, then the options its storage kind implies.
    uint32_t options = Bit(b, 16) ? 1u : 0u;
    if (Bit(d, 5))
      options |= 1;
    else if (Bit(d, 4))
      options |= 874;
    else if (storageKind == 1)
      options |= 32;
    else if (storageKind == 2)
      options |= 64;
    const uint16_t fixedOptions = FieldAt<uint16_t>(model, ModelOffset::FixedOptions);
    if (fixedOptions) {
      bool special = ((b >> 5) & 0xF) == 2 && FieldAt<uint16_t>(model, ModelOffset::SubKind) == 19 &&
                     FieldAt<uint16_t>(model, ModelOffset::PrintRate) == 20;
      if (!special) {
        options = fixedOptions;
        flags = SetBit(flags, 0, Bit(d, 21));
      } else if ((language & 0xFF) != 0xC0) {
        options = fixedOptions;
      }
    }
    SetFieldAt<uint32_t>(r, SetupOffset::InstalledOptions, options);

    // Each installable option's kind decides which device flag its installed bit sets.
    const int optionCount = std::min(CountCapabilities(2), 32);
    for (int i = 0; i < optionCount; ++i) {
      const ModelCapabilityRecord* option = FindCapability(2, static_cast<uint16_t>(i));
      if (!option || option->dwLength < 16) continue;
      bool installed = Bit(options, i);
      switch (FieldAt<uint16_t>(option, 14)) {
        case 1024: flags = SetBit(flags, 2, installed); break;
        case 1023: case 7021: case 6813: flags = SetBit(flags, 1, installed); break;
        case 6814: flags = SetBit(flags, 21, installed); break;
        default: break;
      }
    }
    SetFieldAt<uint32_t>(r, SetupOffset::Flags, flags);

    const ModelCapabilityRecord* memory = FindCapability(15, 0);
    if (memory && memory->dwLength >= 16 && FieldAt<uint16_t>(memory, 12) >= 1)
      SetFieldAt<uint32_t>(r, SetupOffset::MemorySize, FieldAt<uint16_t>(memory, 14));

    uint32_t pdlMode = Bit(c, 3) || ((c >> 5) & 3) == 2 ? 1u : 0u;
    r->bytes[SetupOffset::PdlId] = GetDefaultPdl(&r->bytes[SetupOffset::PdlRecordNumber]);
    if (r->bytes[SetupOffset::PdlId] == 8 || r->bytes[SetupOffset::PdlId] == 9) pdlMode |= 1;
    SetFieldAt<uint32_t>(r, SetupOffset::PdlMode, pdlMode);

    r->bytes[SetupOffset::Value200] = 1;
    SetFieldAt<uint32_t>(r, SetupOffset::PdlCapabilities, 1);
    SetFieldAt<uint32_t>(r, SetupOffset::FeatureMask,
                         pdlMode & 1 ? kFeatureMaskDefault & ~kFeatureMaskGdiCleared : kFeatureMaskDefault);
    SetFieldAt<uint16_t>(r, SetupOffset::PclXlOptions, Bit(c, 3) ? 0x0104 : 0x0004);
    SetFieldAt<uint16_t>(r, SetupOffset::Options216, 4);
    SetFieldAt<uint16_t>(r, SetupOffset::Options224, 4);
    SetFieldAt<uint16_t>(r, SetupOffset::ZpdlOptions, 4);
    SetFieldAt<uint16_t>(r, SetupOffset::Options236, 3);
    SetFieldAt<uint16_t>(r, SetupOffset::Value240, 1);
    r->bytes[SetupOffset::Percent242] = 100;
    SetFieldAt<uint16_t>(r, SetupOffset::Units, language == kLanguageEnglishUS ? 0 : 2);

    SetDefaultJobStorage(r);
    SetFieldAt<int16_t>(r, SetupOffset::BuildLanguage, static_cast<int16_t>(language));
    SetFieldAt<uint16_t>(r, SetupOffset::PdfFlags, 5);
    SetFieldAt<int16_t>(r, SetupOffset::PdfValue, 1);
    SetFieldAt<uint16_t>(r, SetupOffset::PdfEncryption, 1);
    SetFieldAt<uint32_t>(r, SetupOffset::PdfSaveToFile, 256);
    r->bytes[SetupOffset::PolicyNotify] = 1;

    m_pSetupData = owned.release();
    return m_pSetupData;
  } catch (...) {
    return nullptr;
  }
}

void CPrinterData::ApplySetupDataUpgrades(SetupData* r, uint32_t v) {
  const ModelRecord* model = GetModelInfo();
  if (model && FieldAt<uint32_t>(model, 4) < ModelOffset::ReadEnd) model = nullptr;
  const uint32_t e = ModelField<uint32_t>(model, ModelOffset::FlagsE);
  const uint32_t f = ModelField<uint32_t>(model, ModelOffset::FlagsF);
  uint32_t flags = FieldAt<uint32_t>(r, SetupOffset::Flags);

  if (v <= 264) {
    SetFieldAt<uint16_t>(r, SetupOffset::Options236,
                         static_cast<uint16_t>((FieldAt<uint16_t>(r, SetupOffset::Options236) & 0xFF00) | 3));
    SetFieldAt<uint16_t>(r, SetupOffset::Value238, 0);
    SetFieldAt<uint16_t>(r, SetupOffset::Value240, 1);
    r->bytes[SetupOffset::Percent242] = 100;
  }
  if (v <= 265) flags = SetBit(flags, 10, false);
  if (v <= 269) {
    flags = SetBit(flags, 13, false);
    flags = SetBit(flags, 12, !Bit(e, 16));
  }
  if (v > 271) flags = SetBit(flags, 14, false);
  if (v < 279) flags = SetBit(flags, 17, IsVistaOrLater() && Bit(f, 20));
  if (v < 285) flags = SetBit(flags, 18, Bit(f, 9));
  SetFieldAt<uint32_t>(r, SetupOffset::Flags, flags);

  uint16_t job = FieldAt<uint16_t>(r, SetupOffset::JobStorage);
  if (v <= 269 || !(job & ((1u << 0) | (1u << 3) | (1u << 4)))) SetDefaultJobStorage(r);
  SetFieldAt<int16_t>(r, SetupOffset::BuildLanguage, static_cast<int16_t>(GetUILanguage()));
  if (v <= 270) {
    Update<uint16_t>(r, SetupOffset::ZpdlOptions, [](uint16_t w) { return static_cast<uint16_t>(w & ~2u); });
    std::memset(r->bytes + SetupOffset::Reserved376, 0, 32);
    SetFieldAt<uint32_t>(r, SetupOffset::Reserved408, 0);
  }
  if (v < 278) Update<uint16_t>(r, SetupOffset::PdfFlags, [](uint16_t w) { return static_cast<uint16_t>(w | 5u); });
  if (v < 281) SetTabOptionsFromPrinter(r);
  if (v < 285)
    Update<uint32_t>(r, SetupOffset::UiFlags, [](uint32_t w) {
      return w | SetupUiFlag::SendAppName | SetupUiFlag::Default5 | SetupUiFlag::ColorCounting;
    });
  if (v <= 289) {
    r->bytes[SetupOffset::PolicyInstalled] = 0;
    r->bytes[SetupOffset::PolicyOn] = 0;
    std::memset(r->bytes + SetupOffset::LoginNameWide, 0, 644);
    std::memset(r->bytes + SetupOffset::LoginPasswordWide, 0, 130);
    std::memset(r->bytes + SetupOffset::PolicyServer, 0, 522);
    std::memset(r->bytes + SetupOffset::PolicyPort, 0, 34);
    r->bytes[SetupOffset::PolicyValue] = 0;
    r->bytes[SetupOffset::PolicyNotify] = 1;
    SetFieldAt<uint32_t>(r, SetupOffset::PolicyNotifyKind, 0);
    SetFieldAt<uint32_t>(r, SetupOffset::Reserved4172, 0);
  }
}

bool CPrinterData::UpgradeSetupData() {
  try {
    uint32_t storedSize = 0;
    ReadStoredSetupData(nullptr, &storedSize);
    std::vector<uint8_t> stored;
    uint32_t got = 0;
    if (storedSize) {
      std::u16string_view suffix(EarlierPackageSuffix() ? EarlierPackageSuffix() : u"");
      bool earlier = suffix == u"HW31" || suffix == u"HW3E" || suffix == u"HW37";
      stored.assign(std::max(storedSize, kSetupDataSize), 0);
      got = static_cast<uint32_t>(stored.size());
      bool read = earlier ? ConvertEarlierSetupData(stored.data(), &got) : ReadStoredSetupData(stored.data(), &got);
      if (!read || got < 8) got = 0;  // an unreadable value is dropped; the default takes its place
    }
    if (GetEnvironmentKind() == kEnvironmentWin9x && got == kSetupDataSize &&
        FieldAt<uint32_t>(stored.data(), SetupOffset::Size) == kSetupDataSize &&
        FieldAt<uint32_t>(stored.data(), SetupOffset::Version) == kSetupDataVersion)
      return m_pSetupData != nullptr;

    SetupData* record = CreateDefaultSetupData();
    if (!record) return false;
    const uint32_t version = got ? FieldAt<uint32_t>(stored.data(), SetupOffset::Version) : 0;
    if (got && version > 262 && got <= kSetupDataSize) {
      std::memcpy(record, stored.data(), got);
      SetFieldAt<uint32_t>(record, SetupOffset::Size, kSetupDataSize);
      SetFieldAt<uint32_t>(record, SetupOffset::Version, kSetupDataVersion);
      DecodeStoredSetup(record, got);
      int number = FindPdlRecordNumber(record->bytes[SetupOffset::PdlId]);
      record->bytes[SetupOffset::PdlRecordNumber] = static_cast<uint8_t>(number);
      if (number == 0)
        record->bytes[SetupOffset::PdlId] = GetDefaultPdl(&record->bytes[SetupOffset::PdlRecordNumber]);
      ApplySetupDataUpgrades(record, version);
    }
    std::fill(stored.begin(), stored.end(), 0);
    return SaveSetupData();
  } catch (...) {
    return false;
  }
}

bool CPrinterData::ConvertEarlierSetupData(uint8_t* buffer, uint32_t* capacity) {
  if (!capacity) return false;
  uint32_t size = 0;
  GetPrinterDataValue("Setup", nullptr, &size);
  if (!buffer || *capacity < size || size == 0) {
    *capacity = size;
    return false;
  }
  std::vector<uint8_t> source(size);
  uint32_t got = size;
  if (!GetPrinterDataValue("Setup", source.data(), &got) || got > size) return false;
  const uint32_t extent = std::min(*capacity, kEarlierLayoutExtent);
  std::memset(buffer, 0, extent);

  // A block is copied only when it lies wholly inside both the stored value and the output.
  auto fits = [&](size_t to, size_t from, size_t n) { return from + n <= got && to + n <= extent; };
  auto copy = [&](size_t to, size_t from, size_t n) {
    if (fits(to, from, n)) std::memcpy(buffer + to, source.data() + from, n);
  };
  auto copyBits = [&](size_t at, uint16_t mask) {
    if (fits(at, at, 2)) SetFieldAt<uint16_t>(buffer, at, FieldAt<uint16_t>(source.data(), at) & mask);
  };
  // Texts end at their terminator; the last unit of the field stays a terminator.
  auto copyText = [&](size_t to, size_t from, size_t bytes, size_t unit) {
    if (!fits(to, from, bytes)) return;
    for (size_t p = 0; p + unit < bytes; p += unit) {
      if (std::all_of(source.data() + from + p, source.data() + from + p + unit, [](uint8_t x) { return x == 0; }))
        break;
      std::memcpy(buffer + to + p, source.data() + from + p, unit);
    }
  };

  copy(0, 0, 12);
  copy(16, 16, 20);
  copy(36, 36, 4);
  copy(40, 40, 4);
  copy(44, 44, 4);
  copy(48, 48, 44);
  copy(92, 92, 4);
  for (size_t text : {SetupOffset::UserName, SetupOffset::DepartmentName, SetupOffset::ThirdText})
    copyText(text, text, 32, 1);
  copy(192, 192, 8);
  copy(200, 200, 1);
  copy(204, 204, 4);
  copy(208, 208, 8);
  copy(216, 216, 8);
  copy(224, 224, 8);
  copy(232, 232, 2);
  copy(234, 234, 2);
  copy(236, 236, 16);
  copy(252, 252, 1);
  copy(256, 256, 4);
  copy(260, 260, 2);
  copy(264, 264, 104);
  copy(368, 368, 8);
  copy(376, 376, 36);
  copyBits(412, 0x0007);
  copy(414, 414, 2);
  copyBits(416, 0x0001);
  copy(418, 418, 2);
  copyBits(420, 0x003F);
  // The two PDF passwords are taken whole: a scrambled field may hold zero bytes.
  copy(SetupOffset::PdfFirstPassword, SetupOffset::PdfFirstPassword, 32);
  copy(SetupOffset::PdfSecondPassword, SetupOffset::PdfSecondPassword, 32);
  copy(488, 488, 4);
  copy(492, 1012, 528);
  copy(1020, 1540, 304);
  copy(1324, 1844, 72);
  copyText(SetupOffset::SecondPath, 492, 520, 2);
  std::fill(source.begin(), source.end(), 0);
  *capacity = extent;
  return true;
}
