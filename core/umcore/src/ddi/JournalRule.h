// Whether the PDEV asks GDI not to journal (GCAPS_DONTJOURNAL), from the model's and the
// settings' bits. The 32-bit application print host never gets the flag.
#pragma once

#include <cstdint>

struct JournalInputs {
  uint32_t modelFlags;     // model record word at 206: bits 12, 24 and 31
  uint32_t settingsFlags;  // settings flag word: bit 27
  uint16_t duplexWord;     // settings word at 64: bit 1
  uint8_t language;        // setup PDL language id
  uint16_t zpdlOptions;    // setup word at 232: bit 2
  bool applicationHost;    // the process is the 32-bit application print host
};

bool DecideDontJournal(const JournalInputs& in);
