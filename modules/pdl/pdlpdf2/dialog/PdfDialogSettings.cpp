/*
 * Turns the PDF fields of a setup record into small choice structs and back, and applies the rules
 * that tie those fields together. The load functions read and normalise; the store functions
 * rewrite their own bits and leave the other bits of a shared word as they were. PdfFirstPassword
 * holds the owner (permissions) password and PdfSecondPassword the user (open) password; a
 * password's flag and bytes, and for the owner PdfPermissions too, have to change together.
 * CPdfSecurityChoices expects Load, then box changes, then Check, then Store, because Store does
 * not check again. ValidateDirectory also works on the file system and may create directories.
 */
#include "PdfDialogSettings.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "printerdata/SealedSecret.h"
#include "printerdata/SetupDataLayout.h"

namespace pdfdlg {

namespace {

// Sizes come from the record layout, so the wipes and copies below follow a field whose type
// changes.
constexpr size_t kPasswordFieldBytes = sizeof(decltype(SetupField::PdfFirstPassword)::type);
constexpr size_t kDirectoryChars = sizeof(decltype(SetupField::PdfPath)::type) / sizeof(char16_t);
// PdfSecurity: the two password flags, and the four further flags the dialog keeps as loaded.
constexpr uint16_t kPasswordFlags = SetupPdfBit::UserPasswordRequired | SetupPdfBit::OwnerPasswordRequired;
constexpr uint16_t kFurtherFlags = SetupPdfBit::SecurityFurtherFlags;
constexpr uint32_t kSaveModeMask = SetupPdfBit::SaveModeMask;
constexpr uint32_t kNamingShift = SetupPdfBit::SaveNamingShift;
constexpr uint32_t kSaveToFileMask = SetupPdfBit::SaveToFileDialogBits;

// Sets or clears the mask as a whole: word 5 with mask 4 switched off gives 1. The cast undoes the
// promotion to int.
uint16_t WithBits(uint16_t word, uint16_t mask, bool on) { return static_cast<uint16_t>(on ? word | mask : word & ~mask); }

// A password field's text (up to its first zero, at most kPasswordBytes).
std::string StoredPassword(const SetupData* setup, TypedField<uint8_t[32]> field) {
  // The length stops at 31 bytes, so a field with no zero in it is still read within its 32 bytes.
  const char* text = FieldText(setup, field);
  return std::string(text, strnlen(text, kPasswordBytes));
}

void PutPassword(SetupData* setup, TypedField<uint8_t[32]> field, std::string_view text) {
  uint8_t* bytes = FieldBytes(setup, field);
  // The whole field is wiped first, so a short text leaves no tail of a longer one. At most 31 of
  // the 32 bytes are then copied, which leaves the last one as the terminator. An empty text
  // simply clears the field.
  sealedsecret::Wipe(bytes, kPasswordFieldBytes);
  if (!text.empty()) std::memcpy(bytes, text.data(), std::min(text.size(), kPasswordBytes));
}

// Equal texts of at most kPasswordBytes, every position compared whatever the lengths.
bool SameText(std::string_view a, std::string_view b) {
  // Differences are gathered instead of returning at the first one, and a position past a text's
  // end counts as zero. Two empty texts are equal, which is what lets an untouched pair of edits
  // pass Check.
  unsigned differ = a.size() != b.size() ? 1u : 0u;
  for (size_t i = 0; i <= kPasswordBytes; ++i) {
    const unsigned x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0u;
    const unsigned y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
    differ |= x ^ y;
  }
  // A text longer than kPasswordBytes fails even against itself, because the loop does not reach
  // its end.
  return differ == 0 && a.size() <= kPasswordBytes;
}

// Only the owner side goes; the user password and its flag stay. Flag and password are cleared
// together, since a flag left without a password would make the next Check demand one.
void ClearPermissionsPassword(SetupData* setup) {
  WriteField(setup, SetupField::PdfSecurity,
             static_cast<uint16_t>(ReadField(setup, SetupField::PdfSecurity) & ~SetupPdfBit::OwnerPasswordRequired.mask));
  WriteField(setup, SetupField::PdfPermissions, SetupPdfFlag::PermissionsGranted);
  PutPassword(setup, SetupField::PdfFirstPassword, {});
}

// The row position is the index in the dialog's list. LevelOfIndex reads it from here, but
// LevelIndex has the positions written into its switch, so a row moved or added here must be
// matched there.
constexpr LevelEntry kPdf14Levels[] = {{2619, 1}, {2620, 2}};
constexpr LevelEntry kLaterLevels[] = {{2654, 1}, {2655, 2}, {2652, 3}, {2653, 5}};
constexpr NamingEntry kNamings[] = {{2633, 0}, {2634, 1}};

// A missing path and a path that names a plain file both give false.
bool IsDirectory(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.c_str()));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The root of a directory: a drive with its colon and separator, a network server and share,
// or, for a text with neither, the whole text.
std::u16string RootOf(std::u16string_view dir) {
  const size_t colon = dir.find(u':');
  if (colon != std::u16string_view::npos) return std::u16string(dir.substr(0, colon + 1)) + u'\\';
  if (dir.size() >= 2 && dir[0] == u'\\' && dir[1] == u'\\') {
    const size_t server = dir.find(u'\\', 2);
    if (server == std::u16string_view::npos) return std::u16string(dir);
    // Without a separator after the share name this is npos, and substr then takes the whole text.
    const size_t share = dir.find(u'\\', server + 1);
    return std::u16string(dir.substr(0, share));
  }
  return std::u16string(dir);
}

// Makes the directory and the parents it lacks below its root.
bool MakeDirectories(const std::u16string& dir, size_t rootLength) {
  for (size_t at = rootLength; at <= dir.size(); ++at) {
    if (at != dir.size() && dir[at] != u'\\') continue;
    const std::u16string prefix = dir.substr(0, at);
    if (prefix.size() <= rootLength || prefix.back() == u'\\' || IsDirectory(prefix)) continue;
    // A failed create is accepted if the directory is there by now, as when another process has
    // just made it.
    if (!CreateDirectoryW(reinterpret_cast<LPCWSTR>(prefix.c_str()), nullptr) && !IsDirectory(prefix)) return false;
  }
  return IsDirectory(dir);
}

}  // namespace

