// Enciphered transfer: what a job writes between BeginCapture and EndCapture reaches the
// spooler enciphered with RC4 under the setup data's job key, framed through the chain for
// ZPDL and in plain pieces for every other PDL. The spooled bytes are deciphered with
// OpenSSL's RC4, which shares no code with the job's.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/rc4.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ChainMemberDouble.h"
#include "testmachine.h"
#include "job/PrintJob.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "zotest.h"

namespace {

using chaintest::ChainMemberDouble;
using chaintest::Priorities;

constexpr uint8_t kZpdl = 3;
constexpr uint8_t kPclXl = 0;

std::string OpenSslRc4(const std::string& key, const std::string& data) {
  RC4_KEY state;
  RC4_set_key(&state, static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(key.data()));
  std::string out(data.size(), '\0');
  RC4(&state, data.size(), reinterpret_cast<const unsigned char*>(data.data()), reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

std::string Sample(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// A frame's 24-byte head as the PDL module receives it, in hexadecimal by 32-bit words:
// flags, (unset), first word, capture size, piece length, piece offset.
using Frame = std::string;
Frame HeadBytes(const PassThroughOp* op) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(op);
  std::string hex;
  for (size_t i = 0; i < sizeof *op; ++i) {
    if (i && i % 4 == 0) hex += ' ';
    static const char digits[] = "0123456789abcdef";
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 0xF];
  }
  return hex;
}

class CaptureTest : public ::testing::Test {
 protected:
  // A printer of a sample model, whose setup data the printer data builds; its driver folder
  // holds no modules, so the job's chain is the test's own member.
  static void SetUpTestSuite() {
    testmachine::AddPrinter(testmachine::Make(), "Office", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
  }
  void TearDown() override {
    if (m_printer) ClosePrinter(m_printer);
    m_printer = nullptr;
    unsetenv("ZO_TEMP");
  }
  // A spooler job on the printer whose bytes land in a file of their own.
  void StartSpoolerJob() {
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &m_printer, nullptr));
    static int counter = 0;
    m_outputFile = zotest::TempDir() + "/capture" + std::to_string(++counter) + ".prn";
    std::u16string out(m_outputFile.begin(), m_outputFile.end());
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Capture test"), const_cast<LPWSTR>(out.c_str()), nullptr};
    m_identity.printer = m_printer;
    m_identity.jobId = StartDocPrinterW(m_printer, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(m_identity.jobId, 0u);
  }
  std::string EndJob() {
    EXPECT_TRUE(EndDocPrinter(m_printer));
    ClosePrinter(m_printer);
    m_printer = nullptr;
    return zotest::ReadHostFile(m_outputFile);
  }
  // The job's copy of the setup data asks for encryption (or not) under key, for the PDL.
  static void Configure(CPrintJob& job, bool on, const std::string& key, uint8_t pdl) {
    SetupData* setup = job.GetPrinterData()->GetSetupData();
    ASSERT_NE(setup, nullptr);
    uint16_t options = ReadField(setup, SetupField::ZpdlOptions);
    options = on ? options | ZpdlOption::JobEncryption : options & ~ZpdlOption::JobEncryption;
    WriteField(setup, SetupField::ZpdlOptions, options);
    // The setup data hands out the key's text, up to 32 characters; an empty key leaves the
    // field zero.
    uint8_t* field = FieldBytes(setup, SetupField::JobKey);
    std::memset(field, 0, 32);
    ASSERT_LE(key.size(), 32u);
    std::memcpy(field, key.data(), key.size());
    WriteField(setup, SetupField::PdlId, pdl);
  }
  // A PDL-like member: it records each frame and writes the frame's data through the job,
  // as the ZPDL module does.
  static std::vector<Frame>* AddFrameWriter(CPrintJob& job) {
    auto frames = std::make_shared<std::vector<Frame>>();
    const Priorities priorities = chaintest::Uniform(0, 1, 0);
    auto* member = new ChainMemberDouble("pdl", &priorities, nullptr);
    member->onCall = [&job, frames](int op, int, uint64_t argument) {
      if (op != kChainPassThrough) return;
      const auto* frame = reinterpret_cast<const PassThroughOp*>(argument);
      frames->push_back(HeadBytes(frame));
      static_cast<void>(job.Write(frame->Data(), frame->chunkLength));  // the tests ask the job at its end
    };
    job.GetFeatureSets()->InsertAt(member, 1, -1);
    job.BuildChainOrder();
    return frames.get();
  }
  // Writes data in uneven pieces: short ones that the output buffers and long ones that pass it.
  static void WriteInPieces(CPrintJob& job, const std::string& data) {
    static const size_t kPieces[] = {1, 700, 5000, 9000, 31, 4096};
    size_t at = 0;
    for (int i = 0; at < data.size(); ++i) {
      const size_t n = std::min(kPieces[i % 6], data.size() - at);
      ASSERT_EQ(job.Write(data.data() + at, n), 1);
      at += n;
    }
  }

  HANDLE m_printer = nullptr;
  JobIdentity m_identity{};
  std::string m_outputFile;
};

TEST_F(CaptureTest, WithoutEncryptionNothingIsCaptured) {
  StartSpoolerJob();
  {
    CPrintJob job(&m_identity, 2, nullptr);
    Configure(job, false, "key", kPclXl);
    EXPECT_EQ(job.Write("head ", 5), 1);
    EXPECT_EQ(job.BeginCapture(), 0);
    EXPECT_FALSE(job.IsCaptureActive());
    EXPECT_EQ(job.Write("body", 4), 1);
    job.EndCapture();
    EXPECT_EQ(job.Flush(), 1);
  }
  EXPECT_EQ(EndJob(), "head body");
}

// The frames of ZPDL: 8192-byte pieces, the first flagged 0x20 and the last 0x40, each with
// the capture's size and its own offset; a capture of whole pieces ends with an empty frame.
TEST_F(CaptureTest, ZpdlFramesCarryTheEncipheredPieces) {
  struct Case {
    size_t size;
    std::vector<Frame> frames;
  };
  const Case cases[] = {
      {20000,
       {"20200000 00000000 00000000 204e0000 00200000 00000000",
        "00200000 00000000 00000000 204e0000 00200000 00200000",
        "40200000 00000000 00000000 204e0000 200e0000 00400000"}},
      {16384,
       {"20200000 00000000 00000000 00400000 00200000 00000000",
        "00200000 00000000 00000000 00400000 00200000 00200000",
        "40200000 00000000 00000000 00400000 00000000 00400000"}},
      {8192,
       {"20200000 00000000 00000000 00200000 00200000 00000000",
        "40200000 00000000 00000000 00200000 00000000 00200000"}},
      {100, {"60200000 00000000 00000000 64000000 64000000 00000000"}},
      {0, {}},
  };
  const std::string key = "Zpdl-Key";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    StartSpoolerJob();
    const std::string plain = Sample(c.size, static_cast<unsigned>(c.size));
    {
      CPrintJob job(&m_identity, 2, nullptr);
      Configure(job, true, key, kZpdl);
      std::vector<Frame>* frames = AddFrameWriter(job);
      EXPECT_EQ(job.Write("%!head\n", 7), 1);
      EXPECT_NE(job.BeginCapture(), 0);
      EXPECT_TRUE(job.IsCaptureActive());
      WriteInPieces(job, plain);
      job.EndCapture();
      EXPECT_FALSE(job.IsCaptureActive());
      EXPECT_EQ(job.Write("%%EOF\n", 6), 1);
      EXPECT_EQ(job.Flush(), 1);
      EXPECT_EQ(job.GetOutputError(), 0u);
      EXPECT_EQ(*frames, c.frames);
    }
    const std::string spooled = EndJob();
    ASSERT_EQ(spooled.size(), 7 + c.size + 6);
    EXPECT_EQ(spooled.substr(0, 7), "%!head\n");
    EXPECT_EQ(spooled.substr(7 + c.size), "%%EOF\n");
    EXPECT_EQ(OpenSslRc4(key, spooled.substr(7, c.size)), plain);
  }
}

// Every other PDL: the enciphered bytes go to the spooler in pieces of 8192 bytes, without
// frame heads, and reach the mirror as they do the spooler; the keystream runs on over the
// pieces. Keys of one character, of a few, and of the field's full 32 unterminated bytes;
// a job of the 8-bit environment (kind 3) makes its capture file with the ANSI calls.
TEST_F(CaptureTest, OtherPdlsGetTheEncipheredBytesInPieces) {
  struct Case {
    std::string key;
    int environment;
  };
  const Case cases[] = {{"k", 2}, {"Secret key 0123", 3}, {"0123456789abcdefghijklmnopqrstuv", 2}};
  const std::string plain = Sample(20000, 7);
  for (const Case& c : cases) {
    const std::string& key = c.key;
    SCOPED_TRACE(key);
    StartSpoolerJob();
    std::vector<size_t> mirrorBlocks;
    const std::string temp = zotest::TempDir() + "/temp" + std::to_string(key.size());
    std::filesystem::create_directories(temp);
    setenv("ZO_TEMP", temp.c_str(), 1);
    auto entries = [&] {
      return std::distance(std::filesystem::directory_iterator(temp), std::filesystem::directory_iterator());
    };
    {
      CPrintJob job(&m_identity, c.environment, nullptr);
      Configure(job, true, key, kPclXl);
      job.GetOutput()->BeginMemoryMirror();
      EXPECT_EQ(job.Write("HEAD", 4), 1);
      EXPECT_NE(job.BeginCapture(), 0);
      // The capture file (a temporary file deleted on close) has no name in the folder while
      // it is open, so that not even a killed process leaves the document behind.
      EXPECT_EQ(entries(), 0) << "the capture file";
      WriteInPieces(job, plain);
      EXPECT_TRUE(job.GetOutput()->GetMemoryMirror().size() == 1) << "the mirror takes nothing of the capture";
      job.EndCapture();
      EXPECT_EQ(entries(), 0) << "the capture file is gone with the capture";
      EXPECT_EQ(job.Write("TAIL", 4), 1);
      EXPECT_EQ(job.Flush(), 1);
      for (const auto& block : job.GetOutput()->GetMemoryMirror()) mirrorBlocks.push_back(block.size());
    }
    EXPECT_EQ(mirrorBlocks, (std::vector<size_t>{4, 8192, 8192, 3616, 4}));
    const std::string spooled = EndJob();
    ASSERT_EQ(spooled.size(), 20008u);
    EXPECT_EQ(spooled.substr(0, 4), "HEAD");
    EXPECT_EQ(spooled.substr(20004), "TAIL");
    EXPECT_NE(spooled.substr(4, 20000), plain);
    EXPECT_EQ(OpenSslRc4(key, spooled.substr(4, 20000)), plain);
  }
}

// The enciphered part is never lost silently: a capture file that cannot be made, or a key
// that is empty, ends the job's output with the cause.
TEST_F(CaptureTest, ACaptureThatCannotBeKeptFailsTheJob) {
  StartSpoolerJob();
  {
    const std::string blocker = zotest::TempDir() + "/not-a-folder";
    std::ofstream(blocker) << "x";
    setenv("ZO_TEMP", (blocker + "/temp").c_str(), 1);
    CPrintJob job(&m_identity, 2, nullptr);
    Configure(job, true, "key", kZpdl);
    EXPECT_EQ(job.Write("head", 4), 1);
    const int began = job.BeginCapture();
    EXPECT_NE(began, 0);
    EXPECT_NE(began, 1);
    EXPECT_EQ(job.GetOutputError(), static_cast<DWORD>(began));
    EXPECT_EQ(job.Write("secret", 6), 0) << "nothing written after the failure reaches the spooler";
    job.EndCapture();
    EXPECT_EQ(job.Flush(), 0);
  }
  EXPECT_EQ(EndJob(), "head");
  unsetenv("ZO_TEMP");

  StartSpoolerJob();
  {
    CPrintJob job(&m_identity, 2, nullptr);
    Configure(job, true, "", kPclXl);
    EXPECT_EQ(job.Write("head", 4), 1);
    EXPECT_EQ(job.BeginCapture(), 1);
    EXPECT_EQ(job.Write("secret", 6), 1);
    job.EndCapture();
    EXPECT_EQ(job.GetOutputError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_EQ(job.Write("tail", 4), 0);
  }
  EXPECT_EQ(EndJob(), "head") << "the part is neither sent in clear nor under an empty key";
}

// A failed spooler write ends the sending at once: the answer is 0 and the output is failed.
TEST_F(CaptureTest, SpoolerFailureAnswersZero) {
  CPrintJob job(nullptr, 2, nullptr);  // no printer: every spooler write fails
  const std::string path = zotest::TempDir() + "/captured.bin";
  const std::string plain = Sample(20000, 3);
  std::ofstream(path, std::ios::binary).write(plain.data(), static_cast<std::streamsize>(plain.size()));
  const std::u16string wide(path.begin(), path.end());
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(wide.c_str()), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(job.SendCaptureEnciphered(file, "key", false), 0u);
  EXPECT_TRUE(job.GetOutput()->HasFailed());

  CPrintJob framed(nullptr, 2, nullptr);
  std::vector<Frame>* frames = AddFrameWriter(framed);
  EXPECT_EQ(framed.SendCaptureEnciphered(file, "key", true), 0u) << "the PDL module's write failed";
  EXPECT_EQ(frames->size(), 1u) << "sending stops with the failed output";
  CloseHandle(file);
}

}  // namespace
