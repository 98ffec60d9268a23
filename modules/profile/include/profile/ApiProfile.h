// The profile module's objects as other libraries reach them through GetClass of VZPFQX64:
// the profile list ("CProfilLinkFromToReg") and the profile item store ("JWPROFQVP"). The
// order of the operations is the contract between separately built libraries. Objects are
// deleted through their virtual destructors while the module stays loaded.
//
// Where the profiles live is decided afresh at every storage operation: in the current user's
// per-printer values when the printer's data is write-protected and the user chose client
// profiles (the per-user byte "QvClientProfile" non-zero), else in the printer's data.
#pragma once

#include <windows.h>

#include <cstdint>

#include "printerdata/DataTypes.h"
#include "profile/ProfileLayout.h"

class CApiCtrlSetCollection;
class CApiPrinterData;
struct DriverSettingsRecord;

// One profile of the list: its stored record and the next entry.
struct ProfileNode {
  uint8_t record[profilerecord::kSize];
  ProfileNode* next;
};

class CApiProfilLinkFromToReg {
 public:
  // 0: frees every entry and the head
  virtual ~CApiProfilLinkFromToReg() = default;
  // 1: the stored count of profiles (0 when it cannot be read)
  virtual uint32_t GetCount() = 0;
  // 2: builds the list from storage; false when nothing is stored
  virtual bool Load() = 0;
  // 3: writes the count and the records of the list as it holds them (at most 26)
  virtual bool Save() = 0;
  // 4: binds the list to the printer; the host's printer data, when a host is given, replaces
  // the one given. codePage turns resource strings into the records' narrow text.
  virtual void Init(DriverSettingsRecord* settings, DEVMODEW* devmode, CApiPrinterData* printerData,
                    CApiCtrlSetCollection* host, uint32_t codePage) = 0;
  // 5: the head; the entries start at its next link (null before Load)
  virtual ProfileNode* GetHead() = 0;
  // 6: the entry of exactly that name, or null
  virtual ProfileNode* Find(const char* name) = 0;
  // 7: appends a copy of the record (a name like the factory default's with another number is
  // changed to "%s (%d)" in the record itself); null for a null record or a full list
  virtual ProfileNode* Add(uint8_t* record, bool flag) = 0;
  // 8, 9: the pending flags of the caller's bookkeeping; Save stores the list itself
  virtual void SetDeletePending(bool on) = 0;
  virtual void SetAddPending(bool on) = 0;
  // 10: moves the entry of the record's name right after the entry of targetName (to the front
  // for an empty target); 1 moved, 0 when either is missing (the list then stays as it was)
  virtual int MoveAfter(const uint8_t* record, const char* targetName) = 0;
};

class CApiJWPROFQVP {
 public:
  // 0: frees the buffers; closes the printer handle it opened
  virtual ~CApiJWPROFQVP() = default;
  // 1: binds the store to the printer (handle -1: it opens the printer itself); host may be null
  virtual int Init(HWND window, const WCHAR* printerName, HANDLE printer, CApiCtrlSetCollection* host) = 0;
  // 2: deletes the value through the spooler (or the per-user store); true when it is gone
  virtual bool DeleteValue(const char* key, const char* valueName) = 0;
  // 3: the value's size, 0 when absent; the key is not used
  virtual uint32_t GetValueSize(const char* key, const char* valueName) = 0;
  // 4: the size of the factory default DEVMODE
  virtual uint32_t GetDefaultDevModeSize() = 0;
  // 5: an item of a profile (number -1: by the profile's name); answers its size, 0 when
  // absent. With a null buffer only the size is answered; capacity bounds the copy.
  virtual uint32_t ReadItem(const char* profileName, int number, const char* itemName, void* data,
                            uint32_t capacity, uint32_t* type) = 0;
  // 6: writes an item and enters it in the profile's index; false when nothing was written
  virtual bool WriteItem(const char* profileName, int number, const char* itemName, const void* data,
                         uint32_t size, uint32_t type) = 0;
};
