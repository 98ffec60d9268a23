// CProfilLinkFromToReg: the list of one printer's profiles as the profile module, the Quick
// Print tab and its panel edit it: loaded from "QvProfileCount" and "QvProfileData" (one
// 556-byte record per profile, in list order), edited in memory, saved back. Save stores the
// list it holds, at most 26 records; the pending flags are the callers' bookkeeping and never
// make Save store more or fewer records than the list has.
//
// The factory default profile (number 0) shows the resource strings 1940 and 1941 as its name
// and comment. A new profile named like it (in the user-interface language or as "Factory
// Default") is refused; a stored one, from an older list, is kept under "%s (%d)".
#pragma once

#include <cstdint>
#include <string>

#include "profile/ApiProfile.h"
#include "store/ProfileValues.h"

namespace profilelist {
constexpr uint32_t kFactoryNameString = 1940;
constexpr uint32_t kFactoryCommentString = 1941;
}  // namespace profilelist

class CProfilLinkFromToReg : public CApiProfilLinkFromToReg {
 public:
  CProfilLinkFromToReg() = default;
  // The direct form of Init, for the module's own code.
  CProfilLinkFromToReg(DriverSettingsRecord* settings, DEVMODEW* devmode, CApiPrinterData* printerData,
                       CApiCtrlSetCollection* host, uint32_t codePage);
  ~CProfilLinkFromToReg() override;
  CProfilLinkFromToReg(const CProfilLinkFromToReg&) = delete;
  CProfilLinkFromToReg& operator=(const CProfilLinkFromToReg&) = delete;

  uint32_t GetCount() override;
  bool Load() override;
  bool Save() override;
  void Init(DriverSettingsRecord* settings, DEVMODEW* devmode, CApiPrinterData* printerData,
            CApiCtrlSetCollection* host, uint32_t codePage) override;
  ProfileNode* GetHead() override { return m_head; }
  ProfileNode* Find(const char* name) override;
  ProfileNode* Add(uint8_t* record, bool flag) override;
  void SetDeletePending(bool on) override { m_deletePending = on; }
  void SetAddPending(bool on) override { m_addPending = on; }
  int MoveAfter(const uint8_t* record, const char* targetName) override;

  // 1 when an entry of exactly that name was removed.
  int RemoveByName(const char* name);
  // 0-based position of the entry of that name, -1 when absent.
  int IndexOf(const char* name) const;
  int GetFreeProfileNumber() const;
  bool SetClientProfile(bool shared);
  void SetAddedCount(int n) { m_addedCount = n >= 2 ? n - 1 : 0; }
  int DecrementAddedCount() { return --m_addedCount; }
  // The entries the list holds.
  uint32_t Length() const;
  // The localized factory default name (string 1940 in the code page).
  const std::string& FactoryName();
  // Whether a new profile may take that name: not the factory default's in either form.
  bool IsFreeName(const char* name);

  ProfileValues& Values() { return m_values; }

 private:
  ProfileNode* Append(const uint8_t* record);
  std::string LoadNarrow(uint32_t id);
  void Clear();

  ProfileValues m_values{nullptr};
  uint32_t m_codePage = 0;
  uint32_t m_count = 0;
  ProfileNode* m_head = nullptr;
  DriverSettingsRecord* m_settings = nullptr;
  DEVMODEW* m_devmode = nullptr;
  bool m_addPending = true;
  int m_addedCount = 0;
  bool m_deletePending = false;
  std::string m_factoryName;
  bool m_factoryNameRead = false;
};
