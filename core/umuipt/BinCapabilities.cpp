// The paper-source and media lists of DrvDeviceCapabilities: media types offered as sources,
// the input bins of the installed bin set (renamed through "BinReassign" when the setup data
// says so), the media types and the output bins.
#include <vector>

#include "CapabilityLists.h"
#include "CapabilityOutput.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterValuesLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace capabilities {
namespace {

// Added to a media code to form its source code, so media type 290 is offered as 10290.
constexpr WORD kBinMediaSourceBase = 10000;
constexpr uint32_t kMediaSourceLabel = 2820;
// Media codes that are no paper source: 284 never, 290 (the user media type) only with the
// printer languages that know it.
constexpr uint16_t kMediaNeverSource = 284;
constexpr uint16_t kUserMediaType = 290;
constexpr uint8_t kUserMediaLanguages[] = {0, 1, 2, 3, 4, 7, 11};

// The media flag tells which layout the record has; reading a bin record through the MediaType
// fields would take the string id from the wrong place.
struct Source {
  ModelCapabilityRecord* record;  // a media record for a media source, else the input bin
  bool media;
  WORD code;
};

// While ok is false the other members mean nothing: a record was missing or the reassignment table
// did not fit, and the callers answer 0.
struct SourceList {
  std::vector<Source> sources;
  DWORD sizeQuery = 0;  // the entries a size query answers
  bool ok = false;
};

bool IsMediaSource(const Printer& printer, uint16_t code) {
  if (code == kMediaNeverSource) return false;
  if (code != kUserMediaType) return true;
  const uint8_t pdl = ReadField(printer.setup, SetupField::PdlId);
  for (uint8_t language : kUserMediaLanguages)
    if (pdl == language) return true;
  return false;
}

// The option-state record whose key is the setup data's installed options, else the first.
ModelCapabilityRecord* InstalledBinSet(const Printer& printer) {
  const uint32_t key = ReadField(printer.setup, SetupField::InstalledOptions);
  const int count = printer.data->CountCapabilities(modelrec::kCatOptionState);
  for (int i = 0; i < count; ++i) {
    ModelCapabilityRecord* set = printer.data->FindCapability(modelrec::kCatOptionState, static_cast<uint16_t>(i));
    // The length is checked first because a record may end before the key field. If no key
    // matches, the record at index 0 is used, which can still be null.
    if (set && set->dwLength >= modelrec::OptionState::Key.end() && ReadField(set, modelrec::OptionState::Key) == key)
      return set;
  }
  return printer.data->FindCapability(modelrec::kCatOptionState, 0);
}

// The "BinReassign" entries, one per input bin; false when the value is missing or does not
// hold exactly one entry per bin.
bool ReadReassignment(const Printer& printer, size_t bins, std::vector<BYTE>* table) {
  uint32_t size = 0;
  printer.data->GetPrinterDataValue("BinReassign", nullptr, &size);
  // The division drops a remainder, so spare bytes fewer than one entry are accepted, while a
  // table one byte short is not. A missing value leaves the size 0 and fails, even for a model
  // with no bins.
  if (size == 0 || size / binreassign::kEntrySize != bins) return false;
  table->resize(size);
  uint32_t read = size;
  // The second read must return the size of the first, so a value that changed its length in
  // between is refused.
  return printer.data->GetPrinterDataValue("BinReassign", table->data(), &read) && read == size;
}

// Builds the list behind both BinCodes and BinNames: media sources first, then bins in model
// order. Because both go through here, entry i of the codes and entry i of the names describe the
// same source.
SourceList CollectSources(const Printer& printer) {
  SourceList list;
  const uint32_t flags = ReadField(printer.setup, SetupField::Flags);
  const bool mediaSources = (flags & SetupFlag::MediaTypeSources) != 0;
  const bool reassigned = (flags & SetupFlag::BinReassignment) != 0;

  const int mediaCount = printer.data->CountCapabilities(modelrec::kCatMediaType);
  if (mediaSources) {
    for (int i = 0; i < mediaCount; ++i) {
      ModelCapabilityRecord* media = printer.data->FindCapability(modelrec::kCatMediaType, static_cast<uint16_t>(i));
      if (!media) return list;
      const uint16_t code = modelrec::Value(media, modelrec::MediaType::Value);
      if (IsMediaSource(printer, code)) list.sources.push_back({media, true, static_cast<WORD>(kBinMediaSourceBase + code)});
    }
  }

  const int binCount = printer.data->CountCapabilities(modelrec::kCatInputBin);
  std::vector<BYTE> reassignment;
  if (reassigned && !ReadReassignment(printer, static_cast<size_t>(binCount), &reassignment)) return list;
  ModelCapabilityRecord* binSet = InstalledBinSet(printer);
  uint32_t mask = binSet ? modelrec::Value(binSet, modelrec::OptionState::InputBins) : 0;
  // Bit i of the mask stands for bin i. With four bins and mask 5 (binary 0101), bins 0 and 2 are
  // kept and the loop ends once the mask is 0. Without a bin set the mask is ignored and every bin
  // is visited; a set with mask 0 gives no bins.
  for (int i = 0; i < binCount && (!binSet || mask); ++i, mask >>= 1) {
    if (binSet && !(mask & 1)) continue;
    ModelCapabilityRecord* bin = printer.data->FindCapability(modelrec::kCatInputBin, static_cast<uint16_t>(i));
    if (!bin) return list;
    // The table is indexed by the bin's number in the model, not by its place in the list, since
    // skipped bins have entries too.
    const WORD code = reassigned ? static_cast<WORD>(ReadField(reassignment.data() + i * binreassign::kEntrySize,
                                                               binreassign::Bin))
                                 : modelrec::Value(bin, modelrec::InputBin::Value);
    // Tested on the code after reassignment, so a bin renamed to DMBIN_AUTO is dropped as well
    // when media sources are offered.
    if (mediaSources && code == DMBIN_AUTO) continue;
    list.sources.push_back({bin, false, code});
  }
  // With a bin set the answer is exact. Without one it is an upper bound that includes entries
  // left out above: four bins, one of them DMBIN_AUTO, and ten media types, one of them 284,
  // answer 14 although at most 12 are filled in. A buffer allocated from it is therefore large
  // enough.
  list.sizeQuery = binSet ? static_cast<DWORD>(list.sources.size())
                          : static_cast<DWORD>(binCount + (mediaSources ? mediaCount : 0));
  list.ok = true;
  return list;
}

}  // namespace

