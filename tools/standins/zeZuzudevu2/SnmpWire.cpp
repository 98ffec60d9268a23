// SNMP messages through net-snmp's encoder and parsers (no session, no MIB: objects are numeric).
#include "SnmpWire.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/library/snmp_impl.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace zosnmp {
namespace {

// Lets PduPtr release the PDU, with its variables and community, on each early return.
struct PduFree {
  void operator()(netsnmp_pdu* pdu) const { snmp_free_pdu(pdu); }
};
using PduPtr = std::unique_ptr<netsnmp_pdu, PduFree>;

// The outer SEQUENCE of a message fills the datagram exactly.
bool IsOneWholeMessage(const uint8_t* data, size_t size) {
  // 0x30 is the BER tag of a SEQUENCE. A length byte below 0x80 is the length itself: 30 26
  // announces 38 bytes, so the datagram must hold 40.
  if (size < 2 || data[0] != 0x30) return false;
  size_t header = 2;
  size_t length = data[1];
  if (length & 0x80) {
    // In the long form the low seven bits count the length bytes that follow: 82 01 2C gives
    // 0x012C = 300 after a 4-byte header, 304 in all. The indefinite form (0x80) and more than two
    // length bytes are refused.
    const size_t bytes = length & 0x7F;
    if (bytes == 0 || bytes > 2 || size < 2 + bytes) return false;
    length = 0;
    for (size_t i = 0; i < bytes; ++i) length = (length << 8) | data[2 + i];
    header += bytes;
  }
  return header + length == size;
}

// The version, community and PDU of a message; null when it is not a whole v1/v2c message.
PduPtr ParseMessage(const uint8_t* data, size_t size, long* version, std::string* community) {
  if (!data || size > kMaxDatagram || !IsOneWholeMessage(data, size)) return nullptr;
  // The parser takes a non-const buffer, so it works on a copy. The size check above keeps the
  // copy within bounds.
  uint8_t copy[kMaxDatagram];
  std::memcpy(copy, data, size);
  uint8_t text[kMaxCommunity + 1];
  // Goes in as the room for the community and comes back as its length. In the same way left
  // shrinks to the bytes from pduStart on, which the PDU parser needs.
  size_t textSize = kMaxCommunity;
  size_t left = size;
  long messageVersion = -1;
  u_char* pduStart = snmp_comstr_parse(copy, &left, text, &textSize, &messageVersion);
  if (!pduStart || (messageVersion != kVersion1 && messageVersion != kVersion2c) || textSize > kMaxCommunity)
    return nullptr;
  // The command 0 is a placeholder that snmp_pdu_parse replaces with the message's own PDU type.
  PduPtr pdu(snmp_pdu_create(0));
  if (!pdu) return nullptr;
  pdu->version = messageVersion;
  if (snmp_pdu_parse(pdu.get(), pduStart, &left) != 0) return nullptr;
  *version = messageVersion;
  community->assign(reinterpret_cast<const char*>(text), textSize);
  return pdu;
}

bool SameName(const netsnmp_variable_list* variable, const Oid& name) {
  if (!variable->name || variable->name_length != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (variable->name[i] != name[i]) return false;
  return true;
}

// Shared by requests and responses. An empty result means failure: an overlong community, another
// version, no memory, or a message above kMaxDatagram. The PDU stays the caller's to free.
std::vector<uint8_t> Encode(long version, const std::string& community, netsnmp_pdu* pdu) {
  std::vector<uint8_t> packet;
  if (community.size() > kMaxCommunity || (version != kVersion1 && version != kVersion2c)) return packet;
  // Only carries the version and community to the encoder and is never opened. Its community
  // pointer borrows communityCopy, which has to outlive the snmp_build call.
  netsnmp_session session;
  snmp_sess_init(&session);
  session.version = version;
  std::string communityCopy = community;
  session.community = reinterpret_cast<u_char*>(communityCopy.data());
  session.community_len = communityCopy.size();
  pdu->version = version;
  // The message's community is the PDU's own (a response's is never taken from the session).
  pdu->community = static_cast<u_char*>(std::malloc(community.size() + 1));
  if (!pdu->community) return packet;
  std::memcpy(pdu->community, community.c_str(), community.size() + 1);
  pdu->community_len = community.size();
  size_t bufferSize = 512;
  // Must come from malloc, since the encoder may reallocate it; buffer and bufferSize then
  // describe the new block. With 512 bytes and 45 written, the message is bytes 467 to 511.
  auto* buffer = static_cast<u_char*>(std::malloc(bufferSize));
  size_t written = 0;
  // The encoder writes from the buffer's end towards its start (and may grow the buffer).
  if (buffer && snmp_build(&buffer, &bufferSize, &written, &session, pdu) == 0 && written <= kMaxDatagram &&
      written <= bufferSize)
    packet.assign(buffer + bufferSize - written, buffer + bufferSize);
  std::free(buffer);
  return packet;
}

}  // namespace

// On failure out may hold the arcs read so far, so callers must check the result. ".1.3.6" gives
// {1, 3, 6}; "1..3", "1.3." and a single arc are refused.
bool ParseOid(std::string_view text, Oid* out) {
  out->clear();
  if (!text.empty() && text.front() == '.') text.remove_prefix(1);
  if (text.empty()) return false;
  uint64_t arc = 0;
  bool digits = false;
  // Runs one step past the end so that the last arc is closed by the same branch as a dot.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '.') {
      if (!digits || out->size() == kMaxArcs) return false;
      out->push_back(static_cast<uint32_t>(arc));
      arc = 0;
      digits = false;
    } else if (text[i] >= '0' && text[i] <= '9') {
      arc = arc * 10 + static_cast<uint64_t>(text[i] - '0');
      // Checked after each digit, so the 64-bit arc cannot overflow: 4294967295 passes and
      // 4294967296 fails.
      if (arc > 0xFFFFFFFFu) return false;
      digits = true;
    } else {
      return false;
    }
  }
  return out->size() >= 2;
}

