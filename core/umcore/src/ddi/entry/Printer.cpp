// CPrinter: construction and destruction, the DEVMODE copy and its settings record, the
// user driver and the printer queries.
#include "ddi/Printer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "ddi/DevModePrivatePart.h"
#include "ddi/StringHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DataTypes.h"
#include "printerdata/SetupDataLayout.h"
#include "userdriver/UserDriver.h"

namespace {

// A heap copy of at least sizeof(DEVMODEW) zeroed bytes, so the public fields read from it
// stay inside it whatever the source's dmSize.
DEVMODEW* AllocateDevMode(size_t bytes) {
  size_t size = bytes < sizeof(DEVMODEW) ? sizeof(DEVMODEW) : bytes;
  return static_cast<DEVMODEW*>(std::calloc(1, size));
}

}  // namespace

CPrinter::CPrinter(HANDLE hPrinter, HDEV, LPCWSTR logAddress) : m_hPrinter(hPrinter) {
  // The port name keeps its first 31 characters.
  strh::CopyWide(m_szPort, sizeof m_szPort / sizeof m_szPort[0], logAddress);
}

CPrinter::~CPrinter() {
  if (m_devInfo.hpalDefault) EngDeletePalette(m_devInfo.hpalDefault);
  std::free(m_pScratch);
  std::free(m_pModelData);
  std::free(m_pBuffer);
  std::free(m_pDevMode);
  m_keptBuffers.RemoveAll();
  ReleaseVolatileBitmap();
  delete m_pUserDriver;
}

BOOL CPrinter::Enable(const DEVMODEW* devmode) {
  if (!devmode) return FALSE;
  if (devmode != m_pDevMode) {
    DevModePrivatePart part{};
    if (LocateDevModePrivatePart(devmode, &part)) {
      const uint32_t publicSize = part.publicSize, extra = part.privateSize;
      DEVMODEW* copy = AllocateDevMode(publicSize + extra);
      if (!copy) return FALSE;
      std::memcpy(copy, devmode, publicSize + extra);
      copy->dmSize = static_cast<WORD>(publicSize);
      copy->dmDriverExtra = static_cast<WORD>(extra);
      std::free(m_pDevMode);
      m_pDevMode = copy;
    } else if (m_pDevMode) {
      // The given public part with the private part of the copy the PDEV already has.
      const uint32_t oldPublic = m_pDevMode->dmSize;
      DEVMODEW* copy = AllocateDevMode(oldPublic + m_pDevMode->dmDriverExtra);
      if (!copy) return FALSE;
      uint32_t take = devmode->dmSize < oldPublic ? devmode->dmSize : oldPublic;
      std::memcpy(copy, devmode, take);
      std::memcpy(reinterpret_cast<BYTE*>(copy) + oldPublic, reinterpret_cast<const BYTE*>(m_pDevMode) + oldPublic,
                  m_pDevMode->dmDriverExtra);
      copy->dmSize = static_cast<WORD>(oldPublic);
      copy->dmDriverExtra = m_pDevMode->dmDriverExtra;
      copy->dmDriverVersion = m_pDevMode->dmDriverVersion;
      std::free(m_pDevMode);
      m_pDevMode = copy;
    } else {
      return FALSE;
    }
  }
  m_pSettings = nullptr;
  if (!FindSettingsRecord()) return FALSE;
  if (!ReadModelData()) {
    m_pSettings = nullptr;
    return FALSE;
  }
  return TRUE;
}

bool CPrinter::FindSettingsRecord() {
  m_pSettings = ::FindSettingsRecord(reinterpret_cast<BYTE*>(m_pDevMode) + m_pDevMode->dmSize, m_pDevMode->dmDriverExtra);
  return m_pSettings != nullptr;
}

bool CPrinter::ReadSetupValue() {
  DWORD type = 0, needed = 0;
  GetPrinterDataW(m_hPrinter, const_cast<LPWSTR>(u"Setup"), &type, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<BYTE> value(needed);
  if (GetPrinterDataW(m_hPrinter, const_cast<LPWSTR>(u"Setup"), &type, value.data(), needed, &needed) !=
      ERROR_SUCCESS)
    return false;
  std::memcpy(m_setup, value.data(), needed < sizeof m_setup ? needed : sizeof m_setup);
  return true;
}

bool CPrinter::IsGdiMode() const { return ReadBit(m_setup, SetupPdlMode::RasterMode); }
uint32_t CPrinter::GetEscapePermissionBits() const { return ReadField(m_setup, SetupField::PdlCapabilities); }
uint8_t CPrinter::GetPdlLanguageId() const { return ReadField(m_setup, SetupField::PdlId); }

CUserDriver* CPrinter::GetUserDriver() {
  if (!m_pUserDriver) m_pUserDriver = new (std::nothrow) CUserDriver();
  return m_pUserDriver;
}

BOOL CPrinter::StartDoc(DWORD jobId) {
  if (!m_pJob) {
    CUserDriver* ud = GetUserDriver();
    if (ud) m_pJob = ud->StartDoc(m_hPrinter, jobId);
  }
  return m_pJob != nullptr;
}

BOOL CPrinter::HasDocumentStarted() {
  if (!m_pUserDriver || !m_pJob || m_pUserDriver->HasDocumentStarted(m_pJob)) return TRUE;
  m_pJob = nullptr;
  return FALSE;
}

BOOL CPrinter::StartPage() { return m_pUserDriver && m_pJob ? m_pUserDriver->StartPage(m_pJob) : FALSE; }

BOOL CPrinter::EndPage() { return m_pUserDriver && m_pJob ? m_pUserDriver->EndPage(m_pJob) : FALSE; }

BOOL CPrinter::EndDoc() {
  const bool ended = m_pUserDriver && m_pJob && m_pUserDriver->EndDoc(m_pJob);
  m_pJob = nullptr;
  return ended ? TRUE : FALSE;
}

// GDI is asked for glyph handles (FO_HGLYPHS) only for a job whose user driver says so;
// without a job the glyph bits are asked for.
bool CPrinter::GetGlyphMode() {
  if (!m_pJob) return false;
  CUserDriver* ud = GetUserDriver();
  return ud && ud->GetGlyphMode(m_pJob);
}

void CPrinter::SetProperty(uint32_t id, const void* data, uint32_t length) { m_properties.Set(id, data, length); }

bool CPrinter::GetPrinterValue(LPCWSTR name, void* buffer, DWORD* size) {
  DWORD type = 0, needed = 0;
  DWORD rc = GetPrinterDataW(m_hPrinter, const_cast<LPWSTR>(name), &type, static_cast<LPBYTE>(buffer),
                             buffer ? *size : 0, &needed);
  *size = needed;
  return buffer ? rc == ERROR_SUCCESS : needed != 0;
}

bool CPrinter::IsRemotePrinter() {
  DWORD needed = 0;
  GetPrinterW(m_hPrinter, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return false;
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(m_hPrinter, 2, info.data(), needed, &needed)) return false;
  auto* pi = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  return pi->pServerName && pi->pServerName[0];
}

uint16_t GetUserDefaultLanguage() {
  constexpr LCTYPE kDefaultLanguage = 0x00000009;  // LOCALE_IDEFAULTLANGUAGE
  char text[8] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, kDefaultLanguage, text, sizeof text) <= 0) return 0x409;
  return static_cast<uint16_t>(std::strtoul(text, nullptr, 16));
}
