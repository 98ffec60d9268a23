// The driver files of the About box and the plug-in page: the module list from the printer
// driver's information, and each file's date and version texts.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "about/AboutDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "win/commctrl.h"
#include "win/version.h"

namespace {

// Copies text into a field, cut to the field with its terminator.
template <size_t N>
void Put(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text ? text : "");
}

std::string Narrow(BaseDlg& dialog, const WCHAR* text) {
  std::string out(BaseDlg::kNarrowTextBytes * 2, '\0');
  dialog.WideToNarrow(out.data(), out.size(), text, false);
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::u16string Wide(BaseDlg& dialog, const std::string& text) {
  std::u16string out(text.size() + 1, u'\0');
  dialog.NarrowToWide(out.data(), out.size(), text.c_str(), false);
  out.resize(std::char_traits<char16_t>::length(out.c_str()));
  return out;
}

// Last write of the file as month/day/year; empty when the file or its time cannot be read.
void ReadFileDate(const std::u16string& path, ModuleVersionEntry* entry) {
  entry->FileDate[0] = 0;
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  FILETIME written{};
  SYSTEMTIME time{};
  if (GetFileTime(file, nullptr, nullptr, &written) && FileTimeToSystemTime(&written, &time))
    std::snprintf(entry->FileDate, sizeof entry->FileDate, "%d/%d/%d", time.wMonth, time.wDay, time.wYear);
  CloseHandle(file);
}

// The five texts from the block's first translation; false when the block cannot be read or
// has no translation table.
bool ReadVersionTexts(BaseDlg& dialog, const std::u16string& path, ModuleVersionEntry* entry) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  if (size == 0) return true;
  std::unique_ptr<uint8_t[]> block(new uint8_t[size]);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.get())) return false;
  void* translation = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.get(), u"\\VarFileInfo\\Translation", &translation, &length) || !translation ||
      length < 4)
    return false;
  uint16_t pair[2];
  std::memcpy(pair, translation, sizeof pair);
  struct Value {
    const char* name;
    char* field;
    size_t size;
  };
  const Value values[] = {
      {"FileDescription", entry->FileDescription, sizeof entry->FileDescription},
      {"FileVersion", entry->FileVersion, sizeof entry->FileVersion},
      {"CompanyName", entry->CompanyName, sizeof entry->CompanyName},
      {"SpecialBuild", entry->SpecialBuild, sizeof entry->SpecialBuild},
      {"Comments", entry->Comments, sizeof entry->Comments},
  };
  for (const Value& v : values) {
    char query[96];
    std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", pair[0], pair[1], v.name);
    const std::u16string wideQuery(query, query + std::strlen(query));
    void* text = nullptr;
    UINT chars = 0;
    v.field[0] = 0;
    if (VerQueryValueW(block.get(), wideQuery.c_str(), &text, &chars) && text && chars)
      std::snprintf(v.field, v.size, "%s", Narrow(dialog, static_cast<const WCHAR*>(text)).c_str());
  }
  return true;
}

}  // namespace

namespace aboutfiles {

std::string DriverDirectory(BaseDlg& dialog, CApiPrinterData* printerData) {
  const WCHAR* directory = printerData ? printerData->GetDriverDirectory() : nullptr;
  return directory ? Narrow(dialog, directory) : std::string();
}

std::vector<ModuleVersionEntry> BuildModuleList(BaseDlg& dialog, CApiPrinterData* printerData) {
  std::vector<ModuleVersionEntry> list;
  if (!printerData) return list;
  uint32_t needed = 0;
  printerData->GetPrinterDriverInfo(3, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_3W)) return list;
  std::unique_ptr<uint64_t[]> buffer(new uint64_t[(needed + 7) / 8]);
  if (!printerData->GetPrinterDriverInfo(3, buffer.get(), needed, &needed)) return list;
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.get());
  std::vector<std::u16string> names;
  for (const WCHAR* name = info->pDependentFiles; name && *name; name += std::char_traits<char16_t>::length(name) + 1)
    names.emplace_back(name, std::min<size_t>(std::char_traits<char16_t>::length(name), MAX_PATH));
  if (names.empty()) return list;
  const size_t dependent = names.size();
  auto listed = [&](const WCHAR* file) {
    for (size_t i = 0; i < dependent; ++i)
      if (names[i] == file) return true;
    return false;
  };
  for (const WCHAR* file : {info->pDataFile, info->pConfigFile})
    if (file && *file && !listed(file)) names.emplace_back(file);
  for (const std::u16string& name : names) {
    ModuleVersionEntry entry{};
    Put(entry.FileName, Narrow(dialog, name.c_str()).c_str());
    list.push_back(entry);
  }
  return list;
}

void ReadVersionBlocks(BaseDlg& dialog, CApiPrinterData* printerData, ModuleVersionEntry* entries, int count) {
  const std::string directory = DriverDirectory(dialog, printerData);
  if (directory.empty()) return;
  for (int i = 0; i < count; ++i) {
    ModuleVersionEntry& entry = entries[i];
    const std::string name = entry.FileName;
    const std::u16string path = Wide(dialog, name.find('\\') != std::string::npos ? name : directory + name);
    ReadFileDate(path, &entry);
    if (!ReadVersionTexts(dialog, path, &entry)) return;
  }
}

bool InsertListColumns(BaseDlg& dialog, HWND list, const uint16_t* headerIds, int count, int width) {
  for (int column = 0; column < count; ++column) {
    WCHAR header[BaseDlg::kTextChars] = {};
    char narrow[BaseDlg::kNarrowTextBytes] = {};
    dialog.LoadString(headerIds[column], header, narrow);
    LVCOLUMNW c{};
    c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    c.fmt = LVCFMT_LEFT;
    c.cx = width;
    c.pszText = header;
    c.iSubItem = column;
    if (SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&c)) < 0) return false;
  }
  return true;
}

}  // namespace aboutfiles
