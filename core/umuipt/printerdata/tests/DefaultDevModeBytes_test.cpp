// The driver's default DEVMODE (DrvConvertDevMode, CDM_DRIVER_DEFAULT) of each sample model,
// compared at the settings record's named fields with what a fresh record owes: the record's
// defaults, then the device rules that the Basic tab's refresh runs while the default is made
// (black and white forced on a model without colour; the print size resolved for the duplex
// rule). Each printer prints PDF, as the sample printers do, its language chosen before the
// printer is initialized so that the default is made for it. A colour model with the colour
// flags rule (ModelBit::ColourFlagsRule) is made for the case by planting the bit in a copy of
// the colour sample's model file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"
#include "testmachine.h"
#include "zotest.h"

namespace {

using ConvertDevModeFn = BOOL(WINAPI*)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);

// One expected field: its name and place (from the layout header) and its value.
struct Want {
  const char* name;
  size_t offset;
  size_t width;
  uint64_t value;
};
template <class T>
Want Named(const char* name, TypedField<T> field, uint64_t value) {
  return {name, field.offset, sizeof(T), value};
}
#define FIELD(Member, value) Named(#Member, SETTINGS_FIELD(Member), value)

// The ten geometry words of a Letter paper record at 600 dpi: width and length in 0.1 mm, then
// the portrait and the landscape margins (42) and printable extents in dots, the sheet's
// extent less the allowance of the PDL variant (PCL XL's 200 in the record itself, PDF's 201 in
// its paper extras).
std::vector<Want> LetterGeometry(bool printSize, uint16_t allowance) {
  const uint16_t across = static_cast<uint16_t>(5100 - allowance), down = static_cast<uint16_t>(6600 - allowance);
  const uint16_t words[10] = {2159, 2794, 42, 42, across, down, 42, 42, down, across};
  std::vector<Want> out;
  for (size_t i = 0; i < 10; ++i)
    out.push_back(printSize ? Named("PaperMetrics", SETTINGS_ELEMENT(PaperMetrics, i), words[i])
                            : Named("PaperMetricsCopy", SETTINGS_ELEMENT(PaperMetricsCopy, i), words[i]));
  return out;
}

struct Case {
  const char* what;
  const char* model;
  bool plantColourFlagsRule;  // model flag word +198 bit 13
  std::vector<Want> want;
};

std::vector<Case> Cases() {
  // Letter on both models: the print size (PaperMetrics) is resolved with the PDF variant's
  // paper extras for the duplex rule; the page size (PaperMetricsCopy) keeps the paper
  // record's own words until the page size is resolved (at load, merge and print).
  auto geometry = [](std::vector<Want> w) {
    for (const std::vector<Want>& part : {LetterGeometry(true, 201), LetterGeometry(false, 200)})
      w.insert(w.end(), part.begin(), part.end());
    return w;
  };
  const uint16_t fourBits = SettingsBit::ColourOptionFourBits.mask | SettingsBit::ColourOption12.mask;
  return {
      {"monochrome sample", "M420DN", false,
       geometry({FIELD(PdlCode, PdlLanguage::Pdf), FIELD(ColorMode, 0), FIELD(ColorFlags, 0),
                 // a model that is not a colour device: black and white forced
                 FIELD(PolicyFlags, SettingsBit::MonochromeForced.mask), FIELD(PolicyChanges, 0)})},
      {"colour sample", "C750MF", false,
       geometry({FIELD(PdlCode, PdlLanguage::Pdf), FIELD(ColorMode, 0), FIELD(ColorFlags, 0), FIELD(PolicyFlags, 0),
                 FIELD(PolicyChanges, 0)})},
      {"colour model with the colour flags rule", "C750MF", true,
       geometry({FIELD(PdlCode, PdlLanguage::Pdf), FIELD(ColorMode, 0), FIELD(ColorFlags, fourBits),
                 FIELD(PolicyFlags, 0), FIELD(PolicyChanges, 0)})},
  };
}

uint64_t Read(const uint8_t* record, const Want& w) {
  uint64_t v = 0;
  std::memcpy(&v, record + w.offset, w.width);
  return v;
}

// A machine with the driver, the main feature set and the PDF module, and one printer "P" of
// the model that prints PDF; answers "" or what went wrong.
std::string MakePrinter(const Case& c, std::string* dir) {
  *dir = testmachine::Make({.extraFiles = {zotest::DriverBuildDir() + "/VZFSQX64.dll", zotest::DriverBuildDir() + "/VZPDQX64.dll"}}).dir;
  testmachine::AddPrinter(*dir, "P", std::string(ZO_MODELS_DIR) + "/" + c.model + ".MDX");
  if (c.plantColourFlagsRule) {
    CPrinterData pd;
    if (!pd.Initialize(nullptr, u"P", kEnvironmentX64, true, true, nullptr) || !pd.GetModelInfo())
      return "no model record";
    const uint32_t was = ReadField(pd.GetModelInfo(), modelrec::Model::FlagsC);
    const auto word = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), sizeof v); };
    const std::string file = zotest::DriverDirectory(*dir) + "/" + c.model + ".MDX";
    std::string bytes = zotest::ReadHostFile(file);
    const size_t at = bytes.find(word(was));
    if (at == std::string::npos || bytes.find(word(was), at + 1) != std::string::npos)
      return "the flag word is not in the file once";
    bytes.replace(at, sizeof was, word(was | modelrec::ModelBit::ColourFlagsRule.mask));
    const std::string variant = zotest::TempDir() + "/planted.MDX";
    {
      std::ofstream out(variant, std::ios::binary);
      out << bytes;
    }
    zotest::ReplaceWithCopy(variant, file);
  }
  testmachine::Admin(*dir, {"set-setup", "P", "PdlId", std::to_string(PdlLanguage::Pdf)});
  testmachine::Admin(*dir, {"initialize-printer", "P"});
  return "";
}

TEST(DefaultDevModeBytes, EachSampleModelGetsWhatAFreshRecordOwes) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    std::string dir;
    ASSERT_EQ(MakePrinter(c, &dir), "");
    HMODULE ui = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZUUQX64.dll");
    ASSERT_NE(ui, nullptr);
    auto convert = reinterpret_cast<ConvertDevModeFn>(GetProcAddress(ui, "DrvConvertDevMode"));
    ASSERT_NE(convert, nullptr);
    std::u16string name = u"P";
    std::vector<BYTE> out(devmode::kTotalSize);
    LONG size = static_cast<LONG>(out.size());
    ASSERT_TRUE(convert(name.data(), nullptr, reinterpret_cast<DEVMODEW*>(out.data()), &size, CDM_DRIVER_DEFAULT));
    auto* devmode = reinterpret_cast<DEVMODEW*>(out.data());
    const auto* settings = reinterpret_cast<const uint8_t*>(FindSettingsRecord(PrivatePartOfW(devmode)));
    ASSERT_NE(settings, nullptr);
    for (const Want& w : c.want)
      EXPECT_EQ(Read(settings, w), w.value) << w.name << " at +" << w.offset;
    FreeLibrary(ui);
  }
}

}  // namespace
