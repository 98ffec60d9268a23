// The ticket properties written from the printer data of both sample printers: the colour
// profile, the pages-per-sheet marker, hard disk and RAM disk, the user name (cut, refused
// with a quote, escaped by the DOM) and the job-name length.
#include <gtest/gtest.h>

#include <cstring>

#include "DevModeToTicketFixture.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

using namespace dm2pttest;

namespace {

class DevModeToTicketProperties : public SampleMachineTest {};

std::string PropertyCapabilities() {
  std::string body = "<psf:Property name=\"psk:JobOptimalDestinationColorProfile\"/>";
  for (const char* name : {"zo:JobPagesPerSheet", "zo:JobHardDiskSupport", "zo:JobRamSupport", "zo:JobUserName",
                           "zo:JobNameSize"})
    body += "<psf:Property name=\"" + std::string(name) + "\"/>";
  return Capabilities(body);
}

Edit UserName(const char* name) {
  return [=](SamplePrinter& p) {
    auto* text = reinterpret_cast<char*>(p.GetSetupData()) + SetupField::UserName.offset;
    std::memset(text, 0, sizeof(decltype(SetupField::UserName)::type));
    std::memcpy(text, name, std::min(std::strlen(name), sizeof(decltype(SetupField::UserName)::type) - 1));
  };
}
Edit SetupFlags(uint32_t bits) {
  return [=](SamplePrinter& p) {
    SetupData* s = p.GetSetupData();
    WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) | bits);
  };
}

struct PropertyCase {
  const char* what;
  const char16_t* model;
  Edit edit;
  std::vector<std::pair<std::string, std::string>> expected;  // property, "type value" or "(none)"
};

TEST_F(DevModeToTicketProperties, PropertiesFollowThePrinterData) {
  const PropertyCase cases[] = {
      {"sample defaults", samplemachine::kMono, Set(SETTINGS_FIELD(NupPages), uint16_t{4}),
       {{"zo:JobPagesPerSheet", "integer 1"}, {"zo:JobHardDiskSupport", "string Off"},
        {"zo:JobRamSupport", "string Off"}, {"zo:JobUserName", "string No UserName"}}},
      {"storage device and RAM disk installed", samplemachine::kColour,
       SetupFlags(SetupFlag::StorageDevice.mask | SetupFlag::RamDisk.mask),
       {{"zo:JobHardDiskSupport", "string On"}, {"zo:JobRamSupport", "string On"}}},
      {"model with a hard disk", samplemachine::kColour, ModelFlag(modelrec::ModelBit::HardDiskSupported),
       {{"zo:JobHardDiskSupport", "string On"}, {"zo:JobRamSupport", "string Off"}}},
      {"model with a RAM disk", samplemachine::kMono, ModelFlag(modelrec::ModelBit::RamDiskSupported),
       {{"zo:JobRamSupport", "string On"}}},
      {"the printer's user name", samplemachine::kMono, UserName("Ana & <Bo>"),
       {{"zo:JobUserName", "string Ana &amp; &lt;Bo&gt;"}}},
      {"a user name of 31 characters and more", samplemachine::kMono, UserName("abcdefghijklmnopqrstuvwxyz0123456789"),
       {{"zo:JobUserName", "string abcdefghijklmnopqrstuvwxyz01234"}}},
      {"a user name with a quote", samplemachine::kMono, UserName("Ana \"B\""), {{"zo:JobUserName", "string "}}},
      {"the logged-on account", samplemachine::kColour, ModelFlag(modelrec::ModelBit::LogonNameValue),
       {{"zo:JobUserName", "(some)"}}},
  };
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.what);
    SamplePrinter printer(c.model);
    c.edit(printer);
    const Converted out = Convert(printer, PropertyCapabilities());
    EXPECT_EQ(out.result, S_OK);
    for (const auto& [name, value] : c.expected) {
      const std::string got = InitOf(out.xml, name, "Property");
      if (value == "(some)") {
        EXPECT_NE(got, "string No UserName");
        EXPECT_NE(got, "(none)");
      } else {
        EXPECT_EQ(got, value) << name << "\n" << out.xml;
      }
    }
    const ModelCapabilityRecord* model = printer.FindCapability(modelrec::kCatModel, 0);
    EXPECT_EQ(InitOf(out.xml, "zo:JobNameSize", "Property"),
              "integer " + std::to_string(modelrec::Value(model, modelrec::Model::JobNameLimit)));
    EXPECT_NE(out.xml.find("<psf:Property name=\"psk:JobOptimalDestinationColorProfile\"><psf:Property "
                           "name=\"psk:Profile\">"),
              std::string::npos)
        << out.xml;
    EXPECT_EQ(InitOf(out.xml, "psk:ProfileData", "Property"), "string _Undefined_");
    EXPECT_EQ(InitOf(out.xml, "psk:Path", "Property"), "string _Undefined_");
  }
}

}  // namespace
