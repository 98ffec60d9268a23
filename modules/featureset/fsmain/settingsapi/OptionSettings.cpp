// The printer-wide preferences an administrator tool sets: the print preview (3108, a document
// setting), sending the application name (3113), the user name and department jobs carry
// (3200, 3201), the sheets' measurement units and user-interface language (3202, 3203), the
// printer's PDL, GDI-compatible mode and PDL options (3300-3303), and the device's output
// options (3400-3404: face-up reversal, application collation, combined paper sources, the
// compatibility reset and the bin-reassign table).
//
// Every value lives where the tabs and dialogs keep it: the setup data, saved with the
// settings as the printer's defaults, except "IsUserSetChange" (units) and "BinReassign" (the
// table), written at once. Only sending the application name is guarded by the administrator
// lock, as only the administrator dialog offers it. A text that does not fit its field is
// refused, never cut.
#include <windows.h>

#include "win/system.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"

#include "settingsapi/OperationSupport.h"
#include "settingsapi/OptionSupport.h"

namespace settingsapi {
namespace optionops {

namespace SF = SetupField;
constexpr char kUserSetChange[] = "IsUserSetChange";
constexpr char kBinReassign[] = "BinReassign";
constexpr uint8_t kMostPdl = PdlLanguage::None;  // the largest PDL number a record may name

bool Flag(const void* record) { return (In<uint32_t>(record) & 1) != 0; }
uint32_t PutFlag(void* record, bool on) {
  Out(record, ValueRecord{on ? 1 : 0});
  return 1;
}
DriverSettingsFields* Fields(CDriverControl& c) { return reinterpret_cast<DriverSettingsFields*>(c.Settings()); }

// A setup-data bit switched by a flag record, and read back.
template <class T>
bool SetSetupBit(CDriverControl& c, void* record, FieldBit<T> bit, const char* name) {
  if (!c.Setup()) return c.Fail(name, err::kState);
  if (!record) return c.Fail(name, err::kArgument);
  PutBit(c.Setup(), bit, Flag(record));
  return true;
}
template <class T>
uint32_t GetSetupBit(CDriverControl& c, void* record, FieldBit<T> bit, const char* name) {
  if (!c.Setup()) return c.Fail(name, err::kState);
  if (!NeedRecord(c, record, name)) return 0;
  return PutFlag(record, ReadBit(c.Setup(), bit));
}

// 3108: the print preview, which the Basic tab does not offer with manual duplex printing
// (the job's settings would drop it again).
bool SetPrintPreview(CDriverControl& c, void* record) {
  if (!c.Settings()) return c.Fail("SetPrintPreview", err::kState);
  if (!record) return c.Fail("SetPrintPreview", err::kArgument);
  const bool on = Flag(record);
  if (on && (Fields(c)->DuplexFlags & SettingsBit::ManualDuplex)) return c.Fail("SetPrintPreview", err::kNotNow);
  Fields(c)->PrintPreview = on ? 1 : 0;
  return true;
}
uint32_t GetPrintPreview(CDriverControl& c, void* record) {
  if (!c.Settings()) return c.Fail("GetPrintPreview", err::kState);
  if (!NeedRecord(c, record, "GetPrintPreview")) return 0;
  return PutFlag(record, Fields(c)->PrintPreview != 0);
}

// 3113.
bool SetSendAppName(CDriverControl& c, void* record) {
  if (!c.Setup()) return c.Fail("SetSendAppName", err::kState);
  if (c.IsAdminSettingsLocked()) return c.Fail("SetSendAppName", err::kAdminLocked);
  return SetSetupBit(c, record, SetupUiFlag::SendAppName, "SetSendAppName");
}
uint32_t GetSendAppName(CDriverControl& c, void* record) {
  if (!c.Settings()) return c.Fail("GetSendAppName", err::kState);
  return GetSetupBit(c, record, SetupUiFlag::SendAppName, "GetSendAppName");
}

// 3200 and 3201: at most 31 bytes and the terminator; a longer text is refused.
bool SetText(CDriverControl& c, void* record, TypedField<char[32]> field, const char* name) {
  if (!c.Setup()) return c.Fail(name, err::kState);
  if (!record) return c.Fail(name, err::kArgument);
  const char* text = static_cast<const char*>(record);
  const size_t length = strnlen(text, kUserTextBytes);
  if (length >= kUserTextBytes) return c.Fail(name, err::kArgument);
  char* out = FieldText(c.Setup(), field);
  std::memset(out, 0, kUserTextBytes);
  std::memcpy(out, text, length);
  return true;
}
uint32_t GetText(CDriverControl& c, void* record, TypedField<char[32]> field, const char* name) {
  if (!c.Setup()) return c.Fail(name, err::kState);
  if (!NeedRecord(c, record, name)) return 0;
  char out[kUserTextBytes] = {};
  const char* stored = FieldText(c.Setup(), field);
  std::memcpy(out, stored, strnlen(stored, kUserTextBytes - 1));
  std::memcpy(record, out, sizeof out);
  return 1;
}
bool SetUsername(CDriverControl& c, void* r) { return SetText(c, r, SF::UserName, "SetUsername"); }
uint32_t GetUsername(CDriverControl& c, void* r) { return GetText(c, r, SF::UserName, "GetUsername"); }
bool SetDepartment(CDriverControl& c, void* r) { return SetText(c, r, SF::DepartmentName, "SetDepartment"); }
uint32_t GetDepartment(CDriverControl& c, void* r) { return GetText(c, r, SF::DepartmentName, "GetDepartment"); }

// 3202: units a user set are marked at once, so the sheets stop taking the language's default.
bool SetUnits(CDriverControl& c, void* record) {
  if (!c.Setup()) return c.Fail("SetUnits", err::kState);
  if (!record) return c.Fail("SetUnits", err::kArgument);
  const int32_t units = In<int32_t>(record);
  if (units != kUnitsInches && units != kUnitsMillimetres) return c.Fail("SetUnits", err::kEnumeration);
  const DWORD set = 1;
  if (!WritePrinterValue(c, kUserSetChange, REG_DWORD, &set, sizeof set)) return c.Fail("SetUnits", err::kWrite);
  WriteField(c.Setup(), SF::Units, static_cast<uint16_t>(units));
  return true;
}
uint32_t GetUnits(CDriverControl& c, void* record) {
  if (!c.Setup()) return c.Fail("GetUnits", err::kState);
  if (!NeedRecord(c, record, "GetUnits")) return 0;
  const std::vector<uint8_t> mark = c.PrinterValue(kUserSetChange, sizeof(DWORD));
  const bool userSet = std::any_of(mark.begin(), mark.end(), [](uint8_t b) { return b != 0; });
  const int32_t units = userSet ? ReadField(c.Setup(), SF::Units)
                                : (GetUserDefaultUILanguage() == 1033 ? kUnitsInches : kUnitsMillimetres);
  Out(record, ValueRecord{units});
  return 1;
}

// 3203: the languages the sheets have resources for; Italian by its primary language number.
constexpr int32_t kLanguages[] = {16,   1025, 1026, 1029, 1030, 1031, 1032, 1033, 1035, 1036, 1037, 1038,
                                  1042, 1043, 1044, 1045, 1046, 1048, 1049, 1053, 1054, 1055, 1063, 1065, 2058};
bool SetLanguage(CDriverControl& c, void* record) {
  if (!c.Setup()) return c.Fail("SetLanguage", err::kState);
  if (!record) return c.Fail("SetLanguage", err::kArgument);
  const int32_t language = In<int32_t>(record);
  if (std::find(std::begin(kLanguages), std::end(kLanguages), language) == std::end(kLanguages))
    return c.Fail("SetLanguage", err::kLanguage);
  if (ReadField(c.Setup(), SF::LanguageOverride) != static_cast<uint32_t>(language)) {
    WriteField(c.Setup(), SF::LanguageOverride, static_cast<uint32_t>(language));
    WriteField(c.Setup(), SF::LanguageOverrideOn, uint8_t{1});
  }
  return true;
}
uint32_t GetLanguage(CDriverControl& c, void* record) {
  if (!c.Setup()) return c.Fail("GetLanguage", err::kState);
  if (!NeedRecord(c, record, "GetLanguage")) return 0;
  Out(record, ValueRecord{static_cast<int32_t>(ReadField(c.Setup(), SF::LanguageOverride))});
  return 1;
}

// Whether the model offers that PDL (its PDL numbers at the end of the model record).
bool ModelOffers(CDriverControl& c, int32_t pdl) {
  const ModelCapabilityRecord* caps = c.ModelCaps();
  const uint16_t count = ReadField(caps, modelrec::Model::PdlIdCount);
  for (uint16_t i = 0; i < count; ++i)
    if (ReadField(caps, FieldElement(modelrec::Model::PdlIds, i)) == pdl) return true;
  return false;
}
// The checks SetPdl and SetPdlOptions share; false with the code recorded.
bool PdlAccepted(CDriverControl& c, int32_t pdl, const char* name) {
  if (pdl < 0 || pdl > kMostPdl) return c.Fail(name, err::kArgument);
  if (!c.ModelCaps()) return c.Fail(name, err::kUnavailable);
  if (!ModelOffers(c, pdl)) return c.Fail(name, err::kPdlNotOffered);
  return true;
}

// 3300: the printer's PDL; the print path finds the module of the PDL by its number. The
// document's own PDL number (1005) is not changed.
bool SetPdl(CDriverControl& c, void* record) {
  if (!c.Setup()) return c.Fail("SetPdl", err::kState);
  if (!record) return c.Fail("SetPdl", err::kArgument);
  const int32_t pdl = In<int32_t>(record);
  if (!PdlAccepted(c, pdl, "SetPdl")) return false;
  WriteField(c.Setup(), SF::PdlId, static_cast<uint8_t>(pdl));
  return true;
}
uint32_t GetPdl(CDriverControl& c, void* record) {
  if (!c.Setup()) return c.Fail("GetPdl", err::kState);
  if (!NeedRecord(c, record, "GetPdl")) return 0;
  Out(record, ValueRecord{ReadField(c.Setup(), SF::PdlId)});
  return 1;
}

// 3301: the GDI-compatible mode, offered for PCL XL, PCL and ZPDL only; turned on, it downloads
// TrueType fonts that were substituted by device fonts, as the PDL settings dialog does.
bool SetGDIMode(CDriverControl& c, void* record) {
  if (!c.Setup()) return c.Fail("SetGDIMode", err::kState);
  if (!record) return c.Fail("SetGDIMode", err::kArgument);
  if (ReadField(c.Setup(), SF::PdlId) > PdlLanguage::Zpdl) return c.Fail("SetGDIMode", err::kPdlNotOffered);
  const bool on = Flag(record);
  WriteBit(c.Setup(), SetupPdlMode::RasterMode, on);
  if (on && c.DevMode()->dmTTOption == DMTT_SUBDEV) c.DevMode()->dmTTOption = DMTT_DOWNLOAD;
  return true;
}
uint32_t GetGDIMode(CDriverControl& c, void* r) { return GetSetupBit(c, r, SetupPdlMode::RasterMode, "GetGDIMode"); }

// 3302, PDF: the PDF dialog's fields. The whole record is checked before anything changes; the
// passwords are sealed through the printer data at once (as the password stores are), and
// switching security off clears them, so no password outlives the security it belonged to.
// As the security dialog does, the two passwords must differ, and a permissions password does
// not go with save and print.
constexpr uint32_t kSaveOnly = 0, kSaveAndPrint = 2;
bool PdfText(const char* field, size_t* length) {
  *length = strnlen(field, kPdfPasswordBytes);
  return *length < kPdfPasswordBytes;
}
bool SetPdfOptions(CDriverControl& c, const void* record) {
  constexpr char kName[] = "SetPdlOptions";
  const auto r = In<PdfOptionsRecord>(record);
  const bool embed = In<uint16_t>(static_cast<const uint8_t*>(record) + offsetof(PdfOptionsRecord, embedFonts)) & 1;
  const bool compress = In<uint16_t>(static_cast<const uint8_t*>(record) + offsetof(PdfOptionsRecord, compress)) & 1;
  const bool security = r.level != 0;
  if (security && r.level != 1 && r.level != 2 && r.level != 3 && r.level != 5) return c.Fail(kName, err::kEnumeration);
  if ((r.level == 3 || r.level == 5) && ReadField(c.ModelCaps(), modelrec::Model::PdfVersion) == 0)
    return c.Fail(kName, err::kModelLacks);
  size_t open = 0, permissions = 0, folder = 0;
  if (!PdfText(r.openPassword, &open) || !PdfText(r.permissionsPassword, &permissions))
    return c.Fail(kName, err::kArgument);
  while (folder < kPdfFolderChars && r.folder[folder]) ++folder;
  if (r.saveToFile && r.folderMode && (folder == 0 || folder == kPdfFolderChars)) return c.Fail(kName, err::kArgument);
  if (security && open && open == permissions && std::memcmp(r.openPassword, r.permissionsPassword, open) == 0)
    return c.Fail(kName, err::kArgument);
  if (security && permissions && r.saveToFile > 1) return c.Fail(kName, err::kArgument);

  // The passwords, sealed by the printer data's save; the object takes the stored fields.
  if (!security) open = permissions = 0;
  CApiPrinterData* pd = c.PasswordStore();
  SetupData* stored = pd ? pd->GetSetupData() : nullptr;
  if (!stored) return c.Fail(kName, err::kState);
  auto put = [&](TypedField<uint8_t[32]> field, const char* text, size_t length) {
    std::memset(FieldBytes(stored, field), 0, kPdfPasswordBytes);
    std::memcpy(FieldBytes(stored, field), text, length);
  };
  put(SF::PdfSecondPassword, r.openPassword, open);
  put(SF::PdfFirstPassword, r.permissionsPassword, permissions);
  const bool written = pd->SaveSetupData();
  c.DropPasswordStore();
  if (!written || !c.TakeStoredSetup(SF::PdfFirstPassword.offset, SF::PdfSecondPassword.end() - SF::PdfFirstPassword.offset))
    return c.Fail(kName, err::kWrite);

  SetupData* setup = c.Setup();
  PutBit(setup, SetupPdfBit::EmbedFonts, embed);
  PutBit(setup, SetupPdfBit::Compress, compress);
  WriteField(setup, SF::PdfValue, static_cast<int16_t>(compress ? 2 : 1));
  PutBit(setup, SetupPdfBit::Security, security);
  if (security) WriteField(setup, SF::PdfEncryption, static_cast<uint16_t>(r.level));
  PutBit(setup, SetupPdfBit::UserPasswordRequired, open != 0);
  PutBit(setup, SetupPdfBit::OwnerPasswordRequired, permissions != 0);
  WriteField(setup, SF::PdfPermissions, permissions ? SetupPdfFlag::PermissionsWithheld : SetupPdfFlag::PermissionsGranted);
  PutBit(setup, SetupPdfBit::SaveToFile, r.saveToFile != 0);
  if (r.saveToFile) {
    uint32_t save = ReadField(setup, SF::PdfSaveToFile) & ~SetupPdfBit::SaveModeMask;
    save |= r.saveToFile == 1 ? kSaveOnly : kSaveAndPrint;
    if (r.folderMode) {
      save &= ~(SetupPdfBit::SaveNamingMask << SetupPdfBit::SaveNamingShift);
      save |= (r.folderMode == 1 ? 0u : 1u) << SetupPdfBit::SaveNamingShift;
      save |= SetupPdfBit::SavePathGiven.mask;
      std::memset(FieldBytes(setup, SF::PdfPath), 0, sizeof r.folder);
      std::memcpy(FieldBytes(setup, SF::PdfPath), r.folder, folder * sizeof(char16_t));
    } else {
      save &= ~SetupPdfBit::SavePathGiven.mask;
    }
    WriteField(setup, SF::PdfSaveToFile, save);
  }
  return true;
}
uint32_t GetPdfOptions(CDriverControl& c, void* record) {
  const SetupData* setup = c.Setup();
  PdfOptionsRecord r{};
  r.head = In<PdlOptionsHead>(record);
  r.embedFonts = ReadBit(setup, SetupPdfBit::EmbedFonts);
  r.compress = ReadBit(setup, SetupPdfBit::Compress);
  r.level = ReadBit(setup, SetupPdfBit::Security) ? ReadField(setup, SF::PdfEncryption) : 0;
  // The passwords stay empty: a getter hands out no password.
  if (ReadBit(setup, SetupPdfBit::SaveToFile)) {
    const uint32_t save = ReadField(setup, SF::PdfSaveToFile);
    r.saveToFile = (save & SetupPdfBit::SaveModeMask) == kSaveOnly ? 1 : 2;
    if (save & SetupPdfBit::SavePathGiven.mask) {
      r.folderMode = ((save >> SetupPdfBit::SaveNamingShift) & SetupPdfBit::SaveNamingMask) == 0 ? 1 : 2;
      std::memcpy(r.folder, FieldBytes(setup, SF::PdfPath), sizeof r.folder);
      r.folder[kPdfFolderChars - 1] = 0;
    }
  }
  Out(record, r);
  return 1;
}

// 3302.
bool SetPdlOptions(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetPdlOptions";
  if (!c.Setup()) return c.Fail(kName, err::kState);
  if (!record) return c.Fail(kName, err::kArgument);
  const auto head = In<PdlOptionsHead>(record);
  if (!PdlAccepted(c, head.pdl, kName)) return false;
  SetupData* setup = c.Setup();
  const auto* bytes = static_cast<const uint8_t*>(record);
  if (head.pdl == PdlLanguage::PclXl) {
    if (head.size != kPclXlOptionsSize) return c.Fail(kName, err::kArgument);
    const auto r = In<PclXlOptionsRecord>(record);
    PutBit(setup, SetupFlag::PclXlOption, r.skipBlankPages & 1);
    PutBit(setup, SetupFlag::NoAutoMediaType, r.noAutoMediaType & 1);
    PutBit(setup, SetupFlag::PclXlSmartDuplex, r.smartDuplex & 1);
  } else if (head.pdl == PdlLanguage::Zpdl) {
    if (head.size != kZpdlOptionsSize) return c.Fail(kName, err::kArgument);
    const uint16_t passThrough = In<uint16_t>(bytes + sizeof(PdlOptionsHead));
    const auto r = In<ZpdlOptionsRecord>(record);
    PutBit(setup, ZpdlOption::ZpdlOutput, passThrough & 1);
    PutBit(setup, SetupFlag::ZpdlSmartDuplex, r.smartDuplex & 1);
  } else if (head.pdl == PdlLanguage::Pdf) {
    if (head.size != kPdfOptionsSize) return c.Fail(kName, err::kArgument);
    if (!SetPdfOptions(c, record)) return false;
  }
  WriteField(setup, SF::PdlId, static_cast<uint8_t>(head.pdl));
  return true;
}
uint32_t GetPdlOptions(CDriverControl& c, void* record) {
  constexpr char kName[] = "GetPdlOptions";
  if (!c.Setup()) return c.Fail(kName, err::kState);
  if (!NeedRecord(c, record, kName)) return 0;
  const auto head = In<PdlOptionsHead>(record);
  if (static_cast<uint32_t>(head.pdl) > kMostPdl) return c.Fail(kName, err::kEnumeration);
  const SetupData* setup = c.Setup();
  if (head.pdl == PdlLanguage::PclXl) {
    if (head.size < kPclXlOptionsSize) return c.Fail(kName, err::kBlockTooSmall);
    Out(record, PclXlOptionsRecord{head, ReadBit(setup, SetupFlag::PclXlOption),
                                   ReadBit(setup, SetupFlag::NoAutoMediaType),
                                   ReadBit(setup, SetupFlag::PclXlSmartDuplex)});
    return 1;
  }
  if (head.pdl == PdlLanguage::Zpdl) {
    if (head.size < kZpdlOptionsSize) return c.Fail(kName, err::kBlockTooSmall);
    Out(record, ZpdlOptionsRecord{head, ReadBit(setup, ZpdlOption::ZpdlOutput),
                                  ReadBit(setup, SetupFlag::ZpdlSmartDuplex)});
    return 1;
  }
  if (head.pdl == PdlLanguage::Pdf) {
    if (head.size < kPdfOptionsSize) return c.Fail(kName, err::kBlockTooSmall);
    return GetPdfOptions(c, record);
  }
  return c.Fail(kName, err::kNoPdlOptions);
}

// 3303, 3400-3402.
bool SetPrintAreaJ(CDriverControl& c, void* r) {
  return SetSetupBit(c, r, PclXlOption::PrintArea, "SetPdlOption_PCLXL_PrintAreaJ");
}
uint32_t GetPrintAreaJ(CDriverControl& c, void* r) {
  return GetSetupBit(c, r, PclXlOption::PrintArea, "GetPdlOption_PCLXL_PrintAreaJ");
}
bool SetFaceUp(CDriverControl& c, void* r) {
  return SetSetupBit(c, r, SetupFlag::FaceUpReverseOff, "SetDisableFaceUpReverse");
}
uint32_t GetFaceUp(CDriverControl& c, void* r) {
  return GetSetupBit(c, r, SetupFlag::FaceUpReverseOff, "GetDisableFaceUpReverse");
}
bool SetCollate(CDriverControl& c, void* r) { return SetSetupBit(c, r, SetupFlag::AppCollateIgnored, "SetIgnoreAppCollate"); }
uint32_t GetCollate(CDriverControl& c, void* r) {
  return GetSetupBit(c, r, SetupFlag::AppCollateIgnored, "GetIgnoreAppCollate");
}
bool SetCombine(CDriverControl& c, void* r) {
  return SetSetupBit(c, r, SetupFlag::MediaTypeSources, "SetCombineSourceMedia");
}
uint32_t GetCombine(CDriverControl& c, void* r) {
  return GetSetupBit(c, r, SetupFlag::MediaTypeSources, "GetCombineSourceMedia");
}

// 3403: the output options as an older driver had them. The stored bin-reassign table stays.
bool SetResetCompatibility(CDriverControl& c, void*) {
  if (!c.Setup() || !c.ModelCaps()) return c.Fail("SetResetCompatibility", err::kState);
  SetupData* setup = c.Setup();
  for (auto bit : {SetupFlag::BinReassignment, SetupFlag::FaceUpReverseOff, SetupFlag::ClearedBit13,
                   SetupFlag::MediaTypeSources})
    PutBit(setup, bit, false);
  PutBit(setup, SetupFlag::FaceDownReverseOff, true);
  PutBit(setup, SetupFlag::AppCollateIgnored, true);
  return true;
}
uint32_t GetResetCompatibility(CDriverControl& c, void*) { return c.Fail("GetResetCompatibility", err::kDirection); }

// 3404: the count, then the entries; each paper-source code once.
bool SetBinReassignList(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetBinReassignList";
  if (!c.Printer() || !c.Setup()) return c.Fail(kName, err::kState);
  if (!record) return c.Fail(kName, err::kArgument);
  const uint32_t count = In<ListHead>(record).count;
  if (count == 0) {
    if (!DeletePrinterValue(c, kBinReassign)) return c.Fail(kName, err::kWrite);
    PutBit(c.Setup(), SetupFlag::BinReassignment, false);
    return true;
  }
  if (count > kMostBinReassignEntries) return c.Fail(kName, err::kArgument);
  std::vector<BinReassignEntry> entries(count);
  std::memcpy(entries.data(), static_cast<const uint8_t*>(record) + sizeof(ListHead), count * sizeof(BinReassignEntry));
  for (uint32_t i = 0; i < count; ++i)
    for (uint32_t j = i + 1; j < count; ++j)
      if (entries[i].source == entries[j].source) return c.Fail(kName, err::kDuplicate);
  if (!WritePrinterValue(c, kBinReassign, REG_BINARY, entries.data(), count * sizeof(BinReassignEntry)))
    return c.Fail(kName, err::kWrite);
  PutBit(c.Setup(), SetupFlag::BinReassignment, true);
  return true;
}
uint32_t GetBinReassignList(CDriverControl& c, void* record) {
  constexpr char kName[] = "GetBinReassignList";
  if (!c.Printer() || !c.Setup() || !c.ModelCaps()) return c.Fail(kName, err::kState);
  if (!NeedRecord(c, record, kName)) return 0;
  const uint32_t capacity = In<ListHead>(record).count;
  std::vector<BinReassignEntry> entries;
  if (ReadBit(c.Setup(), SetupFlag::BinReassignment)) {
    const std::vector<uint8_t> stored = c.PrinterValue(kBinReassign, kMostBinReassignEntries * sizeof(BinReassignEntry));
    if (stored.size() < sizeof(BinReassignEntry)) {
      Out(record, ListHead{0});
      c.Fail(kName, err::kListMissing);
      return 1;
    }
    entries.resize(stored.size() / sizeof(BinReassignEntry));
    std::memcpy(entries.data(), stored.data(), entries.size() * sizeof(BinReassignEntry));
  } else {
    const std::vector<InputBinTableEntry>& bins = c.InputBins();
    for (size_t i = 0; i < bins.size(); ++i)
      entries.push_back({static_cast<uint16_t>(i), static_cast<uint16_t>(bins[i].valueId)});
  }
  Out(record, ListHead{static_cast<uint32_t>(entries.size())});
  if (capacity < entries.size()) return c.Fail(kName, err::kArgument);
  std::memcpy(static_cast<uint8_t*>(record) + sizeof(ListHead), entries.data(), entries.size() * sizeof(BinReassignEntry));
  return 1;
}

constexpr DataOperation kOperations[] = {
    {id::kPrintPreview, SetPrintPreview, GetPrintPreview},
    {id::kSendAppName, SetSendAppName, GetSendAppName},
    {id::kUserName, SetUsername, GetUsername},
    {id::kDepartment, SetDepartment, GetDepartment},
    {id::kUnits, SetUnits, GetUnits},
    {id::kLanguage, SetLanguage, GetLanguage},
    {id::kPdl, SetPdl, GetPdl},
    {id::kGdiMode, SetGDIMode, GetGDIMode},
    {id::kPdlOptions, SetPdlOptions, GetPdlOptions},
    {id::kPclXlPrintArea, SetPrintAreaJ, GetPrintAreaJ},
    {id::kDisableFaceUpReverse, SetFaceUp, GetFaceUp},
    {id::kIgnoreAppCollate, SetCollate, GetCollate},
    {id::kCombineSourceMedia, SetCombine, GetCombine},
    {id::kResetCompatibility, SetResetCompatibility, GetResetCompatibility},
    {id::kBinReassignList, SetBinReassignList, GetBinReassignList},
};

}  // namespace optionops

std::span<const DataOperation> OptionOperations() { return optionops::kOperations; }

}  // namespace settingsapi
