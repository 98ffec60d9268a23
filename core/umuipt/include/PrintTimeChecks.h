// The small checks that the document events make on the way: the kind of the printer's port,
// the status monitor's presence, the operating-system generation, reachability of a network
// printer by ICMP echo, the printing application's version, and the per-user marks that
// tell the rendering side which client features apply.
#pragma once

#include <cstdint>
#include <string>

class CPrinterData;

namespace checks {

// The printer's port is one that the model's device class serves (a port the spooler does
// not list counts as served).
bool IsStatusMonitorPort(CPrinterData* printerData);
// The port description test of IsStatusMonitorPort: device class, host-based model and the
// port's description.
bool PortServesDeviceClass(uint16_t deviceClass, bool hostBased, const std::u16string& description);
bool IsStatusMonitorInstalled(CPrinterData* printerData);
bool FileExistsInDriverDir(const char* fileName, CPrinterData* printerData);

// ICMP through "ICMP.DLL" (IPv4) and "IPHLPAPI.DLL" (IPv6), loaded by name.
bool LoadIcmp();
bool LoadIcmp6();
// True when an echo reply came within timeout milliseconds; host is a numeric address or a
// name (IPv4 names only).
bool PingHost(CPrinterData* printerData, const char* host, uint32_t timeout);
// The text is a numeric address; *ipv6 tells an IPv6 one.
bool ParseIpAddress(const std::u16string& text, bool* ipv6);
bool PingHostName(const char* host, uint32_t timeout);

// High word of the file's most significant version number; 0 without a version block.
uint16_t GetFileVersionMajor(const std::u16string& path);
bool IsVistaOrLater();
// 1 Windows NT of a major version other than 5, 2 Windows NT 5.x, 3 not Windows NT.
int GetWindowsGeneration();
bool IsUniversalDriverName(CPrinterData* printerData);

// Each stores its per-user value (REG_DWORD 1) when the client feature applies.
bool MarkJobAccountClient(CPrinterData* printerData);
bool MarkUserLoginClient(CPrinterData* printerData);
bool MarkPolicyClient(CPrinterData* printerData);

// 0 done, 1 no screen DC or no printer data.
int PrepareFontSubstitution(CPrinterData* printerData);

}  // namespace checks
