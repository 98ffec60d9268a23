// CPrinterData's setup data built as the default from the model record, and upgraded from
// the stored value of an older version or of the earlier package's layout.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "printerdata/DebugMessage.h"
#include "printerdata/PrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

namespace Model = modelrec::Model;
namespace ModelBit = modelrec::ModelBit;

// Builds the setup record from model values and carries a stored record of an earlier version into
// it. UpgradeSetupData drives the work: it reads or converts the stored bytes, has
// CreateDefaultSetupData replace m_pSetupData, lays the stored bytes over that default, adjusts
// the result by the stored version and saves it. Two helpers, for job storage and tab options,
// serve both the default and the upgrade; they read words already in the record, so those words
// must be written before the helpers run.
constexpr uint16_t kLanguageEnglishUS = 1033;

// The bit number must lie in 0..31, since shifting a 32-bit word by 32 or more is undefined; the
// option loop caps its count for this reason.
bool Bit(uint32_t word, int bit) { return (word >> bit) & 1u; }

// Works both ways: with on false the bits are cleared, not left alone. Callers pass masked words
// as on, so any nonzero value counts as true.
uint32_t SetBit(uint32_t word, uint32_t bits, bool on) { return on ? word | bits : word & ~bits; }

// The change is a plain function pointer, so only lambdas without captures fit, and callers must
// name T because it cannot be deduced from a lambda.
template <class T>
void Update(SetupData* record, TypedField<T> field, T (*change)(T)) {
  WriteField(record, field, change(ReadField(record, field)));
}

}  // namespace

// Derives the job storage bits from the storage flags in the record, so Flags must be written
// first. Job storage bits outside the cleared set are kept.
void CPrinterData::SetDefaultJobStorage(SetupData* record) {
  uint32_t flags = ReadField(record, SetupField::Flags);
  bool storage = flags & (SetupFlag::RamDisk | SetupFlag::StorageDevice | SetupFlag::SecondStorage);
  uint16_t job = ReadField(record, SetupField::JobStorage);
  // StorageInstalled and NoStorage are both cleared here so that exactly one of them is on after
  // the next step.
  job &= static_cast<uint16_t>(~(SetupJobStorage::Flag0 | SetupJobStorage::StorageInstalled | SetupJobStorage::NoStorage |
                                  SetupJobStorage::Flag4 | SetupJobStorage::Flag5));
  // Flag3 marks the word as set up: ApplySetupDataUpgrades rebuilds a word that has none of Flag0,
  // Flag3 and Flag4.
  job |= static_cast<uint16_t>((storage ? SetupJobStorage::StorageInstalled : SetupJobStorage::NoStorage) | SetupJobStorage::Flag3);
  WriteField(record, SetupField::JobStorage, job);
}

// Merges two printer values into UiFlags and leaves its other bits as they are. A missing value or
// one of the wrong size gives layout 1 and quick print off.
void CPrinterData::SetTabOptionsFromPrinter(SetupData* record) {
  uint32_t ui = ReadField(record, SetupField::UiFlags) & ~SetupUiFlag::TabLayoutMask;
  DWORD value = 0;
  uint32_t size = sizeof value;
  // Only the two low bits count, so a stored 6 gives layout 2. The size test rejects a value that
  // did not fill the whole DWORD.
  uint32_t layout = GetPrinterDataValue("QvTabOptions", &value, &size) && size == sizeof value ? value & 3 : 1;
  ui |= layout << SetupUiFlag::TabLayoutShift;
  // Both variables are reset because the first read may have changed them, and the size is an
  // input to the second.
  value = 0;
  size = sizeof value;
  bool quickPrint = GetPrinterDataValue("QvQPDefault", &value, &size) && size == sizeof value && (value & 1);
  WriteField(record, SetupField::UiFlags, SetBit(ui, SetupUiFlag::QuickPrintStart, quickPrint));
}

