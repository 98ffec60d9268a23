// The chooser's address test and echo: literals only when the whole text is the address,
// replies only when they answer the echo, and echoes to the loopback addresses.
#include <windows.h>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "chooser/Reachability.h"

namespace {

using namespace chooser;

TEST(ChooserReachability, AddressLiteralsAreWholeTexts) {
  const struct {
    const char16_t* text;
    bool literal, ipv6;
  } rows[] = {
      {u"192.168.0.10", true, false},  {u"127.0.0.1", true, false},   {u"fe80::1", true, true},
      {u"::1", true, true},            {u"", false, false},           {u"192.168.0.10 ", false, false},
      {u"192.168.0.10\u00e9", false, false},  // the system's parser stops at the letter and says yes
      {u"fe80::1\u00e9", false, false}, {u"10.1", false, false},       {u"256.1.1.1", false, false},
      {u"printer.example", false, false}, {u"192.168.0.010x", false, false},
  };
  for (const auto& row : rows) {
    const std::u16string text = row.text;
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    bool ipv6 = true;
    EXPECT_EQ(IsAddressLiteral(text, &ipv6), row.literal);
    EXPECT_EQ(ipv6, row.ipv6);
  }
}

// A typed device: an address literal or a host name of 1 to 15 letters, digits, "_" and "-";
// a name the name service knows is asked under its IPv4 address.
TEST(ChooserReachability, DeviceAddressesAndTheirResolution) {
  const struct {
    const char16_t* text;
    bool device;
  } rows[] = {{u"lab_printer-15x", true}, {u"LAB7", true},     {u"lab_printer-16xy", false},
              {u"lab.example", false},    {u"lab printer", false}, {u"", false},
              {u"l\u00e4b", false},       {u"fe80::1", true},  {u"10.0.0.300", false}};
  for (const auto& row : rows) {
    const std::u16string text = row.text;
    EXPECT_EQ(IsDeviceAddress(text), row.device) << std::string(text.begin(), text.end());
  }
  EXPECT_EQ(ResolveToIpv4("localhost"), "127.0.0.1");
  EXPECT_EQ(ResolveToIpv4("192.0.2.10"), "192.0.2.10");
  EXPECT_EQ(ResolveToIpv4("unknown-name"), "unknown-name");
}

// Reply records as the echo functions write them: only a success from the address asked is
// an answer.
TEST(ChooserReachability, OnlyASuccessFromTheAddressAskedIsAnAnswer) {
  const uint32_t asked = htonl(0x7F000001), other = htonl(0x7F000002);
  const struct {
    const char* name;
    uint32_t replies, address, status;
    bool answer;
  } rows[] = {
      {"success", 1, asked, 0, true},
      {"no reply", 0, asked, 0, false},
      {"destination host unreachable", 1, asked, 11003, false},
      {"time to live exceeded", 1, asked, 11013, false},
      {"from another address", 1, other, 0, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    uint8_t reply[echoreply::kBytes] = {};
    std::memcpy(reply + echoreply::kAddress, &row.address, 4);
    std::memcpy(reply + echoreply::kStatus, &row.status, 4);
    EXPECT_EQ(IsEchoAnswer(reply, sizeof reply, row.replies, asked), row.answer);

    uint8_t reply6[echoreply::kV6Bytes] = {};
    uint8_t asked6[16] = {}, from6[16] = {};
    asked6[15] = 1;
    from6[15] = row.address == asked ? 1 : 2;
    std::memcpy(reply6 + echoreply::kV6Address, from6, 16);
    std::memcpy(reply6 + echoreply::kV6Status, &row.status, 4);
    EXPECT_EQ(IsEcho6Answer(reply6, sizeof reply6, row.replies, asked6), row.answer);
  }
}

bool HostAllowsEchoes(int family, int protocol) {
  for (int type : {SOCK_DGRAM, SOCK_RAW}) {
    const int s = socket(family, type, protocol);
    if (s >= 0) {
      close(s);
      return true;
    }
  }
  return false;
}

TEST(ChooserReachability, EchoesReachTheLoopbackAddressesOnly) {
  // The system's IP helper library (its ICMPv6 echoes) is a stand-in of the build.
  std::string standins = "Z:" + std::string(ZO_STANDIN_DIR);
  for (char& c : standins)
    if (c == '/') c = '\\';
  ASSERT_TRUE(SetDllDirectoryA(standins.c_str()));
  EXPECT_FALSE(Ping("", 200));
  // Nothing is sent off the loopback: such an address never answers, without waiting.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Ping("192.0.2.10", 2000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  if (!HostAllowsEchoes(AF_INET, IPPROTO_ICMP)) GTEST_SKIP() << "this host allows no ICMP socket";
  EXPECT_TRUE(Ping("127.0.0.1", 2000));
  EXPECT_TRUE(Ping("127.0.0.9", 2000)) << "any loopback address answers";
  EXPECT_TRUE(Ping("localhost", 2000)) << "a name is resolved first";
  if (HostAllowsEchoes(AF_INET6, IPPROTO_ICMPV6)) EXPECT_TRUE(Ping("::1", 2000));
  SetDllDirectoryA(nullptr);
}

}  // namespace
