#include "panel/picture/Output3D.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "panel/picture/BmpFileImage.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/ModuleMgr.h"
#include "printerdata/PrinterCommonData.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr char16_t kOutput3DSharedFiles[] = u"SOFTWARE\\Zembria Orlo\\Shared Files";
constexpr uint32_t kNoPart = 0x10000000;
constexpr size_t kPathLimit = 129;
constexpr int kOptionAfterSetup = 16;
constexpr uint32_t kColourPart1 = 0xC19762;
constexpr uint32_t kColourPart2 = 0xB4E119;
constexpr uint16_t kStapleLowByteOne = 1;

uint32_t Part(uint32_t k) { return kNoPart | (1u << k); }

bool ReadSharedValue(const char16_t* name, DWORD* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kOutput3DSharedFiles, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = sizeof *value, type = 0;
  const bool ok = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
                  size == sizeof *value;
  RegCloseKey(key);
  return ok;
}

void WriteSharedValue(const char16_t* name, DWORD value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kOutput3DSharedFiles, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

void DeleteSharedValue(const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kOutput3DSharedFiles, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, name);
  RegCloseKey(key);
}

std::string NarrowPlain(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(static_cast<char>(*text & 0xFF));
  return out;
}

std::string ModelToken(const std::u16string& driverName) {
  std::vector<std::string> words;
  std::istringstream in(NarrowPlain(driverName.c_str()));
  for (std::string word; in >> word;) words.push_back(word);
  if (words.empty()) return {};
  if (words.size() < 2 || words[1] == "QV") return words[0];
  if (words[1] == "Orlo") return words.size() > 2 ? words[2] : "VZ-";
  return words[1];
}

// Whether an installed option of code `first` stands in the list without a later one of code
// `second`.
bool NotFollowedBy(const std::vector<uint16_t>& codes, uint16_t first, uint16_t second) {
  bool open = false;
  for (uint16_t code : codes) {
    if (code == first) open = true;
    if (code == second) open = false;
  }
  return open;
}

}  // namespace

COutput3D::COutput3D(HWND pictureWindow, CApiPrinterData* data, const RECT& rect)
    : m_window(pictureWindow), m_data(data), m_rect(rect) {}

COutput3D::~COutput3D() {
  if (m_library) FreeLibrary(m_library);
}

std::string COutput3D::CacheFileName(const std::string& driverDirectory, const std::u16string& driverName, int number) {
  const std::string path = driverDirectory + ModelToken(driverName) + "Output" + std::to_string(number) + ".bmp";
  return path.size() <= kPathLimit ? path : std::string();
}

bool COutput3D::IsOwnCacheName(const std::string& path) const {
  const std::string prefix = m_directory + ModelToken(m_data->GetDriverName() ? m_data->GetDriverName() : u"") + "Output";
  if (path.size() > kPathLimit || path.compare(0, prefix.size(), prefix) != 0 || path.size() < prefix.size() + 5) return false;
  const std::string rest = path.substr(prefix.size());
  const size_t dot = rest.find(".bmp");
  return dot != std::string::npos && dot > 0 && dot + 4 == rest.size() &&
         rest.find_first_not_of("0123456789") == dot;
}

bool COutput3D::ReadValue(const char* name, void* data, uint32_t* size) {
  const uint32_t given = *size;
  if (m_userStore && m_data->GetUserValue(name, data, size)) return true;
  *size = given;
  return m_data->GetPrinterDataValue(name, data, size);
}

bool COutput3D::WriteValue(const char* name, uint32_t type, const void* data, uint32_t size) {
  return m_userStore ? m_data->SetUserValue(name, data, type, size) : m_data->SetPrinterDataValue(name, type, data, size);
}

void COutput3D::DeleteValue(const char* name) {
  if (m_userStore) {
    m_data->DeleteUserValue(name);
    return;
  }
  // A printer value goes through the spooler, as every other write of the printer data.
  HANDLE printer = m_data->GetPrinterHandle();
  if (!printer) return;
  std::u16string wide(name, name + std::strlen(name));
  DeletePrinterDataW(printer, wide.data());
}

bool COutput3D::NewCacheName() {
  for (int n = 1; n < 10000; ++n) {
    const std::string path = CacheFileName(m_directory, m_data->GetDriverName() ? m_data->GetDriverName() : u"", n);
    if (path.empty()) return false;
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    m_cachePath = path;
    std::u16string wide(path.begin(), path.end());
    return WriteValue("Output3DBmpName", REG_SZ, wide.c_str(), static_cast<uint32_t>((wide.size() + 1) * 2));
  }
  return false;
}