// ---- The PDF options.

PdfOptions LoadOptions(const SetupData* setup) {
  PdfOptions o;
  if (!setup) return o;
  o.embedFonts = ReadBit(setup, SetupPdfBit::EmbedFonts);
  o.security = ReadBit(setup, SetupPdfBit::Security);
  o.compress = ReadBit(setup, SetupPdfBit::Compress);
  o.compressionLevel = ReadField(setup, SetupField::PdfValue);
  o.printAndSave = ReadBit(setup, SetupPdfBit::SaveToFile);
  return o;
}

void StoreOptions(SetupData* setup, const PdfOptions& o) {
  if (!setup) return;
  uint16_t flags = ReadField(setup, SetupField::PdfFlags);
  flags = WithBits(flags, SetupPdfBit::EmbedFonts.mask, o.embedFonts);
  flags = WithBits(flags, SetupPdfBit::Security.mask, o.security);
  flags = WithBits(flags, SetupPdfBit::Compress.mask, o.compress);
  WriteField(setup, SetupField::PdfFlags, flags);
  WriteField(setup, SetupField::PdfSaveFlags,
             WithBits(ReadField(setup, SetupField::PdfSaveFlags), SetupPdfBit::SaveToFile.mask, o.printAndSave));
  WriteField(setup, SetupField::PdfValue, o.compress ? int16_t{2} : o.compressionLevel);
  // The level in PdfEncryption and the further flags of PdfSecurity are left alone, so they are
  // still there when security is switched on again.
  if (!o.security) {
    WriteField(setup, SetupField::PdfSecurity,
               static_cast<uint16_t>(ReadField(setup, SetupField::PdfSecurity) & ~kPasswordFlags));
    WriteField(setup, SetupField::PdfPermissions, SetupPdfFlag::PermissionsGranted);
    PutPassword(setup, SetupField::PdfFirstPassword, {});
    PutPassword(setup, SetupField::PdfSecondPassword, {});
  }
}

void ApplyPrintPasswordRule(SetupData* setup, bool printAndSave, bool security) {
  if (!setup) return;
  const uint32_t save = ReadField(setup, SetupField::PdfSaveToFile);
  // Printing wins when both conditions hold: with print and save on, mode 2 and an owner password,
  // the password goes and the mode stays 2. With print and save off, security on and the same
  // record, the password stays and the mode becomes 0.
  if (printAndSave && (save & kSaveModeMask) == kSaveAndPrint) {
    ClearPermissionsPassword(setup);
  } else if (security && ReadBit(setup, SetupPdfBit::OwnerPasswordRequired)) {
    WriteField(setup, SetupField::PdfSaveToFile, (save & ~kSaveModeMask) | kSaveOnly);
  }
}

