// The registry's storage: keys and typed values in the store, names compared without
// case, values enumerated in the order they were first written, sub-keys in name order.
// This layer checks no access rights; the registry API and the spooler above it do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "registry/store.h"
#include "win/types.h"

namespace plat::reg {

using KeyId = int64_t;  // 0 is no key

// The store with the registry's tables made (checked once per connection); null when it
// cannot be opened. A caller that reads through several of the calls below holds a
// ReadScope (registry/store.h) on it, so that they read one snapshot with one lock.
Store* Storage();

// The longest value name, in UTF-16 units, that the registry and the printer-data calls
// accept; longer names are refused with ERROR_INVALID_PARAMETER by both.
constexpr size_t kMaxValueName = 16383;

// The root key of a hive: "HKLM", "HKU", or "HKCU\<user>" for a user's hive. Created on
// first use. Answers 0 when the store cannot be opened.
KeyId Root(const std::u16string& hive);
// The hive root of the current user (platform::CurrentUser()).
KeyId CurrentUserRoot();
// The root key of a hive as Root finds it, without creating it: 0 when no write made it yet.
KeyId FindRoot(const std::u16string& hive);

// Finds the key at path (components separated by backslashes; empty components are
// skipped) below parent; 0 when any component is missing.
KeyId Find(KeyId parent, std::u16string_view path);
// Finds or creates every component of path; answers 0 on a store failure.
KeyId Create(KeyId parent, std::u16string_view path, bool* created = nullptr);
bool Exists(KeyId key);
std::u16string KeyName(KeyId key);
// The key's names from its hive root down, joined by backslashes ("HKLM\\SOFTWARE\\...").
std::u16string KeyPath(KeyId key);

struct Value {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

std::optional<Value> Get(KeyId key, std::u16string_view name);
// Get, with whether the key exists from the same read (*keyExists false: no key has the id,
// and no value is answered).
std::optional<Value> GetChecked(KeyId key, std::u16string_view name, bool* keyExists);
// The answer Get gave inside a snapshot at the store's content mark `mark`, when the key was
// found to exist and its values were read whole then: *value is the value, or empty for a name
// the key lacks. For a caller that read the store's mark just now, outside a snapshot (the mark
// equal, nothing changed since): no statement runs. False when no such answer is held; the
// caller reads. The caller holds the store's lock.
bool HeldAt(Store* s, const Store::ContentMark& mark, KeyId key, std::u16string_view name,
            std::optional<Value>* value);
// Whether the lookups above are answered, where held, without a statement: the answers held
// for the connection were read at the store's mark now, known without running one. A caller
// outside a snapshot then needs no ReadScope for answers that are held (one that is not is read
// on its own). The caller holds the store's lock.
bool AnswersHeldNow(Store* s);
bool Set(KeyId key, std::u16string_view name, DWORD type, const BYTE* data, size_t size);
// False when the value does not exist (or on a store failure).
bool Delete(KeyId key, std::u16string_view name);

// Enumeration by 0-based index; false past the end.
bool EnumValue(KeyId key, DWORD index, Value* out);
bool EnumSubKey(KeyId key, DWORD index, std::u16string* name, FILETIME* lastWrite = nullptr);

struct Info {
  DWORD subKeys = 0, maxSubKeyLen = 0, values = 0, maxValueNameLen = 0, maxValueLen = 0;
  FILETIME lastWrite{};
};
Info QueryInfo(KeyId key);

// Deletes one key without sub-keys (false when it has some) or a key with all below it.
bool DeleteKey(KeyId key);
bool DeleteTree(KeyId key);

}  // namespace plat::reg
