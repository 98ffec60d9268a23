// Test helpers for the driver's DEVMODE: private records, a stand-in of the settings module
// (it owns private record 1, 0 and carries its data from one DEVMODE into another), and a
// printer data object whose module binding is that stand-in.
#pragma once

#include <windows.h>

#include <cstring>
#include <vector>

#include "fsmain/CtrlSetCollectionBase.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"

namespace dmfix {

constexpr uint32_t kSettingsLength = kDriverSettingsSize;

inline std::vector<uint8_t> Record(uint16_t id, uint16_t subId, uint16_t version, uint32_t length) {
  std::vector<uint8_t> r(length, 0);
  WriteField(r.data(), PrivateHead::Tag, kDevmodeRecordTag);
  WriteField(r.data(), PrivateHead::Id, id);
  WriteField(r.data(), PrivateHead::SubId, subId);
  WriteField(r.data(), PrivateHead::Version, version);
  WriteField(r.data(), PrivateHead::Length, length);
  return r;
}

// The settings module's conversion: the data of record (1, 0) of the source (as far as both
// records reach) goes into record (1, 0) of the target, which keeps its own head.
class SettingsCollection : public CCtrlSetCollectionBase {
 public:
  bool ConvertPrivateBlock(CApiPrinterData*, const _devicemodeW* source, _devicemodeW* target) override {
    DevmodePrivateRecord* from = FindPrivateRecord(PrivatePartOfW(source), 1, 0).record;
    DevmodePrivateRecord* to = FindPrivateRecord(PrivatePartOfW(target), 1, 0).record;
    if (!from || !to) return false;
    // Records in a DEVMODE need not be aligned: the lengths are read as bytes.
    const uint32_t n = std::min(ReadField(from, PrivateHead::Length), ReadField(to, PrivateHead::Length));
    std::memcpy(reinterpret_cast<uint8_t*>(to) + PrivateHead::kSize, reinterpret_cast<uint8_t*>(from) + PrivateHead::kSize,
                n - PrivateHead::kSize);
    return true;
  }
};

// The module binding the DEVMODE needs, stood in: the bound modules claim record (1, 0) only,
// and preparing the private blocks purges every other record and adds (1, 0) v324 when missing.
class DevModeData : public CPrinterData {
 public:
  bool PrepareModulePrivateBlocks() override {
    ++prepares;
    if (!prepareResult) return false;
    SetPrivateRecordsEditable(true);
    PurgeUnclaimedRecords();
    if (!FindDevModeRecord(1, 0)) {
      std::vector<uint8_t> r = Record(1, 0, 324, kSettingsLength);
      AddDevModeRecord(reinterpret_cast<DevmodePrivateRecord*>(r.data()));
    }
    SetPrivateRecordsEditable(false);
    return true;
  }
  bool GetClaimedRecordIds(uint32_t* ids, uint32_t* count) override {
    if (ids && *count >= 1) ids[0] = 1u << 16;
    *count = 1;
    return true;
  }
  bool BindModules() override {
    if (!modules) return false;
    BoundModules().Insert(new SettingsCollection, 1, -1);
    return true;
  }
  uint16_t GetUILanguage() override { return uiLanguage; }

  int prepares = 0;
  bool prepareResult = true;
  bool modules = true;
  uint16_t uiLanguage = 0x409;
};

}  // namespace dmfix
