// Fuzz target of the universal model readers and the converter. Input: u16 length L of the
// index file, then L bytes of index file, then the model pool. The model "M420DN" is
// converted; the compiled samples in <build>/models make a good seed corpus when split
// this way (see the CMake comment). A file the converter reports written must load: the
// printer data's own reader walks its chain to the end, or the run is a finding.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzMachine.h"
#include "printerdata/PrinterData.h"
#include "printerdata/UniversalModelConverter.h"

namespace {

// The converter's files, in the machine's folder (removed with it at exit).
const std::string& Folder() {
  static const std::string folder = [] {
    const std::string made = fuzzmachine::Folder() + "/converter";
    std::error_code ec;
    std::filesystem::create_directories(made, ec);
    if (ec) std::abort();
    return made;
  }();
  return folder;
}

void Write(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
}

}  // namespace

// The printer data asks the machine's store when it is made: a machine of its own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeEmpty();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t indexSize = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
  const std::string pool = Folder() + "/POOL.MDU", index = Folder() + "/POOL.BIN", out = Folder() + "/OUT.MDX";
  Write(index, data + 2, indexSize);
  Write(pool, data + 2 + indexSize, size - 2 - indexSize);
  CUniversalModelConverter converter(pool.c_str(), index.c_str());
  if (converter.Convert("M420DN", out.c_str()) != kConvertOk) return 0;
  std::ifstream written(out, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  static CPrinterData* reader = new CPrinterData;
  if (!reader->LoadModelImage(file.data(), static_cast<uint32_t>(file.size()))) __builtin_trap();
  return 0;
}
