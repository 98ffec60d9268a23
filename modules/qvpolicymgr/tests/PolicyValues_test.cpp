// The policy texts a server sends and the answers of its client object: the parsers' table,
// and every malformed answer (sizes, terminators, failures) giving an error and no value.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "login/PolicyValues.h"

namespace policyvaluestest {

using namespace policyvalues;

// Each row carries its own parser, so one loop covers them all. A text that a parser does not
// accept, null and empty included, gives 0, the same value as a policy that is not set.
TEST(PolicyParsers, TextsGiveThePolicyValues) {
  struct Row {
    int32_t (*parse)(const char*);
    const char* text;
    int32_t value;
  };
  // ParseOnOff takes the bare words in any case and ParseOnOffPolicy only those with the "PV."
  // prefix, so each answers 0 to the other's text. The number parsers also refuse values: after
  // the last point 5 passes but 6, -1 and an overflowing number give 0; after the first point 4
  // and 25 pass but 3 does not, and "PV.4" fails for want of a second point.
  const Row rows[] = {
      {ParseOnOff, "ON", 1},         {ParseOnOff, "oN", 1},          {ParseOnOff, "OfF", 2},
      {ParseOnOff, "PV.On", 0},      {ParseOnOff, "", 0},            {ParseOnOff, nullptr, 0},
      {ParseOnOffPolicy, "pv.on", 1}, {ParseOnOffPolicy, "PV.Off", 2}, {ParseOnOffPolicy, "ON", 0},
      {ParseOnOnly, "PV.On", 9},     {ParseOnOnly, "PV.Off", 0},
      {ParseLastPointNumber, "DR.Pages.3", 3}, {ParseLastPointNumber, "a.b.6", 0},
      {ParseLastPointNumber, "PV.NotConfigured", 0}, {ParseLastPointNumber, "x. 5", 5},
      {ParseLastPointNumber, "x.-1", 0}, {ParseLastPointNumber, "x.99999999999999999999", 0},
      {ParseLastPointNumber, "none", 0},
      {ParseFirstPointNumber, "PV.4.Pages", 4}, {ParseFirstPointNumber, "PV.4", 0},
      {ParseFirstPointNumber, "PV.3.Pages", 0}, {ParseFirstPointNumber, "PV.25.x", 25},
      {ParseFirstPointNumber, "PV.0.x", 0},   {ParseFirstPointNumber, "pv.off", 0},
  };
  for (const Row& row : rows) EXPECT_EQ(row.parse(row.text), row.value) << (row.text ? row.text : "(null)");
}

// A client whose answers a test sets per name: what the size query reports, the bytes the
// read fills (exactly those, no terminator added) and the result of each call.
class FakeClient : public PolicyClient {
 public:
  struct Answer {
    int32_t size = 0;
    std::string bytes;
    uint32_t queryResult = 0, readResult = 0;
    int32_t countAfterRead = -2;  // -2: leave the count as it is
  };
  std::map<std::string, Answer> answers;
  // Every call in order, with " read" or " query" after the name, so tests can check the sequence
  // as well as the values.
  std::vector<std::string> calls;

