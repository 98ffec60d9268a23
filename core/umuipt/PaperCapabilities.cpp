// The paper lists of DrvDeviceCapabilities: the model's paper records, then the user size,
// then the printer's custom sizes ("JwCPSCount" and "JwCPSData").
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "CapabilityLists.h"
#include "CapabilityOutput.h"
#include "printerdata/CustomPaperList.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace capabilities {
namespace {

constexpr int kMediaSourceBase = 10000;
constexpr uint16_t kFirstCustomPaperCode = 296;
constexpr WCHAR kUserSizeName[] = u"Custom";
constexpr uint16_t kUSEnglish = 1033;
// The user-size entry of DC_PAPERSIZE: Letter for a US English user interface, else A4.
constexpr POINT kUserSizeLetter = {2159, 2794};
constexpr POINT kUserSizeA4 = {2100, 2970};
struct CustomSize {
  std::u16string name;
  uint32_t width;
  uint32_t length;
  uint32_t unit;
};

// The printer's paper records in capability order; false when one of them is missing.
bool CollectPapers(CPrinterData* data, std::vector<ModelCapabilityRecord*>* papers) {
  const int count = data->CountCapabilities(modelrec::kCatPaper);
  for (int i = 0; i < count; ++i) {
    ModelCapabilityRecord* paper = data->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(i));
    if (!paper) return false;
    papers->push_back(paper);
  }
  return true;
}

// The custom sizes that the paper lists report, in the form of the printer's user-interface
// language: none with the PDF language. Only whole entries that the stored value holds count,
// at most "JwCPSCount" of them. False when the list cannot be read: "JwCPSData" missing while
// the count is not 0, or no memory.
bool ReadCustomSizes(const Printer& printer, std::vector<CustomSize>* sizes) {
  if (ReadField(printer.setup, SetupField::PdlId) == PdlLanguage::Pdf) return true;
  custompaperlist::StoredList list;
  if (!custompaperlist::Read(printer.data, &list)) {
    debugmsg::Failure("DrvDeviceCapabilities", "the custom paper sizes cannot be read");
    return false;
  }
  try {
    sizes->reserve(list.Count());
    for (size_t i = 0; i < list.Count(); ++i) sizes->push_back({list.Name(i, CP_ACP), list.Width(i), list.Length(i), list.Unit(i)});
  } catch (const std::bad_alloc&) {
    debugmsg::Failure("ReadCustomSizes", "out of memory for the custom paper sizes");
    return false;
  }
  return true;
}

// A custom length in tenths of a millimetre: as stored when its unit is not 0, else converted
// from thousandths of an inch in single precision and truncated.
LONG TenthsOfMillimetre(uint32_t value, uint32_t unit) {
  if (custompaperlist::InTenthMillimetres(unit)) return static_cast<LONG>(value);
  const float tenths = static_cast<float>(value) / 1000.0f * 25.4f * 10.0f + 0.5f;
  return static_cast<LONG>(tenths);
}

void PutCustomName(void* output, size_t index, const CustomSize& custom) {
  WCHAR name[kPaperNameWidth] = {};
  custom.name.copy(name, kPaperNameWidth - 1);
  PutName(output, index, kPaperNameWidth, name);
}

// The records and custom sizes of the paper lists; false (answer 0) when either cannot be had.
struct PaperList {
  std::vector<ModelCapabilityRecord*> papers;
  std::vector<CustomSize> custom;
  bool Read(const Printer& printer) { return CollectPapers(printer.data, &papers) && ReadCustomSizes(printer, &custom); }
  DWORD Count() const { return static_cast<DWORD>(papers.size() + 1 + custom.size()); }
};

