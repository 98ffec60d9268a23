// Data ids 80-131: job storage, the job's name, the prologue/epilogue module's switch, the
// watermark selections kept in the plug-in records 20000 and 60000, EMF spooling and the
// status monitor. The job-name settings depend on each other: the custom text is read and
// written only while the custom name is chosen, the application-name option only while not.
#include <cstring>
#include <string>
#include <string_view>

#include "fsmain/SettingsModelJobStorage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/WatermarkList.h"
#include "settingsapi/OperationSupport.h"

namespace settingsapi {
namespace jobops {

namespace SB = SettingsBit;

bool Flag(const void* record) { return In<ValueRecord>(record).value != 0; }
uint32_t Answer(void* record, int32_t value) {
  Out(record, ValueRecord{value});
  return 1;
}

bool SetJobStorage(CDriverControl& c, void* record) {
  if (!record) return c.Fail("SetJobStorage", err::kArgument);
  if (!c.ModelCaps()) return c.Fail("SetJobStorage", err::kNoModelRecord);
  const uint32_t mode = static_cast<uint32_t>(In<ValueRecord>(record).value) & kJobStorageModeBits;
  if (mode > kJobStorageMost) return c.Fail("SetJobStorage", err::kEnumeration);
  uint8_t* s = c.Settings();
  const bool on = mode != kJobStorageNone;
  // Both forms of the switch are kept equal, whichever the model reads.
  settingsmodel::SetJobStorageMode(s, mode);
  settingsmodel::SetJobStorageOn(s, on);
  settingsmodel::SetJobStorageAltOn(s, on);
  return true;
}
uint32_t GetJobStorage(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetJobStorage")) return 0;
  if (!c.ModelCaps()) return c.Fail("GetJobStorage", err::kNoModelRecord);
  const uint8_t* s = c.Settings();
  const bool on = ReadBit(c.ModelCaps(), modelrec::ModelBit::PrimaryJobStorage) ? ReadBit(s, SB::JobStorageOn)
                                                                                 : ReadBit(s, SB::JobStorageAltOn);
  const uint32_t mode = settingsmodel::JobStorageMode(s);
  return Answer(record, static_cast<int32_t>(on && mode <= kJobStorageMost ? mode : kJobStorageNone));
}

bool CustomNameChosen(CDriverControl& c) { return ReadBit(c.Settings(), SB::CustomJobName); }

bool SetJobnameSetting(CDriverControl& c, void* record) {
  const int32_t v = record ? In<ValueRecord>(record).value : 0;
  if (v != kJobNameDocument && v != kJobNameCustom) return c.Fail("SetJobnameSetting", err::kEnumeration);
  settingsmodel::SetCustomJobName(c.Settings(), v == kJobNameCustom);
  return true;
}
uint32_t GetJobnameSetting(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetJobnameSetting")) return 0;
  return Answer(record, CustomNameChosen(c) ? kJobNameCustom : kJobNameDocument);
}

bool SetJobnameAppnameCheck(CDriverControl& c, void* record) {
  if (!record) return c.Fail("SetJobnameAppnameCheck", err::kArgument);
  if (CustomNameChosen(c)) return c.Fail("SetJobnameAppnameCheck", err::kNotNow);
  settingsmodel::SetJobNameFromApplication(c.Settings(), Flag(record));
  return true;
}
uint32_t GetJobnameAppnameCheck(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetJobnameAppnameCheck")) return 0;
  return Answer(record, !CustomNameChosen(c) && ReadBit(c.Settings(), SB::JobNameFromApplication) ? 1 : 0);
}

bool SetJobnameCustomString(CDriverControl& c, void* record) {
  if (!record) return c.Fail("SetJobnameCustomString", err::kArgument);
  if (!CustomNameChosen(c)) return c.Fail("SetJobnameCustomString", err::kNotNow);
  const auto* text = static_cast<const char*>(record);
  const size_t length = strnlen(text, kJobNameBytes);
  if (length >= kJobNameBytes) return false;
  settingsmodel::SetJobNameText(c.Settings(), text, length);
  return true;
}
uint32_t GetJobnameCustomString(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetJobnameCustomString")) return 0;
  if (!CustomNameChosen(c)) return c.Fail("GetJobnameCustomString", err::kNotNow);
  char text[kJobNameBytes] = {};
  std::memcpy(text, FieldText(c.Settings(), SETTINGS_FIELD(JobNameText)), kJobNameBytes - 1);
  std::memcpy(record, text, strnlen(text, kJobNameBytes) + 1);
  return 1;
}

// 0 keeps a stored job of the same name, 1 overwrites it.
bool SetJobnameOverwrite(CDriverControl& c, void* record) {
  const int32_t v = record ? In<ValueRecord>(record).value : -1;
  if (v != 0 && v != 1) return c.Fail("SetJobnameOverwrite", err::kEnumeration);
  settingsmodel::SetJobNameOverwrite(c.Settings(), v == 1);
  return true;
}
uint32_t GetJobnameOverwrite(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetJobnameOverwrite")) return 0;
  return Answer(record, ReadField(c.Settings(), SETTINGS_FIELD(JobNameOverwrite)) ? 1 : 0);
}

bool SetProEpiEnable(CDriverControl& c, void* record) {
  uint8_t* block = c.PrivateRecord(proepiblock::kId, proepiblock::On.end());
  if (!block) return c.Fail("SetProEpiEnable", err::kState);
  if (!record) return c.Fail("SetProEpiEnable", err::kArgument);
  WriteField(block, proepiblock::On, Flag(record) ? 1u : 0u);
  return true;
}
uint32_t GetProEpiEnable(CDriverControl& c, void* record) {
  const uint8_t* block = c.PrivateRecord(proepiblock::kId, proepiblock::On.end());
  if (!block) return c.Fail("GetProEpiEnable", err::kState);
  if (!NeedRecord(c, record, "GetProEpiEnable")) return 0;
  return Answer(record, static_cast<int32_t>(ReadField(block, proepiblock::On)));
}

// The watermark selections: records 20000 and 60000 share these fields.
namespace wm = watermarkblock;
// Records 20000 and 60000 share the selection's fields, which end with the cover switch;
// record 20000 holds the entry's properties behind them.
constexpr size_t kSelectionBytes = wm::PrintOnCover.end();

std::u16string WideName(const char* text) {
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return {};
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<LPWSTR>(wide.data()), n);
  return wide;  // with its terminator
}

// The entry of that name in the printer's watermark list, as the watermark tab keeps it, copied
// into the record: its position, text, face, colour, style, size, place (centred or offset),
// angle (or the diagonal) and lines.
bool LoadWatermarkEntry(CDriverControl& c, uint8_t* block, const std::u16string& name) {
  CPrinterData pd;
  if (!pd.Initialize(c.Printer(), reinterpret_cast<const WCHAR*>(c.PrinterName().c_str()), kEnvironmentX64, false,
                     false, nullptr))
    return false;
  CWMarkLinkFromToReg list(&pd, nullptr, nullptr);
  if (!list.LoadList()) return false;
  const auto* wanted = reinterpret_cast<const WCHAR*>(name.c_str());
  int position = -1;
  for (int i = 0; WatermarkListNode* node = list.GetAt(i); ++i)
    if (std::u16string_view(reinterpret_cast<const char16_t*>(node->record.szName)) == std::u16string_view(wanted)) {
      position = i;
      break;
    }
  const WatermarkRecord* entry = position >= 0 ? &list.GetAt(position)->record : nullptr;
  if (!entry) return false;
  WriteField(block, wm::EntryIndex, position);
  std::memcpy(FieldBytes(block, wm::Text), entry->szText, sizeof(decltype(wm::Text)::type));
  std::memcpy(FieldBytes(block, wm::FaceName), entry->szFace, sizeof(decltype(wm::FaceName)::type));
  WriteField(block, wm::Colour, entry->crColor);
  WriteField(block, wm::Style, static_cast<uint32_t>(entry->nStyle));
  WriteField(block, wm::FontSize, static_cast<int16_t>(entry->nSize));
  WriteField(block, wm::PositionX, static_cast<int16_t>(entry->nOffsetX));
  WriteField(block, wm::PositionY, static_cast<int16_t>(entry->nOffsetY));
  WriteField(block, wm::Centred, entry->bCentered);
  WriteField(block, wm::Diagonal, entry->bDiagonal);
  WriteField(block, wm::Angle, static_cast<int16_t>(entry->nAngle));
  WriteField(block, wm::TextCount, static_cast<int16_t>(entry->nLines));
  WriteField(block, wm::TextCountSize, static_cast<int16_t>(entry->nLineSpacing));
  return true;
}

bool SetSelection(CDriverControl& c, void* record, uint16_t id, const char* operation) {
  if (!record) return c.Fail(operation, err::kArgument);
  uint8_t* block = c.PrivateRecord(id, id == wm::kId ? wm::kSize : kSelectionBytes);
  if (!block) return false;
  auto r = In<WatermarkSelectionRecord>(record);
  r.name[sizeof r.name - 1] = 0;
  r.pages[sizeof r.pages - 1] = 0;
  if (std::strlen(r.pages) > kWatermarkPagesChars) return false;
  // The name with its terminator: an empty name is the terminator alone.
  const std::u16string name = WideName(r.name);
  if (name.empty() || name.size() > kWatermarkNameChars) return false;
  const bool on = r.flags & wmflag::kOn;
  if (!on) {
    WriteField(block, wm::Enabled, 0);
    return true;
  }
  if (name.size() < 2) return false;  // a selection that is on names its watermark
  // The text watermark is chosen by its name in the printer's watermark list, and prints as
  // that entry says: a name the list lacks is refused.
  if (id == wm::kId && !LoadWatermarkEntry(c, block, name)) return c.Fail(operation, err::kArgument);
  WriteField(block, wm::Enabled, 1);
  uint8_t* nameField = FieldBytes(block, wm::Name);
  std::memset(nameField, 0, sizeof(decltype(wm::Name)::type));
  std::memcpy(nameField, name.data(), name.size() * sizeof(char16_t));
  // The page list's terminator may take the first reserved byte after its 40 characters.
  char* pages = FieldText(block, wm::PageRange);
  std::memset(pages, 0, sizeof(decltype(wm::PageRange)::type) + 1);
  std::memcpy(pages, r.pages, std::strlen(r.pages) + 1);
  WriteField(block, wm::PageSelection, static_cast<int32_t>(r.pageMode));
  WriteField(block, wm::PrintOnCover, (r.flags & wmflag::kCover) ? 1 : 0);
  return true;
}

uint32_t GetSelection(CDriverControl& c, void* record, uint16_t id, const char* operation) {
  if (!record) return c.Fail(operation, err::kArgument);
  const uint8_t* block = c.PrivateRecord(id, kSelectionBytes);
  if (!block) return 0;
  WatermarkSelectionRecord r{};
  const bool on = ReadField(block, wm::Enabled) != 0;
  r.flags = (on ? wmflag::kOn : 0) | (ReadField(block, wm::PrintOnCover) ? wmflag::kCover : 0);
  if (on) {
    char16_t name[kWatermarkNameChars + 1] = {};
    std::memcpy(name, FieldBytes(block, wm::Name), kWatermarkNameChars * sizeof(char16_t));
    WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(name), -1, r.name, sizeof r.name - 1, nullptr, nullptr);
    r.pageMode = static_cast<uint32_t>(ReadField(block, wm::PageSelection));
    std::memcpy(r.pages, FieldText(block, wm::PageRange), kWatermarkPagesChars);
  }
  Out(record, r);
  return 1;
}

