// get-setup and set-setup: fields of a printer's setup data (the printer value "Setup") by
// their layout names, read and written through the printer data so that the value is stored
// as the driver stores it. The output language is the field PdlId (7: PDF).
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "support.h"

namespace zoadmin {
namespace {

struct NamedField {
  const char* name;
  long long (*read)(const SetupData&);
  // False when the value does not fit the field.
  bool (*write)(SetupData*, long long);
};

template <auto Field>
constexpr NamedField Named(const char* name) {
  using T = typename decltype(Field)::type;
  return {name, [](const SetupData& s) { return static_cast<long long>(ReadField(s.bytes, Field)); },
          [](SetupData* s, long long v) {
            if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
                static_cast<unsigned long long>(v) > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
              return false;
            WriteField(s->bytes, Field, static_cast<T>(v));
            return true;
          }};
}


// An installed option of the setup data, 0 or 1 (until the Device tab installs options).
template <auto Bit>
constexpr NamedField NamedBit(const char* name) {
  return {name, [](const SetupData& s) { return static_cast<long long>(ReadBit(s.bytes, Bit) ? 1 : 0); },
          [](SetupData* s, long long v) {
            if (v != 0 && v != 1) return false;
            const auto word = ReadField(s->bytes, Bit.field);
            WriteField(s->bytes, Bit.field, static_cast<decltype(word)>(v ? (word | Bit.mask) : (word & ~Bit.mask)));
            return true;
          }};
}

// The fields that choose what a printed job becomes, and the duplex unit it can print with.
constexpr NamedField kFields[] = {
    Named<SetupField::PdlMode>("PdlMode"),
    Named<SetupField::PdlRecordNumber>("PdlRecordNumber"),
    Named<SetupField::PdlId>("PdlId"),
    Named<SetupField::Value200>("Value200"),
    Named<SetupField::PdfFlags>("PdfFlags"),
    Named<SetupField::PdfSaveFlags>("PdfSaveFlags"),
    Named<SetupField::PdfEncryption>("PdfEncryption"),
    Named<SetupField::PdfSecurity>("PdfSecurity"),
    Named<SetupField::PdfSaveToFile>("PdfSaveToFile"),
    Named<SetupField::Flags1916>("Flags1916"),
    NamedBit<SetupFlag::DeviceFlag>("DuplexUnit"),
};

const NamedField* Find(const std::string& name) {
  for (const NamedField& f : kFields)
    if (name == f.name) return &f;
  std::fprintf(stderr, "zoadmin: no setup field %s; the fields are:", name.c_str());
  for (const NamedField& f : kFields) std::fprintf(stderr, " %s", f.name);
  std::fprintf(stderr, "\n");
  return nullptr;
}

}  // namespace

int GetSetup(const Args& args) {
  if (args.empty() || args.size() > 2) return 2;
  const NamedField* only = args.size() == 2 ? Find(args[1]) : nullptr;
  if (args.size() == 2 && !only) return 2;
  std::u16string name = U16(args[0]);
  CPrinterData pd;
  if (!pd.Initialize(nullptr, name.c_str(), kEnvironmentX64, false, false, nullptr))
    return Failed("opening printer " + args[0], ERROR_INVALID_PRINTER_NAME);
  const SetupData* setup = pd.GetSetupData();
  if (!setup) return Failed("reading the setup data of " + args[0], ERROR_INVALID_DATA);
  for (const NamedField& f : kFields)
    if (!only || only == &f) std::printf("%s\t%lld\n", f.name, f.read(*setup));
  return 0;
}

int SetSetup(const Args& args) {
  if (args.size() != 3) return 2;
  const NamedField* field = Find(args[1]);
  if (!field) return 2;
  unsigned long long value = 0;
  if (!ParseNumber(args[2], std::numeric_limits<uint32_t>::max(), &value)) {
    std::fprintf(stderr, "zoadmin: not a number of 32 bits: %s\n", args[2].c_str());
    return 2;
  }
  std::u16string name = U16(args[0]);
  CPrinterData pd;
  if (!pd.Initialize(nullptr, name.c_str(), kEnvironmentX64, true, true, nullptr))
    return Failed("opening printer " + args[0], ERROR_INVALID_PRINTER_NAME);
  SetupData* setup = pd.GetSetupData();
  if (!setup) return Failed("reading the setup data of " + args[0], ERROR_INVALID_DATA);
  if (!field->write(setup, static_cast<long long>(value))) {
    std::fprintf(stderr, "zoadmin: %s does not fit the field %s\n", args[2].c_str(), field->name);
    return 2;
  }
  if (!pd.SaveSetupData()) return Failed("storing the setup data of " + args[0], GetLastError());
  return 0;
}

}  // namespace zoadmin
