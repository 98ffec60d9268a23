#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "userdriver/UserDriver.h"

namespace {

constexpr size_t kPdfPathUnits = sizeof(decltype(SetupField::SecondPath)::type) / sizeof(char16_t);

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
  return text;
}

// The printer's port as the spooler reports it; empty when it cannot be asked.
std::u16string PortName(CApiPrinterData* data) {
  uint32_t needed = 0;
  data->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return {};
  std::vector<BYTE> buffer(needed);
  if (!data->GetPrinterInfo(2, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  return info->pPortName ? std::u16string(reinterpret_cast<const char16_t*>(info->pPortName)) : std::u16string();
}

// A drive-relative port ("C:x.pdf") becomes rooted ("c:\x.pdf"); compared without case.
std::u16string NormalisePort(std::u16string port) {
  if (port.size() >= 3 && port[1] == u':' && port[2] != u'\\') port.insert(2, 1, u'\\');
  return Lower(std::move(port));
}

// The file the spooler itself writes through a PDF port: the default folder without its
// last character, then "\qvpdf.pdf".
std::u16string DefaultPdfFile(const SetupData* setup) {
  const auto* folder = reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(setup) +
                                                         SetupField::PdfPath.offset);
  const size_t units = sizeof(decltype(SetupField::PdfPath)::type) / sizeof(char16_t);
  std::u16string text(folder, std::find(folder, folder + units, u'\0'));
  if (!text.empty()) text.pop_back();
  return Lower(std::move(text)) + u"\\qvpdf.pdf";
}

}  // namespace

bool CUserDriver::ReadPdfOutputSettings(CPrintJob* job) {
  if (!job) return true;
  CApiPrinterData* data = job->GetPrinterData();
  SetupData* setup = data ? data->GetSetupData() : nullptr;
  if (!setup || ReadField(setup, SetupField::PdlId) != PdlLanguage::Pdf) return true;

  const std::u16string port = PortName(data);
  const bool filePort = port.find(u"FILE") != std::u16string::npos;
  uint16_t pdfFlags = ReadField(setup, SetupField::PdfSaveFlags);
  // The spooler writes the default file through the port: no second file is made.
  if (!port.empty() && NormalisePort(port) == DefaultPdfFile(setup)) pdfFlags &= ~SetupPdfBit::SaveToFile;
  WriteField(setup, SetupField::PdfSaveFlags, pdfFlags);

  const std::u16string key = u"Software\\Zembria Orlo\\" +
                             std::u16string(reinterpret_cast<const char16_t*>(data->GetRegistryPrinterName()));
  const auto* keyText = reinterpret_cast<const WCHAR*>(key.c_str());
  uint8_t state = 0;
  uint32_t stateSize = sizeof state;
  uint16_t word1916 = ReadField(setup, SetupField::Flags1916);
  const bool applicationFile = job->TakeUserValue(keyText, u"QvPDFFileState", &state, &stateSize) && (state & 1);
  word1916 = applicationFile ? (word1916 | SetupPdfBit::ApplicationOutputFile) : (word1916 & ~SetupPdfBit::ApplicationOutputFile);
  WriteField(setup, SetupField::Flags1916, word1916);

  if (filePort || applicationFile || !(pdfFlags & SetupPdfBit::SaveToFile) ||
      (ReadField(setup, SetupField::PdfSaveToFile) & SetupPdfBit::SavePathGiven))
    return true;

  // The path stays terminated: at most one unit less than the field holds.
  char16_t path[kPdfPathUnits] = {};
  uint32_t size = (kPdfPathUnits - 1) * sizeof(char16_t);
  const bool taken = job->TakeUserValueW(keyText, u"QvPDFFile", path, &size);
  path[std::min<size_t>(size / sizeof(char16_t), kPdfPathUnits - 1)] = 0;
  // Without a chosen file (value missing, too long or empty) the PDF is not written to a
  // file at all: an unknown or made-up path would put the user's document where nobody
  // asked for it.
  if (!taken || path[0] == 0) {
    std::memset(path, 0, sizeof path);
    WriteField(setup, SetupField::PdfSaveFlags, static_cast<uint16_t>(pdfFlags & ~SetupPdfBit::SaveToFile));
  }
  std::memcpy(reinterpret_cast<uint8_t*>(setup) + SetupField::SecondPath.offset, path, sizeof path);
  return true;
}
