// The fixture of the document-level tests of the PDF writer: a real job of the sample printer
// on a chosen port with every PDF setting off, its printer data shared with a job that
// captures the output, and the debug messages of the run.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CaptureJob.h"
#include "JobFixture.h"
#include "EnabledPdev.h"
#include "PdfPrinter.h"
#include "platform/admin.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace pdfdoctest {

// The field's size comes from its declared type T and the whole field is zeroed first. That
// supplies the terminator, so the text must be at least one unit shorter than the field.
template <class T>
void SetText(SetupData* setup, TypedField<T> field, const std::u16string& text) {
  auto* out = reinterpret_cast<char16_t*>(reinterpret_cast<uint8_t*>(setup) + field.offset);
  std::memset(out, 0, sizeof(T));
  std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
}

// A password as the printer data's record holds it: plain text (scrambled only when stored).
inline void SetPassword(SetupData* setup, TypedField<uint8_t[32]> field, const char* text) {
  auto* out = reinterpret_cast<uint8_t*>(setup) + field.offset;
  std::memset(out, 0, 32);
  // At most 31 bytes are copied, so the last of the 32 stays zero; a longer password is cut.
  std::memcpy(out, text, std::min<size_t>(std::strlen(text), 31));
}

// Start comes first in a test, as capture, setup and model are null until then. Settings are
// written next and NewPrinter is called last, because it reads the flags.
class PdfPrinterFixture : public jobtest::JobFixture {
 protected:
  void SetUp() override {
    JobFixture::SetUp();
    platform::AddPort(u"LPT1:", platform::PortKind::File, u"C:\\ports\\lpt1.bin");
    platform::SetDebugOutputSink([this](const std::string& text) { messages += text; });
  }
  // Undoes what tests change for the whole process: clock, time offset and temporary folder. It
  // also runs after a fatal assertion, so the next test starts clean.
  void TearDown() override {
    platform::ClearFixedTime();
    platform::SetLocalTimeOffset(std::nullopt);
    unsetenv("ZO_TEMP");
    JobFixture::TearDown();
  }

  void UsePort(const std::u16string& port) {
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE admin = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &admin, &all));
    DWORD needed = 0;
    // The first call only asks for the size; the second one fills the buffer.
    GetPrinterW(admin, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterW(admin, 2, buffer.data(), needed, &needed));
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    // Only the port changes, the other fields go back as they were read. The string belongs to the
    // caller and must stay valid until SetPrinterW returns.
    info->pPortName = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(port.c_str()));
    ASSERT_TRUE(SetPrinterW(admin, 2, buffer.data(), 0));
    ClosePrinter(admin);
  }

  // A job on the port with every PDF setting off; its output is captured.
  void Start(const std::u16string& port) {
    // The port is set before the job starts, so that the job is opened on it.
    UsePort(port);
    CPrintJob* job = StartJob();
    ASSERT_NE(job, nullptr);
    std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
    ASSERT_FALSE(devmode.empty());
    ASSERT_TRUE(job->GetPrinterData()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
    capture = std::make_unique<CaptureJob>();
    // The printer data is shared, not copied: writes through setup and model are what the printer
    // under test reads.
    capture->printerData = job->GetPrinterData();
    capture->identity = *job->GetJobIdentity();
    // The size of the literal includes its terminator.
    std::memcpy(capture->documentName, u"Quarterly report", sizeof u"Quarterly report");
    setup = capture->printerData->GetSetupData();
    ASSERT_NE(setup, nullptr);
    WriteField(setup, SetupField::PdfFlags, uint16_t{0});
    WriteField(setup, SetupField::PdfSaveFlags, uint16_t{0});
    WriteField(setup, SetupField::Flags1916, uint16_t{0});
    WriteField(setup, SetupField::PdfSaveToFile, 0u);
    WriteField(setup, SetupField::PdfEncryption, uint16_t{0});
    WriteField(setup, SetupField::LanguageOverrideOn, uint8_t{0});
    SetText(setup, SetupField::PdfPath, u"");
    SetText(setup, SetupField::SecondPath, u"");
    model = capture->printerData->FindCapability(modelrec::kCatModel, 0);
    ASSERT_NE(model, nullptr);
    WriteField(model, modelrec::Model::PdfVersion, uint16_t{0});
  }
  void SaveTo(const std::u16string& path) {
    WriteField(setup, SetupField::PdfSaveFlags, uint16_t{1});
    SetText(setup, SetupField::SecondPath, path);
  }
  void Secure(uint16_t level, const char* user) {
    // Adds the security bit to the flags already there, so a compression setting survives.
    WriteField(setup, SetupField::PdfFlags, static_cast<uint16_t>(ReadField(setup, SetupField::PdfFlags) | SetupPdfBit::Security));
    WriteField(setup, SetupField::PdfEncryption, level);
    // The first password is the owner's, the second the one that opens the document.
    SetPassword(setup, SetupField::PdfFirstPassword, "owner-pw");
    SetPassword(setup, SetupField::PdfSecondPassword, user);
  }

  std::unique_ptr<CPdfPrinter> NewPrinter() {
    auto printer = std::make_unique<CPdfPrinter>();
    printer->SetJob(capture.get());
    printer->ReadJobFlags();
    return printer;
  }
  // Flags, output, pages, finish: 0 or the first non-zero answer.
  int Write(CPdfPrinter& printer, int pages) {
    // Stops at a failed open, so no page is written to an output that does not exist.
    if (int r = printer.OpenOutput()) return r;
    for (int k = 0; k < pages; ++k) {
      printer.BeginPage();
      printer.EndPage();
    }
    return printer.FinishDocument();
  }
  // The whole document handed to the job.
  std::string Document(int pages, int* answer = nullptr) {
    auto printer = NewPrinter();
    int r = Write(*printer, pages);
    if (r == 0) r = printer->SendFileToJob();
    if (answer) *answer = r;
    // Returns everything captured since Start, also after a failure, so the answer must be checked
    // separately.
    return capture->bytes;
  }
  // Takes the path without drive letter and with forward slashes: "out/saved.pdf" for
  // C:\out\saved.pdf.
  std::string HostPath(const std::string& windowsTail) { return platform::WindowsRoot() + "/" + windowsTail; }

  std::unique_ptr<CaptureJob> capture;
  SetupData* setup = nullptr;
  ModelCapabilityRecord* model = nullptr;
  // Collects over the whole test; clear it before looking for the message of a later step.
  std::string messages;
};

}  // namespace pdfdoctest