// The spooler publishes the ready media itself when the printer's DsDriver key holds
// "printMediaReady".
bool PublishesMediaReady(const Printer& printer) {
  const WCHAR* name = printer.deviceName ? printer.deviceName : printer.data->GetPrinterName();
  if (!name) return false;
  std::u16string path = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\";
  path += name;
  path += u"\\DsDriver";
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const bool found = RegQueryValueExW(key, u"printMediaReady", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return found;
}

// The input bin whose papers are ready: the first with the DEVMODE's source (a media-type
// source, 10000 and above, and no DEVMODE count as the automatic source), else the first bin.
ModelCapabilityRecord* ReferenceBin(const Printer& printer) {
  int source = DMBIN_AUTO;
  if (printer.devmode && printer.devmode->dmDefaultSource < kMediaSourceBase) source = printer.devmode->dmDefaultSource;
  const int count = printer.data->CountCapabilities(modelrec::kCatInputBin);
  for (int i = 0; i < count; ++i) {
    ModelCapabilityRecord* bin = printer.data->FindCapability(modelrec::kCatInputBin, static_cast<uint16_t>(i));
    if (bin && modelrec::Value(bin, modelrec::InputBin::Value) == source) return bin;
  }
  return printer.data->FindCapability(modelrec::kCatInputBin, 0);
}

}  // namespace

DWORD PaperCodes(const Printer& printer, void* output) {
  PaperList list;
  if (!list.Read(printer)) return 0;
  if (!output) return list.Count();
  ClearEntries(output, list.Count(), sizeof(WORD));
  size_t at = 0;
  for (ModelCapabilityRecord* paper : list.papers) PutEntry<WORD>(output, at++, modelrec::Value(paper, modelrec::Paper::Code));
  PutEntry<WORD>(output, at++, DMPAPER_USER);
  for (size_t i = 0; i < list.custom.size(); ++i)
    PutEntry<WORD>(output, at++, static_cast<WORD>(kFirstCustomPaperCode + i));
  return list.Count();
}

DWORD PaperSizes(const Printer& printer, void* output) {
  PaperList list;
  if (!list.Read(printer)) return 0;
  if (!output) return list.Count();
  ClearEntries(output, list.Count(), sizeof(POINT));
  size_t at = 0;
  for (ModelCapabilityRecord* paper : list.papers)
    PutEntry(output, at++, POINT{modelrec::Value(paper, modelrec::Paper::Width), modelrec::Value(paper, modelrec::Paper::Length)});
  PutEntry(output, at++, printer.data->GetUILanguage() == kUSEnglish ? kUserSizeLetter : kUserSizeA4);
  for (const CustomSize& custom : list.custom)
    PutEntry(output, at++, POINT{TenthsOfMillimetre(custom.width, custom.unit), TenthsOfMillimetre(custom.length, custom.unit)});
  return list.Count();
}

DWORD PaperNames(const Printer& printer, void* output) {
  PaperList list;
  if (!list.Read(printer)) return 0;
  if (!output) return list.Count();
  ClearEntries(output, list.Count(), kPaperNameWidth * sizeof(WCHAR));
  size_t at = 0;
  for (ModelCapabilityRecord* paper : list.papers)
    PutStringName(printer.data, output, at++, kPaperNameWidth, modelrec::Value(paper, modelrec::Paper::StringId));
  PutName(output, at++, kPaperNameWidth, kUserSizeName);
  for (const CustomSize& custom : list.custom) PutCustomName(output, at++, custom);
  return list.Count();
}

DWORD MediaReady(const Printer& printer, void* output) {
  if (PublishesMediaReady(printer)) return 0;
  PaperList list;
  if (!list.Read(printer)) return 0;
  ModelCapabilityRecord* bin = ReferenceBin(printer);
  if (!bin) return 0;
  const uint32_t mask = modelrec::Value(bin, modelrec::InputBin::PaperMask);
  const bool customFed = modelrec::Value(bin, modelrec::InputBin::CustomSizes) != 0;
  const size_t customWritten = customFed ? list.custom.size() : 0;
  const DWORD answer = static_cast<DWORD>(list.papers.size() + customWritten);
  if (!output) return answer;
  ClearEntries(output, answer, kPaperNameWidth * sizeof(WCHAR));
  size_t at = 0;
  for (size_t i = 0; i < list.papers.size() && i < 32; ++i)
    if (mask & (1u << i))
      PutStringName(printer.data, output, at++, kPaperNameWidth, modelrec::Value(list.papers[i], modelrec::Paper::StringId));
  for (size_t i = 0; i < customWritten; ++i) PutCustomName(output, at++, list.custom[i]);
  return answer;
}

}  // namespace capabilities
