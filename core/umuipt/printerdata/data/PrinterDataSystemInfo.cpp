// The system information record (CollectSystemInfo) and the private-record lookups in a
// DEVMODE handed in by the caller.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/SystemInfoRecord.h"
#include "printerdata/PlainText.h"

namespace {

// Id of the string resource that CollectSystemInfo loads as the driver version text.
constexpr uint32_t kDriverVersionString = 2001;

// The names are texts that the printer side and the job logs receive and match as they
// stand, "Russion" and "Arabicn" included: they are kept exactly as spelt here.
struct LanguageName {
  const char* key;  // LOCALE_IDEFAULTLANGUAGE text
  const char* name;
};
// CollectSystemInfo walks this table from the top and takes the first key that matches, so each
// key should occur once. The whole key must agree, not just its primary language: "0809" is not
// listed, finds nothing, and leaves szRegionalSetting empty.
constexpr LanguageName kLanguages[] = {
    {"0409", "English"},   {"040c", "French"},    {"0c0a", "Spanish"},   {"0410", "Italian"},
    {"041D", "Swedish"},   {"0413", "Dutch"},     {"0416", "Brazilian"}, {"040b", "Finnish"},
    {"0414", "Norwegian"}, {"0406", "Danish"},    {"040e", "Hungarian"}, {"0415", "Polish"},
    {"0419", "Russion"},   {"0405", "Czech"},     {"0408", "Greek"},     {"0816", "Portuguese"},
    {"041f", "Turkish"},   {"0411", "Japanese"},  {"0412", "Korean"},    {"0407", "German"},
    {"0804", "Chinese (Simplified)"}, {"0404", "Chinese (Traditional)"}, {"0401", "Arabicn"},
    {"040d", "Hebrew"},
};

// The position in the array is the PdlId value of the setup data, so 3 reports "Zpdl". Reordering
// the names changes what is reported for existing settings; a value of 5 or more has no name, and
// szPdl stays empty.
const char* const kPdlNames[] = {"PclXL", "Pcl5C", "Pcl5E", "Zpdl", "Zorbitalk"};

std::u16string Number(uint64_t value) { return PlainWiden(std::to_string(value).c_str()); }

// Copies text into a record field, cut at 259 characters.
void Put(WCHAR* field, const std::u16string& text) {
  // One character is kept back for the terminator: a text of 300 characters is stored as its first
  // 259, with the zero at index 259.
  size_t n = std::min(text.size(), kSystemInfoTextLength - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), field);
  field[n] = 0;
}

// Text of a fixed-size field that may lack its terminator.
std::u16string Bounded(const WCHAR* text, size_t capacity) {
  // When no zero is found, std::find returns the end of the field, so a completely filled field is
  // taken whole and nothing behind it is read.
  return std::u16string(text, std::find(text, text + capacity, u'\0'));
}

// The 8-bit value of a registry value of HKLM, at most 520 bytes; empty when unreadable.
std::string ReadMachineText(const char* keyPath, const char* valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  char buffer[520] = {};
  // The last byte is withheld from the query and stays zero, because the registry may return a
  // string without its terminator. A value that does not fit makes the query fail and reads as
  // empty.
  DWORD size = sizeof(buffer) - 1;
  LSTATUS status = RegQueryValueExA(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? std::string(buffer) : std::string();
}

// The two hexadecimal forms of a language key compare without regard to letter case, so
// that a Swedish system ("041d") matches the table's "041D".
bool SameKey(const char* a, const char* b) { return lstrcmpiA(a, b) == 0; }

// bit must lie in 0 to 31, since shifting a 32-bit word further is undefined; the loop over the
// installed options stops at 32 for that reason.
int32_t SystemInfoBit(uint32_t word, int bit) { return (word >> bit) & 1; }

}  // namespace

void CPrinterData::SystemInfoDeleter::operator()(SystemInfoRecord* record) const { delete record; }

// Only the record member of the search result is passed on, so a missing record and one too short
// for its layout both come back as null. The pointer leads into the caller's DEVMODE and lives no
// longer than that block, which must really span the dmSize and dmDriverExtra bytes it declares.
DevmodePrivateRecord* CPrinterData::LookupDevModeRecord(const DEVMODEW* devmode, uint16_t id, uint16_t subId) {
  if (!devmode) return nullptr;
  return FindPrivateRecord(PrivatePartOfW(devmode), id, subId).record;
}

