// Fuzz target of the settings API's model data reader: the input is a compiled model file's
// bytes. It is loaded (with and without a bin set selected) and every table the API hands out
// is built from what was read. Run it over its seeds from the source tree's top, with F for
// modules/featureset/fsmain/settingsapi/fuzz, as
//   build-fuzz/$F/ModelReader_fuzz $F/corpus
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "settingsapi/CompiledModelReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader's two messages go to standard output; the fuzzer's own output stays readable.
  static FILE* quiet = std::freopen("/dev/null", "w", stdout);
  (void)quiet;
  for (const bool select : {false, true}) {
    settingsapi::CCompiledModelReader reader;
    if (select) reader.SelectBinSet(size ? data[0] : 0);
    if (!reader.LoadBytes(data, size)) continue;
    uint8_t caps[settingsapi::kModelCapsSize];
    (void)reader.CopyModelCaps(caps);
    (void)reader.MediaTable();
    (void)reader.MediaTableExt();
    (void)reader.OutputBinTable();
    (void)reader.OutputBinTableExt();
    (void)reader.InputBinTable();
    (void)reader.DeviceCapsFlags();
    for (uint32_t code = 0; code < 300; code += 7) {
      (void)reader.FindPaperByCode(code);
      (void)reader.FindMediaByCode(code);
      (void)reader.FindOutputBinByItem(code);
      (void)reader.FinisherAt(code);
    }
  }
  return 0;
}
