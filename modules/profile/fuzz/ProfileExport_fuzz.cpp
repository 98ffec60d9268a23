// The ".qvp" file as a user hands it over: read whole, and each entry's DEVMODE records applied
// to a reference DEVMODE of the current form (the public part, the settings record and a
// poster record). Nothing may be read past the file or written past the DEVMODE, and the
// result keeps the reference's size and record chain.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "printerdata/DataTypes.h"
#include "win/devmode.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrivateRecordChain.h"
#include "qvp/ExportFile.h"
#include "qvp/TaggedDevMode.h"

namespace {

std::vector<uint8_t> Reference() {
  const uint32_t extra = sizeof(DriverSettingsRecord) + posterblock::kSize;
  std::vector<uint8_t> dm(sizeof(DEVMODEW) + extra);
  auto* pub = reinterpret_cast<DEVMODEW*>(dm.data());
  pub->dmSize = sizeof(DEVMODEW);
  pub->dmDriverExtra = static_cast<WORD>(extra);
  auto head = [&](size_t at, uint16_t id, uint32_t length) {
    DevmodePrivateRecord h{kDevmodeRecordTag, id, 0, 324, 0, length};
    std::memcpy(dm.data() + at, &h, sizeof h);
  };
  head(sizeof(DEVMODEW), 1, sizeof(DriverSettingsRecord));
  head(sizeof(DEVMODEW) + sizeof(DriverSettingsRecord), posterblock::kId, posterblock::kSize);
  return dm;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> reference = Reference();
  qvpfile::File file;
  std::string error;
  if (!qvpfile::Read(std::vector<uint8_t>(data, data + size), &file, &error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  for (const qvpfile::Entry& e : file.entries) {
    const std::vector<uint8_t> out = taggeddevmode::Apply(reference, e.scalars, e.blobs);
    if (out.size() != reference.size()) __builtin_trap();
    const auto* dm = reinterpret_cast<const DEVMODEW*>(out.data());
    if (dm->dmSize != sizeof(DEVMODEW) || dm->dmDriverExtra != reference.size() - sizeof(DEVMODEW)) __builtin_trap();
    PrivatePart part = PrivatePartOfW(const_cast<DEVMODEW*>(dm));
    if (UsedPrivateLength(part) != part.size) __builtin_trap();
  }
  return 0;
}
