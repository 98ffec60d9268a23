/*
 * Keeps printer ports as rows of spl_ports, lists them through EnumPortsW and lets programs add
 * TCP ports through XcvDataW. XcvDataW unpacks its input and hands it to platform::AddPort, so
 * both ways in meet the same checks on name, target and number. A TCP port also gets a registry
 * key under the standard TCP/IP monitor, written after its row is stored and deleted after the row
 * is gone. The platform functions return error codes; the exported ones answer BOOL and report
 * failure through Fail.
 */
#include "platform/admin.h"
#include "platform/settings.h"
#include "spooler/spooler_internal.h"
#include "spooler/spooler_pack.h"
#include "strings/text.h"

#include <cstring>

using namespace plat;
using namespace plat::spl;

extern "C" BOOL WINAPI EnumPortsW(LPWSTR pName, DWORD Level, LPBYTE pPorts, DWORD cbBuf, LPDWORD pcbNeeded,
                                  LPDWORD pcReturned) {
  if (!pcReturned) return Fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  if (pName && *pName) return Fail(ERROR_INVALID_NAME);
  if (Level != 1 && Level != 2) return Fail(ERROR_INVALID_LEVEL);
  if (!Db()) return FALSE;
  // Read once, before packing: both fill runs then see the same ports, which keeps the measured
  // size true for the write.
  std::vector<Port> ports = AllPorts();
  auto fill = [&](Packer& pk, size_t i) {
    const Port& p = ports[i];
    LPWSTR name = pk.Str(p.name);
    if (Level == 1) {
      pk.Put(i, PORT_INFO_1W{name});
      return;
    }
    const char16_t* monitor = p.kind == kTcpPort ? u"Standard TCP/IP Port" : u"Local Port";
    PORT_INFO_2W r{};
    r.pPortName = name;
    r.pMonitorName = pk.Str(monitor);
    r.pDescription = pk.Str(monitor);
    r.fPortType = p.kind == kTcpPort ? PORT_TYPE_WRITE | PORT_TYPE_READ | PORT_TYPE_NET_ATTACHED : PORT_TYPE_WRITE;
    pk.Put(i, r);
  };
  // The record type must be the one fill stores at this level: it sets the space kept ahead of the
  // strings, and Put steps by its size.
  BOOL ok = Level == 1 ? PackRecords<PORT_INFO_1W>(pPorts, cbBuf, pcbNeeded, ports.size(), fill)
                       : PackRecords<PORT_INFO_2W>(pPorts, cbBuf, pcbNeeded, ports.size(), fill);
  if (ok) *pcReturned = static_cast<DWORD>(ports.size());
  return ok;
}

