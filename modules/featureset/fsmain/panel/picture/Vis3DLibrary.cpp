/*
 * Loads the 3D printer-view library and decides from two machine-wide registry switches whether it
 * may be used, computes the model values the picture depends on, and keeps the finished picture on
 * disk. Library::Load yields a mode, and 0 means no picture; callers test it before they fetch
 * entry points. PictureCache keeps the describing values in the user's store or the printer data,
 * and the image itself in a file whose name must match its own pattern. The names it builds and
 * checks both rest on ModelToken, so a change there makes stored names stop matching.
 */
#include "panel/picture/Vis3DLibrary.h"

#include <cstring>
#include <sstream>
#include <utility>

#include "panel/picture/BmpFileImage.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleMgr.h"
#include "printerdata/PrinterCommonData.h"

namespace vis3d {

namespace {

constexpr char16_t kSharedFiles[] = u"SOFTWARE\\Zembria Orlo\\Shared Files";
constexpr size_t kLongestStoredName = 260;
// ComputeOptionFeatureMask's mode that counts the options by their list state.
constexpr int kCountByState = 1;

bool ReadSharedValue(const char16_t* name, DWORD* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSharedFiles, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = sizeof *value, type = 0;
  // A value of any size other than four bytes counts as absent.
  const bool ok = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
                  size == sizeof *value;
  RegCloseKey(key);
  return ok;
}

// A machine switch that cannot be written (no right to write HKLM) leaves the mode in memory.
void WriteSharedValue(const char16_t* name, DWORD value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSharedFiles, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

void DeleteSharedValue(const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSharedFiles, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, name);
  RegCloseKey(key);
}

// The input bins the installed-options mask makes available, marked installed, added to the
// options' mask; the options' mask alone for a model without input bins.
uint32_t WithInputBins(CPrinterCommonData& common, uint32_t mask, uint32_t installed) {
  InstallItem* inputs = nullptr;
  int inputCount = 0;
  if (!common.GetInputBins(&inputs, &inputCount)) return mask;
  // The install flags have to be set before the mask is computed, because that step works on the
  // same list.
  common.SetMediaSourceInstallFlag(inputs, inputCount, installed);
  return common.ComputeBinFeatureMask(inputs, inputCount, mask);
}

}  // namespace

// Keeps the low byte of each character and does no code page conversion: U+0141 becomes 0x41. A
// null text gives an empty string.
std::string NarrowPlain(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(static_cast<char>(*text & 0xFF));
  return out;
}

// Splits the name at white space and usually takes the second word: "A B C" gives "B". When the
// second word is one of the two compared here, the first or the third word is taken instead. An
// empty name gives an empty token.
std::string ModelToken(const std::u16string& driverName) {
  std::vector<std::string> words;
  std::istringstream in(NarrowPlain(driverName.c_str()));
  for (std::string word; in >> word;) words.push_back(word);
  if (words.empty()) return {};
  if (words.size() < 2 || words[1] == "QV") return words[0];
  if (words[1] == "Orlo") return words.size() > 2 ? words[2] : "VZ-";
  return words[1];
}

// Appends the codes in list order without clearing the vector first. The order matters, since
// COutput3D's tables let the later of two options decide.
uint32_t OptionMask(CPrinterCommonData& common, uint32_t installed, std::vector<uint16_t>* installedCodes) {
  OptionItem* options = nullptr;
  int optionCount = 0;
  // Without an option list the count is forced to 0, and the mask then comes from the input bins
  // alone.
  if (!common.GetInstalledOptionItems(&options, &optionCount)) optionCount = 0;
  if (installedCodes)
    for (int i = 0; i < optionCount; ++i)
      if (options[i].installed && options[i].record)
        installedCodes->push_back(ReadField(options[i].record, modelrec::Option::Code));
  return WithInputBins(common, common.ComputeOptionFeatureMask(options, optionCount, 0), installed);
}

// States are matched to options by position. Options beyond the end of the vector get state 0, and
// surplus states are ignored.
uint32_t OptionMaskOfStates(CPrinterCommonData& common, const std::vector<uint16_t>& states, uint32_t installed) {
  OptionItem* options = nullptr;
  int optionCount = 0;
  if (!common.GetInstalledOptionItems(&options, &optionCount)) optionCount = 0;
  for (int i = 0; i < optionCount; ++i)
    options[i].state = static_cast<size_t>(i) < states.size() ? states[static_cast<size_t>(i)] : 0;
  return WithInputBins(common, common.ComputeOptionFeatureMask(options, optionCount, kCountByState), installed);
}

uint16_t PictureVariant(const ModelRecord* model) {
  if (!model) return 0;
  namespace MB = modelrec::ModelBit;
  const bool colour = (ReadField(model, modelrec::Model::FlagsA) & MB::PictureVariant) != 0;
  const uint32_t kind = ReadField(model, modelrec::Model::FlagsB) & MB::PictureVariantCodeMask;
  // The flags yield 1 or 0: the variant bit must be set, the code must not be 3, 7 or 8, and the
  // off bit must be clear.
  uint16_t variant = colour && kind != 3 && kind != 7 && kind != 8 &&
                     !(ReadField(model, modelrec::Model::FlagsE) & MB::PictureVariantOff);
  // A non-zero word in the model record overrides the flags, so 5 there gives variant 5 even with
  // the variant bit clear.
  if (const uint16_t own = ReadField(model, modelrec::Model::Word278)) variant = own;
  return variant;
}

Library::~Library() {
  // Function pointers taken from the library are invalid from here on, so they must not outlive
  // this object.
  if (module_) FreeLibrary(module_);
}

// Returns 0 for off, otherwise the mode. A result other than 0 means that each required entry
// point was found, which is why callers use those without a null check.
uint32_t Library::Load(const std::string& directory, std::initializer_list<const char*> required, const char* caller) {
  mode_ = 0;
  // A repeated call releases the earlier module first and clears the member, so a failed reload
  // leaves no stale handle for the destructor.
  if (module_) FreeLibrary(std::exchange(module_, nullptr));
  module_ = modulefolder::LoadFromItsFolder((directory + GetVis3DLibraryPath()).c_str(), caller);
  if (!module_) {
    // The 0 is stored for the whole machine: later loads that find the library still return 0
    // until the value is changed or removed.
    WriteSharedValue(u"Show3D", 0);
    return mode_;
  }
  using CheckFn = int (*)(const char16_t*);
  const std::u16string wide(directory.begin(), directory.end());
  const auto check = Entry<CheckFn>("Vis3Da_CheckDisplayDriver");
  // 1 is proposed when the display-driver check exists and returns something other than 1; a
  // library without that check gets 2.
  const uint32_t proposed = !check || check(wide.c_str()) == 1 ? 2 : 1;
  DWORD show = 0, disable = 0;
  // An existing Show3D wins over the fresh proposal. With Show3D at 1 the mode is 1 even if the
  // check now passes.
  if (ReadSharedValue(u"Show3D", &show)) {
    DeleteSharedValue(u"Disable3D");
    if (show == 0) return mode_;
    // The comma expression deletes Disable3D once it has been read, whatever it held. A value of 1
    // becomes Show3D 0; another value falls through to the proposal.
    mode_ = show;
  } else if (ReadSharedValue(u"Disable3D", &disable) && (DeleteSharedValue(u"Disable3D"), disable == 1)) {
    WriteSharedValue(u"Show3D", 0);
    return mode_;
  } else {
    WriteSharedValue(u"Show3D", proposed);
    mode_ = proposed;
  }
  // Checked last, because a mode taken from the registry says nothing about the library file
  // present now.
  for (const char* name : required)
    if (!GetProcAddress(module_, name)) {
      debugmsg::Failure(caller, "the printer-view library lacks an entry point; the picture is off");
      WriteSharedValue(u"Show3D", 0);
      mode_ = 0;
      break;
    }
  return mode_;
}

PictureCache::PictureCache(CApiPrinterData* data, std::string directory, std::string kind, bool userStore,
                           size_t pathLimit)
    : data_(data), directory_(std::move(directory)), kind_(std::move(kind)), userStore_(userStore), pathLimit_(pathLimit) {}

// Tries the user's store first when it is in use, then the printer data, so a user value hides the
// printer's value of the same name.
bool PictureCache::Read(const char* name, void* data, uint32_t* size, bool* fromUserStore) {
  const std::string value = Value(name);
  // The size is both input and output; the second read must start again from the caller's full
  // buffer size.
  const uint32_t given = *size;
  if (fromUserStore) *fromUserStore = false;
  if (userStore_ && data_->GetUserValue(value.c_str(), data, size)) {
    if (fromUserStore) *fromUserStore = true;
    return true;
  }
  *size = given;
  return data_->GetPrinterDataValue(value.c_str(), data, size);
}

bool PictureCache::ReadDword(const char* name, uint32_t* value, bool* fromUserStore) {
  uint32_t size = sizeof *value;
  return Read(name, value, &size, fromUserStore) && size == sizeof *value;
}

bool PictureCache::Write(const char* name, uint32_t type, const void* data, uint32_t size) {
  const std::string value = Value(name);
  // The two setters take type and data in opposite order.
  return userStore_ ? data_->SetUserValue(value.c_str(), data, type, size)
                    : data_->SetPrinterDataValue(value.c_str(), type, data, size);
}

// With the user's store in use, a printer value of the same name stays, and Read finds it again
// afterwards.
void PictureCache::Delete(const char* name) {
  const std::string value = Value(name);
  if (userStore_) {
    data_->DeleteUserValue(value.c_str());
    return;
  }
  // A printer value goes through the spooler, as every other write of the printer data.
  HANDLE printer = data_->GetPrinterHandle();
  if (!printer) return;
  std::u16string wide(value.begin(), value.end());
  DeletePrinterDataW(printer, wide.data());
}

// An empty result means that the path would exceed the limit.
std::string PictureCache::FileName(int number) const {
  const std::string path = directory_ + ModelToken(data_->GetDriverName() ? data_->GetDriverName() : u"") + kind_ +
                           std::to_string(number) + ".bmp";
  return path.size() <= pathLimit_ ? path : std::string();
}

bool PictureCache::IsOwnName(const std::string& path) const {
  const std::string prefix = directory_ + ModelToken(data_->GetDriverName() ? data_->GetDriverName() : u"") + kind_;
  // The 5 is the shortest valid ending, one digit and ".bmp". The comparison is case-sensitive, so
  // a path that differs in case is refused.
  if (path.size() > pathLimit_ || path.compare(0, prefix.size(), prefix) != 0 || path.size() < prefix.size() + 5) return false;
  const std::string rest = path.substr(prefix.size());
  const size_t dot = rest.find(".bmp");
  // Only digits may stand before the extension, which must end the name: "12.bmp" passes,
  // "1.bmp.bmp" and "x1.bmp" fail. No further folder can therefore follow the prefix.
  return dot != std::string::npos && dot > 0 && dot + 4 == rest.size() && rest.find_first_not_of("0123456789") == dot;
}

std::string PictureCache::StoredName() {
  // The buffer has one zeroed character more than the size offered to Read, so the text is
  // terminated even if the stored value lacks its own end.
  char16_t name[kLongestStoredName + 1] = {};
  uint32_t size = sizeof name - sizeof(char16_t);
  if (!Read("BmpName", name, &size)) return {};
  const std::string stored = NarrowPlain(name);
  return IsOwnName(stored) ? stored : std::string();
}

bool PictureCache::WriteName(const std::string& path) {
  const std::u16string wide(path.begin(), path.end());
  // The size is in bytes and includes the terminator: a path of 5 characters is stored as 12
  // bytes.
  return Write("BmpName", REG_SZ, wide.c_str(), static_cast<uint32_t>((wide.size() + 1) * sizeof(char16_t)));
}

std::vector<uint8_t> PictureCache::ReadFile(const std::string& path, uint32_t expectedSize, const char* caller) const {
  // The cache is a file of this system's own: a link at its name is not read.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  // The file's own size counts, not the stored one; the picture must be a whole BMP image.
  const DWORD size = GetFileSize(file, nullptr);
  std::vector<uint8_t> bytes(size == INVALID_FILE_SIZE ? 0 : size);
  DWORD read = 0;
  // The global function needs its "::" because this method has the same name. An empty or partly
  // read file counts as failed.
  const bool ok = !bytes.empty() && ::ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
  CloseHandle(file);
  // An unexpected size is a quiet miss, while a broken image of the right size is also reported.
  // Callers see an empty vector in both cases.
  if (!ok || size != expectedSize) return {};
  if (!bmpfile::IsWholeImage(bytes.data(), bytes.size())) {
    debugmsg::Failure(caller, "the cached printer picture is no whole BMP image; it is made again");
    return {};
  }
  return bytes;
}

bool PictureCache::WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) const {
  const size_t slash = path.rfind('\\');
  if (slash == std::string::npos) return false;
  char temporary[MAX_PATH] = {};
  // Creating the temporary in the target's own folder lets the later move be a plain rename on one
  // volume. The call creates the file, which is why it is then opened with TRUNCATE_EXISTING.
  if (!GetTempFileNameA(path.substr(0, slash).c_str(), "v3d", 0, temporary)) return false;
  HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                            nullptr);
  DWORD written = 0;
  bool ok = file != INVALID_HANDLE_VALUE &&
            ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  // CloseHandle stands first so that it runs even after a failed write. The file is opened without
  // sharing, so it must be closed before the move.
  if (file != INVALID_HANDLE_VALUE) ok = CloseHandle(file) && ok;
  ok = ok && MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING);
  // On failure the temporary goes and a picture already at the path stays as it was.
  if (!ok) DeleteFileA(temporary);
  return ok;
}

}  // namespace vis3d
