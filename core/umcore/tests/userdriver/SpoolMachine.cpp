/*
 * Drives a print document through the user driver and gathers what came out of it, so that tests
 * can compare plain bytes and text lines. Free functions make the records; the fixture keeps one
 * devmode whose settings a test changes before Begin copies it into the document record. Begin
 * then opens a spooler job and hands over that record, Page sends each page's records, and the
 * test itself calls the driver's EndDoc. Results are read either from the recorder's log lines,
 * which Pages groups by page, or from the bytes of the spool file.
 */
#include "SpoolMachine.h"

#include <winspool.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "EnabledPdev.h"
#include "RecordBuilders.h"
#include "ddi/DrawingRecordLayout.h"
#include "ddi/StateRecordLayout.h"
#include "platform/settings.h"
#include "userdriver/SpoolIo.h"
#include "zotest.h"

namespace spooltest {

namespace {

constexpr char kRecorderPrefix[] = "rec ";

}  // namespace

Bytes DocumentRecord(const std::u16string& name, const std::vector<BYTE>& devmode) {
  Bytes r = recordbuild::Record(RecordType::Document, docrec::kSize, devmode);
  // The copy stops one unit short of kNameUnits; as Record zero-fills the fixed part, a longer
  // name is cut but still ends in a null.
  name.copy(reinterpret_cast<char16_t*>(FieldBytes(r.data(), docrec::DocumentName)), docrec::kNameUnits - 1);
  return r;
}

Bytes HatchBrush(uint32_t id, uint32_t foreground) {
  Bytes r = recordbuild::Record(RecordType::Brush, sizeof(BrushRecord) + sizeof(BrushHatchPart));
  BrushRecord head;
  // The struct is loaded from the record first, so that copying it back keeps the magic, length
  // and type that Record wrote.
  std::memcpy(&head, r.data(), sizeof head);
  head.brushId = id;
  head.surfaceId = kSurfaceDevice;
  head.style = HS_DIAGCROSS;
  std::memcpy(r.data(), &head, sizeof head);
  const BrushHatchPart colours{foreground, 0xFFFFFF};
  std::memcpy(r.data() + sizeof head, &colours, sizeof colours);
  return r;
}

Bytes Paint(const RECTL& bounds, uint32_t brush) {
  Bytes r = recordbuild::Record(RecordType::Paint, sizeof(PaintRecord));
  PaintRecord paint;
  std::memcpy(&paint, r.data(), sizeof paint);
  paint.bounds = bounds;
  paint.targetId = kSurfaceDevice;
  paint.clipId = kClipNone;
  paint.brush = brush;
  paint.brushOrigin = {0, 0};
  paint.mix = 0x0D0D;
  std::memcpy(r.data(), &paint, sizeof paint);
  return r;
}

Bytes Buffer(const std::vector<Bytes>& records) { return recordbuild::Buffer(records); }

std::vector<ListedPage> Pages(const std::vector<std::string>& lines) {
  std::vector<ListedPage> pages;
  bool open = false;
  for (const std::string& line : lines) {
    if (line.rfind("StartPage value=", 0) == 0) {
      // The value packs the page-order flags above the 32-bit page number: 549755813889 is
      // 0x80_00000001, giving page 1 with flags 0x80.
      const uint64_t value = std::strtoull(line.c_str() + std::strlen("StartPage value="), nullptr, 10);
      pages.push_back({static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32), "StartPage\n"});
      open = true;
      continue;
    }
    // Lines between pages are dropped, while the EndPage line still joins its page's text before
    // the page closes.
    if (!open) continue;
    pages.back().text += line + "\n";
    if (line.rfind("EndPage", 0) == 0) open = false;
  }
  return pages;
}

void SpoolMachine::SetUp() {
  JobFixture::SetUp();
  const std::string driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
  zotest::ReplaceWithCopy(std::string(ZO_JOB_TEST_MODULE_DIR) + "/TestRecorder.dll", driverDir + "TestRecorder.dll");
  WriteRecords({{"FeatureSet", 1, "TestRecorder.dll", "CTestRecorder", ModuleActive | ModuleRequired},
                {"PDL", 1, "TestPdl.dll", "CTestPdl", ModuleActive | PdlLanguage()},
                {"Render", 1, "VZRFQX64.dll", "CRndrF"}});
  devmode = pdevtest::DefaultDevMode(u"Office");
  ASSERT_NE(Settings(), nullptr);
  // No pop-up manager runs: messages fail at once and take their default answers.
  driver->SetPopupTiming({1, 0, 0});
  PlainSettings();
}

