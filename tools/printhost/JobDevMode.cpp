/*
 * Merges a job's options into a DEVMODE with the help of the driver's configuration library. The
 * options are checked together and written into a copy of the caller's DEVMODE. The library is
 * then called twice, first for the size of its DEVMODE and then to merge the copy into a buffer of
 * that size. A step that fails throws a HostError.
 */
#include "JobDevMode.h"

#include <algorithm>

#include "HostError.h"
#include "JobOptions.h"
#include "win/compstui.h"

namespace printhost {

std::vector<BYTE> JobDevMode(HANDLE printer, const std::u16string& printerName, const std::u16string& configFile,
                             const std::vector<BYTE>& devmode, const JobOptionList& options) {
  if (const std::string why = joboptions::CheckTogether(options, ""); !why.empty())
    throw HostError::Because(why, ERROR_INVALID_PARAMETER);
  std::vector<BYTE> in = devmode;
  for (const auto& [name, value] : options)
    if (!joboptions::Apply(reinterpret_cast<DEVMODEW*>(in.data()), name, value)) {
      // An empty reason means that the option itself is valid, so the fault lies with the DEVMODE.
      const std::string why = joboptions::Check(name, value);
      throw HostError::Because(why.empty() ? "the DEVMODE has no driver settings to set " + name + " in" : why,
                               ERROR_INVALID_PARAMETER);
    }

  HMODULE library = LoadLibraryW(configFile.c_str());
  if (!library) throw HostError("LoadLibraryW(configuration library)");
  // Frees the library on every way out, including the throws below.
  struct Unload {
    HMODULE h;
    ~Unload() { FreeLibrary(h); }
  } unload{library};
  auto sheets = reinterpret_cast<PFNPROPSHEETUI>(GetProcAddress(library, "DrvDocumentPropertySheets"));
  if (!sheets)
    throw HostError::Because("the configuration library has no DrvDocumentPropertySheets", ERROR_PROC_NOT_FOUND);

  // The header takes a pointer to writable text, so a copy is made that lives through both calls.
  std::u16string name = printerName;
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  header.pszPrinterName = name.data();
  // fMode 0: the size of the driver's DEVMODE.
  const LONG size = sheets(nullptr, reinterpret_cast<LPARAM>(&header));
  if (size <= 0) throw HostError("DrvDocumentPropertySheets (the DEVMODE's size)");
  std::vector<BYTE> out(static_cast<size_t>(size));
  header.pdmIn = reinterpret_cast<DEVMODEW*>(in.data());
  header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
  header.cbOut = static_cast<DWORD>(out.size());
  header.fMode = DM_IN_BUFFER | DM_OUT_BUFFER;
  if (sheets(nullptr, reinterpret_cast<LPARAM>(&header)) <= 0)
    throw HostError("DrvDocumentPropertySheets (merging the job's options)");
  const auto* merged = reinterpret_cast<const DEVMODEW*>(out.data());
  // Cuts unused space but never grows the buffer: of 1000 bytes, 220 + 700 leaves 920, while 220 +
  // 900 leaves 1000.
  out.resize(std::min<size_t>(out.size(), size_t{merged->dmSize} + merged->dmDriverExtra));
  return out;
}

}  // namespace printhost