void CopyPdfFields(const SetupData* from, SetupData* to) {
  // memcpy must not be given overlapping ranges, so a record copied onto itself is left out here.
  if (!from || !to || from == to) return;
  // The bytes are copied as one block, so what is carried over depends on the layout order:
  // PdfFlags has to be the first PDF field and PdfPath the last.
  const size_t begin = SetupField::PdfFlags.offset;
  const size_t end = SetupField::PdfPath.end();
  std::memcpy(to->bytes + begin, from->bytes + begin, end - begin);
}

// ---- The security settings.

std::span<const LevelEntry> LevelEntries(uint16_t modelPdfVersion) {
  if (modelPdfVersion == 0) return kPdf14Levels;
  return kLaterLevels;
}

int LevelIndex(uint16_t storedLevel, uint16_t modelPdfVersion) {
  // An unknown level shows as the first row, while a known level that the list lacks gives -1.
  // Level 5 has index 3, which the two rows for PDF version 0 do not reach.
  int index = 0;
  switch (storedLevel) {
    case 2: index = 1; break;
    case 3: index = 2; break;
    case 5: index = 3; break;
    default: break;
  }
  return index < static_cast<int>(LevelEntries(modelPdfVersion).size()) ? index : -1;
}

uint16_t LevelOfIndex(int index, uint16_t modelPdfVersion) {
  const auto entries = LevelEntries(modelPdfVersion);
  if (index < 0 || index >= static_cast<int>(entries.size())) return 1;
  return entries[static_cast<size_t>(index)].level;
}

void CPdfSecurityChoices::Load(const SetupData* setup, bool printAndSaveChecked) {
  *this = CPdfSecurityChoices();
  if (!setup) return;
  m_level = ReadField(setup, SetupField::PdfEncryption);
  // Store takes the further flags from here; the password bits are replaced there by m_open and
  // m_owner.
  m_flags = static_cast<uint16_t>(ReadField(setup, SetupField::PdfSecurity) & (kPasswordFlags | kFurtherFlags));
  m_open = (m_flags & SetupPdfBit::UserPasswordRequired) != 0;
  m_owner = (m_flags & SetupPdfBit::OwnerPasswordRequired) != 0;
  // A stored password needs both its flag and a first byte that is not zero. A flag over an empty
  // field leaves the box on, and Check then asks for a password.
  m_openStored = m_open && FieldBytes(setup, SetupField::PdfSecondPassword)[0] != 0;
  m_ownerStored = m_owner && FieldBytes(setup, SetupField::PdfFirstPassword)[0] != 0;
  // Only the members change here. The owner password stays in the record until Store, which clears
  // it because m_owner is off.
  if (printAndSaveChecked && (ReadField(setup, SetupField::PdfSaveToFile) & kSaveModeMask) == kSaveAndPrint) {
    m_ownerDisabled = true;
    m_owner = false;
    m_ownerStored = false;
  }
}

void CPdfSecurityChoices::SetOpenRequired(bool on) {
  m_open = on;
  // Turning the box on again does not bring this back: Check then wants a typed password.
  if (!on) m_openStored = false;
}

void CPdfSecurityChoices::SetOwnerRequired(bool on) {
  if (m_ownerDisabled) return;
  m_owner = on;
  if (!on) m_ownerStored = false;
}

