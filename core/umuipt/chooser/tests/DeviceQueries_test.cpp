// The chooser's SNMP questions to a device: their order and fallbacks over a table of
// answers, then once through the discovery library against a loopback agent.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SnmpAgents.h"
#include "chooser/DeviceQueries.h"
#include "platform/text.h"

namespace {

using namespace chooser;

// The answers of one device by object, and the objects asked in their order.
struct FakeDevice {
  // An object missing from this map answers with an empty string, just like one a row sets to "".
  std::map<std::string, std::string> answers;
  std::vector<std::string> asked;
  // The returned function holds a pointer to this object, so the device must stay in place while
  // it is in use. The question is recorded before the host is checked, so one sent to a wrong
  // address still shows in asked.
  SnmpAsk Asker() {
    return [this](const std::string& host, const std::string& oid, int) {
      asked.push_back(oid);
      // A query that passes on another address gets nothing back, so the expectations on its
      // values fail.
      if (host != "127.0.0.2") return std::string();
      auto found = answers.find(oid);
      return found == answers.end() ? std::string() : found->second;
    };
  }
};

constexpr const char* kStatus = ".1.3.6.1.2.1.25.3.5.1.1.1";
const std::string kVendorHost = ".1.3.6.1.4.1.64999.40.10.1.1.5.1";
const std::string kSecondHost = ".1.3.6.1.4.1.64998.1.3.5.4.2.0";
const std::string kVendorSerial = ".1.3.6.1.4.1.64999.43.5.1.1.28.1";
const std::string kVendorModel = ".1.3.6.1.4.1.64999.43.5.1.1.1.1";

TEST(ChooserDeviceQueries, StatusValues) {
  const struct {
    std::string answer;
    uint32_t text;
    bool answering;
  } rows[] = {{"1", kStatusOther, true},    {"2", kStatusOther, true},     {"3", kStatusIdle, true},
              {"4", kStatusPrinting, true}, {"5", kStatusWarmUp, true},    {"6", kStatusNoAnswer, false},
              {"", kStatusNoAnswer, false}, {"\x04", kStatusPrinting, true},  // a value as its byte
              {"-1", kStatusNoAnswer, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.answer);
    // Two steps are tested as one: the answer's text becomes a number, then the number becomes a
    // status. "4" and the single byte 4 both have to end at kStatusPrinting, while "" and "-1"
    // have to end at no answer.
    const Status status = StatusOf(StatusValue(row.answer));
    EXPECT_EQ(status.text, row.text);
    EXPECT_EQ(status.answering, row.answering);
  }
}

TEST(ChooserDeviceQueries, IdentityInItsOrderWithItsFallbacks) {
  // Any id but the three named here reads as "Mono", so TypeText needs no text resources in this
  // test.
  auto Words = [](uint32_t id) { return id == kTypeDuplex ? std::u16string(u"Duplex") : id == kTypeSimplex ? u"Simplex" : id == kTypeColour ? u"Colour" : u"Mono"; };
  {
    SCOPED_TRACE("a device that does not answer its status is asked nothing more");
    FakeDevice device;
    // The name is there to be missed: if the questions went on after status 6, info.host would
    // become "front".
    device.answers = {{kStatus, "6"}, {".1.3.6.1.2.1.1.5.0", "front"}};
    const DeviceInfo info = QueryDeviceInfo(device.Asker(), "C750MF", "127.0.0.2", true);
    EXPECT_EQ(device.asked, std::vector<std::string>{kStatus});
    EXPECT_EQ(info.status, kStatusNoAnswer);
    // The joined text is empty only when all four fields are.
    EXPECT_EQ(info.host + info.contact + info.location + info.serial, "");
    EXPECT_EQ(TypeText(info, Words), u"");
    EXPECT_EQ(info.model, "C750MF");
  }
  {
    SCOPED_TRACE("second vendor host, a serial with a hyphen, media path 3 only");
    FakeDevice device;
    // kVendorHost has no answer, so the host has to come from kSecondHost. The two media path
    // objects are spelled without a leading dot, and the map matches by exact text, so the same
    // object asked with a dot would get nothing.
    device.answers = {{kStatus, "3"}, {kSecondHost, "front-desk"}, {".1.3.6.1.2.1.1.4.0", "Ana"},
                      {".1.3.6.1.2.1.1.6.0", "Floor 2"}, {".1.3.6.1.2.1.43.5.1.1.17.1", "AB-12"},
                      {"1.3.6.1.2.1.43.13.4.1.9.1.3", "4"}};
    const DeviceInfo info = QueryDeviceInfo(device.Asker(), "", "127.0.0.2", false);
    // The whole list is compared, so it also proves what is not asked: sysName is skipped once the
    // second host object has answered, and the refused serial "AB-12" does not lead to
    // kVendorSerial. Path 2 gives nothing, so path 3 is asked, and its "4" makes the type Duplex.
    EXPECT_EQ(device.asked, (std::vector<std::string>{kStatus, kVendorHost, kSecondHost, ".1.3.6.1.2.1.1.4.0",
                                                      ".1.3.6.1.2.1.1.6.0", ".1.3.6.1.2.1.43.5.1.1.17.1",
                                                      "1.3.6.1.2.1.43.13.4.1.9.1.2", "1.3.6.1.2.1.43.13.4.1.9.1.3"}));
    EXPECT_EQ(info.status, kStatusIdle);
    EXPECT_EQ(info.host, "front-desk");
    EXPECT_EQ(info.model, "front-desk") << "an empty model takes the host name";
    EXPECT_EQ(info.contact, "Ana");
    EXPECT_EQ(info.location, "Floor 2");
    EXPECT_EQ(info.serial, "") << "not letters and digits only";
    EXPECT_EQ(TypeText(info, Words), u"Duplex / Mono");
  }
  {
    SCOPED_TRACE("sysName, the vendor's serial, no media path");
    FakeDevice device;
    // Neither vendor host object answers here, so the name falls through to sysName. The standard
    // serial object is empty, unlike the refused one above, and that is the case in which
    // kVendorSerial is used.
    device.answers = {{kStatus, "4"}, {".1.3.6.1.2.1.1.5.0", "lobby"}, {kVendorSerial, "ZX12345"}};
    const DeviceInfo info = QueryDeviceInfo(device.Asker(), "M420DN", "127.0.0.2", true);
    EXPECT_EQ(info.host, "lobby");
    EXPECT_EQ(info.serial, "ZX12345");
    EXPECT_EQ(info.model, "M420DN");
    // With no media path answered the type is Simplex; Colour follows the last argument of the
    // query, not an answer of the device.
    EXPECT_EQ(TypeText(info, Words), u"Simplex / Colour");
  }
}

TEST(ChooserDeviceQueries, ColourAndProposedNames) {
  const struct {
    std::string supply;
    bool colour;
  } supplies[] = {{"3", true}, {"21", true}, {"4", false}, {"", false}, {"3x", false}};
  for (const auto& row : supplies) {
    FakeDevice device;
    // "3" and "21" count as colour and "4" does not. "3x" shows that the whole answer has to fit,
    // not just its leading digit.
    device.answers = {{".1.3.6.1.2.1.43.11.1.1.5.1.3", row.supply}};
    EXPECT_EQ(QueryColour(device.Asker(), "127.0.0.2"), row.colour) << row.supply;
  }
  // Only C750MF has a prefix, and the prefix brings its own trailing space. The listed row is
  // therefore "Zembria " + "C750MF" + " QV", while the OEM row keeps the bare model.
  auto Prefix = [](const std::string& model) { return model == "C750MF" ? std::string("Zembria ") : std::string(); };
  const struct {
    const char* name;
    std::string vendorModel, description;
    bool oem, forSave;
    std::string expected;
  } rows[] = {
      {"listed model", "C750MF", "x", false, false, "Zembria C750MF QV"},
      {"OEM model", "C750MF", "x", true, false, "C750MF"},
      {"model without a prefix", "ZX 9", "x", false, false, "ZX 9"},
      {"no vendor model", "", "Zembria M420DN", false, false, "Zembria M420DN"},
      {"nothing, for Add", "", "", false, false, ""},
      {"nothing, for Save", "", "", false, true, "Office model"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FakeDevice device;
    // In the first three rows the description is "x", which no expected name contains, so the
    // vendor model has to win over it. The fallback name is used only when both answers are empty
    // and forSave is set.
    device.answers = {{kVendorModel, row.vendorModel}, {".1.3.6.1.2.1.25.3.2.1.3.1", row.description}};
    EXPECT_EQ(ProposedPrinterName(device.Asker(), "127.0.0.2", row.oem, Prefix, row.forSave, "Office model"),
              row.expected);
  }
}

// Through the discovery library against a loopback agent, with the configured community.
TEST(ChooserDeviceQueries, ThroughTheDiscoveryLibrary) {
  // Each row is an address, the community it answers to, an object and its value. The vendor's
  // objects have no rows, so host, serial and model have to come from the standard ones.
  zotest::SnmpAgents agents({{"127.0.0.2", "site", kStatus, {zosnmp::ValueKind::kInteger, 3, ""}},
                             {"127.0.0.2", "site", ".1.3.6.1.2.1.1.5.0", {zosnmp::ValueKind::kText, 0, "front-desk"}},
                             {"127.0.0.2", "site", ".1.3.6.1.2.1.43.5.1.1.17.1", {zosnmp::ValueKind::kText, 0, "SN42"}},
                             {"127.0.0.2", "site", ".1.3.6.1.2.1.25.3.2.1.3.1", {zosnmp::ValueKind::kText, 0, "C750MF"}}});
  ASSERT_TRUE(agents.ok());
  const std::u16string path = platform::Utf8ToUtf16(std::string(ZO_STANDIN_DIR) + "/zeZuzudevu2.dll");
  SnmpLibrary library(path, "site", "site-rw");
  ASSERT_TRUE(library.bound());
  const DeviceInfo info = QueryDeviceInfo(library.Asker(), "C750MF", "127.0.0.2", true);
  EXPECT_EQ(info.status, kStatusIdle);
  EXPECT_EQ(info.host, "front-desk");
  EXPECT_EQ(info.serial, "SN42");
  EXPECT_EQ(QueryDeviceModel(library.Asker(), "127.0.0.2"), "C750MF");
  // The first request is the status question, sent with "site", the first of the two communities
  // given to the library, not "site-rw".
  EXPECT_EQ(agents.Requests("127.0.0.2").front(), "site .1.3.6.1.2.1.25.3.5.1.1.1");

  // An unbound library still hands out an Asker that can be called; its questions end as a device
  // that does not answer.
  SnmpLibrary missing(u"Z:\\no\\such\\zeZuzudevu2.dll", "site", "site");
  EXPECT_FALSE(missing.bound());
  EXPECT_FALSE(QueryDeviceInfo(missing.Asker(), "C750MF", "127.0.0.2", true).answering);
}

}  // namespace
