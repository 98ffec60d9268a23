// The SNMP discovery library stand-in against loopback agents: values as the callers read
// them, answers that must not count, discovery and its stop.
#include <windows.h>
#include "win/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "SnmpAgents.h"
#include "platform/text.h"

namespace {

using GetSnmpRequestFn = int (*)(const char*, const char*, unsigned char*, int, int, int, int, const char*,
                                 const char*);
using DiscoverFn = int (*)(HWND, UINT, int, BYTE, const WCHAR*, void*, const WCHAR*, const WCHAR*);
using StopFn = int (*)();

struct Library {
  HMODULE module = LoadLibraryW(platform::Utf8ToUtf16(std::string(ZO_STANDIN_DIR) + "/zeZuzudevu2.dll").c_str());
  GetSnmpRequestFn get = reinterpret_cast<GetSnmpRequestFn>(GetProcAddress(module, "GetSnmpRequest"));
  DiscoverFn discover = reinterpret_cast<DiscoverFn>(GetProcAddress(module, "DiscoverDevicesByOID"));
  StopFn stop = reinterpret_cast<StopFn>(GetProcAddress(module, "StopDiscoverSnmp"));
};

Library& Snmp() {
  static Library library;
  return library;
}

zosnmp::Value Integer(long value) {
  zosnmp::Value v;
  v.kind = zosnmp::ValueKind::kInteger;
  v.integer = value;
  return v;
}

zosnmp::Value Text(const std::string& text) {
  zosnmp::Value v;
  v.kind = zosnmp::ValueKind::kText;
  v.text = text;
  return v;
}

constexpr const char* kStatus = ".1.3.6.1.2.1.25.3.5.1.1.1";
constexpr const char* kDescr = ".1.3.6.1.2.1.25.3.2.1.3.1";

// One request as the chooser makes it (a 260-byte buffer cleared first), with one short try.
std::string Ask(const char* host, const char* oid, int type, const char* community = "office", int* result = nullptr,
                int size = 260) {
  std::vector<unsigned char> value(static_cast<size_t>(size), 0);
  const int answered = Snmp().get(host, oid, value.data(), size, type, 1, 0, community, "private");
  if (result) *result = answered;
  return std::string(reinterpret_cast<char*>(value.data()), strnlen(reinterpret_cast<char*>(value.data()), value.size()));
}

TEST(SnmpStandIn, ValuesAsTheCallersReadThem) {
  ASSERT_TRUE(Snmp().get && Snmp().discover && Snmp().stop);
  zotest::SnmpAgents agents({{"127.0.0.2", "office", kStatus, Integer(3)},
                             {"127.0.0.2", "office", kDescr, Text("Zembria C750MF")},
                             {"127.0.0.2", "office", "1.3.6.1.2.1.1.5.0", Text(std::string(300, 'n'))},
                             {"::1", "office", kDescr, Text("Zembria M420DN")}});
  ASSERT_TRUE(agents.ok());
  const struct {
    const char* host;
    const char* oid;
    int type;
    const char* community;
    std::string expected;
    int answered;
  } rows[] = {
      {"127.0.0.2", kStatus, 2, "office", "3", 1},
      {"127.0.0.2", "1.3.6.1.2.1.25.3.5.1.1.1", 2, "office", "3", 1},  // without the leading dot
      {"127.0.0.2", kStatus, 4, "office", "\x03", 1},                  // an INTEGER asked as a text: its byte
      {"127.0.0.2", kDescr, 4, "office", "Zembria C750MF", 1},
      {"127.0.0.2", ".1.3.6.1.2.1.1.5.0", 4, "office", std::string(259, 'n'), 1},  // cut to the buffer
      {"::1", kDescr, 4, "office", "Zembria M420DN", 1},
      {"localhost", kDescr, 4, "office", "", 0},         // 127.0.0.1 has no agent
      {"127.0.0.2", ".1.3.6.1.2.1.1.4.0", 4, "office", "", 0},  // noSuchObject
      {"127.0.0.2", kDescr, 4, "public", "", 0},         // a community the device does not know
      {"127.0.0.2", "1.3.6.x", 4, "office", "", 0},      // no object identifier
      {"127.0.0.2 ", kDescr, 4, "office", "", 0},        // an address with more after it
      {"192.0.2.10", kDescr, 4, "office", "", 0},        // never sent off the loopback
      {"printer.example", kDescr, 4, "office", "", 0},   // nor resolved
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.host) + " " + row.oid + " " + row.community);
    int answered = -1;
    EXPECT_EQ(Ask(row.host, row.oid, row.type, row.community, &answered), row.expected);
    EXPECT_EQ(answered, row.answered);
  }
  // The configured community is what the device received, never a built-in one.
  const std::vector<std::string> seen = agents.Requests("127.0.0.2");
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], "office .1.3.6.1.2.1.25.3.5.1.1.1");
  EXPECT_EQ(seen.back(), "public .1.3.6.1.2.1.25.3.2.1.3.1");
}

