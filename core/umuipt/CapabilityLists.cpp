// The resolution and printer-language lists of DrvDeviceCapabilities.
#include <vector>

#include "CapabilityLists.h"
#include "CapabilityOutput.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/SwapInt.h"

namespace capabilities {
namespace {

constexpr uint16_t kHighResolution = 1200;
// PCL 5c, PCL5e and PDF print at most 600 dots per inch.
bool LeavesOutHighResolution(uint8_t pdl) { return pdl == PdlLanguage::Pcl || pdl == PdlLanguage::Pcl5e || pdl == PdlLanguage::Pdf; }

struct Language {
  uint16_t id;
  const WCHAR* name;
};
// Looked up by id and not by position: the ids jump from 7 to 11, so an id must not be used as an
// index.
constexpr Language kLanguages[] = {
    {0, u"PCL XL"}, {1, u"PCL 5c"}, {2, u"PCL 5e"}, {3, u"PostScript"}, {4, u"ZORBITALK"},
    {5, u"TIFF"},   {6, u"Canon"},  {7, u"PDF"},    {11, u"XPS"},
};

}  // namespace

// Counts resolutions, not numbers: each one takes two LONGs in the output, so a result of 3 needs
// room for six. One missing record makes the answer 0.
DWORD Resolutions(const Printer& printer, void* output) {
  const bool leaveOutHigh = LeavesOutHighResolution(ReadField(printer.setup, SetupField::PdlId));
  std::vector<int32_t> pairs;
  const int count = printer.data->CountCapabilities(modelrec::kCatResolution);
  for (int i = 0; i < count; ++i) {
    ModelCapabilityRecord* resolution = printer.data->FindCapability(modelrec::kCatResolution, static_cast<uint16_t>(i));
    if (!resolution) return 0;
    const uint16_t x = modelrec::Value(resolution, modelrec::Resolution::DpiX);
    const uint16_t y = modelrec::Value(resolution, modelrec::Resolution::DpiY);
    // One axis at 1200 is enough, so 1200 x 600 is left out too. The size query runs after this
    // filter and matches what is later written.
    if (leaveOutHigh && (x == kHighResolution || y == kHighResolution)) continue;
    pairs.push_back(x);
    pairs.push_back(y);
  }
  const size_t kept = pairs.size() / 2;
  if (!output) return static_cast<DWORD>(kept);
  // Highest horizontal resolution first; equal ones keep their order.
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (size_t i = 0; i + 1 < kept; ++i) {
      // The strict comparison keeps equal entries in order and lets the loop end; with <= two
      // equal ones would be exchanged forever. 600 x 600, 1200 x 600, 600 x 1200 becomes 1200 x
      // 600, 600 x 600, 600 x 1200.
      if (pairs[2 * i] < pairs[2 * i + 2]) {
        SwapInt(&pairs[2 * i], &pairs[2 * i + 2]);
        // The vertical value has to move with its horizontal one, or the pairs would be mixed up.
        SwapInt(&pairs[2 * i + 1], &pairs[2 * i + 3]);
        exchanged = true;
      }
    }
  }
  for (size_t i = 0; i < pairs.size(); ++i) PutEntry<LONG>(output, i, pairs[i]);
  return static_cast<DWORD>(kept);
}

DWORD Personalities(const Printer& printer, void* output) {
  ModelRecord* model = printer.data->GetModelInfo();
  const uint16_t count = modelrec::Value(model, modelrec::Model::PdlIdCount);
  if (!output) return count;
  ClearEntries(output, count ? 1 : 0, kPersonalityWidth * sizeof(WCHAR));
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t id = modelrec::Value(model, FieldElement(modelrec::Model::PdlIds, i));
    for (const Language& language : kLanguages)
      if (language.id == id) PutName(output, i, kPersonalityWidth, language.name);
  }
  return count;
}

}  // namespace capabilities
