// The driver's own DEVMODE snapshots (the default profile's and one per settings profile),
// kept in step with the current DEVMODE layout; the upgrade of the spooler's stored DEVMODEs;
// the removal of files an older installation left behind.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "printerdata/DebugMessage.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/ProfileRecordsLayout.h"

using namespace devmode;

namespace {

constexpr char kDefaultSnapshot[] = "QVP_0000_Default DevMode";
constexpr char kDefaultIndex[] = "QVP_0000";
constexpr uint32_t kLastProfileNumber = 24;

// ProfileIndexEntry: the default profile's one item.
constexpr uint32_t kIndexEntrySize = profileindex::kSize;

std::string SnapshotName(uint32_t number) {
  char name[40] = {};
  std::snprintf(name, sizeof name, "QVP_%04u_Default DevMode", number);
  return name;
}

uint32_t TotalSize(const DEVMODEW* devmode) { return static_cast<uint32_t>(devmode->dmSize) + devmode->dmDriverExtra; }

// A DEVMODE read from storage into a buffer of `bytes` of which `got` were supplied: its
// public part must lie within them; its private part is cut to them. False when unusable.
bool BoundStoredDevMode(DEVMODEW* devmode, uint32_t got) {
  if (got < kLeastPublicSize || devmode->dmSize < kLeastPublicSize || devmode->dmSize > got) return false;
  devmode->dmDriverExtra = static_cast<WORD>(std::min<uint32_t>(devmode->dmDriverExtra, got - devmode->dmSize));
  return true;
}

}  // namespace

bool CPrinterData::StoresPrinterWide() { return !IsPrinterDataWriteProtected() || IsSharedStorageMode(); }

bool CPrinterData::IsWindows7OrLater() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!GetVersionExW(&version)) return false;
  return version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 1);
}