void SpoolMachine::TearDown() {
  // The driver goes first, while the printer handles its jobs were started on are still open.
  driver.reset();
  for (HANDLE h : spoolerHandles) {
    EndDocPrinter(h);
    ClosePrinter(h);
  }
  JobFixture::TearDown();
}

DriverSettingsFields* SpoolMachine::Settings() {
  return reinterpret_cast<DriverSettingsFields*>(pdevtest::SettingsIn(devmode));
}

void SpoolMachine::PlainSettings() {
  DriverSettingsFields* s = Settings();
  // Only these bits are cleared; other flags keep the values of the default devmode.
  s->SettingFlags &= ~(SettingsBit::ReverseOrder | SettingsBit::Collate | SettingsBit::OutputBinFlag5 | SettingsBit::JobBuffered | SettingsBit::BinWithoutReverse | SettingsBit::PosterOn);
  s->BookletFlags = 0;
  s->CoverFlags = 0;
  s->PageInsertFlags = 0;
  s->OhpInsertFlags = 0;
  s->DuplexFlags = 0;
  s->PrintPreview = 0;
  s->NupPages = 1;
  DevMode()->dmCopies = 1;
  DevMode()->dmCollate = 0;
}

void SpoolMachine::ReverseSettings() {
  // This also puts copies back to 1 and clears collation and duplex, so a test that wants those
  // sets them after this call.
  PlainSettings();
  Settings()->SettingFlags |= SettingsBit::ReverseOrder | SettingsBit::Collate | SettingsBit::JobBuffered;
}

CPrintJob* SpoolMachine::Begin(const std::u16string& name, const std::function<void(CPrintJob*)>& beforeDocument) {
  HANDLE h = nullptr;
  EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, nullptr));
  // Stored at once so that TearDown closes it even if StartDoc fails; the count also numbers the
  // output, spool1.prn for the first job.
  spoolerHandles.push_back(h);
  output = zotest::TempDir() + "/spool" + std::to_string(spoolerHandles.size()) + ".prn";
  const std::u16string outputFile(output.begin(), output.end());
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Spooled"), const_cast<LPWSTR>(outputFile.c_str()), nullptr};
  const DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
  EXPECT_NE(id, 0u);
  CPrintJob* job = driver->StartDoc(h, id);
  if (!job) return nullptr;
  // Runs when the job exists but has not yet seen its document record.
  if (beforeDocument) beforeDocument(job);
  Bytes record = DocumentRecord(name, devmode);
  uint32_t consumed = 0;
  EXPECT_TRUE(driver->ProcessRecords(job, record.data(), static_cast<uint32_t>(record.size()), &consumed));
  return job;
}

void SpoolMachine::Page(CPrintJob* job, const Bytes& buffer) {
  EXPECT_TRUE(driver->StartPage(job));
  uint32_t consumed = 0;
  if (!buffer.empty()) driver->ProcessRecords(job, buffer.data(), static_cast<uint32_t>(buffer.size()), &consumed);
  EXPECT_TRUE(driver->EndPage(job));
}

Bytes SpoolMachine::SpoolBytes(CPrintJob* job) {
  HANDLE file = Entry(job)->spoolFile;
  uint64_t at = 0, size = 0;
  EXPECT_TRUE(spoolio::Tell(file, &at) && spoolio::Size(file, &size));
  Bytes bytes(size);
  EXPECT_TRUE(spoolio::Seek(file, 0) && spoolio::Read(file, bytes.data(), static_cast<uint32_t>(size)));
  // The driver writes through this same handle, so its file position is put back after the read.
  EXPECT_TRUE(spoolio::Seek(file, at));
  return bytes;
}

void SpoolMachine::RewriteSpool(CPrintJob* job, const Bytes& bytes) {
  HANDLE file = Entry(job)->spoolFile;
  ASSERT_TRUE(spoolio::Seek(file, 0));
  // Cutting the file to nothing first keeps a shorter replacement from leaving old bytes behind
  // it.
  ASSERT_TRUE(SetEndOfFile(file));
  ASSERT_TRUE(spoolio::Write(file, bytes.data(), static_cast<uint32_t>(bytes.size())));
}

std::vector<std::string> SpoolMachine::Recorded() {
  std::vector<std::string> lines;
  // Other log lines are skipped and the prefix is removed, so "rec EndDoc" is returned as
  // "EndDoc".
  for (const std::string& line : TakeLog())
    if (line.rfind(kRecorderPrefix, 0) == 0) lines.push_back(line.substr(std::strlen(kRecorderPrefix)));
  return lines;
}

}  // namespace spooltest