bool COutput3D::LoadLibraryAndMode() {
  const std::string path = m_directory + GetVis3DLibraryPath();
  m_library = modulefolder::LoadFromItsFolder(path.c_str(), "COutput3D::LoadLibraryAndMode");
  if (!m_library) {
    WriteSharedValue(u"Show3D", 0);
    return false;
  }
  using CheckFn = int (*)(const char16_t*);
  const std::u16string wide(m_directory.begin(), m_directory.end());
  const auto check = Entry<CheckFn>("Vis3Da_CheckDisplayDriver");
  const uint32_t proposed = !check || check(wide.c_str()) == 1 ? 2 : 1;
  DWORD show = 0, disable = 0;
  if (ReadSharedValue(u"Show3D", &show)) {
    DeleteSharedValue(u"Disable3D");
    if (show == 0) return false;
    m_viewMode = show;
  } else if (ReadSharedValue(u"Disable3D", &disable) && disable == 1) {
    DeleteSharedValue(u"Disable3D");
    WriteSharedValue(u"Show3D", 0);
    return false;
  } else {
    if (ReadSharedValue(u"Disable3D", &disable)) DeleteSharedValue(u"Disable3D");
    WriteSharedValue(u"Show3D", proposed);
    m_viewMode = proposed;
  }
  if (!BindEntries()) {
    WriteSharedValue(u"Show3D", 0);
    m_viewMode = 0;
    return false;
  }
  return true;
}

bool COutput3D::BindEntries() {
  for (const char* name : {"Vis3Da_Create", "Vis3Da_SetDataPath", "Vis3Da_CreateBmp", "Vis3Da_SetPicture", "Vis3Da_SetColor",
                           "Vis3Da_ShowLeftSide", "Vis3Da_SetDistance", "Vis3Da_SetCamera", "Vis3Da_SetOption",
                           "Vis3Da_SetHighlight", "Vis3Da_GetBitmapStream"})
    if (!GetProcAddress(m_library, name)) return false;
  return true;
}

void COutput3D::LoadStoredState() {
  char16_t name[kPathLimit + 1] = {};
  uint32_t size = sizeof name - sizeof(char16_t);
  std::string stored;
  if (ReadValue("Output3DBmpName", name, &size)) stored = NarrowPlain(name);
  if (stored.empty() || !IsOwnCacheName(stored)) {
    if (!NewCacheName()) m_noCacheFile = true;
    m_renderNeeded = true;
  } else {
    m_cachePath = stored;
  }
  size = sizeof m_storedOptions;
  if (!ReadValue("Output3DOptions", &m_storedOptions, &size)) m_renderNeeded = true;
  size = sizeof m_storedSize;
  if (!ReadValue("Output3DBmpSize", &m_storedSize, &size) || m_storedSize == 0) m_renderNeeded = true;
  size = sizeof m_storedHighlight;
  if (!ReadValue("Output3DHighLight", &m_storedHighlight, &size)) m_renderNeeded = true;
  m_highlight = m_storedHighlight;
}

