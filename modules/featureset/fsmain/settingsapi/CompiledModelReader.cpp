#include "settingsapi/CompiledModelReader.h"

#include <cstdio>
#include <cstring>

#include <windows.h>

#include "printerdata/ModelChain.h"
#include "printerdata/ModelRecordLayout.h"

namespace settingsapi {
namespace {

// A model file is a few hundred kilobytes; one larger than this is no model file.
constexpr size_t kLargestModelFile = 16 << 20;

uint16_t U16(const ModelCapabilityRecord* r, TypedField<uint16_t> f) { return ReadField(r, f); }
uint32_t U32(const ModelCapabilityRecord* r, TypedField<uint32_t> f) { return ReadField(r, f); }

const ModelCapabilityRecord* FindBy(const std::vector<const ModelCapabilityRecord*>& list, TypedField<uint16_t> key,
                                    uint32_t value) {
  // Keys are 16-bit: the value searched for is cut to 16 bits first.
  const uint16_t wanted = static_cast<uint16_t>(value);
  for (const ModelCapabilityRecord* r : list)
    if (U16(r, key) == wanted) return r;
  return nullptr;
}

// A counted list of 16-bit sizes; the chain reader has bounded the count by the record.
bool ReadSizes(const ModelCapabilityRecord* r, std::vector<uint16_t>* sizes) {
  const uint16_t count = U16(r, modelrec::CountedList::Count);
  for (uint16_t i = 0; i < count; ++i) {
    const TypedField<uint16_t> entry = FieldElement(modelrec::CountedList::Entries, i);
    if (entry.end() > r->dwLength) break;
    sizes->push_back(U16(r, entry));
  }
  return true;
}

float Millimetres(uint16_t tenths) { return static_cast<float>(tenths / 10.0); }

}  // namespace

void CCompiledModelReader::SelectBinSet(uint32_t setId) {
  binSetSelected_ = true;
  binSetId_ = setId;
}

void CCompiledModelReader::Clear() {
  image_.clear();
  model_ = nullptr;
  outputMask_ = 0xFFFFFFFFu;
  papers_.clear();
  media_.clear();
  outputBins_.clear();
  finishers_.clear();
  inputBins_.clear();
  options_.clear();
  memorySizes_.clear();
  ramSizes_.clear();
  memoryList_ = ramList_ = false;
  widthLimit_ = lengthLimit_ = 0xFFFF;
}

bool CCompiledModelReader::LoadW(const char16_t* path) {
  Clear();
  if (!path) return false;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  std::vector<uint8_t> bytes;
  bool read = size != INVALID_FILE_SIZE && size <= static_cast<DWORD>(kLargestModelFile);
  if (read) {
    bytes.resize(size);
    DWORD got = 0;
    read = size == 0 || (ReadFile(file, bytes.data(), size, &got, nullptr) && got == size);
  }
  CloseHandle(file);
  if (!read) return false;
  return LoadBytes(bytes.data(), bytes.size());
}

bool CCompiledModelReader::LoadBytes(const uint8_t* data, size_t size) {
  Clear();
  uint32_t chain = 0;
  if (!data || size > kLargestModelFile ||
      !FindModelChain(data, static_cast<uint32_t>(size), &chain)) {
    std::puts("Invalid PPD Header");
    return false;
  }
  image_.assign(data + chain, data + size);
  const auto length = static_cast<uint32_t>(image_.size());
  std::vector<const ModelCapabilityRecord*> optionStates;
  for (uint32_t at = 0;;) {
    const ModelCapabilityRecord* r = nullptr;
    const ModelStep step = ReadModelRecord(image_.data(), length, at, &r);
    if (step == ModelStep::kEnd) break;
    if (step == ModelStep::kBad) {
      std::puts("Invalid MD_SIGNATURE");
      Clear();
      return false;
    }
    switch (r->wCategory) {
      case modelrec::kCatModel: model_ = r; break;
      case modelrec::kCatPaper: papers_.push_back(r); break;
      case modelrec::kCatMediaType: media_.push_back(r); break;
      case modelrec::kCatInputBin:
        inputBins_.push_back(r);
        if (r->wItem == 0) {
          lengthLimit_ = U16(r, modelrec::InputBin::ExtentY);
          widthLimit_ = U16(r, modelrec::InputBin::ExtentX);
        }
        break;
      case modelrec::kCatOutputBin: outputBins_.push_back(r); break;
      case modelrec::kCatFinisher: finishers_.push_back(r); break;
      case modelrec::kCatOption: options_.push_back(r); break;
      case modelrec::kCatMemorySizes:
        if (!memoryList_) memoryList_ = ReadSizes(r, &memorySizes_);
        break;
      case modelrec::kCatRamSizes:
        if (!ramList_) ramList_ = ReadSizes(r, &ramSizes_);
        break;
      case modelrec::kCatOptionState:
        if (binSetSelected_ && U32(r, modelrec::OptionState::Key) == binSetId_)
          outputMask_ = U32(r, modelrec::OptionState::OutputBins);
        break;
      default: break;
    }
    at += r->dwLength;
  }
  return true;
}

bool CCompiledModelReader::CopyModelCaps(uint8_t* out) const {
  if (!model_ || !out) return false;
  // The chain reader guarantees the model record's whole layout.
  std::memcpy(out, model_, kModelCapsSize);
  return true;
}

const ModelCapabilityRecord* CCompiledModelReader::FindPaperByCode(uint32_t code) const {
  return FindBy(papers_, modelrec::Paper::Code, code);
}
const ModelCapabilityRecord* CCompiledModelReader::FindPaperByItem(uint32_t item) const {
  const auto wanted = static_cast<uint16_t>(item);
  for (const ModelCapabilityRecord* r : papers_)
    if (r->wItem == wanted) return r;
  return nullptr;
}
const ModelCapabilityRecord* CCompiledModelReader::FindMediaByCode(uint32_t code) const {
  return FindBy(media_, modelrec::MediaType::Value, code);
}
const ModelCapabilityRecord* CCompiledModelReader::FindOutputBinByItem(uint32_t item) const {
  const auto wanted = static_cast<uint16_t>(item);
  for (const ModelCapabilityRecord* r : outputBins_)
    if (r->wItem == wanted) return r;
  return nullptr;
}
const ModelCapabilityRecord* CCompiledModelReader::FinisherAt(uint32_t position) const {
  return position < finishers_.size() ? finishers_[position] : nullptr;
}

std::vector<PaperTableEntry> CCompiledModelReader::MediaTable() const {
  std::vector<PaperTableEntry> out;
  for (const ModelCapabilityRecord* r : papers_)
    out.push_back({U16(r, modelrec::Paper::Code), Millimetres(U16(r, modelrec::Paper::Width)),
                   Millimetres(U16(r, modelrec::Paper::Length))});
  return out;
}
std::vector<PaperTableEntryExt> CCompiledModelReader::MediaTableExt() const {
  std::vector<PaperTableEntryExt> out;
  for (const ModelCapabilityRecord* r : papers_)
    out.push_back({U16(r, modelrec::Paper::Code), U16(r, modelrec::Paper::StringId),
                   Millimetres(U16(r, modelrec::Paper::Width)), Millimetres(U16(r, modelrec::Paper::Length))});
  return out;
}

CCompiledModelReader::BinFacts CCompiledModelReader::OutputBinFacts(size_t position) const {
  const ModelCapabilityRecord* r = outputBins_[position];
  BinFacts facts;
  if (U16(r, modelrec::OutputBin::Mailbox)) facts.flags |= binflag::kMailbox;
  uint16_t direction = U16(r, modelrec::OutputBin::Direction);
  // A finisher number that names no record of the finisher list is a bin without finisher.
  const uint16_t finisher = U16(r, modelrec::OutputBin::Finisher);
  if (const ModelCapabilityRecord* f = finisher ? FinisherAt(finisher) : nullptr) {
    if (ReadField(f, modelrec::Finisher::Staple)) facts.flags |= binflag::kStaple;
    if (ReadField(f, modelrec::Finisher::OffsetStacks)) facts.flags |= binflag::kOffset;
    if (ReadField(f, modelrec::Finisher::PunchKind)) facts.flags |= binflag::kPunch;
    if (ReadField(f, modelrec::Finisher::Saddle)) facts.flags |= binflag::kSaddle;
    direction = ReadField(f, modelrec::Finisher::Direction);
  }
  if (direction == kFaceUpDirection) facts.flags |= binflag::kFaceUp;
  facts.installed = position < 32 && ((outputMask_ >> position) & 1u) ? 1 : 0;
  return facts;
}

std::vector<OutputBinTableEntry> CCompiledModelReader::OutputBinTable() const {
  std::vector<OutputBinTableEntry> out;
  for (size_t i = 0; i < outputBins_.size(); ++i) {
    const BinFacts facts = OutputBinFacts(i);
    out.push_back({outputBins_[i]->wItem, U16(outputBins_[i], modelrec::OutputBin::Value), facts.flags,
                   facts.installed, 0});
  }
  return out;
}
std::vector<OutputBinTableEntryExt> CCompiledModelReader::OutputBinTableExt() const {
  std::vector<OutputBinTableEntryExt> out;
  for (size_t i = 0; i < outputBins_.size(); ++i) {
    const BinFacts facts = OutputBinFacts(i);
    out.push_back({outputBins_[i]->wItem, U16(outputBins_[i], modelrec::OutputBin::StringId),
                   U16(outputBins_[i], modelrec::OutputBin::Value), facts.flags, facts.installed, 0});
  }
  return out;
}

std::vector<InputBinTableEntry> CCompiledModelReader::InputBinTable() const {
  // The input-bin record's fields from PaperMask to the end of the layout pass through unchanged.
  namespace ib = modelrec::InputBin;
  std::vector<InputBinTableEntry> out;
  for (size_t i = 0; i < inputBins_.size(); ++i) {
    const ModelCapabilityRecord* r = inputBins_[i];
    InputBinTableEntry e{};
    e.position = static_cast<uint32_t>(i);
    e.valueId = U16(r, modelrec::InputBin::Value);
    e.stringId = U16(r, modelrec::InputBin::StringId);
    e.field16 = U32(r, ib::PaperMask);
    e.field20 = U32(r, ib::MediaMask);
    e.field24 = U32(r, ib::Word24);
    e.field28 = U16(r, ib::ExtentY);
    e.field30 = U16(r, ib::MinExtentY);
    e.field32 = U16(r, ib::ExtentX);
    e.field34 = U16(r, ib::MinExtentX);
    std::memcpy(e.bytes36, FieldBytes(r, ib::Bytes36), sizeof e.bytes36);
    out.push_back(e);
  }
  return out;
}

uint32_t CCompiledModelReader::DeviceCapsFlags() const {
  if (!model_) return 0;
  uint32_t flags = devicecap::kAlways;
  if (ReadBit(model_, modelrec::ModelBit::ColourDevice)) flags |= devicecap::kColour;
  if (ReadBit(model_, modelrec::ModelBit::BookletDevice)) flags |= devicecap::kBooklet;
  return flags;
}

}  // namespace settingsapi
