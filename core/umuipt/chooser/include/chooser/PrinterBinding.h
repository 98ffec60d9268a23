// Binding the printer to a device the chooser picked: the device's Standard TCP/IP port is
// made when the spooler has none of that name, the printer is switched to it (PRINTER_INFO_2,
// level 2), the device's model is bound for the universal driver, and the device becomes the
// newest entry of the recent list.
//
// Every failure on the way is answered and leaves the printer on its old port: an address or
// port name that is not an IP literal or host name (or does not fit the port monitor's
// fields) binds nothing, a port that cannot be made is not switched to, and a switch the
// spooler refuses records nothing.
#pragma once

#include <windows.h>

#include "win/spooler.h"

#include <functional>
#include <string>

class CApiPrinterData;

namespace binding {

struct Device {
  std::u16string address{}, host{}, model{}, contact{}, location{}, serial{}, type{};
  std::u16string port{};  // the port to bind to; empty: named after the address
  bool remember = true;   // false: a device that did not answer, left out of the recent list
};

enum class Result {
  kBound,          // the printer prints to the device's port now (also when it did before)
  kBadAddress,     // the address or port name cannot be a port of the printer
  kPortNotMade,    // the port monitor refused the new port
  kPortNotSet,     // the spooler refused the printer's new port
};

struct Outcome {
  Result result = Result::kBadAddress;
  DWORD error = 0;          // the spooler's or monitor's error of a failure
  std::u16string port;      // the port name bound (or that would have been)
  bool portCreated = false;
  bool portChanged = false;
};

// The port name of a device (its port, else its address; before Windows Vista "IP_" before
// a dotted IPv4 address).
std::u16string PortNameOf(const Device& device, bool vistaOrLater);

// Whether the user may add ports and printers: always from Windows Vista on; before it the
// user's answer kept in kAddPrinterPossibleValue, else a probe of the port monitor with
// administer rights, whose answer is kept for good.
constexpr char kAddPrinterPossibleValue[] = "UniversalAddPrinterPossible";
constexpr DWORD kAddPrinterPossible = 1, kAddPrinterNotPossible = 2;
bool IsAddPrinterPossible(CApiPrinterData* printer);

// Whether the spooler of the printer has a port of that exact name.
bool PortExists(CApiPrinterData* printer, const std::u16string& port);

// Makes the raw TCP/IP port name -> address:9100 through the port monitor with the SNMP
// community given; the monitor's or spooler's error, ERROR_SUCCESS when it was made.
DWORD AddTcpIpPort(CApiPrinterData* printer, const std::u16string& port, const std::u16string& address,
                   const std::u16string& community);

// Binds the printer to the device. warnPortChange runs before the printer's port is
// changed (the user is told; the change cannot be refused).
Outcome Bind(CApiPrinterData* printer, const Device& device, const std::u16string& community,
             const std::function<void()>& warnPortChange);

}  // namespace binding
