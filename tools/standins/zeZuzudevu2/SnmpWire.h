// The SNMP messages of the discovery library and of the tests' loopback agents: community
// (v1/v2c) GetRequests of one object and their answers, encoded and decoded by net-snmp. The
// answer reader takes a datagram from the network as it came, so it accepts an answer only when
// everything in it matches the request it is read for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zosnmp {

using Oid = std::vector<uint32_t>;

// A dotted object identifier, with or without its leading dot: at least two arcs, at most
// kMaxArcs, each a decimal number below 2^32, nothing else in the text.
constexpr size_t kMaxArcs = 128;
bool ParseOid(std::string_view text, Oid* out);

// The community texts a message may carry (the callers' 259-character limit).
constexpr size_t kMaxCommunity = 259;
// The largest datagram read or written.
constexpr size_t kMaxDatagram = 1472;

enum class ValueKind { kInteger, kText, kNoSuchObject };

struct Value {
  ValueKind kind = ValueKind::kNoSuchObject;
  long integer = 0;   // kInteger: an INTEGER, Counter32, Gauge32 or TimeTicks
  std::string text;   // kText: an OCTET STRING's bytes
};

// Version numbers as they are written in a message.
constexpr long kVersion1 = 0;
constexpr long kVersion2c = 1;

// A GetRequest of one object; empty when the community or the object cannot be written.
std::vector<uint8_t> EncodeGet(long version, const std::string& community, long requestId, const Oid& name);

// The answer to the GetRequest (version, community, requestId, name): kValue with the value
// only when the datagram is one whole message of that version and community, a Response of
// that request id with no error, of exactly one object, that object, with a value of a kind
// listed above. A Response of that request id that carries an error status or an exception
// (noSuchObject...) or a value of another kind is kNoValue: the device has answered that it
// has none. Anything else is kNotTheAnswer.
enum class Answer { kValue, kNoValue, kNotTheAnswer };
Answer ReadAnswer(const uint8_t* data, size_t size, long version, const std::string& community, long requestId,
                  const Oid& name, Value* value);

// The agents' side: a GetRequest of one object (any version 1 or 2c), and its Response.
struct Request {
  long version = 0;
  std::string community;
  long requestId = 0;
  Oid name;
};
bool ReadGet(const uint8_t* data, size_t size, Request* request);
std::vector<uint8_t> EncodeResponse(const Request& request, const Value& value);

}  // namespace zosnmp