// The object owns the returned record. The old one is deleted first, so earlier pointers to it
// dangle, and after a failure m_pSetupData is null rather than the previous setup.
SetupData* CPrinterData::CreateDefaultSetupData() {
  delete m_pSetupData;
  m_pSetupData = nullptr;
  try {
    const ModelRecord* model = GetModelInfo();
    // Every model word the default reads lies inside the record.
    if (!model || model->dwLength < modelrec::Model::kSetupDefaultEnd) return nullptr;
    // Value initialisation gives the fields not written below a defined start, and the unique_ptr
    // frees the record if a later step throws.
    std::unique_ptr<SetupData> owned(new (std::nothrow) SetupData{});
    if (!owned) return nullptr;
    SetupData* r = owned.get();
    const uint32_t a = ReadField(model, Model::FlagsA);
    const uint32_t b = ReadField(model, Model::FlagsB);
    const uint32_t c = ReadField(model, Model::FlagsC);
    const uint32_t d = ReadField(model, Model::CodeWord);
    const uint32_t e = ReadField(model, Model::FlagsE);
    const uint32_t f = ReadField(model, Model::FlagsF);
    const uint16_t storageKind = ReadField(model, Model::StorageKind);
    const uint16_t language = GetUILanguage();

    WriteField(r, SetupField::Size, kSetupDataSize);
    WriteField(r, SetupField::Version, kSetupDataVersion);

    // Collected in a local word because the option loop below can still change the storage bits;
    // the record gets it once that loop is done.
    uint32_t flags = 0;
    // Built-in storage takes precedence, so storageKind is not looked at for such a model.
    if (d & ModelBit::BuiltInStorage) {
      flags |= SetupFlag::DeviceFlag | SetupFlag::StorageDevice | SetupFlag::BuiltInStorage;
    } else {
      flags = SetBit(flags, SetupFlag::DeviceFlag, a & ModelBit::DuplexBuiltIn);
      if (storageKind == 1) {
        flags |= SetupFlag::RamDisk;
      } else if (storageKind == 2) {
        flags |= SetupFlag::StorageDevice;
      } else if (a & ModelBit::SorterCopiesOff) {
        uint16_t ramDisk = ReadField(model, Model::RamDiskSize);
        // A model size of 0 is replaced by 12; any other size is taken as it is.
        WriteField(r, SetupField::RamDiskSize, ramDisk ? ramDisk : 12);
      }
    }
    flags = SetBit(flags, SetupFlag::AutoConfiguration, IsVistaOrLater() && (f & ModelBit::BidiModelCheck));
    flags |= SetupFlag::DefaultBit4 | SetupFlag::FaceDownReverseOff;
    flags = SetBit(flags, SetupFlag::PrimaryJobStorage, a & ModelBit::PrimaryJobStorage);
    // The sense is inverted: the model bit says collation is honoured, the setup flag says it is
    // ignored, so a model without the bit gets the flag.
    flags = SetBit(flags, SetupFlag::AppCollateIgnored, !(e & ModelBit::AppCollateHonoured));
    flags = SetBit(flags, SetupFlag::PclXlOption, f & ModelBit::PclXlOptionDefault);

    WriteField(r, SetupField::FinisherOverride, (d & ModelBit::FixedOptionSet) || (d & ModelBit::BuiltInStorage) ? 0 : 1);
    // LoadString applies this language only while LanguageOverrideOn is 1.
    WriteField(r, SetupField::LanguageOverride, 9);

    uint32_t ui = SetupUiFlag::JpegPassThroughOff | SetupUiFlag::ColorCounting | SetupUiFlag::SendAppName;
    ui = SetBit(ui, SetupUiFlag::JobAccounting, modelrec::Code(model) == 0x11);
    // Must be stored before the next call, which reads UiFlags back from the record and merges the
    // tab bits into it.
    WriteField(r, SetupField::UiFlags, ui);
    SetTabOptionsFromPrinter(r);
    r->bytes[SetupField::AccountFixedCode] = 1;
    WriteField(r, SetupField::Flags1316, 1);

    // Installed options: bit 0 from the model, then the options its storage kind implies.
    uint32_t options = (b & ModelBit::FirstOptionInstalled) ? 1u : 0u;
    // The first matching case wins. Each bit number is an option number: 32 is option 5, 64 is
    // option 6, and 874 (512+256+64+32+8+2) is options 1, 3, 5, 6, 8 and 9.
    if (d & ModelBit::BuiltInStorage)
      options |= 1;
    else if (d & ModelBit::FixedOptionSet)
      options |= 874;
    else if (storageKind == 1)
      options |= 32;
    else if (storageKind == 2)
      options |= 64;
    const uint16_t fixedOptions = ReadField(model, Model::FixedOptions);
    // A nonzero fixed mask replaces the options worked out above instead of adding to them.
    if (fixedOptions) {
      // The first test reads a four-bit field at bits 5 to 8, so b = 0x40 gives 2. A model
      // matching all three keeps its DeviceFlag, and keeps the derived options too when the
      // language's low byte is 0xC0.
      bool special = ((b >> 5) & 0xF) == 2 && ReadField(model, Model::SubKind) == 19 &&
                     ReadField(model, Model::PrintRate) == 20;
      if (!special) {
        options = fixedOptions;
        flags = SetBit(flags, SetupFlag::DeviceFlag, d & ModelBit::FixedOptionsDevice);
      } else if ((language & 0xFF) != 0xC0) {
        options = fixedOptions;
      }
    }
    WriteField(r, SetupField::InstalledOptions, options);

    // Each installable option's kind decides which device flag its installed bit sets.
    const int optionCount = std::min(CountCapabilities(modelrec::kCatOption), 32);
    // The count is capped at 32 because each option number is used as a bit of the 32-bit mask.
    for (int i = 0; i < optionCount; ++i) {
      const ModelCapabilityRecord* option = FindCapability(modelrec::kCatOption, static_cast<uint16_t>(i));
      // An absent or too short option record is skipped, which leaves the flags as storageKind set
      // them.
      if (!option || option->dwLength < modelrec::Option::Value.end()) continue;
      bool installed = Bit(options, i);
      // An option that is not installed clears its flag even if storageKind set it above. Three
      // kinds share StorageDevice, so among them the one with the highest number decides.
      switch (ReadField(option, modelrec::Option::Value)) {
        case 1024: flags = SetBit(flags, SetupFlag::RamDisk, installed); break;
        case 1023: case 7021: case 6813: flags = SetBit(flags, SetupFlag::StorageDevice, installed); break;
        case 6814: flags = SetBit(flags, SetupFlag::SecondStorage, installed); break;
        default: break;
      }
    }
    WriteField(r, SetupField::Flags, flags);

    const ModelCapabilityRecord* memory = FindCapability(modelrec::kCatMemorySizes, 0);
    // The length test makes sure the first list entry lies inside the record before it is read;
    // otherwise MemorySize is left unset here.
    if (modelrec::Value(memory, modelrec::CountedList::Count) >= 1 && memory->dwLength >= modelrec::CountedList::Entries.end())
      WriteField(r, SetupField::MemorySize, ReadField(memory, modelrec::CountedList::Entries));

    // The second test reads bits 5 and 6 of the word as a number, so c = 0x40 gives 2 and turns
    // raster mode on.
    uint32_t pdlMode = (c & ModelBit::PhotoImageDefault) || ((c >> 5) & 3) == 2 ? SetupPdlMode::RasterMode.mask : 0u;
    // The id is returned and its record number goes out through the pointer; the two describe one
    // language and must be set together.
    r->bytes[SetupField::PdlId] = GetDefaultPdl(&r->bytes[SetupField::PdlRecordNumber]);
    if (r->bytes[SetupField::PdlId] == PdlLanguage::RasterPdl8 || r->bytes[SetupField::PdlId] == PdlLanguage::Oakt)
      pdlMode |= SetupPdlMode::RasterMode;
    WriteField(r, SetupField::PdlMode, pdlMode);

    r->bytes[SetupField::Value200] = 1;
    WriteField(r, SetupField::PdlCapabilities, 1);
    // Depends on the final raster decision, so it has to follow the PDL check above.
    WriteField(r, SetupField::FeatureMask,
                         pdlMode & SetupPdlMode::RasterMode ? SetupFeatureMask::kDefault & ~SetupFeatureMask::kRasterCleared : SetupFeatureMask::kDefault);
    WriteField(r, SetupField::PclXlOptions, (c & ModelBit::PhotoImageDefault) ? 0x0104 : 0x0004);
    WriteField(r, SetupField::Options216, 4);
    WriteField(r, SetupField::Options224, 4);
    WriteField(r, SetupField::ZpdlOptions, ZpdlOption::ZpdlOutput);
    WriteField(r, SetupField::Options236, 3);
    WriteField(r, SetupField::Value240, 1);
    r->bytes[SetupField::Percent242] = 100;
    // The whole language id is compared, not just its primary part: 1033 gives 0, while 2057,
    // British English, gives 2.
    WriteField(r, SetupField::Units, language == kLanguageEnglishUS ? 0 : 2);

    // Reads the Flags word stored after the option loop, so it cannot move above that write.
    SetDefaultJobStorage(r);
    WriteField(r, SetupField::BuildLanguage, static_cast<int16_t>(language));
    WriteField(r, SetupField::PdfFlags, SetupPdfBit::EmbedFonts | SetupPdfBit::Compress);
    WriteField(r, SetupField::PdfValue, 1);
    WriteField(r, SetupField::PdfEncryption, 1);
    WriteField(r, SetupField::PdfSaveToFile, 256);
    r->bytes[SetupField::PolicyNotify] = 1;

    m_pSetupData = owned.release();
    return m_pSetupData;
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::CreateDefaultSetupData");
    return nullptr;
  }
}