// An answer counts only when everything in it belongs to the request; each damaged answer
// below leaves the value empty.
TEST(SnmpStandIn, AnswersThatDoNotBelongToTheRequestAreNoAnswer) {
  zotest::SnmpAgents agents({{"127.0.0.3", "office", kDescr, Text("Zembria C750MF")}});
  ASSERT_TRUE(agents.ok());
  using Damage = zotest::SnmpAgents::Damage;
  auto Respond = [](long requestIdDelta, const std::string& community, const char* oid, zosnmp::Value value) -> Damage {
    return [=](const zosnmp::Request& request, std::vector<uint8_t>) {
      zosnmp::Request changed = request;
      changed.requestId += requestIdDelta;
      changed.community = community;
      if (oid) zosnmp::ParseOid(oid, &changed.name);
      return zosnmp::EncodeResponse(changed, value);
    };
  };
  const struct {
    const char* name;
    Damage damage;
  } rows[] = {
      {"another request id", Respond(1, "office", nullptr, Text("x"))},
      {"another community", Respond(0, "public", nullptr, Text("x"))},
      {"another object", Respond(0, "office", ".1.3.6.1.2.1.1.5.0", Text("x"))},
      {"noSuchObject", Respond(0, "office", nullptr, zosnmp::Value{})},
      {"a byte after the message",
       [](const zosnmp::Request&, std::vector<uint8_t> good) {
         good.push_back(0);
         return good;
       }},
      {"cut short",
       [](const zosnmp::Request&, std::vector<uint8_t> good) {
         good.resize(good.size() - 3);
         return good;
       }},
      {"the request sent back",
       [](const zosnmp::Request& request, std::vector<uint8_t>) {
         zosnmp::Oid name = request.name;
         return zosnmp::EncodeGet(request.version, request.community, request.requestId, name);
       }},
      {"a length past the end",
       [](const zosnmp::Request&, std::vector<uint8_t> good) {
         good[good.size() - 16] = 0x7F;
         return good;
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    agents.SetDamage(row.damage);
    int answered = -1;
    EXPECT_EQ(Ask("127.0.0.3", kDescr, 4, "office", &answered), "");
    EXPECT_EQ(answered, 0);
  }
  agents.SetDamage(nullptr);
  EXPECT_EQ(Ask("127.0.0.3", kDescr, 4), "Zembria C750MF");
}

std::vector<std::string>* g_found = nullptr;

LRESULT CALLBACK FoundProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP + 1 && g_found)
    g_found->push_back(std::string(reinterpret_cast<const char*>(wParam)) + "=" + reinterpret_cast<const char*>(lParam));
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(SnmpStandIn, DiscoveryDeliversEachAnsweringAddressOnceAndStops) {
  zotest::SnmpAgents agents({{"127.0.0.4", "office", kDescr, Text("Zembria C750MF")},
                             {"127.0.0.5", "office", kDescr, Text("Zembria M420DN")},
                             {"127.0.0.6", "other", kDescr, Text("Wrong community")}},
                            {"127.0.0.7"});
  ASSERT_TRUE(agents.ok());
  setenv("ZO_SNMP_SCAN", "127.0.0.4,127.0.0.5 127.0.0.6 127.0.0.7 192.0.2.1 ::1", 1);
  WNDCLASSW wc{};
  wc.lpfnWndProc = FoundProc;
  wc.lpszClassName = u"ZoSnmpFound";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, u"ZoSnmpFound", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  std::vector<std::string> found;
  g_found = &found;
  unsigned char work[528] = {};
  const auto start = std::chrono::steady_clock::now();
  Snmp().discover(window, WM_APP + 1, 300, 0, u".1.3.6.1.2.1.25.3.2.1.3.1", work, u"office", u"private");
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"127.0.0.4=Zembria C750MF", "127.0.0.5=Zembria M420DN"}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

  // Stopped from another thread while only silent addresses are left, it returns at once.
  setenv("ZO_SNMP_SCAN", "127.0.0.7", 1);
  std::thread worker([&] { Snmp().discover(window, WM_APP + 1, 20000, 0, u".1.3.6.1.2.1.25.3.2.1.3.1", work, u"office", u"private"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto stopped = std::chrono::steady_clock::now();
  Snmp().stop();
  worker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(1));
  g_found = nullptr;
  DestroyWindow(window);
  unsetenv("ZO_SNMP_SCAN");
}

}  // namespace
