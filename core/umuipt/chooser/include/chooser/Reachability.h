// The chooser's reachability check and address test: one ICMP echo to a device (ICMP.DLL for
// IPv4, IPHLPAPI.DLL for IPv6, loaded for each check and released again), and whether a text
// is an IPv4 or IPv6 address literal. Everything runs on the caller's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace chooser {

// The echo reply records the echo functions write: the IPv4 ICMP_ECHO_REPLY (address, then
// status) and the IPv6 ICMPV6_ECHO_REPLY (a packed IPV6_ADDRESS_EX: port, flow, the 16 address
// bytes, scope; then the status at its aligned offset).
namespace echoreply {
constexpr size_t kAddress = 0;
constexpr size_t kStatus = 4;
constexpr size_t kBytes = 48;  // the reply buffer of an IPv4 echo
constexpr size_t kV6Address = 6;
constexpr size_t kV6Status = 28;
constexpr size_t kV6Bytes = 1072;  // the reply buffer of an IPv6 echo
constexpr uint32_t kSuccess = 0;   // IP_SUCCESS; every other status is an error report
}  // namespace echoreply

// Whether text is an address literal: the whole text must be one IPv4 address in its strict
// four-part decimal form, or one IPv6 address (nothing may follow the address). ipv6 (when
// given) tells which.
bool IsAddressLiteral(const std::u16string& text, bool* ipv6 = nullptr);

// Whether text is a host name the chooser accepts: 1 to 15 characters, each a letter of either
// case, a digit, "_" or "-".
bool IsShortHostName(const std::u16string& text);
// Whether text names a device: an address literal or a short host name.
inline bool IsDeviceAddress(const std::u16string& text) { return IsAddressLiteral(text) || IsShortHostName(text); }
// text itself when it is an address literal, else the dotted form of the first IPv4 address
// the name service knows for it, else text unchanged.
std::string ResolveToIpv4(const std::string& text);
// Whether the IPv4 echo can be sent on this system.
bool IsIcmpAvailable();

// Whether the reply records of an echo to destination hold an answer: at least one reply,
// from that address, with status kSuccess (a "destination unreachable" report is no answer).
bool IsEchoAnswer(const uint8_t* reply, size_t size, uint32_t replies, uint32_t destination);
bool IsEcho6Answer(const uint8_t* reply, size_t size, uint32_t replies, const uint8_t destination[16]);

// One echo to host (an address literal, or a name resolved to its first IPv4 address),
// waiting at most timeoutMs: true when the device answered.
bool Ping(const std::string& host, uint32_t timeoutMs);

}  // namespace chooser