std::vector<uint8_t> EncodeGet(long version, const std::string& community, long requestId, const Oid& name) {
  if (name.size() < 2 || name.size() > kMaxArcs) return {};
  PduPtr pdu(snmp_pdu_create(SNMP_MSG_GET));
  if (!pdu) return {};
  pdu->reqid = requestId;
  std::vector<oid> arcs(name.begin(), name.end());
  snmp_add_null_var(pdu.get(), arcs.data(), arcs.size());
  return Encode(version, community, pdu.get());
}

// kNotTheAnswer marks a datagram that belongs to another exchange, so a caller can go on waiting;
// kNoValue is the device's real reply without a usable value. The value is written only together
// with kValue.
Answer ReadAnswer(const uint8_t* data, size_t size, long version, const std::string& community, long requestId,
                  const Oid& name, Value* value) {
  long messageVersion = -1;
  std::string messageCommunity;
  PduPtr pdu = ParseMessage(data, size, &messageVersion, &messageCommunity);
  if (!pdu || messageVersion != version || messageCommunity != community) return Answer::kNotTheAnswer;
  if (pdu->command != SNMP_MSG_RESPONSE || pdu->reqid != requestId) return Answer::kNotTheAnswer;
  const netsnmp_variable_list* variable = pdu->variables;
  // Exactly one variable with the requested name is accepted. This comes before the error status,
  // so an error reply must repeat the name too.
  if (!variable || variable->next_variable || !SameName(variable, name)) return Answer::kNotTheAnswer;
  if (pdu->errstat != SNMP_ERR_NOERROR) return Answer::kNoValue;
  switch (variable->type) {
    case ASN_INTEGER:
    case ASN_COUNTER:
    case ASN_GAUGE:
    case ASN_TIMETICKS:
      // net-snmp keeps these types as a long, so the length is checked before the pointer is read.
      if (!variable->val.integer || variable->val_len < sizeof(long)) return Answer::kNoValue;
      value->kind = ValueKind::kInteger;
      value->integer = *variable->val.integer;
      value->text.clear();
      return Answer::kValue;
    case ASN_OCTET_STR:
      if (variable->val_len && !variable->val.string) return Answer::kNoValue;
      value->kind = ValueKind::kText;
      value->integer = 0;
      value->text.assign(reinterpret_cast<const char*>(variable->val.string), variable->val_len);
      return Answer::kValue;
    // Other types, such as the v2c exceptions, Counter64 or an object identifier, count as no
    // value.
    default:
      return Answer::kNoValue;
  }
}

// Fills request only when it returns true. GetNext, other PDU types and requests for several
// objects are refused.
bool ReadGet(const uint8_t* data, size_t size, Request* request) {
  long version = -1;
  std::string community;
  PduPtr pdu = ParseMessage(data, size, &version, &community);
  if (!pdu || pdu->command != SNMP_MSG_GET) return false;
  const netsnmp_variable_list* variable = pdu->variables;
  if (!variable || variable->next_variable || !variable->name || variable->name_length < 2 ||
      variable->name_length > kMaxArcs)
    return false;
  request->version = version;
  request->community = community;
  request->requestId = pdu->reqid;
  request->name.assign(variable->name, variable->name + variable->name_length);
  return true;
}

std::vector<uint8_t> EncodeResponse(const Request& request, const Value& value) {
  PduPtr pdu(snmp_pdu_create(SNMP_MSG_RESPONSE));
  if (!pdu) return {};
  pdu->reqid = request.requestId;
  std::vector<oid> arcs(request.name.begin(), request.name.end());
  switch (value.kind) {
    case ValueKind::kInteger: {
      const long integer = value.integer;
      snmp_pdu_add_variable(pdu.get(), arcs.data(), arcs.size(), ASN_INTEGER, &integer, sizeof integer);
      break;
    }
    case ValueKind::kText:
      snmp_pdu_add_variable(pdu.get(), arcs.data(), arcs.size(), ASN_OCTET_STR, value.text.data(), value.text.size());
      break;
    case ValueKind::kNoSuchObject:
      // SNMPv1 has no exception values, so a missing object is told by the error status, with
      // errindex counting variables from 1. In v2c the status stays clear and the variable itself
      // carries the exception. ReadAnswer turns both into kNoValue.
      if (request.version == kVersion1) {
        pdu->errstat = SNMP_ERR_NOSUCHNAME;
        pdu->errindex = 1;
        snmp_add_null_var(pdu.get(), arcs.data(), arcs.size());
      } else {
        snmp_pdu_add_variable(pdu.get(), arcs.data(), arcs.size(), SNMP_NOSUCHOBJECT, nullptr, 0);
      }
      break;
  }
  return Encode(request.version, request.community, pdu.get());
}

}  // namespace zosnmp
