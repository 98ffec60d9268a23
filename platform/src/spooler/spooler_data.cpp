/*
 * Answers the spooler's calls that read, write, delete and list a printer's named values. A call
 * resolves its handle to the printer's row, then to a registry key under that printer, and works
 * on the values there; the ANSI calls convert string data and join the same paths. Reads first try
 * what the handle holds from earlier reads, which counts only while the store's content mark is
 * unchanged, and otherwise read row, key and value in one ReadScope. Writes and deletes do not
 * clear held values: the change moves the mark, and that retires them.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "registry/storereads.h"
#include "spooler/spooler_internal.h"
#include "spooler/spooler_pack.h"
#include "strings/text.h"

namespace plat::spl {
namespace {

constexpr char16_t kDriverData[] = u"PrinterDriverData";

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// The printer of a data call's handle, or the error.
DWORD Target(HANDLE hPrinter, std::shared_ptr<PrinterHandle>* h, Printer* p) {
  *h = GetPrinter(hPrinter);
  if (!*h) return ERROR_INVALID_HANDLE;
  auto row = HandlePrinter(**h);
  // The reason is the thread's last error, so nothing that could change it may run between the
  // lookup and this line.
  if (!row) return GetLastError();
  *p = *row;
  return ERROR_SUCCESS;
}

// The printer's key of that name, as the handle found it before while it still exists, else
// looked up (and kept on the handle when found). The caller holds a ReadScope.
reg::KeyId FindPrinterKey(Store& store, PrinterHandle& h, const std::u16string& printer, std::u16string_view key) {
  constexpr size_t kMaxFoundKeys = 16;
  for (const PrinterHandle::FoundKey& found : h.foundKeys)
    if (found.keyName == key && found.store == store.Serial() && found.printerName == printer) {
      // A deleted key leaves its id on the handle, so the id is checked before use; a dead one
      // falls through to the lookup.
      if (reg::Exists(found.id)) return found.id;
      break;
    }
  const reg::KeyId id = PrinterSubKey(printer, key, false);
  // Drops each entry of this key name, whichever store or printer name it was found under, so the
  // list holds a name once. Replacing an entry therefore works at the limit too: 16 entries become
  // 15, then 16 again.
  std::erase_if(h.foundKeys, [&](const PrinterHandle::FoundKey& f) { return f.keyName == key; });
  if (id && h.foundKeys.size() < kMaxFoundKeys) {
    try {
      h.foundKeys.push_back({store.Serial(), printer, std::u16string(key), id});
    } catch (const std::bad_alloc&) {
      // Not kept: the next call looks the key up again.
    }
  }
  return id;
}

// Makes names such as Front:PrinterDriverData\Model. The lambda runs inside Note, if at all, so
// what it captures by reference is still alive.
void NoteRead(const Printer& p, std::u16string_view key, std::u16string_view name) {
  reads::Note([&] { return p.name + u":" + std::u16string(key) + u"\\" + std::u16string(name); });
}

void HoldValue(PrinterHandle& h, std::u16string_view key, std::u16string_view name, const reg::Value& value);

// A value answered without a statement when the store is known unchanged since the handle read
// its printer's row (HeldRow): the value the handle holds, or the values of the handle's key as
// the connection read them whole (a name the key lacks included), are the answer now. The
// answer's error goes to *error (ERROR_SUCCESS or ERROR_FILE_NOT_FOUND); false when the value
// must be read. A handle that holds neither the value nor its key reads at once, without the
// check.
bool HeldValue(Store& store, HANDLE hPrinter, std::u16string_view key, std::u16string_view name, reg::Value* out,
               DWORD* error) {
  // Taken before the handle's lists are searched, because ReadValue changes them under this same
  // lock.
  std::lock_guard<std::recursive_mutex> g(store.Lock());
  const std::shared_ptr<PrinterHandle> h = GetHandle<PrinterHandle>(hPrinter);
  if (!h) return false;
  const auto held = std::find_if(h->heldValues.begin(), h->heldValues.end(), [&](const PrinterHandle::HeldValue& v) {
    return v.keyName == key && v.valueName == name;
  });
  const auto found = std::find_if(h->foundKeys.begin(), h->foundKeys.end(), [&](const PrinterHandle::FoundKey& f) {
    return f.keyName == key && f.store == store.Serial();
  });
  if (held == h->heldValues.end() && found == h->foundKeys.end()) return false;
  const PrinterHandle::HeldRow* row = HeldRow(store, *h);
  if (!row) return false;
  const Printer& p = row->row;
  if (held != h->heldValues.end() && held->mark == row->mark) {
    *out = held->value;
    *error = ERROR_SUCCESS;
    NoteRead(p, key, name);
    return true;
  }
  std::optional<reg::Value> value;
  if (found == h->foundKeys.end() || found->printerName != p.name ||
      !reg::HeldAt(&store, row->mark, found->id, name, &value))
    return false;
  NoteRead(p, key, name);
  // HeldAt answered but gave no value: the key is known to lack this name.
  if (!value) {
    *error = ERROR_FILE_NOT_FOUND;
    return true;
  }
  // Held on the handle as well, so that the next call can be answered by the check above. This
  // must come before the move, which takes the data out of the value.
  HoldValue(*h, key, name, *value);
  *out = std::move(*value);
  *error = ERROR_SUCCESS;
  return true;
}

// Keeps a value just read in the handle's scope at the mark its row was read with.
void HoldValue(PrinterHandle& h, std::u16string_view key, std::u16string_view name, const reg::Value& value) {
  constexpr size_t kMaxHeldValues = 32;
  constexpr size_t kMaxHeldValueBytes = 64 * 1024;
  // Without a held row there is no mark to file the value under. Data of exactly 65536 bytes is
  // still held; one byte more is not.
  if (!h.held || value.data.size() > kMaxHeldValueBytes) return;
  const Store::ContentMark& mark = h.held->mark;
  // Clears values read at other marks and an earlier copy of this one. The limit is checked only
  // afterwards, so 32 outdated values do not keep a new one out.
  std::erase_if(h.heldValues, [&](const PrinterHandle::HeldValue& v) {
    return !(v.mark == mark) || (v.keyName == key && v.valueName == name);
  });
  if (h.heldValues.size() >= kMaxHeldValues) return;
  try {
    h.heldValues.push_back({mark, std::u16string(key), std::u16string(name), value});
  } catch (const std::bad_alloc&) {
    // Not held: the next call reads the value again.
  }
}

DWORD ReadValue(HANDLE hPrinter, std::u16string_view key, std::u16string_view name, reg::Value* out) {
  Store* store = Db() ? reg::Storage() : nullptr;
  DWORD held = ERROR_SUCCESS;
  // An empty key skips the short path so that the handle is checked first: a bad handle with an
  // empty key gives ERROR_INVALID_HANDLE, a good one ERROR_INVALID_PARAMETER.
  if (store && !key.empty() && HeldValue(*store, hPrinter, key, name, out, &held)) return held;
  // The printer's row, its key and the value, read as one.
  ReadScope reading(store);
  std::shared_ptr<PrinterHandle> h;
  Printer p;
  if (DWORD e = Target(hPrinter, &h, &p)) return e;
  if (key.empty()) return ERROR_INVALID_PARAMETER;
  // The kept keys and values are used under the store's lock, which the scope holds.
  reg::KeyId k = store ? FindPrinterKey(*store, *h, p.name, key) : 0;
  auto v = k ? reg::Get(k, name) : std::nullopt;
  NoteRead(p, key, name);
  if (!v) return ERROR_FILE_NOT_FOUND;
  if (store) HoldValue(*h, key, name, *v);
  *out = std::move(*v);
  return ERROR_SUCCESS;
}

// Size and type are reported before the room is checked, so a short call learns what to allocate:
// a 10-byte value with nSize 4 sets *pcbNeeded to 10, copies nothing and answers ERROR_MORE_DATA.
// A value of no bytes succeeds even with a null buffer.
DWORD CopyOut(const reg::Value& v, LPDWORD pType, LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded) {
  DWORD size = static_cast<DWORD>(v.data.size());
  if (pcbNeeded) *pcbNeeded = size;
  if (pType) *pType = v.type;
  if (nSize < size || (size && !pData)) return ERROR_MORE_DATA;
  if (size) std::memcpy(pData, v.data.data(), size);
  return ERROR_SUCCESS;
}

// Handle errors come first, then rights, then arguments, and nothing is stored until all three
// pass. Null data is accepted only with size 0.
DWORD WriteValue(HANDLE hPrinter, std::u16string_view key, std::u16string_view name, DWORD type, const BYTE* data,
                 DWORD size) {
  std::shared_ptr<PrinterHandle> h;
  Printer p;
  if (DWORD e = Target(hPrinter, &h, &p)) return e;
  if (!h->administer) {
    Debug("SetPrinterData", "handle without administer rights");
    return ERROR_ACCESS_DENIED;
  }
  if (key.empty() || (size && !data) || name.size() > reg::kMaxValueName) return ERROR_INVALID_PARAMETER;
  // The writing path alone passes true here; reads and deletes pass false and report a missing
  // key.
  reg::KeyId k = PrinterSubKey(p.name, key, true);
  if (!k || !reg::Set(k, name, type, data, size)) return ERROR_CANTWRITE;
  return ERROR_SUCCESS;
}

DWORD RemoveValue(HANDLE hPrinter, std::u16string_view key, std::u16string_view name) {
  std::shared_ptr<PrinterHandle> h;
  Printer p;
  if (DWORD e = Target(hPrinter, &h, &p)) return e;
  if (!h->administer) return ERROR_ACCESS_DENIED;
  if (key.empty()) return ERROR_INVALID_PARAMETER;
  reg::KeyId k = PrinterSubKey(p.name, key, false);
  return k && reg::Delete(k, name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

// String data of the ANSI calls: each byte is the UTF-16 unit of the same value.
std::vector<BYTE> WidenData(const BYTE* data, DWORD size) {
  // The text AB with its terminator, 3 bytes, becomes 6 bytes. BYTE is unsigned, so 0xE9 becomes
  // the unit 0x00E9.
  std::vector<BYTE> out(size_t(size) * 2);
  for (DWORD i = 0; i < size; ++i) {
    char16_t c = data[i];
    std::memcpy(out.data() + size_t(i) * 2, &c, 2);
  }
  return out;
}

// Takes the bytes as UTF-16 units by size, not up to a terminator. An odd last byte is dropped: 7
// bytes make 3 units.
std::vector<BYTE> NarrowData(const std::vector<BYTE>& data) {
  std::u16string units(data.size() / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data.data(), units.size() * 2);
  std::string narrow = Narrow8(units);
  return std::vector<BYTE>(narrow.begin(), narrow.end());
}

DWORD GetA(HANDLE h, std::u16string_view key, const char* name, LPDWORD pType, LPBYTE pData, DWORD nSize,
           LPDWORD pcbNeeded) {
  reg::Value v;
  if (DWORD e = ReadValue(h, key, Widen8(name), &v)) return e;
  // Converted before CopyOut, so that the size reported and compared with nSize is that of the
  // narrow data.
  if (IsStringType(v.type)) v.data = NarrowData(v.data);
  return CopyOut(v, pType, pData, nSize, pcbNeeded);
}

// The size passed on is that of the widened data, twice the caller's. String data given as null
// skips the widening and meets WriteValue's check, which refuses it unless size is 0.
DWORD SetA(HANDLE h, std::u16string_view key, const char* name, DWORD type, const BYTE* data, DWORD size) {
  if (IsStringType(type) && data) {
    std::vector<BYTE> wide = WidenData(data, size);
    return WriteValue(h, key, Widen8(name), type, wide.data(), static_cast<DWORD>(wide.size()));
  }
  return WriteValue(h, key, Widen8(name), type, data, size);
}

}  // namespace
}  // namespace plat::spl

using namespace plat;
using namespace plat::spl;
using plat::WView;

extern "C" DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType,
                                          LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded) {
  plat::reg::Value v;
  if (DWORD e = ReadValue(hPrinter, WView(pKeyName), WView(pValueName), &v)) return e;
  return CopyOut(v, pType, pData, nSize, pcbNeeded);
}

extern "C" DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                                        LPDWORD pcbNeeded) {
  return GetPrinterDataExW(hPrinter, kDriverData, pValueName, pType, pData, nSize, pcbNeeded);
}

extern "C" DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type,
                                          LPBYTE pData, DWORD cbData) {
  return WriteValue(hPrinter, WView(pKeyName), WView(pValueName), Type, pData, cbData);
}

extern "C" DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
  return WriteValue(hPrinter, kDriverData, WView(pValueName), Type, pData, cbData);
}

extern "C" DWORD WINAPI DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName) {
  return RemoveValue(hPrinter, WView(pKeyName), WView(pValueName));
}

extern "C" DWORD WINAPI DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName) {
  return RemoveValue(hPrinter, kDriverData, WView(pValueName));
}

// Deletes the key through DeleteTree. Its ids kept on handles are left as they are: FindPrinterKey
// asks reg::Exists before it uses one.
extern "C" DWORD WINAPI DeletePrinterKeyW(HANDLE hPrinter, LPCWSTR pKeyName) {
  std::shared_ptr<PrinterHandle> h;
  Printer p;
  if (DWORD e = Target(hPrinter, &h, &p)) return e;
  if (!h->administer) return ERROR_ACCESS_DENIED;
  if (WView(pKeyName).empty()) return ERROR_INVALID_PARAMETER;
  plat::reg::KeyId k = PrinterSubKey(p.name, WView(pKeyName), false);
  if (!k) return ERROR_FILE_NOT_FOUND;
  return plat::reg::DeleteTree(k) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

extern "C" DWORD WINAPI EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                                         LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData,
                                         LPDWORD pcbData) {
  std::shared_ptr<PrinterHandle> h;
  Printer p;
  if (DWORD e = Target(hPrinter, &h, &p)) return e;
  if (!pcbValueName || !pcbData) return ERROR_INVALID_PARAMETER;
  plat::reg::KeyId k = PrinterSubKey(p.name, kDriverData, false);
  plat::reg::Value v;
  // A printer without the key ends the listing just as an index past the last value does. This
  // comes before the sizing branch, so a sizing call on a key without values answers
  // ERROR_NO_MORE_ITEMS and sets no sizes.
  if (!k || !plat::reg::EnumValue(k, dwIndex, &v)) return ERROR_NO_MORE_ITEMS;
  if (cbValueName == 0 && cbData == 0) {
    // The sizing call: the largest name (bytes, terminator included) and data of the key.
    plat::reg::Info info = plat::reg::QueryInfo(k);
    *pcbValueName = (info.maxValueNameLen + 1) * sizeof(WCHAR);
    *pcbData = info.maxValueLen;
    return ERROR_SUCCESS;
  }
  // Name sizes are in bytes here: a name of 5 units needs (5 + 1) * 2 = 12.
  DWORD nameBytes = static_cast<DWORD>((v.name.size() + 1) * sizeof(WCHAR));
  *pcbValueName = nameBytes;
  *pcbData = static_cast<DWORD>(v.data.size());
  if (pType) *pType = v.type;
  // Name and data are copied together or not at all; both sizes are already set for a second try.
  if (cbValueName < nameBytes || cbData < v.data.size() || !pValueName || (!v.data.empty() && !pData))
    return ERROR_MORE_DATA;
  std::memcpy(pValueName, v.name.c_str(), nameBytes);
  if (!v.data.empty()) std::memcpy(pData, v.data.data(), v.data.size());
  return ERROR_SUCCESS;
}

extern "C" DWORD WINAPI EnumPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPBYTE pEnumValues, DWORD cbEnumValues,
                                           LPDWORD pcbEnumValues, LPDWORD pnEnumValues) {
  std::shared_ptr<PrinterHandle> h;
  Printer p;
  if (DWORD e = Target(hPrinter, &h, &p)) return e;
  if (!pnEnumValues || !pcbEnumValues || WView(pKeyName).empty()) return ERROR_INVALID_PARAMETER;
  *pnEnumValues = 0;
  plat::reg::KeyId k = PrinterSubKey(p.name, WView(pKeyName), false);
  if (!k) return ERROR_FILE_NOT_FOUND;
  // Gathered first, because the packing needs the count and reaches the values by index.
  std::vector<plat::reg::Value> values;
  plat::reg::Value v;
  for (DWORD i = 0; plat::reg::EnumValue(k, i, &v); ++i) values.push_back(v);
  auto fill = [&](Packer& pk, size_t i) {
    PRINTER_ENUM_VALUESW r{};
    r.pValueName = pk.Str(values[i].name);
    r.cbValueName = static_cast<DWORD>((values[i].name.size() + 1) * sizeof(WCHAR));
    r.dwType = values[i].type;
    r.pData = pk.Bytes(values[i].data.data(), values[i].data.size(), sizeof(DWORD));
    r.cbData = static_cast<DWORD>(values[i].data.size());
    pk.Put(i, r);
  };
  // A buffer that is too small is answered as ERROR_MORE_DATA, whatever the packing's own code for
  // it. *pnEnumValues stays at the 0 set above unless every record was packed.
  if (!PackRecords<PRINTER_ENUM_VALUESW>(pEnumValues, cbEnumValues, pcbEnumValues, values.size(), fill))
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ERROR_MORE_DATA : GetLastError();
  *pnEnumValues = static_cast<DWORD>(values.size());
  return ERROR_SUCCESS;
}

extern "C" DWORD WINAPI GetPrinterDataA(HANDLE hPrinter, LPSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                                        LPDWORD pcbNeeded) {
  return GetA(hPrinter, kDriverData, pValueName, pType, pData, nSize, pcbNeeded);
}

extern "C" DWORD WINAPI GetPrinterDataExA(HANDLE hPrinter, LPCSTR pKeyName, LPCSTR pValueName, LPDWORD pType,
                                          LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded) {
  return GetA(hPrinter, Widen8(pKeyName), pValueName, pType, pData, nSize, pcbNeeded);
}

// cbData counts the caller's bytes; SetA doubles it for string types only, so a REG_DWORD keeps
// its 4.
extern "C" DWORD WINAPI SetPrinterDataA(HANDLE hPrinter, LPSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
  return SetA(hPrinter, kDriverData, pValueName, Type, pData, cbData);
}

extern "C" DWORD WINAPI SetPrinterDataExA(HANDLE hPrinter, LPCSTR pKeyName, LPCSTR pValueName, DWORD Type,
                                          LPBYTE pData, DWORD cbData) {
  return SetA(hPrinter, Widen8(pKeyName), pValueName, Type, pData, cbData);
}
