// Fuzz target of the policy server client's answers: a client object whose answer for each
// name the input scripts, read as a login reads the token and the eight policies. The input is
// up to nine chunks separated by 0xFF bytes, one a name in reading order: its first byte picks
// the answer (0 absent, 1 the chunk's bytes with their own size, 2 a size taken from the next
// four bytes, 3 a failing result taken from the next byte), the rest are the value's bytes.
// The read buffer is exactly the size the client asked for, so a read or write past it is
// caught by AddressSanitizer; a value the reader takes must be terminated within its count and
// every policy value must be one its parser can answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "login/PolicyValues.h"

namespace {

struct Answer {
  uint8_t kind = 0;
  int32_t size = 0;
  uint32_t result = 0;
  std::string bytes;
};

class ScriptedClient : public PolicyClient {
 public:
  std::vector<Answer> answers;
  size_t next = 0;
  std::string current;

  uint32_t GetValue(const char* name, char* buffer, int32_t* count) override {
    if (!buffer) {
      // A new name: the next answer of the script.
      current = name;
      answer_ = next < answers.size() ? &answers[next++] : nullptr;
    }
    if (!answer_ || answer_->kind == 0) {
      *count = 0;
      return 0;
    }
    if (answer_->kind == 3) return answer_->result;
    if (!buffer) {
      *count = answer_->kind == 2 ? answer_->size : static_cast<int32_t>(answer_->bytes.size());
      return 0;
    }
    const size_t n = std::min(answer_->bytes.size(), static_cast<size_t>(*count));
    std::memcpy(buffer, answer_->bytes.data(), n);
    return 0;
  }

 private:
  const Answer* answer_ = nullptr;
};

bool PolicyValueAllowed(int32_t id, int32_t value) {
  switch (id) {
    case 1: case 2: case 3: case 4: case 7: return value >= 0 && value <= 2;
    case 5: return value == 0 || value == 9;
    case 6: return value >= 0 && value <= 5;
    case 8: return value == 0 || value == 2 || value == 4 || value == 6 || value == 9 || value == 12 || value == 16 || value == 25;
    default: return value == 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScriptedClient client;
  size_t at = 0;
  while (at < size && client.answers.size() < 9) {
    size_t end = at;
    while (end < size && data[end] != 0xFF) ++end;
    Answer a;
    if (end > at) {
      a.kind = data[at] % 4;
      size_t body = at + 1;
      if (a.kind == 2 && end - body >= 4) {
        std::memcpy(&a.size, data + body, 4);
        body += 4;
      }
      if (a.kind == 3 && end > body) a.result = data[body++] % 16 + 1;
      a.bytes.assign(reinterpret_cast<const char*>(data + body), end - body);
    }
    client.answers.push_back(a);
    at = end + 1;
  }
  policyvalues::ServerAnswers answers;
  int failedAt = 0;
  const uint32_t result = policyvalues::ReadServerAnswers(&client, &answers, &failedAt);
  if (result == 0 || failedAt >= 0) {
    if (answers.token.find('\0') != std::string::npos) std::abort();
  }
  for (int32_t id = 1; id <= 9; ++id)
    if (!PolicyValueAllowed(id, answers.policies[id - 1])) std::abort();
  return 0;
}
