// The enciphered job: with job encryption on, a short program in the clear reads the rest of
// the job through the printer's decrypting filter; the print job captures and enciphers what
// follows; the end marker closes the enciphered part. The job key never passes through this
// module: the print job reads it from the setup data when it enciphers.
//
// What stays in the clear, before the program, is what the device must read before it can
// decipher anything: the PJL job header with the user's login name and password, the user
// box and the job-accounting values, and the ENTER LANGUAGE line. The device checks the login
// and files the job by them before the PostScript interpreter runs, and its decrypting
// filter only exists inside the interpreter.
#include "PdlZpdl.h"
#include "ZpdlEncoders.h"
#include "printerdata/SetupDataLayout.h"
#include "jobcontrol/JobView.h"
#include "umcore/ApiPrintJob.h"

namespace {

constexpr char kEndMarker[] = "%EOFEOFEOFEOF\n";

}  // namespace


bool CPdlZpdl::IsJobEncrypted() const {
  jobview::JobView view(m_job);
  return (view.Setup(ZpdlOption::JobEncryption.field) & ZpdlOption::JobEncryption.mask) != 0;
}

void CPdlZpdl::WriteEncodedJobWrapper(bool start) {
  if (!start) {
    Put(kEndMarker);
    return;
  }
  Put("%!\n/main{currentfile\n");
  Put("0 (%EOFEOFEOFEOF) /SubFileDecode filter\n<</Mode 4 /Method 1>>\n");
  Put("/VZCDecrypter filter 0 () /SubFileDecode filter cvx exec\n}def main ");
}

// The job's header ends with the program: the switch to binary data, the wrapper, then the
// capture of everything that follows.
void CPdlZpdl::BeginEncipheredJob() {
  m_jobFlags |= kJobCaptured;
  DetectApplication(true);
  WriteEncodedJobWrapper(true);
  m_printer->Flush();
  (void)m_job->BeginCapture();
}

void CPdlZpdl::EndEncipheredJob() {
  if (!(m_jobFlags & kJobCaptured)) return;
  m_printer->Flush();
  m_job->EndCapture();
  WriteEncodedJobWrapper(false);
  m_jobFlags &= ~kJobCaptured;
}

// A frame of the enciphered part: the bytes go on as they are, quoted for the binary channel.
void CPdlZpdl::WriteEncipheredFrame(const uint8_t* data, size_t n) {
  m_printer->Flush();
  if (m_asciiMode) {
    m_printer->WriteRaw(data, n);
    return;
  }
  uint8_t quoted[zpdl::TbcpBound(512)];
  for (size_t at = 0; at < n; at += 512) {
    const size_t piece = n - at < 512 ? n - at : 512;
    m_printer->WriteRaw(quoted, zpdl::QuoteTbcp(data + at, piece, quoted));
  }
}
