// The Windows Sockets address helpers of the platform layer.
#pragma once

#include "windows.h"

#define INADDR_NONE 0xFFFFFFFFu
#define INADDR_ANY 0x00000000u

// Converts an IPv4 address in the Internet dot notation into a 32-bit address in network
// byte order. Accepts one to four parts separated by ".", each decimal, octal (leading "0")
// or hexadecimal ("0x"); the last part fills the remaining bytes ("10.1" is 10.0.0.1). A
// space or tab ends the address. Answers INADDR_NONE for an empty, malformed or out-of-range
// text (and, as on Windows, for "255.255.255.255" itself).
PLATAPI ULONG WINAPI inet_addr(const char* text);

// Windows Sockets start and end: WSAStartup answers 0 and fills the data for versions 1.1
// and above (WSAVERNOTSUPPORTED below); WSACleanup answers 0 after a start, else
// WSANOTINITIALISED.
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define AF_INET_WINDOWS 2
#define AF_INET6_WINDOWS 23
typedef struct WSAData {
  WORD wVersion;
  WORD wHighVersion;
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[257];
  char szSystemStatus[129];
} WSADATA, *LPWSADATA;
PLATAPI int WINAPI WSAStartup(WORD version, LPWSADATA data);
PLATAPI int WINAPI WSACleanup(void);

// The IPv4 addresses of a host name (or a numeric address), in the Windows layout; the
// record belongs to the calling thread until its next call. Null when nothing resolves.
typedef struct hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;
} HOSTENT;
PLATAPI struct hostent* WINAPI gethostbyname(const char* name);

// The Windows sockaddr_in6 (family AF_INET6_WINDOWS), as the IPv6 echo of IPHLPAPI.DLL takes
// its source and destination.
struct WinSockAddrIn6 {
  uint16_t family;
  uint16_t port;
  uint32_t flowInfo;
  uint8_t address[16];
  uint32_t scopeId;
};
static_assert(sizeof(WinSockAddrIn6) == 28, "the Windows sockaddr_in6 is 28 bytes");

// The echo libraries' entry points as their callers take them by name: IcmpCreateFile and
// IcmpSendEcho of ICMP.DLL, Icmp6CreateFile and Icmp6SendEcho2 of IPHLPAPI.DLL, and
// IcmpCloseHandle of both.
using IcmpCreateFileFn = HANDLE (*)();
using IcmpCloseHandleFn = BOOL (*)(HANDLE);
using IcmpSendEchoFn = DWORD (*)(HANDLE, ULONG, LPVOID, WORD, LPVOID, LPVOID, DWORD, DWORD);
using Icmp6SendEcho2Fn = DWORD (*)(HANDLE, HANDLE, LPVOID, LPVOID, const void*, const void*, LPVOID, WORD, LPVOID,
                                   LPVOID, DWORD, DWORD);
