// The document information file an application leaves for the driver, and the settings it
// carries into the job's driver settings record.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelLocks.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/DebugMessage.h"
#include "userdriver/DocumentInfoLayout.h"
#include "userdriver/UserDriver.h"

namespace {

constexpr char kCustomPaperName[] = "PellorCustom";

// A name an application may give: a plain file name, no folder, no drive, no stream.
bool IsPlainFileName(const std::u16string& name) {
  if (name.empty() || name.size() >= MAX_PATH || name == u"." || name == u"..") return false;
  return name.find_first_of(u"\\/:") == std::u16string::npos;
}

bool EqualNoCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The full path of the information file: a plain name inside the user's temporary folder,
// given alone or with exactly that folder in front. Empty when the path is anything else.
std::u16string InfoFilePathOf(const WCHAR* given) {
  WCHAR folderText[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, folderText);
  if (n == 0 || n > MAX_PATH) return {};
  std::u16string folder(reinterpret_cast<const char16_t*>(folderText), n);
  if (folder.back() != u'\\') folder += u'\\';
  const std::u16string path = reinterpret_cast<const char16_t*>(given);
  const size_t cut = path.find_last_of(u'\\');
  const std::u16string name = cut == std::u16string::npos ? path : path.substr(cut + 1);
  if (!IsPlainFileName(name)) return {};
  if (cut != std::u16string::npos && !EqualNoCase(path.substr(0, cut + 1), folder)) return {};
  return folder + name;
}

// Copies a text field of the block into a settings field: at most the smaller of the two,
// always terminated, the rest of the settings field cleared.
template <size_t From, size_t To>
void CopyText(char (&to)[To], const uint8_t* block, TypedField<char[From]> from) {
  const char* text = FieldText(block, from);
  size_t n = 0;
  while (n < From && n + 1 < To && text[n]) ++n;
  std::memset(to, 0, To);
  std::memcpy(to, text, n);
}

}  // namespace

bool CUserDriver::ReadDocumentInfoFile(uint8_t* block, const WCHAR* path, uint32_t size) {
  if (!block || !path || size > docinfo::kSize) return false;
  const std::u16string full = InfoFilePathOf(path);
  if (full.empty()) {
    debugmsg::Failure("CUserDriver::ReadDocumentInfoFile", "not a file of the temporary folder; ignored");
    return false;
  }
  // Read once and gone: the file is deleted when it closes. A link is not followed, so the
  // name cannot stand for a file outside the folder.
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(full.c_str()), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  bool ok = GetFileInformationByHandle(file, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            info.nNumberOfLinks == 1;
  DWORD read = 0;
  if (ok) ok = ReadFile(file, block, size, &read, nullptr) != FALSE;
  CloseHandle(file);
  return ok;
}

bool CUserDriver::ApplyDocumentInfo(DriverSettingsRecord* record, const uint8_t* block) {
  if (!block || !record) return false;
  auto* s = reinterpret_cast<DriverSettingsFields*>(record);

  if (ReadField(block, docinfo::SettingFlag17Off) == 0) s->SettingFlags |= SettingsBit::GutterNoReduce;
  else s->SettingFlags &= ~SettingsBit::GutterNoReduce;

  const uint16_t colorFlags = ReadField(block, docinfo::ColorFlags);
  if (colorFlags & docinfo::ColourFourBits) settingsmodel::SetColourOption(s, SettingsBit::ColourOptionFourBits, true);
  if (colorFlags & docinfo::ColourGloss) settingsmodel::SetColourOption(s, SettingsBit::ColourOptionGloss, true);

  if (ReadBit(block, docinfo::StatusSendOn)) {
    s->StatusSendFlags |= SettingsBit::StatusSendOn;
    s->StatusSendPort = ReadField(block, docinfo::StatusSendPort);
    settingsmodel::SetLockKey(s, ReadBit(block, docinfo::LockKeyOn));
    CopyText(s->Text737, block, docinfo::StatusSendText2);
    CopyText(s->StatusSendAddress, block, docinfo::StatusSendAddress);
    CopyText(s->Text704, block, docinfo::StatusSendText1);
  }

  const bool firstOn = ReadField(block, docinfo::CustomPaper) != 0;
  const bool secondOn = ReadField(block, docinfo::QualityOverride) != 0;
  auto setCustom = [&](size_t entry, uint32_t width, uint32_t length) {
    settingsmodel::SetCustomPaperSize(s, false, entry, width * 10, length * 10);
    settingsmodel::SetCustomPaperUnits(s, false, entry, SettingsBit::CustomPaperUnitMillimetre);
    settingsmodel::SetCustomPaperName(s, false, entry, kCustomPaperName, sizeof kCustomPaperName);
  };
  if (secondOn) setCustom(1, ReadField(block, docinfo::PrintSizeWidth), ReadField(block, docinfo::PrintSizeLength));
  if (firstOn) setCustom(0, ReadField(block, docinfo::CustomWidth), ReadField(block, docinfo::CustomLength));

  if (firstOn != secondOn) {
    settingsmodel::SetPrintSizeFollowsPaper(s, false);
  } else if (firstOn) {
    if (ReadField(block, docinfo::PrintSizeLength) != ReadField(block, docinfo::CustomLength))
      settingsmodel::SetPrintSizeFollowsPaper(s, false);
    if (ReadField(block, docinfo::PrintSizeWidth) != ReadField(block, docinfo::CustomWidth))
      settingsmodel::SetPrintSizeFollowsPaper(s, false);
  }
  const uint16_t paper = ReadField(block, docinfo::ModelPaperCode);
  if (paper && !firstOn && !secondOn) {
    settingsmodel::SetPrintSizeFollowsPaper(s, paper == ReadField(block, docinfo::PrintPaperCode));
  }

  if (const uint16_t scaling = ReadField(block, docinfo::ScalingPercent)) s->ScalingFactor = scaling / 100.0f;
  if (const uint16_t bin = ReadField(block, docinfo::OutputBin)) s->OutputBin = bin;
  if (const uint16_t pages = ReadField(block, docinfo::PagesPerSheet)) {
    settingsmodel::SetNupPages(s, pages);
    if (pages == 2) settingsmodel::SetCellsTurned(s, true);
  }
  if (ReadField(block, docinfo::ColorModeOn))
    settingsmodel::SetColourMode(s, static_cast<uint16_t>(ReadField(block, docinfo::ColorMode)));
  return true;
}