bool CPrinterData::UpgradeDefaultDevModes(int mode) {
  try {
    // The outside installer leaves its library in the Windows directory; it is removed by its
    // exact name. Its "Setup.ini" is left alone: other software uses that generic name too.
    char windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryA(windows, MAX_PATH);
    if (length > 0 && length < MAX_PATH - 16) {
      const std::string leftover = std::string(windows) + "\\JwInst32.dll";
      SetFileAttributesA(leftover.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(leftover.c_str());
    }

    bool marker = false;
    if (GetUniversalFlag() && m_pDevMode) {
      const uint32_t total = std::min(TotalSize(m_pDevMode), m_nDevModeBytes);
      marker = total > 0 && reinterpret_cast<uint8_t*>(m_pDevMode)[total - 1] != 0;
    }
    if (mode == 2) FreeDevMode();
    if (mode == 1 && !RebuildDefaultInHeldDevMode()) return false;
    DEVMODEW* current = CreateDefaultDevMode();
    if (!current) return false;
    const uint32_t n = std::min(TotalSize(current), m_nDevModeBytes);
    if (n == 0) return false;
    if (marker) reinterpret_cast<uint8_t*>(current)[n - 1] = 1;

    const bool printerWide = StoresPrinterWide();
    uint32_t storedSize = 0;
    if (printerWide)
      GetPrinterDataValue(kDefaultSnapshot, nullptr, &storedSize);
    else
      GetUserValue(kDefaultSnapshot, nullptr, &storedSize);
    if ((storedSize != 0 && storedSize != n) || mode == 2) {
      if (printerWide)
        SetPrinterDataValue(kDefaultSnapshot, REG_BINARY, current, n);
      else
        SetUserValue(kDefaultSnapshot, current, REG_BINARY, n);
      std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[n]);
      if (!buffer) return false;
      for (uint32_t number = 1; number <= kLastProfileNumber; ++number) {
        std::memset(buffer.get(), 0, n);
        const std::string name = SnapshotName(number);
        uint32_t got = n;
        const bool read = printerWide ? GetPrinterDataValue(name.c_str(), buffer.get(), &got)
                                      : GetUserValue(name.c_str(), buffer.get(), &got);
        auto* old = reinterpret_cast<DEVMODEW*>(buffer.get());
        if (read && BoundStoredDevMode(old, std::min(got, n))) UpgradeProfileSnapshot(old, number);
        // The conversion may have rebuilt the current DEVMODE's records.
        if (!m_pDevMode) return false;
      }
    }
    current = m_pDevMode;

    if (!printerWide) SaveSetupData();
    HANDLE admin = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    if (!OpenPrinterW(m_szRegistryPrinterName, &admin, &defaults)) admin = nullptr;
    if (!admin) EnsurePrinterHandle();
    HANDLE target = admin ? admin : m_hPrinter;

    bool exists = false;
    if (printerWide) {
      DWORD needed = 0;
      const DWORD status = target ? GetPrinterDataW(target, const_cast<WCHAR*>(u"QVP_0000"), nullptr, nullptr, 0, &needed)
                                  : ERROR_INVALID_HANDLE;
      exists = status == ERROR_SUCCESS || status == ERROR_MORE_DATA;
    } else {
      uint32_t size = 0;
      exists = GetUserValue(kDefaultIndex, nullptr, &size);
    }
    if (!exists) {
      uint8_t entry[kIndexEntrySize] = {};
      std::memcpy(entry, "Default DevMode", sizeof "Default DevMode");
      WriteField(entry, profileindex::Type, REG_BINARY);
      WriteField(entry, profileindex::Size, n);
      if (printerWide) {
        SetPrinterDataOn(kDefaultIndex, REG_BINARY, entry, kIndexEntrySize, target);
        SetPrinterDataOn(kDefaultSnapshot, REG_BINARY, current, n, target);
      } else {
        uint32_t size = 0;
        SetUserValue(kDefaultIndex, entry, REG_BINARY, kIndexEntrySize);
        if (!GetUserValue("QvProfileData", nullptr, &size)) SetUserValue("QvProfileData", entry, REG_BINARY, kIndexEntrySize);
        SetUserValue(kDefaultSnapshot, current, REG_BINARY, n);
        if (!GetUserValue("QvProfileData", nullptr, &size))
          SetUserValue("QvProfileData", current, REG_BINARY, std::min(n, kIndexEntrySize));
      }
    }
    if (admin) ClosePrinter(admin);
    // Mode 1 leaves the default it built as the current DEVMODE, in the block the callers'
    // pointers lead into; the other modes let the next use load the DEVMODE again.
    if (mode != 1) FreeDevMode();
    FreeDevModeA();
    return true;
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::UpgradeDefaultDevModes");
    return false;
  }
}

bool CPrinterData::RebuildDefaultInHeldDevMode() {
  if (!m_pDevMode) return CreateDefaultDevMode() != nullptr;
  // The held block is set aside while the default is built in a block of its own, then the
  // default is copied into it: the settings shown on a sheet (its tabs, its panel, the
  // collection) point into the held block, and a failed build leaves it as it was.
  HGLOBAL heldHandle = m_hDevMode;
  DEVMODEW* held = m_pDevMode;
  const uint32_t heldBytes = m_nDevModeBytes;
  m_hDevMode = nullptr;
  m_pDevMode = nullptr;
  m_nDevModeBytes = 0;
  m_pDriverSettings = nullptr;
  DEVMODEW* fresh = CreateDefaultDevMode();
  if (!fresh) {
    FreeDevMode();
    m_hDevMode = heldHandle;
    m_pDevMode = held;
    m_nDevModeBytes = heldBytes;
    debugmsg::Failure("CPrinterData::UpgradeDefaultDevModes", "no default DEVMODE: the DEVMODE in use is kept");
    return false;
  }
  const uint32_t n = std::min(TotalSize(fresh), m_nDevModeBytes);
  if (n > heldBytes) {
    // A DEVMODE of an older, smaller form cannot take the default: the default replaces it.
    if (heldHandle) {
      GlobalUnlock(heldHandle);
      GlobalFree(heldHandle);
    }
    debugmsg::Failure("CPrinterData::UpgradeDefaultDevModes",
                      "the DEVMODE in use is too small for the default, which takes a block of its own");
    return true;
  }
  std::memcpy(held, fresh, n);
  std::memset(reinterpret_cast<uint8_t*>(held) + n, 0, heldBytes - n);
  FreeDevMode();
  m_hDevMode = heldHandle;
  m_pDevMode = held;
  m_nDevModeBytes = heldBytes;
  return true;
}

