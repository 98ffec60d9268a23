// The checks on the way of a document: port kinds, numeric addresses, ICMP echoes to the
// loopback addresses (no other host is ever pinged), and the application version.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <windows.h>

#include "PrintTimeChecks.h"
#include "zotest.h"

namespace {

// Whether this host lets the test's process send ICMP echoes at all (datagram or raw).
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

// Whether the host has the IPv6 loopback address (a container may run without IPv6).
bool HostHasIpv6Loopback() {
  const int s = socket(AF_INET6, SOCK_DGRAM, 0);
  if (s < 0) return false;
  sockaddr_in6 at{};
  at.sin6_family = AF_INET6;
  at.sin6_addr = in6addr_loopback;
  const bool bound = bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
  close(s);
  return bound;
}

TEST(PrintTimeChecks, PortDescriptionsByDeviceClass) {
  struct Case {
    uint16_t deviceClass;
    bool hostBased;
    const char16_t* description;
    bool served;
  } cases[] = {
      {1, false, u"Standard TCP/IP Port", true}, {2, false, u"Standard TCP/IP Port", true},
      {3, false, u"Standard TCP/IP Port", true}, {1, true, u"Standard TCP/IP Port", false},
      {1, true, u"USB Virtual Printer Port", true}, {1, true, u"VZprint Port", true},
      {3, false, u"USB Virtual Printer Port", false}, {2, false, u"WSD Port", true},
      {2, false, u"Internet Port", true},           {0, false, u"Standard TCP/IP Port", false},
      {4, false, u"Standard TCP/IP Port", false},   {2, false, u"Local Port", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(checks::PortServesDeviceClass(c.deviceClass, c.hostBased, c.description), c.served)
        << c.deviceClass << " " << c.hostBased;
}

TEST(PrintTimeChecks, NumericAddresses) {
  struct Case {
    const char16_t* text;
    bool numeric, ipv6;
  } cases[] = {{u"127.0.0.1", true, false}, {u"10.0.0.255", true, false}, {u"::1", true, true},
               {u"fe80::1", true, true},     {u"10.1", false, false},     {u"printer.example", false, false},
               {u"256.1.1.1", false, false}, {u"", false, false}};
  for (const Case& c : cases) {
    bool ipv6 = true;
    EXPECT_EQ(checks::ParseIpAddress(c.text, &ipv6), c.numeric) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(ipv6, c.ipv6);
  }
}

TEST(PrintTimeChecks, EchoesToTheLoopbackAddresses) {
  // The system's IP helper library (its ICMPv6 echoes) is a stand-in of the build.
  std::string standins = "Z:" + std::string(ZO_STANDIN_DIR);
  for (char& c : standins)
    if (c == '/') c = '\\';
  ASSERT_TRUE(SetDllDirectoryA(standins.c_str()));
  EXPECT_TRUE(checks::LoadIcmp());
  EXPECT_TRUE(checks::LoadIcmp6());
  EXPECT_FALSE(checks::PingHost(nullptr, "", 200)) << "an empty address is not reachable";
  if (!HostAllowsEchoes(AF_INET, IPPROTO_ICMP)) GTEST_SKIP() << "this host allows no ICMP socket";
  EXPECT_TRUE(checks::PingHost(nullptr, "127.0.0.1", 2000));
  EXPECT_TRUE(checks::PingHost(nullptr, "localhost", 2000)) << "a name is resolved first";
  if (HostAllowsEchoes(AF_INET6, IPPROTO_ICMPV6) && HostHasIpv6Loopback()) {
    EXPECT_TRUE(checks::PingHost(nullptr, "::1", 2000));
  }
}

TEST(PrintTimeChecks, ApplicationVersionAndSystemGeneration) {
  EXPECT_EQ(checks::GetFileVersionMajor(u"Z:\\no\\such\\file.exe"), 0);
  EXPECT_TRUE(checks::IsVistaOrLater());
  EXPECT_EQ(checks::GetWindowsGeneration(), 1);
}

}  // namespace
