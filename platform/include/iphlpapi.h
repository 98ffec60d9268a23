// The IP helper's adapter list of the platform layer: only GetAdaptersInfo, which the
// security watermark's MAC address line reads.
#pragma once

#include "windows.h"

#define MAX_ADAPTER_NAME_LENGTH 256
#define MAX_ADAPTER_DESCRIPTION_LENGTH 128
#define MAX_ADAPTER_ADDRESS_LENGTH 8
#define MIB_IF_TYPE_OTHER 1
#define MIB_IF_TYPE_ETHERNET 6

typedef struct {
  char String[16];
} IP_ADDRESS_STRING, IP_MASK_STRING;

typedef struct _IP_ADDR_STRING {
  struct _IP_ADDR_STRING* Next;
  IP_ADDRESS_STRING IpAddress;
  IP_MASK_STRING IpMask;
  DWORD Context;
} IP_ADDR_STRING, *PIP_ADDR_STRING;

typedef struct _IP_ADAPTER_INFO {
  struct _IP_ADAPTER_INFO* Next;
  DWORD ComboIndex;
  char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
  char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
  UINT AddressLength;
  BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
  DWORD Index;
  UINT Type;
  UINT DhcpEnabled;
  PIP_ADDR_STRING CurrentIpAddress;
  IP_ADDR_STRING IpAddressList;
  IP_ADDR_STRING GatewayList;
  IP_ADDR_STRING DhcpServer;
  BOOL HaveWins;
  IP_ADDR_STRING PrimaryWinsServer;
  IP_ADDR_STRING SecondaryWinsServer;
  int64_t LeaseObtained;
  int64_t LeaseExpires;
} IP_ADAPTER_INFO, *PIP_ADAPTER_INFO;
static_assert(sizeof(IP_ADDR_STRING) == 48 && sizeof(IP_ADAPTER_INFO) == 704);
static_assert(offsetof(IP_ADAPTER_INFO, AddressLength) == 404 && offsetof(IP_ADAPTER_INFO, Address) == 408);
static_assert(offsetof(IP_ADAPTER_INFO, Index) == 416 && offsetof(IP_ADAPTER_INFO, IpAddressList) == 440);

// The machine's network adapters that have a hardware address, loopback left out, by their
// index, as a list linked through Next in the caller's buffer: the name ("eth0"), the
// description (the name), the hardware address and its length, the index and the type
// (MIB_IF_TYPE_ETHERNET for 6-byte addresses, else MIB_IF_TYPE_OTHER); the address lists are
// empty texts. *size is the buffer's bytes; ERROR_BUFFER_OVERFLOW with *size the bytes needed
// when it is too small (or info is null); ERROR_NO_DATA when there is no such adapter;
// ERROR_INVALID_PARAMETER without size.
PLATAPI DWORD WINAPI GetAdaptersInfo(PIP_ADAPTER_INFO info, PULONG size);
