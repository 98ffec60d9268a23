// Where a PDF document goes: the save-as-PDF prompt's one-shot values merged with the
// printer's SetupData at StartDoc.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "JobFixture.h"
#include "platform/admin.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/SetupDataLayout.h"

namespace {

const WCHAR* kUserKey = u"Software\\Zembria Orlo\\Office";

template <class T>
std::u16string FieldText(const SetupData* setup, TypedField<T> field) {
  const auto* text = reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(setup) + field.offset);
  return std::u16string(text, text + sizeof(T) / sizeof(char16_t)).c_str();
}

template <class T>
void SetFieldText(SetupData* setup, TypedField<T> field, const std::u16string& text) {
  auto* out = reinterpret_cast<char16_t*>(reinterpret_cast<uint8_t*>(setup) + field.offset);
  std::memset(out, 0, sizeof(T));
  std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
}

class PdfOutput : public jobtest::JobFixture {
 protected:
  void UsePort(const std::u16string& port) {
    platform::AddPort(port, platform::PortKind::File, u"C:\\ports\\out.bin");
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE admin = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &admin, &all));
    DWORD needed = 0;
    GetPrinterW(admin, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterW(admin, 2, buffer.data(), needed, &needed));
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    info->pPortName = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(port.c_str()));
    EXPECT_TRUE(SetPrinterW(admin, 2, buffer.data(), 0)) << GetLastError();
    ClosePrinter(admin);
  }
  void SetUserValue(const WCHAR* name, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kUserKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  bool HasUserValue(const WCHAR* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUserKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const bool found = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
  }
  CUserDriver driver;
};

struct PdfCase {
  const char* name;
  uint8_t language;
  const char16_t* port;
  const char16_t* defaultFolder;
  uint32_t outputMode;
  std::optional<uint8_t> state;      // "QvPDFFileState"
  std::optional<std::u16string> file;  // "QvPDFFile"
  // Expected
  bool toFile;                       // bit 0 of the PDF flags
  bool applicationFile;              // bit 0 of word 1916
  std::u16string path;
  bool fileValueLeft;
};

TEST_F(PdfOutput, MergesThePromptsChoiceWithTheSetup) {
  const std::u16string chosen = u"D:\\Reports\\May.pdf";
  const std::u16string tooLong(300, u'x');
  const PdfCase cases[] = {
      {"chosen file", 7, u"PDF1:", u"C:\\pdf\\", 0, std::nullopt, chosen, true, false, chosen, false},
      {"not a PDF printer", 3, u"PDF1:", u"C:\\pdf\\", 0, std::nullopt, chosen, true, false, u"", true},
      {"port is the default file", 7, u"C:QVPDF.PDF", u"C:\\", 0, std::nullopt, chosen, false, false, u"", true},
      {"application's own file", 7, u"PDF1:", u"C:\\pdf\\", 0, uint8_t{1}, chosen, true, true, u"", true},
      {"state 0 still asks", 7, u"PDF1:", u"C:\\pdf\\", 0, uint8_t{0}, chosen, true, false, chosen, false},
      {"file port", 7, u"MYFILE:", u"C:\\pdf\\", 0, std::nullopt, chosen, true, false, u"", true},
      {"generator writes the file", 7, u"PDF1:", u"C:\\pdf\\", 1u << 16, std::nullopt, chosen, true, false, u"", true},
      {"no chosen file", 7, u"PDF1:", u"C:\\pdf\\", 0, std::nullopt, std::nullopt, false, false, u"", false},
      // An empty choice is no choice: the document is not written to a made-up path.
      {"empty chosen file", 7, u"PDF1:", u"C:\\pdf\\", 0, std::nullopt, u"", false, false, u"", false},
      {"chosen file too long", 7, u"PDF1:", u"C:\\pdf\\", 0, std::nullopt, tooLong, false, false, u"", false},
  };
  for (const PdfCase& c : cases) {
    SCOPED_TRACE(c.name);
    UsePort(c.port);
    RegDeleteKeyW(HKEY_CURRENT_USER, kUserKey);
    if (c.state) SetUserValue(u"QvPDFFileState", &*c.state, 1);
    if (c.file) SetUserValue(u"QvPDFFile", c.file->data(), static_cast<DWORD>(c.file->size() * sizeof(char16_t)));
    CPrintJob* job = StartJob();
    ASSERT_NE(job, nullptr);
    SetupData* setup = job->GetPrinterData()->GetSetupData();
    WriteField(setup, SetupField::PdlId, c.language);
    WriteField(setup, SetupField::PdfSaveFlags, uint16_t{0x8001});
    WriteField(setup, SetupField::PdfSaveToFile, c.outputMode);
    WriteField(setup, SetupField::Flags1916, uint16_t{0x8001});
    SetFieldText(setup, SetupField::PdfPath, c.defaultFolder);
    SetFieldText(setup, SetupField::SecondPath, u"");

    EXPECT_TRUE(driver.ReadPdfOutputSettings(job));
    EXPECT_EQ(ReadField(setup, SetupField::PdfSaveFlags), c.toFile ? 0x8001 : 0x8000);
    if (c.language == PdlLanguage::Pdf) {
      EXPECT_EQ(ReadField(setup, SetupField::Flags1916), c.applicationFile ? 0x8001 : 0x8000);
    }
    EXPECT_EQ(FieldText(setup, SetupField::SecondPath), c.path);
    EXPECT_EQ(HasUserValue(u"QvPDFFile"), c.fileValueLeft);
    EXPECT_EQ(HasUserValue(u"QvPDFFileState"), c.language != PdlLanguage::Pdf && c.state.has_value());
    EndJob(job);
  }
}

TEST_F(PdfOutput, ThePathFieldIsClearedBeforeTheChoiceIsCopied) {
  UsePort(u"PDF1:");
  const std::u16string chosen = u"E:\\a.pdf";
  SetUserValue(u"QvPDFFile", chosen.data(), static_cast<DWORD>(chosen.size() * sizeof(char16_t)));
  CPrintJob* job = StartJob();
  ASSERT_NE(job, nullptr);
  SetupData* setup = job->GetPrinterData()->GetSetupData();
  WriteField(setup, SetupField::PdlId, uint8_t{7});
  WriteField(setup, SetupField::PdfSaveFlags, uint16_t{1});
  WriteField(setup, SetupField::PdfSaveToFile, 0u);
  SetFieldText(setup, SetupField::SecondPath, u"C:\\a much longer earlier path.pdf");
  ASSERT_TRUE(driver.ReadPdfOutputSettings(job));
  const auto* bytes = reinterpret_cast<const uint8_t*>(setup) + SetupField::SecondPath.offset;
  EXPECT_EQ(FieldText(setup, SetupField::SecondPath), chosen);
  for (size_t i = (chosen.size() + 1) * 2; i < sizeof(decltype(SetupField::SecondPath)::type); ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_TRUE(driver.ReadPdfOutputSettings(nullptr));
}

}  // namespace