void CPrinterData::UpgradeProfileSnapshot(DEVMODEW* old, uint32_t number) {
  if (!m_pDevMode || !old) return;
  const uint32_t n = std::min(TotalSize(m_pDevMode), m_nDevModeBytes);
  if (n < m_pDevMode->dmSize || n < kLeastPublicSize) return;
  std::vector<uint8_t> fresh(reinterpret_cast<uint8_t*>(m_pDevMode), reinterpret_cast<uint8_t*>(m_pDevMode) + n);
  std::vector<uint8_t> work(n, 0);
  if (TotalSize(old) == n) {
    std::memcpy(work.data(), old, n);
  } else {
    std::memcpy(work.data(), m_pDevMode, n);
    ConvertModuleBlocks(old, reinterpret_cast<DEVMODEW*>(work.data()));
  }
  if (!m_pDevMode) return;
  auto* updated = reinterpret_cast<DEVMODEW*>(fresh.data());
  const WORD publicSize = m_pDevMode->dmSize;
  const WORD privateSize = static_cast<WORD>(n - publicSize);
  const WORD version = m_pDevMode->dmDriverVersion;
  // The old snapshot's buffer holds n bytes, so its first publicSize bytes can be read.
  std::memcpy(updated, old, publicSize);
  updated->dmDriverVersion = version;
  updated->dmSize = publicSize;
  updated->dmDriverExtra = privateSize;

  CopyRecordsById(updated, reinterpret_cast<DEVMODEW*>(work.data()));
  std::memcpy(work.data(), fresh.data(), n);
  if (EnsurePrinterHandle())
    SetPrinterDataOn(SnapshotName(number).c_str(), REG_BINARY, work.data(), n, m_hPrinter);
}

void CPrinterData::DeleteDriverBitmaps() {
  const WCHAR* driver = GetDriverName();
  const WCHAR* directory = GetDriverDirectory();
  if (!driver || !directory || !*directory) return;
  // The code is exactly six characters from position 8; a shorter one (or one with a
  // wildcard or a separator) would widen the pattern to other drivers' bitmaps.
  std::string code;
  for (size_t i = 0; i < 14 && driver[i]; ++i)
    if (i >= 8) code += static_cast<char>(driver[i] & 0xFF);
  if (code.size() != 6) return;
  for (char c : code)
    if (c == '*' || c == '?' || c == '\\' || c == '/' || c == ':' || c == 0) return;
  char narrow[kNameLength * 3] = {};
  ToNarrow(narrow, directory, false);
  std::string folder = narrow;
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  const std::string pattern = folder + code + "*.bmp";

  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string prefix = lower(code);
  std::vector<std::string> names;
  WIN32_FIND_DATAA found = {};
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // Each match is checked again: our code as its start, ".bmp" as its whole extension.
    const std::string name = lower(found.cFileName);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (name.size() < prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".bmp") != 0)
      continue;
    names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  for (const std::string& name : names) DeleteFileA((folder + name).c_str());
}

