// CUniversalModelConverter: turns one model of the universal model files (the ".MDU" item
// pool and the ".BIN" index, UniversalModelFiles.h) into a compiled model file, the chain of
// model capability records that the printer data loads.
//
// Output file: when the model item announces PostScript language level 2 and/or 3 (bits 0
// and 1 of its first u32), one 32-byte head per level, level 2 first, each holding
// "*LanguageLevel: \"<digit>\"\r\n" and zeros; then 16 zero bytes (the two file times stay
// zero); then the records, each with its full length. The file is written under a unique
// temporary name beside the target and renamed over it, so a failed conversion leaves an
// existing target file as it was.
//
// One object converts one model at a time on the thread that created it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "printerdata/UniversalModelFiles.h"

// Results of CUniversalModelConverter::Convert.
enum UniversalConvertResult : int {
  kConvertOk = 0,             // compiled model file written
  kConvertBadModelData = 1,   // a required item type is missing, a model or paper item is
                              // empty, or the model's data do not fit the record formats
  kConvertModelNotFound = 2,  // the model is not in the index file
  kConvertNoModelName = 3,
  kConvertNoOutputPath = 4,
  kConvertCannotWrite = 5,    // the output file cannot be created or written
  kConvertBadModelFile = 6,   // the universal model file cannot be read or fails its checks
  kConvertBadIndexFile = 7,   // the index file cannot be read, fails its checks or is empty
};

class CUniversalModelConverter {
 public:
  // Keeps copies of both paths (8-bit, Windows or host form); opens nothing.
  CUniversalModelConverter(const char* modelFilePath, const char* indexFilePath);

  // Converts `model` (compared over its first 11 characters) into the compiled model file
  // at `outputPath`. Both input files are read anew on every call. Answers a
  // UniversalConvertResult; nothing is written unless the result is kConvertOk.
  int Convert(const char* model, const char* outputPath);

 private:
  bool BuildRecords();
  bool ConvertModel();
  bool ConvertOptions();
  bool ConvertOptionStates();
  bool ConvertPapers();
  bool ConvertFixed(uint32_t type);
  bool ConvertDefaultResolutions();
  bool ConvertSizeLists(uint32_t type);
  bool ConvertTextTable(uint32_t type);
  bool ConvertHelpFiles();
  bool ConvertDataBlocks();
  bool ConvertPdlCommands();
  bool ConvertCommandOrders();
  bool WriteCompiledFile(const char* outputPath) const;

  const UniversalItemList* FindItemList(uint32_t type) const;
  // Appends a zeroed record of `length` bytes with its head filled; answers its start.
  uint8_t* AppendRecord(uint16_t category, uint16_t item, size_t length);
  bool IsFormatAtLeast(uint16_t format) const { return m_format >= format; }

  std::string m_modelFilePath;
  std::string m_indexFilePath;
  CUniversalModelFile m_modelFile;
  CUniversalModelIndex m_index;
  std::vector<UniversalItemList> m_lists;  // item lists of the model being converted
  std::vector<uint8_t> m_records;          // the chain, in order of creation

  // State set by the model item, read by the converters that follow it.
  uint16_t m_format = 0;
  uint16_t m_modelValueCount = 0;  // per-model values (the PDL ids)
  bool m_level2 = false;
  bool m_level3 = false;
  bool m_paperExtras = false;
  std::vector<uint8_t> m_optionKinds;  // one per option item, format 1000 and later
};
