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

  ProfileValues m_values{nullptr};
  std::unique_ptr<CPrinterData> m_ownPrinterData;
  std::u16string m_printerName;
  std::vector<uint8_t> m_defaultDevMode;
  bool m_defaultRead = false;
};
