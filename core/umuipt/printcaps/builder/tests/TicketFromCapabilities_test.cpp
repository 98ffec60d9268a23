// The PrintTicket converter over the real capabilities of both sample printers (as the
// provider converts a DEVMODE: the capabilities built for the printer, then the ticket
// written against a copy): the ticket is valid, and every option it chooses is one the
// capabilities offer for that feature.
#include <vector>

#include "CapabilitiesFixture.h"
#include "printschema/DevModeToTicket.h"

namespace capstest {
namespace {

class TicketFromCapabilitiesTest : public SampleMachineTest {};

// Every feature path of a document with the options it holds.
void Collect(xmlNodePtr parent, const std::string& path, std::map<std::string, std::vector<std::string>>* out) {
  for (xmlNodePtr f : Caps::Children(parent, "Feature")) {
    const std::string at = path.empty() ? Caps::NameOf(f) : path + "/" + Caps::NameOf(f);
    std::vector<std::string>& options = (*out)[at];
    for (xmlNodePtr o : Caps::Children(f, "Option")) options.push_back(Caps::NameOf(o));
    Collect(f, at, out);
  }
}

TEST_F(TicketFromCapabilitiesTest, TheTicketChoosesOptionsTheCapabilitiesOffer) {
  for (const char16_t* name : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    SamplePrinter printer(name);
    IQvPrintCapabilities builder;
    const Built built = Build(builder, printer);
    ASSERT_EQ(built.result, S_OK);

    const DEVMODEW* current = printer.GetDevMode();
    std::vector<uint8_t> devmode(reinterpret_cast<const uint8_t*>(current),
                                 reinterpret_cast<const uint8_t*>(current) + current->dmSize + current->dmDriverExtra);
    pstest::Ticket caps(platform::Utf8ToUtf16(built.xml));
    pstest::Ticket ticket(printschema::kEmptyPrintTicket);
    IQvDM2PT converter(&printer);
    EXPECT_EQ(converter.Convert(static_cast<uint32_t>(devmode.size()), reinterpret_cast<DEVMODEW*>(devmode.data()),
                                ticket.doc, caps.doc),
              S_OK);
    const std::string xml = ticket.Utf8();
    EXPECT_EQ(pstest::SchemaErrors(xml), "") << xml;

    std::map<std::string, std::vector<std::string>> offered;
    std::map<std::string, std::vector<std::string>> chosen;
    Collect(Caps(built.xml).Root(), "", &offered);
    const Caps written(xml);
    Collect(written.Root(), "", &chosen);
    EXPECT_GE(chosen.size(), 10u) << xml;
    for (const auto& [feature, options] : chosen) {
      SCOPED_TRACE(feature);
      ASSERT_TRUE(offered.count(feature)) << "a feature the capabilities lack";
      for (const std::string& option : options)
        EXPECT_NE(std::find(offered[feature].begin(), offered[feature].end(), option), offered[feature].end())
            << option;
    }
    for (const char* feature : {"psk:PageMediaSize", "psk:PageInputBin", "psk:PageOrientation", "psk:PageOutputColor"})
      EXPECT_EQ(chosen[feature].size(), 1u) << feature;
  }
}

}  // namespace
}  // namespace capstest
