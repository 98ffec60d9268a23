// The W forms of the registry API: handles, access checks and Win32 results over the
// registry storage (regstore.h), which keeps keys and values without checking rights.
#include "win/registry.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "registry/regapi.h"
#include "registry/regstore.h"
#include "registry/store.h"
#include "registry/storereads.h"
#include "strings/text.h"
#include "system/handles.h"

namespace {

using plat::reg::KeyId;

constexpr REGSAM kDelete = 0x00010000;
constexpr REGSAM kWriteDac = 0x00040000;
constexpr REGSAM kWriteOwner = 0x00080000;
constexpr REGSAM kMaximumAllowed = 0x02000000;
constexpr REGSAM kGenericAll = 0x10000000;
constexpr REGSAM kGenericExecute = 0x20000000;
constexpr REGSAM kGenericWrite = 0x40000000;
constexpr REGSAM kGenericRead = 0x80000000;
// Rights that let a handle change the registry.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | kDelete | kWriteDac | kWriteOwner;

// A key as a call sees it: the stored key, the rights of the handle, whether writing
// needs an administrator, and whether it is a hive root or predefined key (never deleted).
struct Key {
  KeyId id = 0;
  REGSAM access = 0;
  bool guarded = false;
  bool root = false;
};

// The object behind an HKEY from an open or create.
struct OpenKey : plat::Object {
  Key key;
};

bool IsPredefined(HKEY h) {
  return h == HKEY_CLASSES_ROOT || h == HKEY_CURRENT_USER || h == HKEY_LOCAL_MACHINE || h == HKEY_USERS;
}

bool IsAdmin() { return platform::CurrentUserIsAdministrator(); }

// The most a caller may hold on a key: everything, or reading on a guarded key for a
// non-administrator.
REGSAM Allowed(bool guarded) { return !guarded || IsAdmin() ? KEY_ALL_ACCESS : KEY_READ; }

// The rights a request asks for, generic rights mapped and the view flags dropped.
REGSAM Requested(REGSAM sam, bool guarded) {
  REGSAM r = sam & ~(KEY_WOW64_RES | kGenericRead | kGenericWrite | kGenericExecute | kGenericAll | kMaximumAllowed);
  if (sam & kGenericRead) r |= KEY_READ;
  if (sam & kGenericWrite) r |= KEY_WRITE;
  if (sam & kGenericExecute) r |= KEY_EXECUTE;
  if (sam & kGenericAll) r |= KEY_ALL_ACCESS;
  if (sam & kMaximumAllowed) r |= Allowed(guarded);
  return r;
}

LONG Predefined(KeyId id, bool guarded, Key* k) {
  if (!id) return ERROR_CANTOPEN;
  *k = Key{id, Allowed(guarded), guarded, true};
  return ERROR_SUCCESS;
}

KeyId ClassesRoot() {
  KeyId machine = plat::reg::Root(u"HKLM");
  KeyId id = plat::reg::Find(machine, u"Software\\Classes");
  return id ? id : plat::reg::Create(machine, u"Software\\Classes");
}

// Resolves a handle; ERROR_INVALID_HANDLE for an unknown one, ERROR_KEY_DELETED when its
// key is gone. Without checkExists the key of an open handle is not looked for: the caller's
// own statement tells (*opened says whether it has to).
LONG Lookup(HKEY h, Key* k, bool checkExists = true, bool* opened = nullptr) {
  if (opened) *opened = false;
  if (h == HKEY_LOCAL_MACHINE) return Predefined(plat::reg::Root(u"HKLM"), true, k);
  if (h == HKEY_CURRENT_USER) return Predefined(plat::reg::CurrentUserRoot(), false, k);
  if (h == HKEY_CLASSES_ROOT) return Predefined(ClassesRoot(), true, k);
  if (h == HKEY_USERS) return Predefined(plat::reg::Root(u"HKU"), true, k);
  auto open = plat::GetHandle<OpenKey>(reinterpret_cast<HANDLE>(h));
  if (!open) return ERROR_INVALID_HANDLE;
  if (checkExists && !plat::reg::Exists(open->key.id)) return ERROR_KEY_DELETED;
  if (opened) *opened = true;
  *k = open->key;
  return ERROR_SUCCESS;
}

// True when a path names no component (the key itself).
bool IsSelf(std::u16string_view path) { return path.find_first_not_of(u'\\') == std::u16string_view::npos; }

// The key a path starts from. Below HKEY_USERS the path's first component names a user and
// leads into that user's hive; *path loses it. Another user's hive is an administrator's
// alone, as on Windows, where a standard user cannot open another user's hive at all.
LONG Base(HKEY h, std::u16string_view* path, Key* k) {
  if (h == HKEY_USERS && !IsSelf(*path)) {
    std::u16string_view p = path->substr(path->find_first_not_of(u'\\'));
    size_t end = p.find(u'\\');
    std::u16string user(p.substr(0, end));
    *path = end == std::u16string_view::npos ? std::u16string_view() : p.substr(end);
    bool guarded = !plat::EqualNoCase(user, platform::CurrentUser());
    if (guarded && !IsAdmin()) return ERROR_ACCESS_DENIED;
    return Predefined(plat::reg::Root(u"HKCU\\" + user), guarded, k);
  }
  LONG status = Lookup(h, k);
  // HKLM\SECURITY (the machine's secrets, the data protection key among them) is closed to
  // everyone but administrators, as on Windows.
  if (status == ERROR_SUCCESS && !IsAdmin() && !IsSelf(*path) && k->id == plat::reg::Root(u"HKLM")) {
    std::u16string_view p = path->substr(path->find_first_not_of(u'\\'));
    if (plat::EqualNoCase(p.substr(0, p.find(u'\\')), u"SECURITY")) return ERROR_ACCESS_DENIED;
  }
  return status;
}

LONG Need(const Key& k, REGSAM rights) { return (k.access & rights) == rights ? ERROR_SUCCESS : ERROR_ACCESS_DENIED; }

// Rights check for a change: the handle's rights, and an administrator on a guarded key.
LONG NeedWrite(const Key& k, REGSAM rights) {
  if (k.guarded && !IsAdmin()) return ERROR_ACCESS_DENIED;
  return Need(k, rights);
}

HKEY NewHandle(const Key& k) {
  auto open = std::make_shared<OpenKey>();
  open->key = k;
  return reinterpret_cast<HKEY>(plat::AddHandle(std::move(open)));
}

// Reads a value through a handle that must allow querying.
LONG ReadValue(HKEY h, LPCWSTR name, plat::reg::Value* out) {
  Key k;
  bool opened = false;
  if (LONG rc = Lookup(h, &k, false, &opened)) return rc;
  if (LONG rc = Need(k, KEY_QUERY_VALUE)) return opened && !plat::reg::Exists(k.id) ? ERROR_KEY_DELETED : rc;
  // The key's check and the value in one statement.
  bool keyExists = true;
  auto v = plat::reg::GetChecked(k.id, plat::WView(name), &keyExists);
  if (opened && !keyExists) return ERROR_KEY_DELETED;
  plat::reads::Note([&] { return plat::reg::KeyPath(k.id) + u"\\" + std::u16string(plat::WView(name)); });
  if (!v) return ERROR_FILE_NOT_FOUND;
  *out = std::move(*v);
  return ERROR_SUCCESS;
}

// Copies a name with its terminator into a buffer of *length characters; *length receives
// the name's length without it.
template <class Char>
LONG PutName(std::basic_string_view<Char> name, Char* buffer, LPDWORD length) {
  if (name.size() + 1 > *length) return ERROR_MORE_DATA;
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = 0;
  *length = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Replaces %NAME% with the environment variable's value; unknown names stay as they are.
std::u16string ExpandEnvironment(std::u16string_view s) {
  std::u16string out;
  size_t i = 0;
  while (i < s.size()) {
    size_t end = s[i] == u'%' ? s.find(u'%', i + 1) : std::u16string_view::npos;
    if (end == std::u16string_view::npos) {
      out.push_back(s[i++]);
      continue;
    }
    const char* value = end > i + 1 ? std::getenv(plat::Utf16ToUtf8(s.substr(i + 1, end - i - 1)).c_str()) : nullptr;
    if (value) {
      out += plat::Utf8ToUtf16(value);
      i = end + 1;
    } else {
      out.append(s.substr(i, end - i));
      i = end;
    }
  }
  return out;
}

std::u16string AsText(const std::vector<BYTE>& data) {
  std::u16string s(data.size() / 2, u'\0');
  if (!s.empty()) std::memcpy(s.data(), data.data(), s.size() * 2);
  return s;
}

std::vector<BYTE> AsBytes(const std::u16string& s) {
  std::vector<BYTE> data(s.size() * 2);
  if (!s.empty()) std::memcpy(data.data(), s.data(), data.size());
  return data;
}

// The RRF_RT_* flag that accepts a stored type (0: only RRF_RT_ANY accepts it).
DWORD TypeFlag(DWORD type) {
  switch (type) {
    case REG_NONE: return RRF_RT_REG_NONE;
    case REG_SZ: return RRF_RT_REG_SZ;
    case REG_EXPAND_SZ: return RRF_RT_REG_EXPAND_SZ;
    case REG_BINARY: return RRF_RT_REG_BINARY;
    case REG_DWORD: return RRF_RT_REG_DWORD;
    case REG_MULTI_SZ: return RRF_RT_REG_MULTI_SZ;
    case REG_QWORD: return RRF_RT_REG_QWORD;
    default: return 0;
  }
}

// Shapes a value as RegGetValue answers it: expanded when asked, strings terminated.
LONG ShapeForGet(DWORD flags, plat::reg::Value* v) {
  DWORD accepted = flags & RRF_RT_ANY;
  if (v->type == REG_EXPAND_SZ && !(flags & RRF_NOEXPAND)) {
    if (!(accepted & RRF_RT_REG_SZ)) return ERROR_UNSUPPORTED_TYPE;
    std::u16string text = AsText(v->data);
    text = ExpandEnvironment(text.substr(0, text.find(u'\0')));
    text.push_back(u'\0');
    v->data = AsBytes(text);
    v->type = REG_SZ;
    return ERROR_SUCCESS;
  }
  if (accepted != RRF_RT_ANY && !(accepted & TypeFlag(v->type))) return ERROR_UNSUPPORTED_TYPE;
  if (v->type == REG_BINARY && accepted == RRF_RT_DWORD && v->data.size() != 4) return ERROR_DATATYPE_MISMATCH;
  if (v->type == REG_BINARY && accepted == RRF_RT_QWORD && v->data.size() != 8) return ERROR_DATATYPE_MISMATCH;
  if (plat::reg::IsStringType(v->type)) {
    std::u16string text = AsText(v->data);
    size_t terminators = v->type == REG_MULTI_SZ ? 2 : 1;
    if (text.size() < terminators) text.insert(text.begin(), terminators - text.size(), u'\0');
    for (size_t i = 1; i <= terminators; ++i)
      if (text[text.size() - i] != u'\0') text.push_back(u'\0');
    v->data = AsBytes(text);
  }
  return ERROR_SUCCESS;
}

// Empties a key of its sub-keys and values, as one transaction.
bool EmptyKey(KeyId id) {
  plat::Store* store = plat::Store::Get();
  if (!store) return false;
  return store->Transact([&] {
    std::vector<KeyId> children;
    std::u16string name;
    for (DWORD i = 0; plat::reg::EnumSubKey(id, i, &name); ++i) children.push_back(plat::reg::Find(id, name));
    for (KeyId child : children)
      if (!child || !plat::reg::DeleteTree(child)) return false;
    std::vector<std::u16string> values;
    plat::reg::Value v;
    for (DWORD i = 0; plat::reg::EnumValue(id, i, &v); ++i) values.push_back(v.name);
    for (const auto& value : values)
      if (!plat::reg::Delete(id, value)) return false;
    return true;
  });
}

}  // namespace

namespace plat::reg {

LONG Deliver(DWORD t, const BYTE* bytes, size_t n, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (type) *type = t;
  if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  DWORD needed = static_cast<DWORD>(n);
  if (data) {
    if (*size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    if (n) std::memcpy(data, bytes, n);
  }
  *size = needed;
  return ERROR_SUCCESS;
}

}  // namespace plat::reg

extern "C" {

LSTATUS WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM sam, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // The hive's root and the path below it read as one, unless the answers are held from a read
  // of the store as it is now.
  plat::Store* store = plat::reg::Storage();
  std::unique_lock<std::recursive_mutex> use;
  std::optional<plat::ReadScope> reading;
  if (store) {
    use = std::unique_lock<std::recursive_mutex>(store->Lock());
    if (!plat::reg::AnswersHeldNow(store)) reading.emplace(store);
  }
  std::u16string_view path = plat::WView(subKey);
  Key base;
  if (LONG rc = Base(key, &path, &base)) return rc;
  if (IsSelf(plat::WView(subKey)) && IsPredefined(key)) {
    *result = key;
    return ERROR_SUCCESS;
  }
  Key k = base;
  if (!IsSelf(path)) {
    k.id = plat::reg::Find(base.id, path);
    k.root = false;
    if (!k.id) return ERROR_FILE_NOT_FOUND;
  }
  k.access = Requested(sam, k.guarded);
  if ((k.access & kWriteRights) && k.guarded && !IsAdmin()) return ERROR_ACCESS_DENIED;
  *result = NewHandle(k);
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  return RegOpenKeyExW(key, subKey, 0, kMaximumAllowed, result);
}

LSTATUS WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM sam, const SECURITY_ATTRIBUTES*,
                               PHKEY result, LPDWORD disposition) {
  if (!result || !subKey) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::u16string_view path = plat::WView(subKey);
  Key base;
  if (LONG rc = Base(key, &path, &base)) return rc;
  Key k = base;
  k.access = Requested(sam, k.guarded);
  if ((k.access & kWriteRights) && k.guarded && !IsAdmin()) return ERROR_ACCESS_DENIED;
  bool created = false;
  if (!IsSelf(path)) {
    k.root = false;
    k.id = plat::reg::Find(base.id, path);
    if (!k.id) {
      if (LONG rc = NeedWrite(base, KEY_CREATE_SUB_KEY)) return rc;
      k.id = plat::reg::Create(base.id, path, &created);
      if (!k.id) return ERROR_CANTWRITE;
    }
  }
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = IsSelf(plat::WView(subKey)) && IsPredefined(key) ? key : NewHandle(k);
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  return RegCreateKeyExW(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, kMaximumAllowed, nullptr, result, nullptr);
}

LSTATUS WINAPI RegCloseKey(HKEY key) {
  if (IsPredefined(key)) return ERROR_SUCCESS;
  if (!plat::GetHandle<OpenKey>(reinterpret_cast<HANDLE>(key))) return ERROR_INVALID_HANDLE;
  plat::RemoveHandle(reinterpret_cast<HANDLE>(key));
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegFlushKey(HKEY key) {
  Key k;
  if (LONG rc = Lookup(key, &k)) return rc;
  // Commits are already safe from a crash of the process; a checkpoint also syncs the log
  // and the database file to disk.
  plat::Store* store = plat::Store::Get();
  return store && store->Exec("PRAGMA wal_checkpoint(PASSIVE)") ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LSTATUS WINAPI RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                LPDWORD size) {
  if (reserved || (data && !size)) return ERROR_INVALID_PARAMETER;
  plat::reg::Value v;
  if (LONG rc = ReadValue(key, valueName, &v)) return rc;
  return plat::reg::Deliver(v.type, v.data.data(), v.data.size(), type, data, size);
}

LSTATUS WINAPI RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  std::u16string_view name = plat::WView(valueName);
  if ((!data && size) || name.size() > plat::reg::kMaxValueName) return ERROR_INVALID_PARAMETER;
  Key k;
  if (LONG rc = Lookup(key, &k)) return rc;
  if (LONG rc = NeedWrite(k, KEY_SET_VALUE)) return rc;
  return plat::reg::Set(k.id, name, type, data, size) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LSTATUS WINAPI RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  Key k;
  if (LONG rc = Lookup(key, &k)) return rc;
  if (LONG rc = NeedWrite(k, KEY_SET_VALUE)) return rc;
  std::u16string_view name = plat::WView(valueName);
  if (!plat::reg::Get(k.id, name)) return ERROR_FILE_NOT_FOUND;
  return plat::reg::Delete(k.id, name) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LSTATUS WINAPI RegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD flags, LPDWORD type, PVOID data,
                            LPDWORD size) {
  DWORD capacity = size ? *size : 0;
  auto fail = [&](LONG rc) {
    if ((flags & RRF_ZEROONFAILURE) && data && capacity) std::memset(data, 0, capacity);
    return rc;
  };
  DWORD accepted = flags & RRF_RT_ANY;
  if ((data && !size) || !accepted) return fail(ERROR_INVALID_PARAMETER);
  if ((accepted & RRF_RT_REG_EXPAND_SZ) && accepted != RRF_RT_ANY && !(flags & RRF_NOEXPAND))
    return fail(ERROR_INVALID_PARAMETER);
  HKEY from = key;
  if (subKey && !IsSelf(plat::WView(subKey))) {
    if (LONG rc = RegOpenKeyExW(key, subKey, 0, KEY_QUERY_VALUE, &from)) return fail(rc);
  }
  plat::reg::Value v;
  LONG rc = ReadValue(from, valueName, &v);
  if (from != key) RegCloseKey(from);
  if (!rc) rc = ShapeForGet(flags, &v);
  if (!rc) rc = plat::reg::Deliver(v.type, v.data.data(), v.data.size(), type, static_cast<LPBYTE>(data), size);
  return rc ? fail(rc) : rc;
}

LSTATUS WINAPI RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  std::u16string_view path = plat::WView(subKey);
  Key base;
  if (LONG rc = Base(key, &path, &base)) return rc;
  KeyId target = base.id;
  if (!IsSelf(path)) {
    target = plat::reg::Find(base.id, path);
    if (!target) return ERROR_FILE_NOT_FOUND;
  } else if (base.root) {
    return ERROR_ACCESS_DENIED;
  }
  if (base.guarded && !IsAdmin()) return ERROR_ACCESS_DENIED;
  if (plat::reg::QueryInfo(target).subKeys) return ERROR_ACCESS_DENIED;
  return plat::reg::DeleteKey(target) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LSTATUS WINAPI RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
  std::u16string_view path = plat::WView(subKey);
  Key base;
  if (LONG rc = Base(key, &path, &base)) return rc;
  if (IsSelf(path)) {
    if (!IsSelf(plat::WView(subKey))) return ERROR_ACCESS_DENIED;  // a user's hive below HKEY_USERS
    if (LONG rc = NeedWrite(base, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_SET_VALUE)) return rc;
    return EmptyKey(base.id) ? ERROR_SUCCESS : ERROR_CANTWRITE;
  }
  KeyId target = plat::reg::Find(base.id, path);
  if (!target) return ERROR_FILE_NOT_FOUND;
  if (base.guarded && !IsAdmin()) return ERROR_ACCESS_DENIED;
  return plat::reg::DeleteTree(target) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LSTATUS WINAPI RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved, LPDWORD type,
                             LPBYTE data, LPDWORD size) {
  if (!name || !nameLength || reserved || (data && !size)) return ERROR_INVALID_PARAMETER;
  Key k;
  if (LONG rc = Lookup(key, &k)) return rc;
  if (LONG rc = Need(k, KEY_QUERY_VALUE)) return rc;
  plat::reg::Value v;
  if (!plat::reg::EnumValue(k.id, index, &v)) return ERROR_NO_MORE_ITEMS;
  if (LONG rc = PutName<WCHAR>(v.name, name, nameLength)) return rc;
  return plat::reg::Deliver(v.type, v.data.data(), v.data.size(), type, data, size);
}

