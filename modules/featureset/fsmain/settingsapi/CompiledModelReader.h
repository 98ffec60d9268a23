// The settings API's reader of the printer's compiled model file (the driver's data file): it
// reads the file whole, walks its chain of model records with the shared chain reader (which
// bounds every head and length by the bytes read), keeps the model record and the records of
// the categories the settings API uses, and converts them into the table entries it hands out.
//
// A file whose chain holds a bad record (a zero length, another tag, a record that runs past
// the end or is too short for its category) is refused whole: Load answers false and the
// reader keeps nothing. Every record pointer points into the reader's own copy of the file.
#pragma once

#include <cstdint>
#include <vector>

#include "printerdata/DataTypes.h"
#include "settingsapi/SettingsApiLayout.h"

namespace settingsapi {

class CCompiledModelReader {
 public:
  // The set of installed options (the setup data's installed-options word) whose output-bin
  // mask applies; called before loading. Without it, or without a record of that set, every
  // output bin up to the 32nd counts as installed.
  void SelectBinSet(uint32_t setId);

  // Reads the file (a path as the driver information names it); false when it cannot be read
  // or its chain is bad. A second load starts from empty lists.
  [[nodiscard]] bool LoadW(const char16_t* path);
  // The same over bytes already read (the fuzz target and the tests).
  [[nodiscard]] bool LoadBytes(const uint8_t* data, size_t size);

  // The model record (the last record of category 1), or null.
  const ModelCapabilityRecord* ModelCaps() const { return model_; }
  // Copies the first kModelCapsSize bytes of the model record (zero past its length).
  bool CopyModelCaps(uint8_t* out) const;

  const ModelCapabilityRecord* FindPaperByCode(uint32_t code) const;
  const ModelCapabilityRecord* FindPaperByItem(uint32_t item) const;
  const ModelCapabilityRecord* FindMediaByCode(uint32_t code) const;
  const ModelCapabilityRecord* FindOutputBinByItem(uint32_t item) const;
  // The finisher record at a 0-based position of the finisher list, or null.
  const ModelCapabilityRecord* FinisherAt(uint32_t position) const;

  int PaperCount() const { return static_cast<int>(papers_.size()); }
  int MediaCount() const { return static_cast<int>(media_.size()); }
  int OutputBinCount() const { return static_cast<int>(outputBins_.size()); }
  int InputBinCount() const { return static_cast<int>(inputBins_.size()); }

  // The paper limits of the input bin with item number 0 (0xFFFF without one).
  uint16_t PaperWidthLimit() const { return widthLimit_; }
  uint16_t PaperLengthLimit() const { return lengthLimit_; }

  // The tables, one entry per record in file order.
  std::vector<PaperTableEntry> MediaTable() const;
  std::vector<PaperTableEntryExt> MediaTableExt() const;
  std::vector<OutputBinTableEntry> OutputBinTable() const;
  std::vector<OutputBinTableEntryExt> OutputBinTableExt() const;
  std::vector<InputBinTableEntry> InputBinTable() const;

  // The installable options (category 2) in file order, and the first memory-size and
  // RAM-disk-size lists (categories 15 and 22; empty without one).
  const std::vector<const ModelCapabilityRecord*>& Options() const { return options_; }
  const std::vector<uint16_t>& MemorySizes() const { return memorySizes_; }
  const std::vector<uint16_t>& RamSizes() const { return ramSizes_; }
  bool HasMemorySizes() const { return memoryList_; }
  bool HasRamSizes() const { return ramList_; }

  // The device capability record's flags: always 1, 2 for a colour model, 4 for a booklet
  // model (0 without a model record).
  uint32_t DeviceCapsFlags() const;

 private:
  struct BinFacts {
    uint32_t flags = 0;
    uint16_t installed = 0;
  };
  BinFacts OutputBinFacts(size_t position) const;
  void Clear();

  std::vector<uint8_t> image_;
  const ModelCapabilityRecord* model_ = nullptr;
  bool binSetSelected_ = false;
  uint32_t binSetId_ = 0;
  uint32_t outputMask_ = 0xFFFFFFFFu;
  std::vector<const ModelCapabilityRecord*> papers_, media_, outputBins_, finishers_, inputBins_, options_;
  std::vector<uint16_t> memorySizes_, ramSizes_;
  bool memoryList_ = false, ramList_ = false;
  uint16_t widthLimit_ = 0xFFFF, lengthLimit_ = 0xFFFF;
};

}  // namespace settingsapi
