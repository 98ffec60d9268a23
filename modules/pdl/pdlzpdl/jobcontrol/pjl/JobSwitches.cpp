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
  if (zorbitalkSwitchJob != job) {
    zorbitalkSwitchOn = SwitchOn(job, "IsZorbitalk");
    zorbitalkSwitchJob = job;
  }
  const bool on = zorbitalkSwitchOn;
  if (jobrec::ModelBit(data ? data->GetModelInfo() : nullptr, modelrec::ModelBit::ZorbitalkOff)) return false;
  return on;
}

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