LSTATUS WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                             LPWSTR keyClass, LPDWORD classLength, PFILETIME lastWrite) {
  if (!name || !nameLength || reserved || (keyClass && !classLength)) return ERROR_INVALID_PARAMETER;
  Key k;
  if (LONG rc = Lookup(key, &k)) return rc;
  if (LONG rc = Need(k, KEY_ENUMERATE_SUB_KEYS)) return rc;
  std::u16string child;
  FILETIME time{};
  if (!plat::reg::EnumSubKey(k.id, index, &child, &time)) return ERROR_NO_MORE_ITEMS;
  if (LONG rc = PutName<WCHAR>(child, name, nameLength)) return rc;
  if (keyClass && *classLength) keyClass[0] = 0;
  if (classLength) *classLength = 0;
  if (lastWrite) *lastWrite = time;
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegEnumKeyW(HKEY key, DWORD index, LPWSTR name, DWORD nameSize) {
  return RegEnumKeyExW(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS WINAPI RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                                LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                                LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                                PFILETIME lastWrite) {
  if (reserved || (keyClass && !classLength)) return ERROR_INVALID_PARAMETER;
  Key k;
  if (LONG rc = Lookup(key, &k)) return rc;
  if (LONG rc = Need(k, KEY_QUERY_VALUE)) return rc;
  plat::reg::Info info = plat::reg::QueryInfo(k.id);
  if (keyClass && *classLength) keyClass[0] = 0;
  if (classLength) *classLength = 0;
  if (subKeys) *subKeys = info.subKeys;
  if (maxSubKeyLength) *maxSubKeyLength = info.maxSubKeyLen;
  if (maxClassLength) *maxClassLength = 0;
  if (values) *values = info.values;
  if (maxValueNameLength) *maxValueNameLength = info.maxValueNameLen;
  if (maxValueLength) *maxValueLength = info.maxValueLen;
  if (securityDescriptorSize) *securityDescriptorSize = 0;
  if (lastWrite) *lastWrite = info.lastWrite;
  return ERROR_SUCCESS;
}

}  // extern "C"
