// Device option auto-configuration as the printer events start it: CZSACT maps the results
// that the bidirectional tool recorded for a printer onto its setup data. The check decides,
// per user and printer, whether a configuration update starts it: at most once per interval.
#pragma once

#include <functional>
#include <string>

#include "printerdata/PrinterData.h"

class CZSACT {
 public:
  explicit CZSACT(CPrinterData* printerData) : m_pPrinterData(printerData) {}
  virtual ~CZSACT() = default;
  CZSACT(const CZSACT&) = delete;
  CZSACT& operator=(const CZSACT&) = delete;

  // Loads what the mapping needs from the printer data; false when the printer has no setup
  // data or model record.
  bool Init();
  // True when recorded results were mapped onto the setup data.
  bool ApplyBidiResults(bool force);
  // Stores the setup data when something changed or save is set; true.
  bool Commit(bool save);

 private:
  CPrinterData* m_pPrinterData;
  bool m_bChanged = false;
};

// What a start does: Init, then ApplyBidiResults(0) and, when that maps something, Commit(1).
void StartAutoConfiguration(CPrinterData* printerData);

// The check of a configuration update: only for a writable printer whose setup data has the
// auto-configuration bit. A model that checks its recorded bidirectional model name starts
// without asking the timer while no name is recorded. The timer ("TimeH", "TimeL" under the
// per-user key "Software\Zembria Orlo\ZACTimer\<printer>", local FILETIME) starts when the
// clock went back or more than "QvInterval" (100 ns units, default 20 s) has passed, and then
// stores the current time. True when start was called.
using AutoConfigurationStart = std::function<void(CPrinterData*)>;
bool CheckAutoConfiguration(CPrinterData* printerData, const AutoConfigurationStart& start = StartAutoConfiguration);

// The printer's name in the per-user auto-configuration keys: its registry name, one byte
// per character, resolved to the local name. Empty when the printer has none.
std::string AutoConfigurationKeyName(CPrinterData* printerData);