int COutput3D::Initialize() {
  if (!m_data) return 0;
  m_devMode = m_data->GetDevMode();
  m_settings = reinterpret_cast<const uint8_t*>(m_data->GetDriverSettings());
  m_setup = reinterpret_cast<const uint8_t*>(m_data->GetSetupData());
  if (!m_devMode || !m_settings || !m_setup) return 0;
  m_userStore = m_data->IsPrinterDataWriteProtected();
  m_common = std::make_unique<CPrinterCommonData>(m_data);
  m_directory = NarrowPlain(m_data->GetDriverDirectory() ? m_data->GetDriverDirectory() : u"");
  const uint32_t installed = ReadField(m_setup, SetupField::InstalledOptions);

  // The selected output bin and its code.
  if (m_common->HasOutputBin()) {
    InstallItem* bins = nullptr;
    int count = 0;
    if (m_common->GetOutputBins(&bins, &count) && count > 0) {
      m_hasOutputBins = true;
      m_common->SetOutputBinInstallFlags(bins, count, installed);
      const uint16_t index = ReadField(m_settings, SETTINGS_FIELD(OutputBin));
      if (index < count && bins[index].record) m_binCode = ReadField(bins[index].record, modelrec::OutputBin::Value);
    }
  }
  m_common->GetModelKinds(&m_kind, &m_family);
  if (LoadLibraryAndMode()) {
    using CreateBmpFn = void (*)(int);
    Entry<CreateBmpFn>("Vis3Da_CreateBmp")(m_viewMode == 2 ? 1 : 2);
    LoadStoredState();
  }
  // The options signature.
  OptionItem* options = nullptr;
  int optionCount = 0;
  if (!m_common->GetInstalledOptionItems(&options, &optionCount)) optionCount = 0;
  for (int i = 0; i < optionCount; ++i)
    if (options[i].installed && options[i].record) m_optionCodes.push_back(ReadField(options[i].record, modelrec::Option::Code));
  m_options = m_common->ComputeOptionFeatureMask(options, optionCount, 0);
  InstallItem* inputs = nullptr;
  int inputCount = 0;
  if (m_common->GetInputBins(&inputs, &inputCount)) {
    m_common->SetMediaSourceInstallFlag(inputs, inputCount, installed);
    m_options = m_common->ComputeBinFeatureMask(inputs, inputCount, m_options);
  }

  if (m_viewMode != 0 && m_library) {
    const uint16_t mailbox = ReadField(m_settings, SETTINGS_FIELD(MailBox));
    const bool mailboxBin = m_binCode == 18 || m_binCode == 26 || m_binCode == 27 || m_binCode == 61 || m_binCode == 62;
    const uint32_t wanted = mailboxBin && (mailbox & SettingsBit::MailboxOn) ? (mailbox & SettingsBit::MailboxNumberMask) : m_binCode;
    const bool cached = !m_noCacheFile && !m_renderNeeded && m_options == m_storedOptions && wanted != 0 &&
                        wanted == m_storedHighlight && ReadCacheFile();
    if (!cached) {
      SetUp();
      Render();
      m_renderNeeded = false;
    }
  }
  Save();
  return 1;
}