SecurityRefusal CPdfSecurityChoices::Check(const SetupData* setup, const TypedPasswords& typed) const {
  if (!SameText(typed.owner, typed.ownerConfirm))
    return {kMismatchText, kOwnerPasswordCaption, kOwnerPasswordEdit, true, false};
  if (!SameText(typed.user, typed.userConfirm)) return {kMismatchText, kUserPasswordCaption, kUserPasswordEdit, false, true};
  // This is the text the record would hold after OK: the typed one, else the kept one, else none.
  // Using the kept one lets the comparison below catch a newly typed user password that equals the
  // stored owner password.
  const std::string owner = !typed.owner.empty() ? typed.owner
                            : m_ownerStored && setup ? StoredPassword(setup, SetupField::PdfFirstPassword)
                                                     : std::string();
  const std::string user = !typed.user.empty() ? typed.user
                           : m_openStored && setup ? StoredPassword(setup, SetupField::PdfSecondPassword)
                                                   : std::string();
  SecurityRefusal refusal;
  // Both tests for an empty password come before the comparison, so two missing passwords are
  // reported as empty and not as equal.
  if (m_owner && owner.empty())
    refusal = {kEmptyPasswordText, kPasswordsCaption, kOwnerPasswordEdit, false, false};
  else if (m_open && user.empty())
    refusal = {kEmptyPasswordText, kPasswordsCaption, kUserPasswordEdit, false, false};
  else if (m_owner && m_open && SameText(owner, user))
    refusal = {kSamePasswordsText, kPasswordsCaption, 0, false, false};
  std::string wipeOwner = owner, wipeUser = user;
  sealedsecret::Wipe(wipeOwner.data(), wipeOwner.size());
  sealedsecret::Wipe(wipeUser.data(), wipeUser.size());
  return refusal;
}

void CPdfSecurityChoices::Store(SetupData* setup, const TypedPasswords& typed, int levelIndex,
                                uint16_t modelPdfVersion) const {
  if (!setup) return;
  uint16_t flags = ReadField(setup, SetupField::PdfSecurity);
  // The further flags go back as they were loaded, and bits outside both masks keep what the
  // record has now.
  flags = static_cast<uint16_t>((flags & ~(kPasswordFlags | kFurtherFlags)) | (m_flags & kFurtherFlags));
  flags = WithBits(flags, SetupPdfBit::UserPasswordRequired.mask, m_open);
  flags = WithBits(flags, SetupPdfBit::OwnerPasswordRequired.mask, m_owner);
  WriteField(setup, SetupField::PdfSecurity, flags);
  WriteField(setup, SetupField::PdfEncryption, LevelOfIndex(levelIndex, modelPdfVersion));
  WriteField(setup, SetupField::PdfPermissions,
             m_owner ? SetupPdfFlag::PermissionsWithheld : SetupPdfFlag::PermissionsGranted);
  // A checked box whose edits stayed empty keeps its stored password.
  if (!m_owner) PutPassword(setup, SetupField::PdfFirstPassword, {});
  else if (!typed.owner.empty() || !m_ownerStored) PutPassword(setup, SetupField::PdfFirstPassword, typed.owner);
  if (!m_open) PutPassword(setup, SetupField::PdfSecondPassword, {});
  else if (!typed.user.empty() || !m_openStored) PutPassword(setup, SetupField::PdfSecondPassword, typed.user);
}

// ---- The save-to-file settings.

std::span<const NamingEntry> NamingEntries() { return kNamings; }

SaveToFileChoices LoadSaveToFile(const SetupData* setup, bool security) {
  SaveToFileChoices c;
  if (!setup) return c;
  const uint32_t save = ReadField(setup, SetupField::PdfSaveToFile);
  c.saveMode = static_cast<uint8_t>(save & kSaveModeMask);
  c.naming = static_cast<uint8_t>((save >> kNamingShift) & SetupPdfBit::SaveNamingMask);
  c.automatic = (save & SetupPdfBit::SavePathGiven) != 0;
  const auto* path = reinterpret_cast<const char16_t*>(FieldBytes(setup, SetupField::PdfPath));
  // At most kDirectoryChars - 1 units are read, the same limit StoreSaveToFile writes with, so a
  // field without a terminator is not overrun.
  size_t length = 0;
  while (length < kDirectoryChars - 1 && path[length]) ++length;
  c.directory.assign(path, length);
  // Only the returned choices change; the record follows when StoreSaveToFile is called with them.
  if (security && ReadBit(setup, SetupPdfBit::OwnerPasswordRequired)) {
    c.saveMode = kSaveOnly;
    c.saveAndPrintOffered = false;
  }
  if (std::none_of(kNamings, kNamings + std::size(kNamings), [&](const NamingEntry& e) { return e.value == c.naming; }))
    c.naming = kNamings[0].value;
  return c;
}