bool SetWMarkSelection(CDriverControl& c, void* r) { return SetSelection(c, r, wm::kId, "SetWMarkSelection"); }
uint32_t GetWMarkSelection(CDriverControl& c, void* r) { return GetSelection(c, r, wm::kId, "GetWMarkSelection"); }
bool SetSWMarkSelection(CDriverControl& c, void* r) {
  return SetSelection(c, r, securityselection::kId, "SetSWMarkSelection");
}
uint32_t GetSWMarkSelection(CDriverControl& c, void* r) {
  return GetSelection(c, r, securityselection::kId, "GetSWMarkSelection");
}

bool SetEMFSpooling(CDriverControl& c, void* record) {
  if (!record) return c.Fail("SetEMFSpooling", err::kArgument);
  PutBit(c.Settings(), SB::EMFSpooling, Flag(record));
  return true;
}
uint32_t GetEMFSpooling(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetEMFSpooling")) return 0;
  return Answer(record, ReadBit(c.Settings(), SB::EMFSpooling) ? 1 : 0);
}

bool SetStatusMonitor(CDriverControl& c, void* record) {
  if (!record) return c.Fail("SetStatusMonitor", err::kArgument);
  PutBits(c.Settings(), SETTINGS_FIELD(StatusMonitor), Flag(record) ? 1u : 0u, SB::StatusMonitorModeMask);
  return true;
}
uint32_t GetStatusMonitor(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetStatusMonitor")) return 0;
  return Answer(record, (ReadField(c.Settings(), SETTINGS_FIELD(StatusMonitor)) & SB::StatusMonitorModeMask) == 1);
}

constexpr DataOperation kOperations[] = {
    {id::kJobStorage, SetJobStorage, GetJobStorage},
    {id::kJobnameSetting, SetJobnameSetting, GetJobnameSetting},
    {id::kJobnameAppnameCheck, SetJobnameAppnameCheck, GetJobnameAppnameCheck},
    {id::kJobnameCustomString, SetJobnameCustomString, GetJobnameCustomString},
    {id::kJobnameOverwrite, SetJobnameOverwrite, GetJobnameOverwrite},
    {id::kProEpiEnable, SetProEpiEnable, GetProEpiEnable},
    {id::kWMarkSelection, SetWMarkSelection, GetWMarkSelection},
    {id::kSWMarkSelection, SetSWMarkSelection, GetSWMarkSelection},
    {id::kEMFSpooling, SetEMFSpooling, GetEMFSpooling},
    {id::kStatusMonitor, SetStatusMonitor, GetStatusMonitor},
};

}  // namespace jobops

std::span<const DataOperation> JobOperations() { return jobops::kOperations; }

}  // namespace settingsapi