bool COutput3D::ReadCacheFile() {
  // The cache is a file of this system's own: a link at its name is not read.
  HANDLE file = CreateFileA(m_cachePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The file's own size counts, not the stored one; the picture must be a whole BMP image.
  const DWORD size = GetFileSize(file, nullptr);
  std::vector<uint8_t> bytes(size == INVALID_FILE_SIZE ? 0 : size);
  DWORD read = 0;
  const bool ok = !bytes.empty() && ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
  CloseHandle(file);
  if (!ok || size != m_storedSize) return false;
  if (!bmpfile::IsWholeImage(bytes.data(), bytes.size())) {
    debugmsg::Failure("COutput3D::ReadCacheFile", "the cached printer picture is no whole BMP image; it is made again");
    return false;
  }
  m_bitmap = std::move(bytes);
  m_highlight = m_storedHighlight;
  return true;
}

void COutput3D::SetUp() {
  using DataPathFn = void (*)(uintptr_t, const char*);
  using PictureFn = void (*)(uintptr_t, uint16_t, uint16_t, uint32_t, uint16_t);
  using ColorFn = void (*)(uintptr_t, int, uint32_t);
  using LeftFn = void (*)(uintptr_t);
  using DistanceFn = void (*)(uintptr_t, float);
  using CameraFn = void (*)(uintptr_t, float, float, float);
  using OptionFn = void (*)(uintptr_t, int);
  const auto handle = reinterpret_cast<uintptr_t>(m_window);
  Entry<DataPathFn>("Vis3Da_SetDataPath")(handle, m_directory.c_str());
  if (m_kind == 0 || m_family == 0) return;
  const ModelRecord* model = m_data->GetModelInfo();
  const bool flag = (ReadField(model, modelrec::Model::FlagsA) & modelrec::ModelBit::PictureVariant) != 0;
  const uint32_t subClass = ReadField(model, modelrec::Model::FlagsB) & modelrec::ModelBit::PictureVariantCodeMask;
  uint16_t variant = flag ? 1 : 0;
  if (flag && (subClass == 3 || subClass == 7 || subClass == 8 ||
               (ReadField(model, modelrec::Model::FlagsE) & modelrec::ModelBit::PictureVariantOff)))
    variant = 0;
  if (const uint16_t own = ReadField(model, modelrec::Model::Word278)) variant = own;
  Entry<PictureFn>("Vis3Da_SetPicture")(handle, static_cast<uint16_t>(m_kind), static_cast<uint16_t>(m_family), m_options,
                                        variant);
  Entry<ColorFn>("Vis3Da_SetColor")(handle, 1, kColourPart1);
  Entry<ColorFn>("Vis3Da_SetColor")(handle, 2, kColourPart2);
  const uint32_t f = m_family;
  if (m_kind == 1 && f >= 1 && f <= 100 && f != 8) {
    if (f == 5) Entry<LeftFn>("Vis3Da_ShowLeftSide")(handle);
    const float distance = f == 1 || f == 3 || f == 4 ? 1.6f : f == 2 || f == 9 ? 1.4f : f == 5 ? 2.6f : f >= 46 ? 2.0f : 1.5f;
    Entry<DistanceFn>("Vis3Da_SetDistance")(handle, distance);
  } else if (m_kind == 2 && f >= 2 && f <= 100 && f != 5 && f != 11 && f != 12) {
    if (f == 2) {
      Entry<LeftFn>("Vis3Da_ShowLeftSide")(handle);
    } else if (f == 13 || f == 14) {
      Entry<CameraFn>("Vis3Da_SetCamera")(handle, 3.15f, 30.0f, 53.0f);
    } else if (f == 20 || f == 32) {
      Entry<CameraFn>("Vis3Da_SetCamera")(handle, 3.7f, 25.0f, 53.0f);
    } else {
      Entry<DistanceFn>("Vis3Da_SetDistance")(handle, f == 8 ? 1.75f : f >= 52 ? 2.0f : 2.5f);
    }
  }
  Entry<OptionFn>("Vis3Da_SetOption")(handle, kOptionAfterSetup);
  m_setUp = true;
}

uint32_t COutput3D::BinHighlight(uint32_t code, uint32_t kind, uint32_t family, uint32_t staple,
                                 const std::vector<uint16_t>& options) {
  switch (code) {
    case 1: return kind == 2 && (family == 39 || family == 44) ? Part(12) : 0x40000;
    case 2: case 3: case 22: case 45: case 46: return 0x80000;
    case 4:
      return kind == 2 && (family == 10 || family == 17 || family == 22 || family == 26 || family == 27 || family == 34 ||
                           family == 35 || family == 36)
                 ? Part(1)
                 : 0x100000;
    case 11: return 0x200000;
    case 16: case 24: case 28: case 29: case 32: case 33: case 59: case 60: return Part(0);
    case 17: case 30: case 31: case 48: case 72: return Part(1);
    case 19: case 23: case 47: {
      if (!(kind == 1 && (family == 5 || family == 13))) return Part(0);
      uint32_t result = 0;
      for (uint16_t option : options) {
        if (option == 10) result = Part(2);
        if (option == 11 || option == 12) result = Part(0);
      }
      return result;
    }
    case 20: return 0x40000;
    case 21: return 0x400000;
    case 25: case 63: return (staple & 0xFF) == kStapleLowByteOne && (staple & 0x300) == 0x300 ? Part(1) : Part(0);
    case 34: case 70: case 71: case 74: return Part(2);
    case 35: case 40: case 49: case 54: case 64: case 69: return Part(3);
    case 36: case 41: case 50: case 55: case 65: return Part(4);
    case 37: case 42: case 51: case 56: case 66: return Part(5);
    case 38: case 43: case 52: case 57: case 67: return Part(6);
    case 39: case 44: case 53: case 58: case 68: return Part(7);
    case 73: return 0x10000;
    case 75: return Part(13);
    default: return 0;
  }
}

bool COutput3D::MailboxHighlight(uint32_t n, bool on, uint32_t kind, uint32_t family,
                                 const std::vector<uint16_t>& options, uint32_t* code) {
  if (n > 15) return false;
  if (n == 0 && !on) {
    *code = kNoPart;
    return true;
  }
  int group = 0;  // 0 none, 1 A, 2 B, 3 C, 4 D
  if ((kind == 1 && family == 4) || (kind == 1 && family == 3 && NotFollowedBy(options, 11, 12)) ||
      (kind == 1 && (family == 5 || family == 13) && NotFollowedBy(options, 12, 10)))
    group = 1;
  else if ((kind == 2 && (family == 4 || family == 10 || family == 17)) || (kind == 1 && family == 20))
    group = 2;
  else if ((kind == 2 && (family == 22 || family == 25 || family == 28 || family == 34 || family == 39 || family == 42 ||
                          family == 43 || family == 44)) ||
           (kind == 1 && (family == 28 || family == 29 || family == 41)))
    group = 3;
  else if (kind == 1 && family == 12)
    group = 4;
  static const uint8_t kTable[10][5] = {{0, 1, 2, 4, 4}, {1, 2, 3, 5, 3}, {2, 3, 4, 6, 2}, {3, 4, 5, 7, 1},
                                        {4, 5, 6, 8, 0}, {5, 6, 7, 9, 5}, {6, 7, 8, 10, 6}, {7, 8, 7, 7, 7},
                                        {8, 9, 8, 8, 8}, {9, 10, 9, 9, 9}};
  if (n <= 9) *code = Part(kTable[n][group]);
  else if (n <= 13) *code = Part(n + 1);
  else *code = Part(15);
  return true;
}

void COutput3D::Highlight() {
  using HighlightFn = void (*)(uintptr_t, uint32_t, uint32_t);
  const uint16_t mailbox = ReadField(m_settings, SETTINGS_FIELD(MailBox));
  const bool mailboxBin = m_binCode == 18 || m_binCode == 26 || m_binCode == 27 || m_binCode == 61 || m_binCode == 62;
  uint32_t code = 0;
  if (mailboxBin) {
    const bool on = (mailbox & SettingsBit::MailboxOn) != 0;
    const uint32_t number = on ? (mailbox & SettingsBit::MailboxNumberMask) : 0;
    m_highlight = number;
    if (!MailboxHighlight(number, on, m_kind, m_family, m_optionCodes, &code)) return;
  } else {
    m_highlight = m_binCode;
    code = BinHighlight(m_binCode, m_kind, m_family, ReadField(m_settings, SETTINGS_FIELD(Staple)), m_optionCodes);
  }
  Entry<HighlightFn>("Vis3Da_SetHighlight")(reinterpret_cast<uintptr_t>(m_window), m_lastCode, code);
  m_lastCode = code;
}

void COutput3D::Render() {
  if (!m_setUp || m_viewMode == 0 || !m_hasOutputBins) return;
  using StreamFn = int (*)(int, int, void*, uint32_t*);
  Highlight();
  const int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
  auto stream = Entry<StreamFn>("Vis3Da_GetBitmapStream");
  m_bitmap.clear();
  uint32_t size = 0;
  stream(width, height, nullptr, &size);
  if (size == 0) return;
  m_bitmap.assign(size, 0);
  if (!stream(width, height, m_bitmap.data(), &size)) {
    m_bitmap.clear();
    return;
  }
  m_rendered = true;
}

void COutput3D::Save() {
  if (m_saved) return;
  m_saved = true;
  if (m_options != m_storedOptions || m_rendered) WriteValue("Output3DOptions", REG_DWORD, &m_options, sizeof m_options);
  const uint32_t size = GetBitmapSize();
  if (size && size != m_storedSize) WriteValue("Output3DBmpSize", REG_DWORD, &size, sizeof size);
  if (m_highlight != m_storedHighlight || m_rendered) WriteValue("Output3DHighLight", REG_DWORD, &m_highlight, sizeof m_highlight);
  if (m_bitmap.empty() || !m_rendered || m_noCacheFile) return;
  if (m_cachePath.empty() && !NewCacheName()) return;
  if (WriteCacheFile()) return;
  debugmsg::Failure("COutput3D::Save", "the cached printer picture could not be written");
  for (const char* name : {"Output3DBmpName", "Output3DOptions", "Output3DBmpSize"}) DeleteValue(name);
}

// The picture goes into a new owner-only file of the cache's folder, which then replaces the
// name: whatever stands at the name (a link among them) is replaced, never written through.
bool COutput3D::WriteCacheFile() {
  const size_t slash = m_cachePath.rfind('\\');
  if (slash == std::string::npos) return false;
  char temporary[MAX_PATH] = {};
  if (!GetTempFileNameA(m_cachePath.substr(0, slash).c_str(), "v3d", 0, temporary)) return false;
  HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                            nullptr);
  DWORD written = 0;
  bool ok = file != INVALID_HANDLE_VALUE &&
            WriteFile(file, m_bitmap.data(), static_cast<DWORD>(m_bitmap.size()), &written, nullptr) &&
            written == m_bitmap.size();
  if (file != INVALID_HANDLE_VALUE) ok = CloseHandle(file) && ok;
  ok = ok && MoveFileExA(temporary, m_cachePath.c_str(), MOVEFILE_REPLACE_EXISTING);
  if (!ok) DeleteFileA(temporary);
  return ok;
}