void StoreSaveToFile(SetupData* setup, const SaveToFileChoices& c) {
  if (!setup) return;
  // The old bits are cleared first because the new ones are only ORed in. saveMode and naming are
  // not masked, so they have to fit their places in the word.
  uint32_t save = ReadField(setup, SetupField::PdfSaveToFile) & ~kSaveToFileMask;
  save |= c.saveMode | (static_cast<uint32_t>(c.naming) << kNamingShift) | (c.automatic ? SetupPdfBit::SavePathGiven.mask : 0u);
  WriteField(setup, SetupField::PdfSaveToFile, save);
  auto* path = reinterpret_cast<char16_t*>(FieldBytes(setup, SetupField::PdfPath));
  // Zeroing the whole field supplies the terminator and removes the rest of a longer path.
  std::memset(path, 0, kDirectoryChars * sizeof(char16_t));
  std::copy_n(c.directory.begin(), std::min(c.directory.size(), kDirectoryChars - 1), path);
}

std::u16string TidyDirectory(std::u16string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash followed by another is dropped, so a run shrinks to one. Index 0 is exempt,
    // which keeps the pair at the start of \\srv\share intact.
    if (text[i] == u'\\' && i > 0 && i + 1 < text.size() && text[i + 1] == u'\\') continue;
    out += text[i];
  }
  if (out.empty()) return out;
  if (out.back() != u'\\') out += u'\\';
  if (out.size() >= 2 && out[1] == u':' && (out.size() < 3 || out[2] != u'\\')) out.insert(2, 1, u'\\');
  return out;
}

DirectoryVerdict ValidateDirectory(std::u16string_view directory) {
  if (directory.empty()) return DirectoryVerdict::kEmpty;
  if (directory == u"\\") return DirectoryVerdict::kInvalid;
  const std::u16string root = RootOf(directory);
  // The root is tested first so that a missing drive or share gets its own warning and directories
  // are made only below a root that exists.
  if (!IsDirectory(root)) return DirectoryVerdict::kRootMissing;
  // RootOf and MakeDirectories split at backslashes only, so a forward slash is refused before
  // they would take it for part of a name.
  if (directory.find(u'/') != std::u16string_view::npos) return DirectoryVerdict::kInvalid;
  const std::u16string dir(directory);
  if (IsDirectory(dir)) return DirectoryVerdict::kValid;
  // The check has an effect: missing directories are created, and those made before a failure
  // stay.
  return MakeDirectories(dir, root.size()) ? DirectoryVerdict::kValid : DirectoryVerdict::kInvalid;
}

uint16_t DirectoryWarning(DirectoryVerdict verdict) {
  switch (verdict) {
    case DirectoryVerdict::kEmpty: return kEmptyDirectoryText;
    case DirectoryVerdict::kRootMissing: return kRootMissingText;
    case DirectoryVerdict::kInvalid: return kInvalidDirectoryText;
    case DirectoryVerdict::kValid: break;
  }
  return 0;
}

uint32_t DialogCodePage(uint16_t language) {
  switch (language & 0xFF) {
    case 1: case 41: return 1256;
    case 2: case 25: return 1251;
    case 3: case 6: case 7: case 9: case 10: case 11: case 12: case 16: case 19: case 20: case 22: case 29: return 1252;
    case 5: case 14: case 21: return 1250;
    case 8: return 1253;
    case 13: return 1255;
    case 17: return 932;
    case 18: return 949;
    case 27: return 852;
    case 30: return 874;
    case 31: return 1254;
    case 39: return 1257;
    case 42: return 1258;
    case 0xC0: return 936;
    case 0xC1: return 950;
    default: return 0;
  }
}

std::u16string CutToBytes(std::u16string_view text, uint32_t codePage, size_t maxBytes) {
  const UINT page = codePage ? codePage : GetACP();
  std::u16string out;
  size_t bytes = 0;
  for (size_t i = 0; i < text.size();) {
    // A surrogate pair is one character.
    const size_t units = (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
    char buffer[8];
    // Converting one character at a time keeps the cut from splitting a multibyte character. In
    // code page 932 a kanji takes 2 bytes, so 240 bytes hold 120 of them.
    const int n = WideCharToMultiByte(page, 0, reinterpret_cast<LPCWSTR>(text.data() + i), static_cast<int>(units), buffer,
                                      sizeof buffer, nullptr, nullptr);
    // A character that cannot be converted counts as one byte, so the total still grows towards
    // the limit.
    const size_t taken = n > 0 ? static_cast<size_t>(n) : 1;
    if (bytes + taken > maxBytes) break;
    bytes += taken;
    out.append(text.substr(i, units));
    i += units;
  }
  return out;
}

}  // namespace pdfdlg
