// The PageDevmodeSnapshot parameter: the DEVMODE of both sample printers as one line of
// base64 that decodes back to it byte for byte, passwords blanked, never read past the bytes
// the caller gave, and only where the capabilities define it.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "DevModeToTicketFixture.h"
#include "printschema/PTPCSupport.h"

using namespace dm2pttest;

namespace {

class DevModeToTicketSnapshot : public SampleMachineTest {};

const std::string kSnapshotDefinition =
    "<psf:ParameterDef name=\"zo:PageDevmodeSnapshot\"><psf:Property name=\"psf:DataType\">"
    "<psf:Value xsi:type=\"xsd:QName\">xsd:string</psf:Value></psf:Property></psf:ParameterDef>";

// The snapshot's text, "(none)" without one.
std::string SnapshotText(const std::string& xml) {
  const std::string open = "<psf:ParameterInit name=\"zo:PageDevmodeSnapshot\">";
  const size_t at = xml.find(open);
  if (at == std::string::npos) return "(none)";
  const size_t text = xml.find('>', at + open.size()) + 1;
  return xml.substr(text, xml.find('<', text) - text);
}

std::vector<uint8_t> Decode(const std::string& text) {
  const std::u16string wide = platform::Utf8ToUtf16(text);
  size_t size = 0;
  EXPECT_EQ(CPTPCSupport::Base64Decode(wide.c_str(), wide.size(), nullptr, &size), 0);
  std::vector<uint8_t> bytes(size);
  EXPECT_EQ(CPTPCSupport::Base64Decode(wide.c_str(), wide.size(), bytes.data(), &size), 1);
  bytes.resize(size);
  return bytes;
}

// The DEVMODE as its snapshot carries it: the secrets of its settings record blanked (the
// sample printers' storage mode keeps no print box selection).
std::vector<uint8_t> WithoutSecrets(std::vector<uint8_t> devmode) {
  const size_t settings = reinterpret_cast<const DEVMODEW*>(devmode.data())->dmSize;
  for (const auto& [offset, end] :
       {std::pair{SETTINGS_FIELD(UserBoxPassword).offset, SETTINGS_FIELD(UserBoxPassword).end()},
        std::pair{SETTINGS_FIELD(PolicyPassword).offset, SETTINGS_FIELD(PolicyPassword).end()},
        std::pair{kSettingsStorageText.offset, kSettingsStorageText.end()},
        std::pair{kSettingsJobProcessBox.offset, kSettingsJobProcessBox.end()}})
    std::fill(devmode.begin() + settings + offset, devmode.begin() + settings + end, uint8_t{0});
  return devmode;
}

TEST_F(DevModeToTicketSnapshot, DecodesBackToTheDevMode) {
  for (const char16_t* model : {testmachine::kMono, testmachine::kColour}) {
    SamplePrinter printer(model);
    printer.Dm()->dmCopies = 7;
    WriteField(printer.Settings(), SETTINGS_FIELD(NupPages), uint16_t{4});
    ASSERT_EQ(printer.devmode.size(), 9436u);
    const std::vector<uint8_t> before = printer.devmode;
    const Converted out = Convert(printer, Capabilities(kSnapshotDefinition));
    const std::string text = SnapshotText(out.xml);
    EXPECT_EQ(text.size(), 12584u);
    EXPECT_EQ(text.substr(text.size() - 2), "==");
    EXPECT_EQ(text.find_first_of("\r\n "), std::string::npos);
    EXPECT_TRUE(Decode(text) == WithoutSecrets(before));
    EXPECT_EQ(printer.devmode, before) << "the DEVMODE itself is not changed";
  }
}

// A total size that is a multiple of 3 needs no padding.
TEST_F(DevModeToTicketSnapshot, NoPaddingForWholeGroups) {
  SamplePrinter printer(testmachine::kMono);
  printer.Dm()->dmDriverExtra -= 1;  // 9435 bytes
  const Converted out = Convert(printer, Capabilities(kSnapshotDefinition));
  const std::string text = SnapshotText(out.xml);
  EXPECT_EQ(text.size(), 12580u);
  EXPECT_EQ(text.find('='), std::string::npos);
  EXPECT_TRUE(Decode(text) == WithoutSecrets(std::vector<uint8_t>(printer.devmode.begin(), printer.devmode.end() - 1)));
}

// No secret travels in the snapshot: the user box and policy passwords and both access codes
// are blanked (the storage text stays when it is a print box's selection); the rest of the
// record does travel.
TEST_F(DevModeToTicketSnapshot, SecretsAreBlanked) {
  struct Case {
    const char* what;
    uint32_t storageMode;
    bool storageTextKept;
  };
  for (const Case& c : {Case{"private print", 3, false}, Case{"storage off", 0, false}, Case{"print box", 8, true}}) {
    SCOPED_TRACE(c.what);
    SamplePrinter printer(testmachine::kColour);
    uint8_t* s = printer.Settings();
    const auto box = SETTINGS_FIELD(UserBoxPassword);
    const auto policy = SETTINGS_FIELD(PolicyPassword);
    const auto code = kSettingsStorageText;
    const auto second = kSettingsJobProcessBox;
    std::fill(s + box.offset, s + box.end(), uint8_t{'7'});
    std::fill(s + policy.offset, s + policy.end(), uint8_t{0xA5});
    std::fill(s + code.offset, s + code.end(), uint8_t{3});
    std::fill(s + second.offset, s + second.end(), uint8_t{'9'});
    WriteField(s, SETTINGS_FIELD(JobStorage), c.storageMode);
    WriteField(s, SETTINGS_FIELD(UserBoxNumber), uint16_t{12});
    std::vector<uint8_t> expected = printer.devmode;
    const size_t settings = printer.Dm()->dmSize;
    for (const auto& [offset, end] : {std::pair{box.offset, box.end()}, std::pair{policy.offset, policy.end()},
                                      std::pair{second.offset, second.end()}})
      std::fill(expected.begin() + settings + offset, expected.begin() + settings + end, uint8_t{0});
    if (!c.storageTextKept)
      std::fill(expected.begin() + settings + code.offset, expected.begin() + settings + code.end(), uint8_t{0});
    const Converted out = Convert(printer, Capabilities(kSnapshotDefinition));
    EXPECT_TRUE(Decode(SnapshotText(out.xml)) == expected);
  }
}

// A DEVMODE that claims more bytes than the caller gave, and capabilities without the
// definition, give no snapshot.
TEST_F(DevModeToTicketSnapshot, WrittenOnlyWhenDefinedAndWithinTheGivenBytes) {
  SamplePrinter printer(testmachine::kMono);
  pstest::Ticket caps(platform::Utf8ToUtf16(Capabilities(kSnapshotDefinition)));
  pstest::Ticket ticket(printschema::kEmptyPrintTicket);
  IQvDM2PT converter(&printer);
  EXPECT_EQ(converter.Convert(static_cast<uint32_t>(printer.devmode.size() - 1), printer.Dm(), ticket.doc, caps.doc),
            S_OK);
  EXPECT_EQ(SnapshotText(ticket.Utf8()), "(none)");

  const Converted out = Convert(printer, Capabilities(""));
  EXPECT_EQ(SnapshotText(out.xml), "(none)");
}

}  // namespace