  // The size counts the terminator: "OFF" is reported as 4 bytes. Both calls succeed and the read
  // leaves the count alone.
  void Text(const std::string& name, const std::string& text) {
    answers[name] = {static_cast<int32_t>(text.size() + 1), text + '\0'};
  }
  uint32_t GetValue(const char* name, char* buffer, int32_t* count) override {
    calls.push_back(std::string(name) + (buffer ? " read" : " query"));
    const auto it = answers.find(name);
    // An unknown name succeeds without touching the count, so absence shows only if the caller set
    // the count to 0 beforehand.
    if (it == answers.end()) return 0;
    const Answer& a = it->second;
    if (!buffer) {
      *count = a.size;
      return a.queryResult;
    }
    // On entry the count is the room in the buffer. With "ONxx" and a count of 2 only "ON" is
    // copied, which leaves the reader no terminator to find.
    std::memcpy(buffer, a.bytes.data(), std::min<size_t>(a.bytes.size(), static_cast<size_t>(*count)));
    // Changed only after the copy, which still needs the caller's count as its bound.
    if (a.countAfterRead != -2) *count = a.countAfterRead;
    return a.readResult;
  }
};
using Client = FakeClient;

TEST(PolicyValueReads, MalformedAnswersGiveAnErrorAndNoValue) {
  struct Row {
    const char* what;
    FakeClient::Answer answer;
    uint32_t result;
    std::string text;
  };
  // The explicit length 3 keeps the terminator inside the string; built from the literal alone it
  // would end before it. Failure codes of the client come back unchanged (5 from the query, 1 from
  // the read).
  const Row rows[] = {
      {"a terminated text", {4, std::string("ON\0", 3) + "x"}, 0, "ON"},
      {"absent: count 0", {0, ""}, 0, ""},
      {"absent with a failing query", {0, "", 5}, 5, ""},
      {"no terminator within the count", {2, "ONxx"}, policyresult::kMalformedAnswer, ""},
      {"a negative count", {-4, ""}, policyresult::kMalformedAnswer, ""},
      {"a count beyond the largest value", {kMaxValueBytes + 1, ""}, policyresult::kComponentMissing, ""},
      {"a count that grew on the read", {3, std::string("ON\0", 3), 0, 0, 40}, policyresult::kMalformedAnswer, ""},
      {"a failing read", {3, std::string("ON\0", 3), 0, 1}, 1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Client client;
    client.answers["JE.MonoPrint"] = row.answer;
    // Starts non-empty to prove that absent and failed values clear the caller's text.
    std::string text = "left over";
    EXPECT_EQ(ReadNamedValue(&client, "JE.MonoPrint", &text), row.result);
    EXPECT_EQ(text, row.text);
  }
}

TEST(PolicyValueReads, TheTokenAndTheEightPoliciesInTheirOrder) {
  Client client;
  client.Text(kTokenName, "tok-123");
  client.Text("JE.MonoPrint", "OFF");
  client.Text("DR.DuplexRestriction", "PV.On");
  client.Text("DR.SetA3ToA4Printing", "PV.On");
  client.Text("DR.MultiplePagePerSheetRestriction", "PV.16.Pages");
  ServerAnswers answers;
  int failedAt = 99;
  EXPECT_EQ(ReadServerAnswers(&client, &answers, &failedAt), 0u);
  EXPECT_EQ(answers.token, "tok-123");
  // Slots follow the policy id, not the order of asking: the pages policy is asked fifth but lands
  // in slot 8 as 16, and the A3 policy is asked seventh but lands in slot 5 as 9.
  const int32_t expected[9] = {2, 0, 0, 1, 9, 0, 0, 16, 0};
  for (int id = 1; id <= 9; ++id) EXPECT_EQ(answers.policies[id - 1], expected[id - 1]) << "policy " << id;
  // Reads are filtered out because only names with a value get one, while absent names are still
  // queried.
  std::vector<std::string> queried;
  for (const std::string& call : client.calls)
    if (call.size() > 6 && call.substr(call.size() - 6) == " query") queried.push_back(call.substr(0, call.size() - 6));
  const std::vector<std::string> order = {kTokenName,
                                          "JE.MonoPrint",
                                          "JE.FullColorPrint",
                                          "DR.DimPrintRestriction",
                                          "DR.DuplexRestriction",
                                          "DR.MultiplePagePerSheetRestriction",
                                          "DR.SetNumberOfPagesAndBWPrinting",
                                          "DR.SetA3ToA4Printing",
                                          "DR.LockQuickPrintTabRestriction"};
  EXPECT_EQ(queried, order);
}

TEST(PolicyValueReads, AFailingReadEndsTheSequenceAndKeepsWhatWasRead) {
  Client client;
  client.Text(kTokenName, "t");
  client.Text("JE.MonoPrint", "ON");
  client.Text("JE.FullColorPrint", "OFF");
  client.answers["DR.DimPrintRestriction"] = {0, "", 1};
  ServerAnswers answers;
  answers.policies[4] = 7;  // an earlier attempt's value of a policy not reached
  int failedAt = 0;
  EXPECT_EQ(ReadServerAnswers(&client, &answers, &failedAt), 1u);
  // Counted from 0 without the token: mono is 0, full colour 1, and the failing one 2.
  EXPECT_EQ(failedAt, 2);
  EXPECT_EQ(answers.policies[0], 1);
  EXPECT_EQ(answers.policies[1], 2);
  EXPECT_EQ(answers.policies[4], 7);
  // A failed query is followed neither by its read nor by a query for a later name.
  EXPECT_EQ(client.calls.back(), "DR.DimPrintRestriction query");
}

}  // namespace policyvaluestest
