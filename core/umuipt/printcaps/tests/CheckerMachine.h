// The sample printers' stored records for the checker: a printer data over one printer of the
// sample machine whose model records, setup data and printer values a test row may edit.
// Edited records are copies held here; the machine's files are never written.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <winspool.h>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"
#include "testmachine.h"

namespace checkermachine {

class EditedPrinterData : public CPrinterData {
 public:
  // Model record (category, item) as an editable copy, made on first request.
  std::vector<uint8_t>& Record(uint16_t category, uint16_t item) {
    auto key = std::make_pair(category, item);
    auto it = records_.find(key);
    if (it == records_.end()) {
      const ModelCapabilityRecord* stored = CPrinterData::FindCapability(category, item);
      EXPECT_NE(stored, nullptr) << "no model record " << category << "/" << item;
      std::vector<uint8_t> bytes;
      if (stored) bytes.assign(reinterpret_cast<const uint8_t*>(stored),
                               reinterpret_cast<const uint8_t*>(stored) + stored->dwLength);
      it = records_.emplace(key, std::move(bytes)).first;
    }
    return it->second;
  }
  // Appends a copy of item from as the category's next item.
  void Add(uint16_t category, uint16_t from) {
    const uint16_t item = static_cast<uint16_t>(CountCapabilities(category));
    std::vector<uint8_t> bytes = Record(category, from);
    WriteField(bytes.data(), modelrec::Head::Item, item);
    records_[{category, item}] = bytes;
    ++added_[category];
  }
  // Takes a category out of the model (its records and count).
  void Remove(uint16_t category) { removed_.push_back(category); }
  // Printer values answered in place of the stored ones; an empty value is absent.
  void SetValue(const std::string& name, std::vector<uint8_t> bytes) { values_[name] = std::move(bytes); }
  void SetDword(const std::string& name, uint32_t value) {
    std::vector<uint8_t> b(4);
    std::memcpy(b.data(), &value, 4);
    values_[name] = b;
  }

  ModelCapabilityRecord* FindCapability(uint16_t category, uint16_t item) override {
    for (uint16_t c : removed_)
      if (c == category) return nullptr;
    auto it = records_.find({category, item});
    if (it != records_.end()) return reinterpret_cast<ModelCapabilityRecord*>(it->second.data());
    return CPrinterData::FindCapability(category, item);
  }
  int CountCapabilities(uint16_t category) override {
    for (uint16_t c : removed_)
      if (c == category) return 0;
    auto it = added_.find(category);
    return CPrinterData::CountCapabilities(category) + (it == added_.end() ? 0 : it->second);
  }
  // The printer's port as PRINTER_INFO_2 answers it (empty: the stored one).
  void SetPort(const std::u16string& port) { port_ = port; }
  bool GetPrinterInfo(uint32_t level, void* buffer, uint32_t size, uint32_t* needed) override {
    const bool ok = CPrinterData::GetPrinterInfo(level, buffer, size, needed);
    if (ok && level == 2 && buffer && !port_.empty())
      static_cast<PRINTER_INFO_2W*>(buffer)->pPortName = reinterpret_cast<WCHAR*>(port_.data());
    return ok;
  }
  ModelRecord* GetModelInfo() override {
    return reinterpret_cast<ModelRecord*>(FindCapability(modelrec::kCatModel, 0));
  }
  bool GetPrinterDataValue(const char* name, void* data, uint32_t* size) override {
    auto it = values_.find(name);
    if (it == values_.end()) return CPrinterData::GetPrinterDataValue(name, data, size);
    if (it->second.empty()) {
      *size = 0;
      return false;
    }
    const uint32_t have = static_cast<uint32_t>(it->second.size());
    if (!data || *size < have) {
      *size = have;
      return false;
    }
    std::memcpy(data, it->second.data(), have);
    *size = have;
    return true;
  }

  // The model record's words, edited in place.
  template <class T>
  void SetModel(TypedField<T> field, T value) {
    WriteField(Record(modelrec::kCatModel, 0).data(), field, value);
  }
  template <class T>
  void SetModelBit(FieldBit<T> bit, bool on) {
    std::vector<uint8_t>& m = Record(modelrec::kCatModel, 0);
    T v = ReadField(m.data(), bit.field);
    WriteField(m.data(), bit.field, static_cast<T>(on ? (v | bit.mask) : (v & static_cast<T>(~bit.mask))));
  }
  template <class T>
  void SetSetupBit(FieldBit<T> bit, bool on) {
    SetupData* u = GetSetupData();
    T v = ReadField(u, bit.field);
    WriteField(u, bit.field, static_cast<T>(on ? (v | bit.mask) : (v & static_cast<T>(~bit.mask))));
  }

 private:
  std::map<std::pair<uint16_t, uint16_t>, std::vector<uint8_t>> records_;
  std::vector<uint16_t> removed_;
  std::map<uint16_t, int> added_;
  std::map<std::string, std::vector<uint8_t>> values_;
  std::u16string port_;
};

// One sample printer opened as the driver opens it, and a copy of its DEVMODE to edit.
struct Printer {
  explicit Printer(const char16_t* name) {
    EXPECT_TRUE(data.Initialize(nullptr, reinterpret_cast<const WCHAR*>(name), kEnvironmentX64, true, true, nullptr));
    const DEVMODEW* dm = data.GetDevMode();
    EXPECT_NE(dm, nullptr);
    if (dm) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(dm);
      devmode.assign(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
    }
  }
  DEVMODEW* Dm() { return reinterpret_cast<DEVMODEW*>(devmode.data()); }
  uint8_t* S() { return reinterpret_cast<uint8_t*>(FindSettingsRecord(PrivatePartOfW(Dm()))); }
  template <class T>
  void SetBit(FieldBit<T> bit, bool on) {
    T v = ReadField(S(), bit.field);
    WriteField(S(), bit.field, static_cast<T>(on ? (v | bit.mask) : (v & static_cast<T>(~bit.mask))));
  }
  template <class T>
  bool Bit(FieldBit<T> bit) { return ReadBit(S(), bit); }
  // The private record (id, 0), appended zeroed behind the chain when the DEVMODE lacks it.
  DevmodePrivateRecord* Record(uint16_t id, uint32_t length) {
    const PrivatePart part = PrivatePartOfW(Dm());
    if (DevmodePrivateRecord* r = FindPrivateRecord(part, id, 0).record) return r;
    const uint32_t used = UsedPrivateLength(part);
    EXPECT_LE(used + length, part.size);
    auto* r = reinterpret_cast<DevmodePrivateRecord*>(part.base + used);
    std::memset(r, 0, length);
    r->dwTag = kDevmodeRecordTag;
    r->wId = id;
    r->dwLength = length;
    return r;
  }

  EditedPrinterData data;
  std::vector<uint8_t> devmode;
};

// The machine, made once per test program.
class CheckerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testmachine::Make(testmachine::SamplePrinters()); }
};

}  // namespace checkermachine
