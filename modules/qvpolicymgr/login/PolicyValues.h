// Reading named values from the policy server's client object and turning policy texts into
// the eight policy values. Every answer of the client is outside data: sizes and texts are
// checked before anything is taken from them.
#pragma once

#include <cstdint>
#include <string>

#include "qvpolicymgr/PolicyClientLayout.h"

namespace policyvalues {

// The largest value the module takes; a client that asks for more gets kComponentMissing,
// as for a buffer that cannot be had.
constexpr int32_t kMaxValueBytes = 64 * 1024;

// One named value: the size query, then one read into a buffer of exactly that size. 0 with
// *text the value (empty when the client has none); otherwise the result of the failing call,
// kComponentMissing for a size beyond kMaxValueBytes or a failed allocation,
// kMalformedAnswer for a negative count, a count that grew, or no terminator within the count.
[[nodiscard]] uint32_t ReadNamedValue(PolicyClient* client, const char* name, std::string* text);

// The parsers (ASCII case ignored); a null text gives 0.
int32_t ParseOnOff(const char* text);          // "ON" 1, "OFF" 2
int32_t ParseOnOffPolicy(const char* text);    // "PV.On" 1, "PV.Off" 2
int32_t ParseOnOnly(const char* text);         // "PV.On" 9 (A4)
int32_t ParseLastPointNumber(const char* text);   // 1-5 after the last "."
int32_t ParseFirstPointNumber(const char* text);  // 2,4,6,9,12,16,25 after the first "."

struct PolicyRead {
  const char* name;
  int32_t id;  // as GetPolicy takes it
  int32_t (*parse)(const char* text);
};
// The eight policies in the order they are read.
extern const PolicyRead kPolicyReads[8];
constexpr char kTokenName[] = "DriverAccess.PasswordToken";

// The token and the eight policies of one client, read as a login does. The answers keep
// what earlier reads left for policies that are not reached.
struct ServerAnswers {
  std::string token;
  int32_t policies[9] = {};  // by policy id - 1; the ninth is never answered
};
// 0 when the token and every policy were read; else the failing read's result. *failedAt
// (when given) receives -1 for the token, else the index in kPolicyReads of the failing read.
[[nodiscard]] uint32_t ReadServerAnswers(PolicyClient* client, ServerAnswers* answers, int* failedAt);

}  // namespace policyvalues
