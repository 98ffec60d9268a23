// JWPROFQVP: one printer's stored profiles as the profile module and its callers reach them:
// single values by the storage rule (ProfileValues), the profile list read straight from
// storage, profile numbers, the factory default DEVMODE, and the profile items with their
// index "QVP_%04d" (one 268-byte entry per item, in the order the items were first written;
// the data of item I of profile N is the value "QVP_%04d_I").
//
// An item name holds at most 31 characters and never "QVP_", so a profile never holds
// another profile's values; a profile holds at most 100 items.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "profile/ApiProfile.h"
#include "store/ProfileValues.h"

class CPrinterData;

namespace profileitems {
constexpr char kDefaultDevMode[] = "Default DevMode";
constexpr char kSetup[] = "_Setup";
constexpr char kFactoryDefault[] = "Factory Default";
constexpr uint32_t kMaxItems = 100;
constexpr uint32_t kMaxItemName = 31;
// The size of the factory default DEVMODE when neither the stored item nor the printer knows it.
constexpr uint32_t kFallbackDevModeSize = 2268;
// Tries for the factory default DEVMODE's size, a second apart, while the printer knows none.
constexpr int kDevModeSizeTries = 5;
constexpr uint32_t kDevModeSizeWaitMs = 1000;
// Slots of the name and comment lists: a record's name and comment fields.
constexpr uint32_t kNameSlot = 32;
constexpr uint32_t kCommentSlot = 512;
// Names kept by the store (printer name, key name, driver name), terminator included.
constexpr uint32_t kMaxNameChars = 260;
}  // namespace profileitems

class JWPROFQVP : public CApiJWPROFQVP {
 public:
  JWPROFQVP();
  ~JWPROFQVP() override;
  JWPROFQVP(const JWPROFQVP&) = delete;
  JWPROFQVP& operator=(const JWPROFQVP&) = delete;

  // Without a host (or a host without printer data) the store binds a printer data object
  // of its own to the printer name; the handle is then not used.
  int Init(HWND window, const WCHAR* printerName, HANDLE printer, CApiCtrlSetCollection* host) override;
  bool DeleteValue(const char* key, const char* valueName) override;
  uint32_t GetValueSize(const char* key, const char* valueName) override;
  uint32_t GetDefaultDevModeSize() override;
  uint32_t ReadItem(const char* profileName, int number, const char* itemName, void* data, uint32_t capacity,
                    uint32_t* type) override;
  bool WriteItem(const char* profileName, int number, const char* itemName, const void* data, uint32_t size,
                 uint32_t type) override;

  // The stored list's whole records, as many as the stored data holds (at most the stored
  // count).
  std::vector<std::vector<uint8_t>> ReadProfileRecords() const;
  // The number of the first stored profile of exactly that name; 0 (the factory default's)
  // when none has it.
  int GetProfileNumber(const char* name) const;
  // The smallest number from 1 up that no stored profile uses.
  int GetFreeProfileNumber() const;
  // The names of the profile's items in index order (at most 100).
  std::vector<std::string> EnumProfileItems(const char* profileName, int number) const;
  // The registry type the item was first written with (REG_BINARY when the index lacks it).
  uint32_t ItemType(int number, const char* itemName) const;
  // The whole item, empty when absent.
  std::vector<uint8_t> ReadWholeItem(const char* profileName, int number, const char* itemName) const;
  // Deletes the profile's items and its index; false when a value could not be deleted.
  bool DeleteProfileItems(const char* profileName, int number);
  // The factory default DEVMODE (public part and private part), as it stood at Init.
  const std::vector<uint8_t>& DefaultDevMode() const { return m_defaultDevMode; }
  // The profile's "Default DevMode" item, empty when absent.
  std::vector<uint8_t> GetProfileDevMode(const char* profileName) const;

  // The user's language as the export file's header carries it (Init): 193 for the traditional
  // Chinese languages, 192 for the simplified ones, else the language id's low byte.
  uint32_t LanguageId() const { return m_languageId; }
  static uint32_t LanguageIdFor(uint32_t langId);
  // Whether the printer's port is another machine's (a share, a web or an IPP port), and the
  // name of the printer's key derived from it (Init).
  bool Remote() const { return m_remote; }
  const std::u16string& KeyName() const { return m_keyName; }
  static bool IsRemotePort(const std::u16string& port);
  // A remote printer's name with commas for its backslashes; a local printer reached as
  // "\\server\queue" gives "queue". At most 259 characters are kept.
  static std::u16string KeyNameFor(const std::u16string& printerName, bool remote);
  // Whether the list is read from the user's store (the storage rule as it stood at Init).
  bool PerUserList() const { return m_perUserList; }

  // The stored profiles' names and comments, read once for the life of the object: at most
  // slots of each are copied into consecutive 32- and 512-byte slots (each list may be null),
  // every one terminated within its slot. Answers the number of profiles.
  int GetProfileNames(char* names, char* comments, uint32_t slots);
  // The last record read by GetProfileNames with exactly that name (556 bytes), or null.
  const uint8_t* FindCachedProfile(const char* name);
  // With a buffer, the stored "QvProfileData" value into it (false when it is absent or larger
  // than capacity); without one, the number of whole records it holds into count.
  bool ReadProfileList(void* buffer, uint32_t capacity, uint32_t* count) const;

  // The entries of an export file's bytes (null: no file is open, -1): at most slots names and
  // comments are copied as GetProfileNames copies them. 0 when the header is not the export
  // file's; an entry that does not lie whole within the file ends the list, and the entries
  // before it are counted.
  static int ListFileEntries(const std::vector<uint8_t>* file, char* names, char* comments, uint32_t slots);

  // Reads the printer's driver name (empty when the printer tells none).
  void LoadDriverName();
  const std::string& DriverName() const { return m_driverName; }

  // Makes text (at most capacity bytes, terminated within them) usable as one file name: each
  // slash, backslash, colon, double quote, less-than and greater-than sign, vertical bar,
  // asterisk, question mark and control character becomes an underscore, and so does every
  // dot of a run of two or more, so that no separator or parent directory is left.
  static void ReplaceInvalidFileNameChars(char* text, size_t capacity);

  ProfileValues& Values() { return m_values; }
  CApiPrinterData* PrinterData() const { return m_values.PrinterData(); }
  const std::u16string& PrinterName() const { return m_printerName; }

  // "QVP_%04d" and "QVP_%04d_<item>".
  static std::string IndexName(int number);
  static std::string ItemValueName(int number, const char* itemName);
  // Whether a name may be a profile item: 1 to 31 characters, without "QVP_".
  static bool IsItemName(const char* itemName);

 private:
  int Resolve(const char* profileName, int number) const;
  void FillProfileCache();
  // The printer's PRINTER_INFO_2 through the printer data's handle (empty when unreadable).
  std::vector<uint8_t> PrinterInfo2() const;

  ProfileValues m_values{nullptr};
  std::unique_ptr<CPrinterData> m_ownPrinterData;
  std::u16string m_printerName;
  std::vector<uint8_t> m_defaultDevMode;
  bool m_defaultRead = false;
  uint32_t m_defaultSize = 0;
  uint32_t m_languageId = 0;
  bool m_perUserList = false;
  bool m_remote = false;
  std::u16string m_keyName;
  std::string m_driverName;
  std::vector<std::vector<uint8_t>> m_profileCache;
  bool m_profileCacheRead = false;
};