// Finds the first record with this id whatever its sub id. That first match decides: if it is
// shorter than its layout the answer is null, even if a longer record with the same id follows.
DevmodePrivateRecord* CPrinterData::LookupDevModeRecordById(const DEVMODEW* devmode, uint16_t id) {
  if (!devmode) return nullptr;
  const PrivatePart part = PrivatePartOfW(devmode);
  // The size test in the loop condition has to come before the subtraction, which is unsigned: for
  // a part smaller than a record head it would wrap round to a huge limit.
  uint32_t offset = 0;
  // A record is looked at only while at least one byte follows its head.
  while (part.size > sizeof(DevmodePrivateRecord) && offset < part.size - sizeof(DevmodePrivateRecord)) {
    DevmodePrivateRecord* record = PrivateRecordAt(part, offset);
    if (!record) return nullptr;
    if (record->wId == id) return HasLayoutLength(record) ? record : nullptr;
    // PrivateRecordAt has refused lengths below a head and lengths that run past the part, so this
    // step moves forward and cannot pass the end.
    offset += record->dwLength;
  }
  return nullptr;
}

// Builds a fresh record on each call and keeps it in m_pSystemInfo, so a pointer returned earlier
// dangles after the next call and the caller must not delete it. Null is returned when memory, the
// DEVMODE, the setup data or the driver settings cannot be had. Other sources that fail only leave
// their own fields at the default.
SystemInfoRecord* CPrinterData::CollectSystemInfo() {
  // The braces value-initialise the record, which is what lets later steps skip a field they have
  // no data for.
  m_pSystemInfo.reset(new (std::nothrow) SystemInfoRecord{});
  SystemInfoRecord* info = m_pSystemInfo.get();
  if (!info) return nullptr;

  OSVERSIONINFOW version = {};
  // GetVersionExW fails unless the structure states its own size beforehand.
  version.dwOSVersionInfoSize = sizeof(version);
  if (GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
    // A version outside the ladder keeps the empty name. 5.1 gives "Microsoft Windows XP version
    // 5.1 " and a newline, while 6.1 gives only "version 6.1 " and the newline.
    const char* name = "";
    if (version.dwMajorVersion <= 4) name = "Microsoft Windows NT ";
    else if (version.dwMajorVersion == 5 && version.dwMinorVersion == 0) name = "Microsoft Windows 2000 ";
    else if (version.dwMajorVersion == 5 && version.dwMinorVersion == 1) name = "Microsoft Windows XP ";
    else if (version.dwMajorVersion == 5 && version.dwMinorVersion == 2) name = "Microsoft Windows Server 2003 family ";
    Put(info->szOsVersion, PlainWiden(name) + u"version " + Number(version.dwMajorVersion) + u"." +
                               Number(version.dwMinorVersion) + u" \n");
    // Without a service pack szCSDVersion is empty and the field holds just the newline.
    Put(info->szServicePack, Bounded(version.szCSDVersion, 128) + u"\n");
  }

  // With a null buffer and size 0 the call only reports the length needed, so this asks whether
  // the locale has the value at all.
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, nullptr, 0) > 0) {
    char key[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, key, sizeof(key)) > 0) {
      key[7] = 0;
      for (const LanguageName& l : kLanguages)
        if (SameKey(key, l.key)) {
          Put(info->szRegionalSetting, PlainWiden(l.name));
          break;
        }
    }
  }

  WCHAR text[kSystemInfoTextLength] = {};
  // The buffer starts zeroed and is read back through Bounded, so a string that fills it to the
  // last character is still cut at its end.
  LoadString(kDriverVersionString, text, kSystemInfoTextLength, nullptr, false);
  Put(info->szDriverVersion, Bounded(text, kSystemInfoTextLength) + u"\n");

  // From here a missing source ends the collection. The pointer is used again below for the
  // resolution, the orientation and the TrueType option.
  DEVMODEW* devmode = GetDevMode();
  if (!devmode) return nullptr;
  Put(info->szPrinterModel, Bounded(devmode->dmDeviceName, CCHDEVICENAME) + u"\n");

  const std::string product = ReadMachineText("SYSTEM\\CurrentControlSet\\Control\\ProductOptions", "ProductType");
  // Both spellings are compared exactly. A domain controller, whose ProductType is "LanmanNT",
  // matches neither line and leaves both flags 0.
  info->bWorkstation = product == "WINNT" || product == "WinNT";
  info->bServer = product == "SERVERNT" || product == "ServerNT";
  Put(info->szBrowserVersion, PlainWiden(ReadMachineText("SOFTWARE\\Microsoft\\Internet Explorer", "Version").c_str()) + u"\n");

  MEMORYSTATUS memory = {};
  memory.dwLength = sizeof(memory);
  GlobalMemoryStatus(&memory);
  // Whole kilobytes, with the remainder dropped: 536870912 bytes become "524288 K".
  Put(info->szTotalMemory, Number(memory.dwTotalPhys / 1024) + u" K");
  Put(info->szAvailableMemory, Number(memory.dwAvailPhys / 1024) + u" K");

  // The first call has no buffer and serves only to fill in needed. If it fails without doing so,
  // needed stays 0 and the size test skips the query; the same test ensures that the structure
  // fits into the buffer allocated next.
  uint32_t needed = 0;
  GetPrinterDriverInfo(3, nullptr, 0, &needed);
  if (needed >= sizeof(DRIVER_INFO_3W)) {
    // The buffer is larger than the structure because the strings it points to are stored behind
    // it in the same block.
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]);
    if (!buffer) return nullptr;
    if (GetPrinterDriverInfo(3, buffer.get(), needed, &needed))
      info->bUserModeDriver = reinterpret_cast<DRIVER_INFO_3W*>(buffer.get())->cVersion == 3;
  }
  // Merely the complement of the flag above, so it is also 1 when the driver information could not
  // be read.
  info->bKernelModeDriver = !info->bUserModeDriver;

  // Cleared so that the size left by the driver query cannot pass the test below if this call
  // writes nothing.
  needed = 0;
  GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed >= sizeof(PRINTER_INFO_2W)) {
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]);
    if (!buffer) return nullptr;
    const auto* printer = reinterpret_cast<PRINTER_INFO_2W*>(buffer.get());
    // The structure holds data only once the call has succeeded, so the order of the two operands
    // matters. pPortName points into buffer, and Put has to copy the text before the block ends
    // and frees it.
    if (GetPrinterInfo(2, buffer.get(), needed, &needed) && printer->pPortName)
      Put(info->szPort, printer->pPortName);
  }

  SetupData* setup = GetSetupData();
  if (!setup) return nullptr;
  const uint8_t pdl = ReadField(setup, SetupField::PdlId);
  if (pdl < std::size(kPdlNames)) Put(info->szPdl, PlainWiden(kPdlNames[pdl]));
  info->bGdiMode = ReadBit(setup, SetupPdlMode::RasterMode);
  info->nResolution = devmode->dmYResolution;

  const uint32_t installed = ReadField(setup, SetupField::InstalledOptions);
  const int options = CountCapabilities(modelrec::kCatOption);
  // Bit i of the installed word belongs to option record i: the word 5 has bits 0 and 2 set, so
  // only records 0 and 2 are looked up. The word has 32 bits, hence the second limit.
  for (int i = 0; i < options && i < 32; ++i) {
    if (!SystemInfoBit(installed, i)) continue;
    ModelCapabilityRecord* option = FindCapability(modelrec::kCatOption, static_cast<uint16_t>(i));
    // The record must reach the end of the Value field before that field is read; a shorter one is
    // skipped like a missing one.
    if (!option || option->dwLength < modelrec::Option::Value.end()) continue;
    WCHAR name[kSystemInfoTextLength] = {};
    LoadString(ReadField(option, modelrec::Option::Value), name, kSystemInfoTextLength, nullptr, false);
    const std::u16string optionName = Bounded(name, kSystemInfoTextLength);
    // The option is recognised by its loaded name, letter for letter. Changing or translating
    // these string resources would leave the two flags at 0.
    if (optionName == u"Side Feeder") info->bSideFeeder = 1;
    if (optionName == u"Multi Finisher") info->bMultiFinisher = 1;
  }

  const uint32_t device = ReadField(setup, SetupField::Flags);
  info->bHardDisk = (device & SetupFlag::StorageDevice) != 0;
  info->bRamDisk = (device & SetupFlag::RamDisk) != 0;
  info->bSetupFlag21 = (device & SetupFlag::SecondStorage) != 0;
  const uint32_t locks = ReadField(setup, SetupField::UiFlags);
  info->bJobAccounting = (locks & SetupUiFlag::JobAccounting) != 0;
  // With job accounting off the field holds a single blank, not an empty text.
  const char* accountMode = " ";
  if (info->bJobAccounting) {
    // The fixed code wins over the check list, and the variant bit counts only when there is no
    // fixed code and the check list is on. So no fixed code, check list on and variant bit clear
    // gives "Prompt for Code and Validate".
    if (ReadField(setup, SetupField::AccountFixedCode)) accountMode = "Use Specific Code";
    else if (!ReadField(setup, SetupField::AccountCheckList)) accountMode = "Prompt for Code";
    else accountMode = (locks & SetupUiFlag::JobAccountingVariant) ? "Display Code List" : "Prompt for Code and Validate";
  }
  Put(info->szAccountCodeMode, PlainWiden(accountMode));

  DriverSettingsRecord* settings = GetDriverSettings();
  if (!settings) return nullptr;
  // Name of the model record (category, item) by the string id that follows its head.
  auto recordName = [&](uint16_t category, uint16_t item) -> std::u16string {
    ModelCapabilityRecord* record = FindCapability(category, item);
    // The string id is read through the paper layout for input bins and media types too, so it has
    // to sit at the same place in all three kinds of record. A missing or short record gives an
    // empty name.
    if (!record || record->dwLength < modelrec::Paper::StringId.end()) return {};
    WCHAR name[kSystemInfoTextLength] = {};
    LoadString(ReadField(record, modelrec::Paper::StringId), name, kSystemInfoTextLength, nullptr, false);
    return Bounded(name, kSystemInfoTextLength);
  };
  auto paperName = [&](uint16_t item) -> std::u16string {
    ModelCapabilityRecord* paper = FindCapability(modelrec::kCatPaper, item);
    // The newline is added whenever the paper record exists, even if its name is empty; an unknown
    // item gives a wholly empty text. The media source and type below get no newline.
    return paper ? recordName(modelrec::kCatPaper, item) + u"\n" : std::u16string();
  };
  Put(info->szPrintSize, paperName(ReadField(settings, SETTINGS_FIELD(PrintSizeIndex))));
  Put(info->szPageSize, paperName(ReadField(settings, SETTINGS_FIELD(PaperSizeIndex))));

  // An orientation that is neither of the two values leaves the field empty.
  if (devmode->dmOrientation == DMORIENT_PORTRAIT) Put(info->szOrientation, u"Portrait");
  if (devmode->dmOrientation == DMORIENT_LANDSCAPE) Put(info->szOrientation, u"Landscape");
  Put(info->szMediaSource, recordName(modelrec::kCatInputBin, ReadField(settings, SETTINGS_FIELD(InputBinIndex))));
  Put(info->szMediaType, recordName(modelrec::kCatMediaType, ReadField(settings, SETTINGS_FIELD(MediaTypeIndex))));

  const uint32_t flags = ReadField(settings, SETTINGS_FIELD(SettingFlags));
  info->bRotated = (flags & SettingsBit::Rotated) != 0;
  info->bReverseOrder = (flags & SettingsBit::ReverseOrder) != 0;
  info->bCollate = (flags & SettingsBit::Collate) != 0;
  info->bDisableDeviceFonts = (flags & SettingsBit::TrueTypeHandling) != 0;
  // Inverted on purpose of meaning: the setting bit forbids the reduction, whereas the record's
  // flag says that it takes place.
  info->bReduceToFit = !(flags & SettingsBit::GutterNoReduce);
  info->nPagesPerSheet = static_cast<int16_t>(ReadField(settings, SETTINGS_FIELD(NupPages)));
  info->nScaling = static_cast<int16_t>(ReadField(settings, SETTINGS_FIELD(ScalingPercent)));
  info->bDuplex = ReadBit(settings, SettingsBit::DuplexOn);
  info->bBooklet = ReadBit(settings, SettingsBit::BookletOn);
  info->fGutterLongEdge = static_cast<float>(ReadField(settings, SETTINGS_FIELD(GutterA)));
  info->fGutterShortEdge = static_cast<float>(ReadField(settings, SETTINGS_FIELD(GutterB)));
  const uint16_t image = ReadField(settings, SETTINGS_FIELD(ImageFlags));
  info->bTextAsBlack = (image & SettingsBit::ImageTextBlack) != 0;
  info->bReverseImage = (image & SettingsBit::ImageReverse) != 0;
  info->bMirror = (image & SettingsBit::ImageMirror) != 0;
  info->nCopies = static_cast<int16_t>(ReadField(settings, SETTINGS_FIELD(CopyCount)));

  const auto trueType = static_cast<uint16_t>(devmode->dmTTOption);
  // The three flags test bits, not whole values, so several can be set at once: 1 sets the bitmap
  // flag and bTrueTypeOption101, 2 sets only the outline flag, and 3 sets all three.
  info->bTrueTypeOutline = (trueType & 0x6) != 0;
  info->bTrueTypeBitmap = trueType & 0x1;
  info->bTrueTypeOption101 = (trueType & 0x101) != 0;

  // Each flag is read only from a record long enough to hold it.
  auto recordFlag = [&](uint16_t id, auto field) -> int32_t {
    // A record that is not in the DEVMODE counts as the feature being off.
    DevmodePrivateRecord* record = FindDevModeRecord(id, 0);
    return record && ReadFieldIn(record, record->dwLength, field) != 0;
  };
  info->bWatermark = recordFlag(watermarkblock::kId, watermarkblock::Enabled);
  info->bPrologueEpilogue = recordFlag(proepiblock::kId, proepiblock::On);
  return info;
}
