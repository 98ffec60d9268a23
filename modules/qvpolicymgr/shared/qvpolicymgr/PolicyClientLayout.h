// What crosses into the policy server's outside client library "dazezezo.dll": the login
// record handed by value to its entry DAZEZEZO_GetInstance, the client object it hands back
// (of which only the first virtual operation is called) and the results of a connection
// attempt. The layout is a binary contract with a library built elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>

// 56 bytes; the callee receives its own copy. The texts are NUL-terminated ANSI texts that
// live only for the call.
struct PolicyClientLogin {
  const char* server;
  const char* port;      // decimal digits
  const char* userName;
  const char* password;  // may be empty
  uint8_t windowsAuth;   // 1: log in with the Windows account
  uint8_t reserved33[7];
  void* reserved40;      // always null
  int32_t reserved48;    // always 0
  uint8_t reserved52[4];
};
static_assert(sizeof(PolicyClientLogin) == 56);
static_assert(offsetof(PolicyClientLogin, port) == 8);
static_assert(offsetof(PolicyClientLogin, userName) == 16);
static_assert(offsetof(PolicyClientLogin, password) == 24);
static_assert(offsetof(PolicyClientLogin, windowsAuth) == 32);
static_assert(offsetof(PolicyClientLogin, reserved40) == 40);
static_assert(offsetof(PolicyClientLogin, reserved48) == 48);

class PolicyClient {
 public:
  // With a null buffer and *count 0: *count receives the bytes the value needs (0 when it is
  // absent, the answer then 0). With a buffer of *count bytes: the value as a NUL-terminated
  // ANSI text within the count. 0 on success.
  virtual uint32_t GetValue(const char* name, char* buffer, int32_t* count) = 0;

 protected:
  ~PolicyClient() = default;  // the module never releases a client
};

// option is always 1.
using DazezezoGetInstanceFn = uint32_t (*)(PolicyClientLogin login, uint8_t option, PolicyClient** client);

// Results of a connection attempt (and of the entry).
namespace policyresult {
constexpr uint32_t kConnected = 0;
constexpr uint32_t kUnreachable = 1;
constexpr uint32_t kRefused = 2;
constexpr uint32_t kLocked = 3;
constexpr uint32_t kInputMissing = 7;      // the library was not called
constexpr uint32_t kComponentMissing = 8;  // library, entry or a value buffer missing
// An answer of the client that breaks its contract: a value not terminated within its
// count, a count that grew between the two calls, or a negative count.
constexpr uint32_t kMalformedAnswer = 9;
// The server accepted the login but it could not be stored under the policy key, so the
// rest of the driver would not find it: the attempt fails.
constexpr uint32_t kStoreFailed = 10;
}  // namespace policyresult
