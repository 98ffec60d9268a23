// Test fixture of spooled documents: the user driver of the test machine with a recording
// chain member in the main feature set's place, documents of hatched paints played through
// its document, page and record calls, and the spool file read back through the job entry.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JobFixture.h"
#include "fsmain/DriverSettingsLayout.h"
#include "userdriver/UserDriver.h"

namespace spooltest {

using Bytes = std::vector<uint8_t>;

// A document record as the PDEV writes it.
Bytes DocumentRecord(const std::u16string& name, const std::vector<BYTE>& devmode);
// A hatched brush record and a paint of bounds with a brush value.
Bytes HatchBrush(uint32_t id, uint32_t foreground);
Bytes Paint(const RECTL& bounds, uint32_t brush);
Bytes Buffer(const std::vector<Bytes>& records);

// The recorder's listing cut into pages (StartPage to EndPage); the StartPage line without
// its page-order value, which tells how the page was reached rather than what it holds.
struct ListedPage {
  uint32_t page = 0;  // the page-order entry's page (0 when played directly)
  uint32_t flags = 0;
  std::string text;
};
std::vector<ListedPage> Pages(const std::vector<std::string>& lines);

class SpoolMachine : public jobtest::JobFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  DriverSettingsFields* Settings();
  DEVMODEW* DevMode() { return reinterpret_cast<DEVMODEW*>(devmode.data()); }
  // Settings that spool nothing: no reordering, no collated copies.
  void PlainSettings();
  // Reverse order on a face-down bin: the document is spooled for reordering.
  void ReverseSettings();

  // A spooler job and the user driver's StartDoc with the document record; beforeDocument
  // may change the job's setup data first.
  CPrintJob* Begin(const std::u16string& name = u"Spooled",
                   const std::function<void(CPrintJob*)>& beforeDocument = {});
  void Page(CPrintJob* job, const Bytes& buffer);
  CJobEntry* Entry(CPrintJob* job) { return driver->FindJobEntry(job); }
  // The open spool file's bytes (its position kept).
  Bytes SpoolBytes(CPrintJob* job);
  // Replaces the spool file's content (same handle, position at the end).
  void RewriteSpool(CPrintJob* job, const Bytes& bytes);
  // The recorder's lines since the last call.
  std::vector<std::string> Recorded();

  std::unique_ptr<CUserDriver> driver = std::make_unique<CUserDriver>();
  std::vector<BYTE> devmode;
  std::vector<HANDLE> spoolerHandles;
  std::string output;  // the spooler job's file
};

}  // namespace spooltest
