// The printer data's held reads: values of the printer that one piece of work reads several
// times (a sheet's opening walks the module records in four places and asks the tab layout
// once per tab) asked from the spooler once while a HeldReads scope lives.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "printerdata/PlainText.h"
#include "printerdata/PrinterData.h"

namespace {

// A module record is 160 bytes and a tab-layout value 4: a held value longer than this is
// no value of the kinds held, and is read as asked instead.
constexpr uint32_t kHeldValueBytes = 512;
// PRINTER_INFO_2 with its strings and a DEVMODE of the driver's size fit in this; a larger
// answer is read again in the size the spooler asks for.
constexpr uint32_t kLikelyPrinterInfo2Bytes = 16384;

// "<family><number>" of a module record family.
bool IsRecordName(const char* name, const char* family) {
  const size_t length = std::strlen(family);
  if (std::strncmp(name, family, length) != 0 || !name[length]) return false;
  for (const char* c = name + length; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

}  // namespace

bool CPrinterData::IsHeldValueName(const char* name) {
  if (!name) return false;
  return IsRecordName(name, "FeatureSet") || IsRecordName(name, "PDL") || IsRecordName(name, "Render") ||
         std::strcmp(name, "QvTabOptions") == 0 || std::strcmp(name, "QvQPDefault") == 0 ||
         std::strcmp(name, "UniversalDriverOFF") == 0 || std::strcmp(name, "UniversalDeviceConfigOnce") == 0;
}

const CPrinterData::HeldValue* CPrinterData::HeldValueFor(const char* name) {
  if (!HoldsReads() || !IsHeldValueName(name)) return nullptr;
  for (const auto& [heldName, held] : m_heldValues)
    if (heldName == name) return &held;
  if (!EnsurePrinterHandle()) return nullptr;
  std::u16string wide = PlainWiden(name);
  HeldValue held;
  held.bytes.resize(kHeldValueBytes);
  DWORD needed = 0;
  held.status = GetPrinterDataW(m_hPrinter, const_cast<WCHAR*>(wide.c_str()), nullptr, held.bytes.data(),
                                kHeldValueBytes, &needed);
  if (held.status == ERROR_MORE_DATA) return nullptr;
  held.bytes.resize(held.status == ERROR_SUCCESS ? std::min(needed, kHeldValueBytes) : 0);
  m_heldValues.emplace_back(name, std::move(held));
  return &m_heldValues.back().second;
}

bool CPrinterData::AnswerHeld(const HeldValue& held, void* data, uint32_t* size) {
  const uint32_t capacity = size ? *size : 0;
  if (held.status != ERROR_SUCCESS) {
    // The spooler names no size for a value it cannot answer.
    if (size) *size = 0;
    return false;
  }
  const uint32_t length = static_cast<uint32_t>(held.bytes.size());
  if (size) *size = length;
  if (capacity < length || (length && !data)) return false;
  if (length) std::memcpy(data, held.bytes.data(), length);
  return true;
}

void CPrinterData::DropHeldValue(const char* name) {
  if (!name) return;
  for (auto it = m_heldValues.begin(); it != m_heldValues.end(); ++it)
    if (it->first == name) {
      m_heldValues.erase(it);
      return;
    }
}

void CPrinterData::DropHeldReads() {
  m_heldValues.clear();
  m_heldPrinterInfo2.reset();
}

std::shared_ptr<const CPrinterData::PrinterInfo2Copy> CPrinterData::ReadPrinterInfo2() {
  if (m_heldPrinterInfo2) return m_heldPrinterInfo2;
  auto copy = std::make_shared<PrinterInfo2Copy>();
  uint32_t size = kLikelyPrinterInfo2Bytes;
  for (int attempt = 0; attempt < 2; ++attempt) {
    copy->bytes.reset(new (std::nothrow) BYTE[size]());
    if (!copy->bytes) return nullptr;
    copy->size = size;
    uint32_t needed = 0;
    if (GetPrinterInfo(2, copy->bytes.get(), size, &needed)) {
      if (HoldsReads()) m_heldPrinterInfo2 = copy;
      return copy;
    }
    // Only an answer that asks for a larger buffer is worth a second call.
    if (needed <= size || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return nullptr;
    size = needed;
  }
  return nullptr;
}
