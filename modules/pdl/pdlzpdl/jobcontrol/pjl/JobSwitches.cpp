// The machine-wide switches (ZORBITALK commands, Unicode names), the job-information plug-in
// calls and the text tests the writers share.
#include <cstdlib>
#include <memory>

#include "fsmain/ApiFeatureSet.h"
#include "jobcontrol/JobInfoMember.h"
#include "jobcontrol/JobRecords.h"
#include "jobcontrol/PDLInit.h"
#include "umcore/ApiPlugInWrapFS.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ChainOpRecords.h"

namespace {

constexpr char kSharedFilesKey[] = "SOFTWARE\\Zembria Orlo\\Shared Files";

// A machine-wide switch: off only when the value reads as 0; missing or unreadable is on.
bool SwitchOn(CApiPrintJob* job, const char* value) {
  uint32_t on = 0;
  uint32_t size = sizeof on;
  if (!job->ReadRegistryValueA(HKEY_LOCAL_MACHINE, kSharedFilesKey, value, &on, &size)) return true;
  return on != 0;
}

// A switch value of the open key as RegQueryValueExA answers it into a 4-byte buffer (the
// buffer zeroed first): false when it cannot be read. The value is asked in its wide form, one
// store read; a text value (whose bytes differ between the forms) or one larger than the
// buffer is asked again in the ANSI form, as the job's registry read asks it.
bool ReadSwitchValue(HKEY key, const char16_t* wide, const char* ansi, uint32_t* value, uint32_t* size) {
  *value = 0;
  DWORD type = 0, n = sizeof *value;
  const LSTATUS rc = RegQueryValueExW(key, reinterpret_cast<const WCHAR*>(wide), nullptr, &type,
                                      reinterpret_cast<BYTE*>(value), &n);
  if (rc == ERROR_FILE_NOT_FOUND) return false;
  if (rc == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) {
    *size = n;
    return true;
  }
  *value = 0;
  n = sizeof *value;
  if (RegQueryValueExA(key, ansi, nullptr, &type, reinterpret_cast<BYTE*>(value), &n) != ERROR_SUCCESS) return false;
  *size = n;
  return true;
}

constexpr uint32_t kMaxpTag = 'm' | ('a' << 8) | ('x' << 16) | (uint32_t{'p'} << 24);  // memory order
constexpr size_t kMaxpGlyphCount = 4;

struct CodeRange {
  uint8_t charset;
  uint16_t first, last;
};
// The end-user-defined character areas of the east-Asian character sets.
constexpr CodeRange kUserDefinedAreas[] = {
    {128, 0xE000, 0xE757}, {129, 0xE000, 0xE0BB}, {134, 0xE000, 0xEDE7}, {136, 0xE000, 0xF848}};

}  // namespace

bool CPDLInit::IsZorbitalkEnabled(CApiPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  if (data && data->GetUniversalFlag()) return data->IsUniversalZembriaDevice();
  if (!job) return false;
  const bool on = ReadMachineSwitches(job).zorbitalk;
  if (jobrec::ModelBit(data ? data->GetModelInfo() : nullptr, modelrec::ModelBit::ZorbitalkOff)) return false;
  return on;
}

const CPDLInit::MachineSwitches& CPDLInit::ReadMachineSwitches(CApiPrintJob* job) {
  if (machineSwitches.job == job) return machineSwitches;
  MachineSwitches read;
  read.job = job;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedFilesKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    uint32_t value = 0, size = 0;
    read.zorbitalk = !ReadSwitchValue(key, u"IsZorbitalk", "IsZorbitalk", &value, &size) || value != 0;
    read.colorPageLog = ReadSwitchValue(key, u"IsColorPageCounterLog", "IsColorPageCounterLog", &value, &size) &&
                        size == sizeof value && value == 1;
    read.outlineFontOff = ReadSwitchValue(key, u"DisableOutlineFont", "DisableOutlineFont", &value, &size) &&
                          size == sizeof value && value != 0;
    RegCloseKey(key);
  }
  machineSwitches = read;
  return machineSwitches;
}

bool CPDLInit::IsOutlineFontDisabled(CApiPrintJob* job) { return job && ReadMachineSwitches(job).outlineFontOff; }

bool CPDLInit::IsUnicodeModel(CApiPrintJob* job) { return job && SwitchOn(job, "IsUnicodeModel"); }

void CPDLInit::CallJobInfoPlugIns(CApiPrintJob* job, uint32_t phase, int32_t extra) {
  CObjArray<CApiCommonFeatureSet>* members = job ? job->GetFeatureSets() : nullptr;
  if (!members || members->GetCount() < 2) return;
  const jobrec::JobRecords r = jobrec::Read(job);
  const uint8_t language = jobrec::Setup(r.setup, SetupField::PdlId);
  const int stage = static_cast<int>(phase);
  for (int i = 0; i < members->GetCount(); ++i) {
    CApiCommonFeatureSet* member = members->GetAt(i);
    if (!member) continue;
    if (member->IsKind(kFeatureSetPlugIn))
      static_cast<CApiPlugInWrapFS*>(member)->OnJobEnvelope(language, r.settings, stage, extra);
    if (member->IsKind(kFeatureSetJobInfo))
      static_cast<CApiJobInfoMember*>(member)->OnJobEnvelope(language, r.settings, stage, extra);
  }
}

bool CPDLInit::IsPrintableText(const char* text) {
  if (!text) return true;
  for (; *text; ++text) {
    const unsigned char c = static_cast<unsigned char>(*text);
    if (c < 0x20 || c == '"') return false;
  }
  return true;
}

bool CPDLInit::HasCodesBeyondGlyphCount(const TextOutOp* run) {
  if (!run || !run->font || !run->text) return false;
  const FontInfo* info = run->font->GetFontInfo();
  if (!info) return false;
  if (info->flags & kFontInfoDevice) return false;
  if (info->flags & kFontInfoTrueType) {
    CApiFontManager* fonts = run->font->GetFontManager();
    if (!fonts) return false;
    const uint32_t size = fonts->ReadFontData(kMaxpTag, 0, nullptr, 0);
    if (size < kMaxpGlyphCount + 2) return false;
    std::unique_ptr<uint8_t[]> table(new (std::nothrow) uint8_t[size]);
    if (!table || fonts->ReadFontData(kMaxpTag, 0, table.get(), size) != size) return false;
    const uint32_t glyphs = (uint32_t{table[kMaxpGlyphCount]} << 8) | table[kMaxpGlyphCount + 1];
    for (uint32_t i = 0; i < run->textLength; ++i)
      if (run->text[i] >= glyphs) return true;
    return false;
  }
  for (const CodeRange& range : kUserDefinedAreas) {
    if (range.charset != info->charset) continue;
    for (uint32_t i = 0; i < run->textLength; ++i)
      if (run->text[i] >= range.first && run->text[i] <= range.last) return true;
  }
  return false;
}
