// What the PrintTicket-to-DEVMODE tests share: hand-written tickets in the public Print
// Schema's keywords, one conversion onto a sample printer's DEVMODE, and the DEVMODE the
// constraint checker alone makes of a DEVMODE (the reference of the round trips).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DevModeToTicketFixture.h"
#include "printcaps/DMConstraint.h"
#include "printschema/TicketToDevMode.h"
#include "win/system.h"

namespace pt2dmtest {

using namespace dm2pttest;

// A ticket of these top-level elements.
inline std::string PrintTicket(const std::string& body) {
  return "<psf:PrintTicket " + kDeclarations + " version=\"1\">" + body + "</psf:PrintTicket>";
}
// A ticket feature with its one option (and what the option holds).
inline std::string Pick(const std::string& feature, const std::string& option, const std::string& inner = "") {
  return "<psf:Feature name=\"" + feature + "\">" + Option(option, inner) + "</psf:Feature>";
}
inline std::string Init(const std::string& name, const std::string& type, const std::string& value) {
  return "<psf:ParameterInit name=\"" + name + "\"><psf:Value xsi:type=\"xsd:" + type + "\">" + value +
         "</psf:Value></psf:ParameterInit>";
}

struct Result {
  HRESULT hr = E_FAIL;
  HRESULT answer = E_FAIL;  // the constraint pass's
  std::vector<uint8_t> devmode;
  const DEVMODEW* Dm() const { return reinterpret_cast<const DEVMODEW*>(devmode.data()); }
  const uint8_t* Settings() const { return devmode.data() + Dm()->dmSize; }
};

// A test's look at a conversion's result (and the printer it was made on).
using Check = std::function<void(const Result&, SamplePrinter&)>;

// Converts the ticket onto a copy of the printer's DEVMODE (into a new buffer).
inline Result ToDevMode(SamplePrinter& printer, const std::string& ticketText) {
  pstest::Ticket ticket(platform::Utf8ToUtf16(ticketText));
  Result r;
  IQvPT2DM converter(&printer);
  uint32_t size = 0;
  DEVMODEW* out = nullptr;
  r.hr = converter.Convert(ticket.doc, static_cast<uint32_t>(printer.devmode.size()), printer.Dm(), &size, &out);
  r.answer = converter.ConstraintAnswer();
  if (out) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(out);
    r.devmode.assign(bytes, bytes + size);
    GlobalFree(out);
  }
  return r;
}

// The printer's DEVMODE as the constraint checker alone leaves it.
inline std::vector<uint8_t> Validated(SamplePrinter& printer) {
  std::vector<uint8_t> copy = printer.devmode;
  CDMConstraint checker(&printer);
  (void)checker.Validate(reinterpret_cast<DEVMODEW*>(copy.data()));
  return copy;
}

}  // namespace pt2dmtest