bool CPrinterData::UpgradeFromSpooler() {
  try {
    // The stored DEVMODEs are written back below: a held PRINTER_INFO_2 would answer the old one.
    m_heldPrinterInfo2.reset();
    HANDLE opened = nullptr;
    auto writeBack = [&](uint32_t level, void* info, const WCHAR* name) {
      if (SetPrinterW(m_hPrinter, level, static_cast<BYTE*>(info), 0)) return true;
      if (!opened && name) {
        PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        if (!OpenPrinterW(const_cast<WCHAR*>(name), &opened, &defaults)) opened = nullptr;
      }
      return opened && SetPrinterW(opened, level, static_cast<BYTE*>(info), 0);
    };
    auto finish = [&](bool result) {
      if (opened) ClosePrinter(opened);
      return result;
    };
    // Reads level into buffer; the DEVMODE it carries when that lies within the buffer and
    // does not have the driver's size.
    auto outdated = [&](uint32_t level, std::unique_ptr<BYTE[]>& buffer, uint32_t* supplied) -> DEVMODEW* {
      uint32_t needed = 0;
      GetPrinterInfo(level, nullptr, 0, &needed);
      if (!needed) return nullptr;
      buffer.reset(new (std::nothrow) BYTE[needed]());
      if (!buffer || !GetPrinterInfo(level, buffer.get(), needed, &needed)) return nullptr;
      void* pointer = level == 8 ? static_cast<void*>(reinterpret_cast<PRINTER_INFO_8W*>(buffer.get())->pDevMode)
                                 : static_cast<void*>(reinterpret_cast<PRINTER_INFO_2W*>(buffer.get())->pDevMode);
      auto* at = static_cast<BYTE*>(pointer);
      if (!at || at < buffer.get() || at >= buffer.get() + needed) return nullptr;
      *supplied = static_cast<uint32_t>(buffer.get() + needed - at);
      auto* stored = reinterpret_cast<DEVMODEW*>(at);
      if (*supplied < kLeastPublicSize || stored->dmSize < kLeastPublicSize || stored->dmSize > *supplied) return nullptr;
      return TotalSize(stored) == kTotalSize ? nullptr : stored;
    };
    // The stored DEVMODE merged into a buffer of the driver's size.
    auto merged = [&](DEVMODEW* stored, uint32_t supplied, std::vector<uint8_t>& buffer) {
      buffer.assign(kTotalSize, 0);
      if (m_pDevMode && TotalSize(m_pDevMode) == kTotalSize && m_nDevModeBytes >= kTotalSize)
        std::memcpy(buffer.data(), m_pDevMode, kTotalSize);
      if (!EnsurePrinterHandle()) return false;
      int size = static_cast<int>(kTotalSize);
      return MergeDevMode(stored, std::min(supplied, TotalSize(stored)), reinterpret_cast<DEVMODEW*>(buffer.data()),
                          &size) == 0;
    };

    std::unique_ptr<BYTE[]> info8;
    uint32_t supplied = 0;
    if (DEVMODEW* stored = outdated(8, info8, &supplied)) {
      FreeDevMode();
      if (!CreateDefaultDevMode()) return finish(false);
      std::vector<uint8_t> buffer;
      if (!merged(stored, supplied, buffer)) return finish(false);
      auto* info = reinterpret_cast<PRINTER_INFO_8W*>(info8.get());
      info->pDevMode = reinterpret_cast<DEVMODEW*>(buffer.data());
      if (!SetPrinterW(m_hPrinter, 8, info8.get(), 0)) {
        std::unique_ptr<BYTE[]> info4;
        uint32_t needed = 0;
        GetPrinterInfo(4, nullptr, 0, &needed);
        if (needed) info4.reset(new (std::nothrow) BYTE[needed]());
        if (!info4 || !GetPrinterInfo(4, info4.get(), needed, &needed)) return finish(false);
        if (!writeBack(8, info8.get(), reinterpret_cast<PRINTER_INFO_4W*>(info4.get())->pPrinterName))
          return finish(false);
      }
    }

    std::unique_ptr<BYTE[]> info2;
    if (DEVMODEW* stored = outdated(2, info2, &supplied)) {
      if (!m_pDevMode && !CreateDefaultDevMode()) return finish(false);
      std::vector<uint8_t> buffer;
      if (!merged(stored, supplied, buffer)) return finish(false);
      auto* info = reinterpret_cast<PRINTER_INFO_2W*>(info2.get());
      info->pDevMode = reinterpret_cast<DEVMODEW*>(buffer.data());
      if (!IsVistaOrLater()) info->pSecurityDescriptor = nullptr;
      if (!writeBack(2, info, info->pPrinterName)) return finish(false);
    }
    return finish(true);
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::UpgradeFromSpooler");
    return false;
  }
}