// v is the version the stored bytes had, not the one now in the record. Each step resets what a
// record of that age lacks or holds differently. A version 272 record, for example, skips the
// steps up to 271 but gets those for below 278, 279, 281 and 285 and up to 289.
void CPrinterData::ApplySetupDataUpgrades(SetupData* r, uint32_t v) {
  const ModelRecord* model = GetModelInfo();
  // A model record too short for the default's fields is treated like a missing one, so no read
  // goes past its end.
  if (model && model->dwLength < modelrec::Model::kSetupDefaultEnd) model = nullptr;
  const uint32_t e = modelrec::Value(model, Model::FlagsE);
  const uint32_t f = modelrec::Value(model, Model::FlagsF);
  uint32_t flags = ReadField(r, SetupField::Flags);

  if (v <= 264) {
    // Only the low byte becomes 3; the high byte is kept, so 0x1207 turns into 0x1203.
    WriteField(r, SetupField::Options236,
                         static_cast<uint16_t>((ReadField(r, SetupField::Options236) & 0xFF00) | 3));
    WriteField(r, SetupField::Value238, 0);
    WriteField(r, SetupField::Value240, 1);
    r->bytes[SetupField::Percent242] = 100;
  }
  if (v <= 265) flags = SetBit(flags, SetupFlag::MonochromeDevice, false);
  if (v <= 269) {
    flags = SetBit(flags, SetupFlag::ClearedBit13, false);
    flags = SetBit(flags, SetupFlag::AppCollateIgnored, !(e & ModelBit::AppCollateHonoured));
  }
  // Runs for the newer versions, unlike the other steps; a record of version 271 or older keeps
  // this bit as stored.
  if (v > 271) flags = SetBit(flags, SetupFlag::PdlChanged, false);
  if (v < 279) flags = SetBit(flags, SetupFlag::AutoConfiguration, IsVistaOrLater() && (f & ModelBit::BidiModelCheck));
  if (v < 285) flags = SetBit(flags, SetupFlag::PclXlOption, f & ModelBit::PclXlOptionDefault);
  // Written before the job storage step, because SetDefaultJobStorage reads Flags from the record.
  WriteField(r, SetupField::Flags, flags);

  uint16_t job = ReadField(r, SetupField::JobStorage);
  if (v <= 269 || !(job & (SetupJobStorage::Flag0 | SetupJobStorage::Flag3 | SetupJobStorage::Flag4))) SetDefaultJobStorage(r);
  WriteField(r, SetupField::BuildLanguage, static_cast<int16_t>(GetUILanguage()));
  // The encryption bit is switched off along with clearing the key, so it does not stay on for a
  // key that is gone.
  if (v <= 270) {
    Update<uint16_t>(r, SetupField::ZpdlOptions, [](uint16_t w) { return static_cast<uint16_t>(w & ~ZpdlOption::JobEncryption); });
    std::memset(r->bytes + SetupField::JobKey, 0, 32);
    WriteField(r, SetupField::Reserved408, 0);
  }
  if (v < 278) Update<uint16_t>(r, SetupField::PdfFlags, [](uint16_t w) { return static_cast<uint16_t>(w | SetupPdfBit::EmbedFonts | SetupPdfBit::Compress); });
  if (v < 281) SetTabOptionsFromPrinter(r);
  if (v < 285)
    Update<uint32_t>(r, SetupField::UiFlags, [](uint32_t w) {
      return w | SetupUiFlag::SendAppName | SetupUiFlag::JpegPassThroughOff | SetupUiFlag::ColorCounting;
    });
  if (v <= 289) {
    r->bytes[SetupField::PolicyInstalled] = 0;
    r->bytes[SetupField::PolicyOn] = 0;
    // These counts are bytes, not characters, and must not run past the fields they clear.
    std::memset(r->bytes + SetupField::LoginNameWide, 0, 644);
    std::memset(r->bytes + SetupField::LoginPasswordWide, 0, 130);
    std::memset(r->bytes + SetupField::PolicyServer, 0, 522);
    std::memset(r->bytes + SetupField::PolicyPort, 0, 34);
    r->bytes[SetupField::PolicyValue] = 0;
    r->bytes[SetupField::PolicyNotify] = 1;
    WriteField(r, SetupField::PolicyNotifyKind, 0);
    WriteField(r, SetupField::Reserved4172, 0);
  }
}

