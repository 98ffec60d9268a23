// Fixture of the job header tests: the identity fixture's job (clock fixed, English
// decorations, helpers for texts, client values and machine settings) on the sample printer
// "Office", or on a printer of the colour model "Colour" or of an O-variable family model
// "Legacy" (the sample model with a command-order record added), and golden files that keep
// whole headers as readable text.
//
// Golden files (tests/golden/*.txt): lines starting with '#' are comments; the rest, joined
// without their line breaks, is the header with every byte outside printable ASCII written as
// an escape: \r, \n, \\ and \xNN (so ESC is \x1b). The file breaks its lines after each \n,
// after a ZORBITALK group's "EXIT;" and before ESC. Run the tests with ZO_UPDATE_GOLDEN=1 to
// write them anew after an intended change, and check the difference by eye.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "IdentityFixture.h"
#include "jobcontrol/JobRecords.h"
#include "ModelFixtures.h"
#include "testmachine.h"
#include "printerdata/PrinterData.h"

namespace pdltest {

// The job control with the state the header keeps between headers open to the test.
class HeaderControl : public CPDLInit {
 public:
  HeaderControl() : CPDLInit(kPdlPclXl) {}
  using CPDLInit::ipHelperModule;
  using CPDLInit::manualDuplexSecondPass;
  using CPDLInit::pdlKind;
};

namespace golden {

inline std::string Render(const std::string& bytes) {
  std::string out;
  bool lineStart = true;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1B && !lineStart) out += '\n';
    lineStart = false;
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n\n";
      lineStart = true;
    } else if (c < 0x20 || c >= 0x7F || (c == '#' && (out.empty() || out.back() == '\n'))) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
      if (c == ';' && out.size() >= 5 && out.compare(out.size() - 5, 5, "EXIT;") == 0 && i + 1 < bytes.size()) {
        out += '\n';
        lineStart = true;
      }
    }
  }
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes a golden file holds; false when an escape is malformed.
inline bool Parse(const std::string& text, std::string* bytes) {
  std::istringstream in(text);
  std::string data;
  for (std::string line; std::getline(in, line);)
    if (line.empty() || line[0] != '#') data += line;
  bytes->clear();
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] != '\\') {
      *bytes += data[i];
      continue;
    }
    if (++i >= data.size()) return false;
    switch (data[i]) {
      case '\\': *bytes += '\\'; break;
      case 'r': *bytes += '\r'; break;
      case 'n': *bytes += '\n'; break;
      case 'x': {
        if (i + 2 >= data.size() || HexDigit(data[i + 1]) < 0 || HexDigit(data[i + 2]) < 0) return false;
        *bytes += static_cast<char>(HexDigit(data[i + 1]) * 16 + HexDigit(data[i + 2]));
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// Compares the header with the golden file `name` (rewritten under its description when
// ZO_UPDATE_GOLDEN=1).
inline void Expect(const std::string& name, const std::string& description, const std::string& header) {
  const std::string path = std::string(JOBHEADER_GOLDEN_DIR) + "/" + name + ".txt";
  if (const char* update = std::getenv("ZO_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream out(path, std::ios::binary);
    std::istringstream lines(description);
    for (std::string line; std::getline(lines, line);) out << "# " << line << "\n";
    out << Render(header);
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path << " (ZO_UPDATE_GOLDEN=1 writes it)";
  std::stringstream text;
  text << in.rdbuf();
  std::string expected;
  ASSERT_TRUE(Parse(text.str(), &expected)) << path;
  EXPECT_EQ(Render(header), Render(expected)) << path;
}

}  // namespace golden

class JobHeaderTest : public IdentityTest {
 protected:
  void SetUp() override {
    IdentityTest::SetUp();
    if (HasFatalFailure()) return;
    SetDocumentName(u"Report");
    platform::SetOsVersion({});
    platform::SetUserLangId(0x409);
  }
  void TearDown() override {
    if (control.ipHelperModule) FreeLibrary(control.ipHelperModule);
    control.ipHelperModule = nullptr;
    IdentityTest::TearDown();
    platform::SetUserLangId(0);
  }

  // The job runs on a new printer of the model file instead: its default DEVMODE with the
  // settings record, English decorations, the document "Report".
  void UsePrinter(const char16_t* name, const std::string& modelFile) {
    job->GetOutput()->EndCapture();
    EndJob(job);
    job = nullptr;
    std::string narrow(name, name + std::char_traits<char16_t>::length(name));
    testmachine::AddPrinter(dir, narrow, modelFile);
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, name, kEnvironmentX64, true, true, nullptr));
      ASSERT_NE(pd.GetSetupData(), nullptr);
      ASSERT_TRUE(pd.SaveSetupData());
    }
    ClosePrinter(printer);
    printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name), &printer, nullptr));
    job = StartJob();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->GetOutput()->BeginCapture(&sink));
    TakeOutput();
    std::vector<BYTE> devmode = pdevtest::DefaultDevMode(name);
    ASSERT_FALSE(devmode.empty());
    ASSERT_TRUE(Data()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
    ASSERT_NE(Settings(), nullptr);
    SetLanguage(0x409);
    SetDocumentName(u"Report");
  }
  void UseColourPrinter() { UsePrinter(u"Colour", std::string(ZO_MODELS_DIR) + "/C750MF.MDX"); }

  // The sample model with a command-order record whose entries 0-34 carry bit 15 for the
  // entries given, as the O-variable families' model data has it.
  void UseLegacyPrinter(std::initializer_list<int> ordered) {
    std::vector<BYTE> file = modelfix::ReadBytes(std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
    ASSERT_FALSE(file.empty());
    std::vector<uint16_t> entries(35);
    for (size_t k = 0; k < entries.size(); ++k) entries[k] = static_cast<uint16_t>(k);
    for (int k : ordered) entries.at(static_cast<size_t>(k)) |= 0x8000;
    modelfix::Rec order(modelrec::kCatCommandOrder, 0,
                        static_cast<uint32_t>(modelrec::CountedList::Entries.offset + 2 * entries.size()));
    order.set(modelrec::CountedList::Count, static_cast<uint16_t>(entries.size()));
    for (size_t k = 0; k < entries.size(); ++k) order.set(FieldElement(modelrec::CountedList::Entries, k), entries[k]);
    file.insert(file.end(), order.bytes.begin(), order.bytes.end());
    const std::string path = dir + "/M420DN-legacy.MDX";
    modelfix::WriteBytes(path, file);
    UsePrinter(u"Legacy", path);
    if (HasFatalFailure()) return;
    ASSERT_NE(Data()->GetCommandOrder(), nullptr);
    SetModelBit(modelrec::ModelBit::LegacyJobHeader);
  }

  void SetColourClass(uint32_t colourClass) {
    const uint32_t word = ReadField(Model(), modelrec::Model::FlagsB) & ~(0xFu << 26);
    WriteField(Model(), modelrec::Model::FlagsB, word | (colourClass << 26));
  }
  template <class T>
  void Set(TypedField<T> field, std::type_identity_t<T> value) {
    WriteField(Settings(), field, value);
  }
  void SetDeviceFlags(uint32_t flags) { WriteField(SetupValues(), SetupField::Flags, flags); }
  void SetUiFlags(uint32_t flags) { WriteField(SetupValues(), SetupField::UiFlags, flags); }
  // The job's current output bin record's destination code.
  void SetDestination(uint16_t code) {
    ModelCapabilityRecord* bin = Data()->GetCurrentOutputBin();
    ASSERT_NE(bin, nullptr);
    WriteField(bin, modelrec::OutputBin::Value, code);
  }

  std::string Header() {
    TakeOutput();
    control.WriteJobHeader(job);
    return TakeOutput();
  }
  std::string LegacyHeader() {
    TakeOutput();
    control.WriteJobHeaderLegacy(job);
    return TakeOutput();
  }

  HeaderControl control;
};

}  // namespace pdltest