namespace {

// The standard TCP/IP monitor's key of a port, where programs of the printing system read its
// device address: "IPAddress" for an IPv4 literal, else "HostName", and "PortNumber".
constexpr char16_t kTcpMonitorPorts[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports";

bool IsIpv4Literal(const std::u16string& text) {
  int parts = 0, digits = 0;
  for (char16_t c : text) {
    if (c == u'.') {
      if (!digits) return false;
      ++parts;
      digits = 0;
    } else if (c >= u'0' && c <= u'9' && digits < 3) {
      ++digits;
    } else {
      return false;
    }
  }
  return digits && parts == 3;
}

bool WriteTcpMonitorKey(const std::u16string& name, const std::u16string& target, DWORD number) {
  const reg::KeyId key = reg::Create(reg::Root(u"HKLM"), std::u16string(kTcpMonitorPorts) + u"\\" + name);
  if (!key) return false;
  auto text = [&](const char16_t* value, const std::u16string& content) {
    const std::u16string stored = content + u'\0';
    return reg::Set(key, value, REG_SZ, reinterpret_cast<const BYTE*>(stored.data()), stored.size() * sizeof(char16_t));
  };
  const bool literal = IsIpv4Literal(target);
  return text(u"IPAddress", literal ? target : u"") && text(u"HostName", literal ? u"" : target) &&
         reg::Set(key, u"PortNumber", REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
}

// DeletePort calls this for either kind of port. AddPort writes no key for a file port, so finding
// none is no error.
void DeleteTcpMonitorKey(const std::u16string& name) {
  const reg::KeyId root = reg::FindRoot(u"HKLM");
  if (const reg::KeyId key = root ? reg::Find(root, std::u16string(kTcpMonitorPorts) + u"\\" + name) : 0)
    reg::DeleteTree(key);
}

}  // namespace

namespace platform {

DWORD AddPort(const std::u16string& name, PortKind kind, const std::u16string& target, DWORD tcpPort) {
  if (!CurrentUserIsAdministrator()) return ERROR_ACCESS_DENIED;
  if (name.empty() || name.find(u',') != std::u16string::npos) return ERROR_INVALID_PARAMETER;
  if (kind == PortKind::Tcp && (target.empty() || tcpPort == 0 || tcpPort > 65535)) return ERROR_INVALID_PARAMETER;
  plat::Store* s = Db();
  if (!s) return ERROR_CANTOPEN;
  DWORD error = ERROR_SUCCESS;
  bool ok = s->Transact([&] {
    // Checked inside the transaction, to keep the look-up and the insert together. The comma
    // expression sets error for the caller and yields false, which makes the transaction fail.
    if (FindPort(name)) return (error = ERROR_ALREADY_EXISTS), false;
    plat::Stmt q(s, "INSERT INTO spl_ports(lname, name, kind, target, number) VALUES(?1, ?2, ?3, ?4, ?5)");
    // lname holds the folded name, by which SetPortTimeout and DeletePort find the row; name keeps
    // the spelling given.
    q.Bind(1, plat::Utf16ToUtf8(plat::Fold(name))).Bind(2, plat::Utf16ToUtf8(name));
    q.Bind(3, kind == PortKind::Tcp ? kTcpPort : kFilePort).Bind(4, plat::Utf16ToUtf8(target));
    q.Bind(5, kind == PortKind::Tcp ? tcpPort : 0);
    return q.Run() || ((error = ERROR_CANTWRITE), false);
  });
  if (!ok) return error;
  // Written only once the row is in: a name refused as a duplicate must not overwrite the key of
  // the port that has it.
  if (kind == PortKind::Tcp && !WriteTcpMonitorKey(name, target, tcpPort)) return ERROR_CANTWRITE;
  return ERROR_SUCCESS;
}

DWORD SetPortTimeout(const std::u16string& name, DWORD seconds) {
  if (!CurrentUserIsAdministrator()) return ERROR_ACCESS_DENIED;
  if (seconds > 7 * 24 * 3600) return ERROR_INVALID_PARAMETER;
  plat::Store* s = Db();
  if (!s) return ERROR_CANTOPEN;
  // Held until sqlite3_changes is read, because that count belongs to the connection's latest
  // change and another thread's statement could replace it.
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  plat::Stmt q(s, "UPDATE spl_ports SET timeout=?2 WHERE lname=?1");
  q.Bind(1, plat::Utf16ToUtf8(plat::Fold(name))).Bind(2, seconds);
  if (!q.Run()) return ERROR_CANTWRITE;
  // SQLite counts matched rows even when the value stays the same, so 0 means that no port has
  // this name.
  return sqlite3_changes(s->Db()) == 1 ? ERROR_SUCCESS : ERROR_UNKNOWN_PORT;
}

DWORD DeletePort(const std::u16string& name) {
  if (!CurrentUserIsAdministrator()) return ERROR_ACCESS_DENIED;
  plat::Store* s = Db();
  if (!s) return ERROR_CANTOPEN;
  DWORD error = ERROR_SUCCESS;
  bool ok = s->Transact([&] {
    if (!FindPort(name)) return (error = ERROR_UNKNOWN_PORT), false;
    // A port that a printer still names is kept, since deleting it would leave the printer
    // pointing at nothing.
    for (const auto& p : AllPrinters())
      if (plat::EqualNoCase(p.port, name)) return (error = ERROR_INVALID_PARAMETER), false;
    plat::Stmt q(s, "DELETE FROM spl_ports WHERE lname=?1");
    q.Bind(1, plat::Utf16ToUtf8(plat::Fold(name)));
    return q.Run() || ((error = ERROR_CANTWRITE), false);
  });
  if (ok) DeleteTcpMonitorKey(name);
  return ok ? ERROR_SUCCESS : error;
}

}  // namespace platform

extern "C" BOOL WINAPI XcvDataW(HANDLE hXcv, LPCWSTR pszDataName, PBYTE pInputData, DWORD cbInputData,
                                PBYTE pOutputData, DWORD cbOutputData, PDWORD pcbOutputNeeded, PDWORD pdwStatus) {
  (void)pOutputData;
  (void)cbOutputData;
  auto h = plat::spl::GetPrinter(hXcv);
  if (!h) return FALSE;
  // Failures of the call itself answer FALSE. Once the input has been unpacked, the outcome of the
  // command goes to *pdwStatus and the call answers TRUE, even when the port was refused.
  if (!h->xcvTcpMonitor || !pdwStatus) return plat::spl::Fail(ERROR_INVALID_PARAMETER);
  if (pcbOutputNeeded) *pcbOutputNeeded = 0;
  if (plat::WView(pszDataName) != u"AddPort") return plat::spl::Fail(ERROR_INVALID_PARAMETER);
  if (!h->administer) return plat::spl::Fail(ERROR_ACCESS_DENIED);
  PORT_DATA_1 data{};
  if (!pInputData || cbInputData < sizeof data) return plat::spl::Fail(ERROR_INVALID_PARAMETER);
  std::memcpy(&data, pInputData, sizeof data);
  // Ends both arrays at their last element in the local copy, leaving the caller's buffer alone.
  // AddPort receives them through data(), which reads up to a terminator.
  data.sztPortName[63] = 0;
  data.sztHostAddress[48] = 0;
  if (data.cbSize != sizeof data || data.dwProtocol != PROTOCOL_RAWTCP_TYPE) {
    *pdwStatus = ERROR_INVALID_PARAMETER;
    return TRUE;
  }
  *pdwStatus = platform::AddPort(plat::WView(data.sztPortName).data(), platform::PortKind::Tcp,
                                 plat::WView(data.sztHostAddress).data(), data.dwPortNumber);
  return TRUE;
}