// Returns true only when the setup was saved, or on Win9x when the stored value is already current
// and a setup is held.
bool CPrinterData::UpgradeSetupData() {
  try {
    uint32_t storedSize = 0;
    ReadStoredSetupData(nullptr, &storedSize);
    std::vector<uint8_t> stored;
    uint32_t got = 0;
    if (storedSize) {
      // A null suffix is replaced first, because constructing a string_view from a null pointer is
      // undefined.
      std::u16string_view suffix(EarlierPackageSuffix() ? EarlierPackageSuffix() : u"");
      bool earlier = suffix == u"HW31" || suffix == u"HW3E" || suffix == u"HW37";
      // The buffer gets at least the current record size, since a converted record can be longer
      // than its source.
      stored.assign(std::max(storedSize, kSetupDataSize), 0);
      got = static_cast<uint32_t>(stored.size());
      bool read = earlier ? ConvertEarlierSetupData(stored.data(), &got) : ReadStoredSetupData(stored.data(), &got);
      if (!read || got < 8) got = 0;  // an unreadable value is dropped; the default takes its place
    }
    if (GetEnvironmentKind() == kEnvironmentWin9x && got == kSetupDataSize &&
        ReadField(stored.data(), SetupField::Size) == kSetupDataSize &&
        ReadField(stored.data(), SetupField::Version) == kSetupDataVersion)
      return m_pSetupData != nullptr;

    // The default comes first because a stored record may be shorter: the bytes past its end keep
    // their default values.
    SetupData* record = CreateDefaultSetupData();
    if (!record) return false;
    const uint32_t version = got ? ReadField(stored.data(), SetupField::Version) : 0;
    // Version 262 and older, or a record larger than the current one, is not merged; the plain
    // default is saved instead.
    if (got && version > 262 && got <= kSetupDataSize) {
      std::memcpy(record, stored.data(), got);
      WriteField(record, SetupField::Size, kSetupDataSize);
      WriteField(record, SetupField::Version, kSetupDataVersion);
      DecodeStoredSetup(record, got);
      // The stored record number may not fit the current model, so it is looked up again by id. A
      // result of 0 means not found, and then id and number both come from the default.
      int number = FindPdlRecordNumber(record->bytes[SetupField::PdlId]);
      record->bytes[SetupField::PdlRecordNumber] = static_cast<uint8_t>(number);
      if (number == 0)
        record->bytes[SetupField::PdlId] = GetDefaultPdl(&record->bytes[SetupField::PdlRecordNumber]);
      ApplySetupDataUpgrades(record, version);
    }
    std::fill(stored.begin(), stored.end(), 0);
    return SaveSetupData();
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::UpgradeSetupData");
    return false;
  }
}