// A null output asks for the number of entries, not bytes. With a buffer, the return value is the
// number written, which can be lower than the size query's answer.
DWORD BinCodes(const Printer& printer, void* output) {
  SourceList list = CollectSources(printer);
  if (!list.ok) return 0;
  if (!output) return list.sizeQuery;
  ClearEntries(output, list.sources.size(), sizeof(WORD));
  for (size_t i = 0; i < list.sources.size(); ++i) PutEntry<WORD>(output, i, list.sources[i].code);
  return static_cast<DWORD>(list.sources.size());
}

DWORD BinNames(const Printer& printer, void* output) {
  SourceList list = CollectSources(printer);
  if (!list.ok) return 0;
  if (!output) return list.sizeQuery;
  ClearEntries(output, list.sources.size(), kBinNameWidth * sizeof(WCHAR));
  // The label is the same for all media sources, so it is loaded once before the loop; each media
  // text is loaded inside it.
  WCHAR label[kMaxResourceStringLength + 1] = {};
  printer.data->LoadString(kMediaSourceLabel, label, kMaxResourceStringLength + 1, nullptr, false);
  for (size_t i = 0; i < list.sources.size(); ++i) {
    const Source& source = list.sources[i];
    const uint32_t stringId = source.media ? modelrec::Value(source.record, modelrec::MediaType::StringId)
                                           : modelrec::Value(source.record, modelrec::InputBin::StringId);
    if (!source.media) {
      PutStringName(printer.data, output, i, kBinNameWidth, stringId);
      continue;
    }
    WCHAR media[kMaxResourceStringLength + 1] = {};
    printer.data->LoadString(stringId, media, kMaxResourceStringLength + 1, nullptr, false);
    WCHAR name[1024] = {};  // wsprintfW writes at most 1024 units; both texts fit in it
    // A label "Type" and a media text "Plain" give "Type (Plain)", which distinguishes a media
    // source from a bin that carries its string alone.
    wsprintfW(name, u"%s (%s)", label, media);
    PutName(output, i, kBinNameWidth, name);
  }
  return static_cast<DWORD>(list.sources.size());
}

// Lists the model's media types unfiltered, so codes that are refused as paper sources, such as
// 284, still appear here.
DWORD MediaTypeCodes(const Printer& printer, void* output) {
  const int count = printer.data->CountCapabilities(modelrec::kCatMediaType);
  if (!output) return static_cast<DWORD>(count);
  ClearEntries(output, static_cast<size_t>(count), sizeof(DWORD));
  for (int i = 0; i < count; ++i) {
    ModelCapabilityRecord* media = printer.data->FindCapability(modelrec::kCatMediaType, static_cast<uint16_t>(i));
    // A missing record makes the whole answer 0, though earlier entries may already be in the
    // buffer; a caller must ignore the contents then.
    if (!media) return 0;
    PutEntry<DWORD>(output, static_cast<size_t>(i), modelrec::Value(media, modelrec::MediaType::Value));
  }
  return static_cast<DWORD>(count);
}

// Walks the records in the same order as MediaTypeCodes, so name i belongs to code i.
DWORD MediaTypeNames(const Printer& printer, void* output) {
  const int count = printer.data->CountCapabilities(modelrec::kCatMediaType);
  if (!output) return static_cast<DWORD>(count);
  ClearEntries(output, static_cast<size_t>(count), kPaperNameWidth * sizeof(WCHAR));
  for (int i = 0; i < count; ++i) {
    ModelCapabilityRecord* media = printer.data->FindCapability(modelrec::kCatMediaType, static_cast<uint16_t>(i));
    if (!media) return 0;
    PutStringName(printer.data, output, static_cast<size_t>(i), kPaperNameWidth,
                  modelrec::Value(media, modelrec::MediaType::StringId));
  }
  return static_cast<DWORD>(count);
}

// Entries are WORDs here, while media type codes are DWORDs; the clearing size and the PutEntry
// type have to change together.
DWORD OutputBinCodes(const Printer& printer, void* output) {
  const int count = printer.data->CountCapabilities(modelrec::kCatOutputBin);
  if (!output) return static_cast<DWORD>(count);
  ClearEntries(output, static_cast<size_t>(count), sizeof(WORD));
  for (int i = 0; i < count; ++i) {
    ModelCapabilityRecord* bin = printer.data->FindCapability(modelrec::kCatOutputBin, static_cast<uint16_t>(i));
    if (!bin) return 0;
    PutEntry<WORD>(output, static_cast<size_t>(i), modelrec::Value(bin, modelrec::OutputBin::Value));
  }
  return static_cast<DWORD>(count);
}

}  // namespace capabilities