// On entry capacity is the buffer size, on success the number of bytes laid out. With no buffer or
// too small a one it returns false and leaves the source size there.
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
  // The value may have grown since its size was asked for, so a count beyond the buffer is
  // refused.
  if (!GetPrinterDataValue("Setup", source.data(), &got) || got > size) return false;
  const uint32_t extent = std::min(*capacity, kEarlierSetupExtent);
  std::memset(buffer, 0, extent);

  // A block is copied only when it lies wholly inside both the stored value and the output.
  auto fits = [&](size_t to, size_t from, size_t n) { return from + n <= got && to + n <= extent; };
  // A block that does not fit is skipped whole and its target stays zero: 8 bytes from offset 100
  // are not copied when only 104 were read.
  auto copy = [&](size_t to, size_t from, size_t n) {
    if (fits(to, from, n)) std::memcpy(buffer + to, source.data() + from, n);
  };
  // Source and target share one offset. Bits outside the mask come out as 0, since the whole word
  // is written.
  auto copyBits = [&](size_t at, uint16_t mask) {
    const TypedField<uint16_t> word{at};
    if (fits(at, at, sizeof(uint16_t))) WriteField(buffer, word, ReadField(source.data(), word) & mask);
  };
  // Texts end at their terminator; the last unit of the field stays a terminator.
  auto copyText = [&](size_t to, size_t from, size_t bytes, size_t unit) {
    if (!fits(to, from, bytes)) return;
    // Stops one unit short of the field: 8 bytes in units of 2 copy at most three units, and the
    // last stays zero from the memset above.
    for (size_t p = 0; p + unit < bytes; p += unit) {
      // A unit ends the text only if all its bytes are zero, so the zero half of a UTF-16 letter
      // does not cut it off.
      if (std::all_of(source.data() + from + p, source.data() + from + p + unit, [](uint8_t x) { return x == 0; }))
        break;
      std::memcpy(buffer + to + p, source.data() + from + p, unit);
    }
  };

  for (const EarlierSetupBlock& block : kEarlierSetupBlocks) {
    switch (block.kind) {
      case EarlierSetupBlock::kBytes: copy(block.to, block.from, block.bytes); break;
      case EarlierSetupBlock::kBits: copyBits(block.to, block.mask); break;
      case EarlierSetupBlock::kText: copyText(block.to, block.from, block.bytes, block.unit); break;
    }
  }
  std::fill(source.begin(), source.end(), 0);
  *capacity = extent;
  return true;
}
