#include "registry/regstore.h"

#include <ctime>

#include "platform/settings.h"
#include "registry/store.h"
#include "strings/text.h"

namespace plat::reg {
namespace {

// Key ids are never reused (AUTOINCREMENT), so an open handle to a deleted key cannot come
// to name a key created later.
const char* kSchema =
    "CREATE TABLE IF NOT EXISTS reg_keys(id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL, name TEXT NOT NULL,"
    " lname TEXT NOT NULL, mtime INTEGER NOT NULL DEFAULT 0, UNIQUE(parent, lname));"
    "CREATE TABLE IF NOT EXISTS reg_values(key INTEGER NOT NULL, name TEXT NOT NULL, lname TEXT NOT NULL,"
    " type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE(key, lname));";

Store* Open() {
  Store* s = Store::Get();
  if (s && !s->EnsureSchema("registry", 0, kSchema)) return nullptr;
  return s;
}

int64_t Now() {
  // FILETIME units: 100 ns since 1601.
  return (static_cast<int64_t>(std::time(nullptr)) + 11644473600LL) * 10000000LL;
}

FILETIME ToFileTime(int64_t t) {
  return FILETIME{static_cast<DWORD>(t & 0xFFFFFFFF), static_cast<DWORD>(static_cast<uint64_t>(t) >> 32)};
}

std::vector<std::u16string_view> Split(std::u16string_view path) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

KeyId FindChild(Store* s, KeyId parent, std::u16string_view name) {
  Stmt q(s, "SELECT id FROM reg_keys WHERE parent=?1 AND lname=?2");
  q.Bind(1, parent).Bind(2, Utf16ToUtf8(Fold(name)));
  return q.Step() == SQLITE_ROW ? q.Int(0) : 0;
}

void Touch(Store* s, KeyId key) {
  Stmt q(s, "UPDATE reg_keys SET mtime=?2 WHERE id=?1");
  q.Bind(1, key).Bind(2, Now()).Run();
}

}  // namespace

KeyId Root(const std::u16string& hive) {
  Store* s = Open();
  if (!s) return 0;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  KeyId id = FindChild(s, 0, hive);
  if (id) return id;
  s->Transact([&] {
    Stmt q(s, "INSERT OR IGNORE INTO reg_keys(parent, name, lname, mtime) VALUES(0, ?1, ?2, ?3)");
    q.Bind(1, Utf16ToUtf8(hive)).Bind(2, Utf16ToUtf8(Fold(hive))).Bind(3, Now());
    return q.Run();
  });
  return FindChild(s, 0, hive);
}

KeyId CurrentUserRoot() { return Root(u"HKCU\\" + platform::CurrentUser()); }

Store* Storage() { return Open(); }

KeyId FindRoot(const std::u16string& hive) {
  Store* s = Open();
  if (!s) return 0;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  return FindChild(s, 0, hive);
}

KeyId Find(KeyId parent, std::u16string_view path) {
  Store* s = Open();
  if (!s || !parent) return 0;
  ReadScope reading(s);
  KeyId id = parent;
  for (auto part : Split(path)) {
    id = FindChild(s, id, part);
    if (!id) return 0;
  }
  return id;
}

KeyId Create(KeyId parent, std::u16string_view path, bool* created) {
  Store* s = Open();
  if (created) *created = false;
  if (!s || !parent) return 0;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  KeyId id = parent;
  bool ok = s->Transact([&] {
    for (auto part : Split(path)) {
      KeyId child = FindChild(s, id, part);
      if (!child) {
        Stmt q(s, "INSERT INTO reg_keys(parent, name, lname, mtime) VALUES(?1, ?2, ?3, ?4)");
        q.Bind(1, id).Bind(2, Utf16ToUtf8(part)).Bind(3, Utf16ToUtf8(Fold(part))).Bind(4, Now());
        if (!q.Run()) return false;
        child = sqlite3_last_insert_rowid(s->Db());
        if (created) *created = true;
      }
      id = child;
    }
    return true;
  });
  return ok ? id : 0;
}

bool Exists(KeyId key) {
  Store* s = Open();
  if (!s || !key) return false;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  Stmt q(s, "SELECT 1 FROM reg_keys WHERE id=?1");
  q.Bind(1, key);
  return q.Step() == SQLITE_ROW;
}

std::u16string KeyName(KeyId key) {
  Store* s = Open();
  if (!s) return {};
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  Stmt q(s, "SELECT name FROM reg_keys WHERE id=?1");
  q.Bind(1, key);
  return q.Step() == SQLITE_ROW ? Utf8ToUtf16(q.Text(0)) : std::u16string();
}

std::u16string KeyPath(KeyId key) {
  Store* s = Open();
  if (!s) return {};
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  std::u16string path;
  // Bounded by the depth the store can hold, so that a damaged parent chain ends.
  for (int depth = 0; key && depth < 512; ++depth) {
    Stmt q(s, "SELECT parent, name FROM reg_keys WHERE id=?1");
    q.Bind(1, key);
    if (q.Step() != SQLITE_ROW) break;
    const std::u16string name = Utf8ToUtf16(q.Text(1));
    path = path.empty() ? name : name + u"\\" + path;
    key = q.Int(0);
  }
  return path;
}

std::optional<Value> Get(KeyId key, std::u16string_view name) {
  Store* s = Open();
  if (!s) return std::nullopt;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  Stmt q(s, "SELECT name, type, data FROM reg_values WHERE key=?1 AND lname=?2");
  q.Bind(1, key).Bind(2, Utf16ToUtf8(Fold(name)));
  if (q.Step() != SQLITE_ROW) return std::nullopt;
  Value v;
  v.name = Utf8ToUtf16(q.Text(0));
  v.type = static_cast<DWORD>(q.Int(1));
  const BYTE* p = static_cast<const BYTE*>(q.Blob(2));
  v.data.assign(p, p + q.Bytes(2));
  return v;
}

bool Set(KeyId key, std::u16string_view name, DWORD type, const BYTE* data, size_t size) {
  Store* s = Open();
  if (!s || !key) return false;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  return s->Transact([&] {
    // The upsert keeps the row (and so the enumeration position) of an existing value.
    Stmt q(s,
           "INSERT INTO reg_values(key, name, lname, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
           " ON CONFLICT(key, lname) DO UPDATE SET type=excluded.type, data=excluded.data");
    q.Bind(1, key).Bind(2, Utf16ToUtf8(name)).Bind(3, Utf16ToUtf8(Fold(name))).Bind(4, type);
    q.BindBlob(5, data, size);
    if (!q.Run()) return false;
    Touch(s, key);
    return true;
  });
}

bool Delete(KeyId key, std::u16string_view name) {
  Store* s = Open();
  if (!s) return false;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  bool found = false;
  bool ok = s->Transact([&] {
    Stmt q(s, "DELETE FROM reg_values WHERE key=?1 AND lname=?2");
    q.Bind(1, key).Bind(2, Utf16ToUtf8(Fold(name)));
    if (!q.Run()) return false;
    found = sqlite3_changes(s->Db()) > 0;
    if (found) Touch(s, key);
    return true;
  });
  return ok && found;
}

bool EnumValue(KeyId key, DWORD index, Value* out) {
  Store* s = Open();
  if (!s) return false;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  Stmt q(s, "SELECT name, type, data FROM reg_values WHERE key=?1 ORDER BY rowid LIMIT 1 OFFSET ?2");
  q.Bind(1, key).Bind(2, index);
  if (q.Step() != SQLITE_ROW) return false;
  out->name = Utf8ToUtf16(q.Text(0));
  out->type = static_cast<DWORD>(q.Int(1));
  const BYTE* p = static_cast<const BYTE*>(q.Blob(2));
  out->data.assign(p, p + q.Bytes(2));
  return true;
}

bool EnumSubKey(KeyId key, DWORD index, std::u16string* name, FILETIME* lastWrite) {
  Store* s = Open();
  if (!s) return false;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  Stmt q(s, "SELECT name, mtime FROM reg_keys WHERE parent=?1 ORDER BY lname LIMIT 1 OFFSET ?2");
  q.Bind(1, key).Bind(2, index);
  if (q.Step() != SQLITE_ROW) return false;
  *name = Utf8ToUtf16(q.Text(0));
  if (lastWrite) *lastWrite = ToFileTime(q.Int(1));
  return true;
}

Info QueryInfo(KeyId key) {
  Info info;
  Store* s = Open();
  if (!s) return info;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  {
    Stmt q(s, "SELECT name FROM reg_keys WHERE parent=?1");
    q.Bind(1, key);
    while (q.Step() == SQLITE_ROW) {
      ++info.subKeys;
      info.maxSubKeyLen = std::max<DWORD>(info.maxSubKeyLen, Utf8ToUtf16(q.Text(0)).size());
    }
  }
  {
    Stmt q(s, "SELECT name, length(data) FROM reg_values WHERE key=?1");
    q.Bind(1, key);
    while (q.Step() == SQLITE_ROW) {
      ++info.values;
      info.maxValueNameLen = std::max<DWORD>(info.maxValueNameLen, Utf8ToUtf16(q.Text(0)).size());
      info.maxValueLen = std::max<DWORD>(info.maxValueLen, static_cast<DWORD>(q.Int(1)));
    }
  }
  Stmt q(s, "SELECT mtime FROM reg_keys WHERE id=?1");
  q.Bind(1, key);
  if (q.Step() == SQLITE_ROW) info.lastWrite = ToFileTime(q.Int(0));
  return info;
}

namespace {

bool DeleteOne(Store* s, KeyId key) {
  Stmt v(s, "DELETE FROM reg_values WHERE key=?1");
  v.Bind(1, key);
  Stmt k(s, "DELETE FROM reg_keys WHERE id=?1");
  k.Bind(1, key);
  return v.Run() && k.Run();
}

bool DeleteBelow(Store* s, KeyId key) {
  std::vector<KeyId> children;
  {
    Stmt q(s, "SELECT id FROM reg_keys WHERE parent=?1");
    q.Bind(1, key);
    while (q.Step() == SQLITE_ROW) children.push_back(q.Int(0));
  }
  for (KeyId c : children)
    if (!DeleteBelow(s, c) || !DeleteOne(s, c)) return false;
  return true;
}

}  // namespace

bool DeleteKey(KeyId key) {
  Store* s = Open();
  if (!s || !key) return false;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  if (QueryInfo(key).subKeys) return false;
  return s->Transact([&] { return DeleteOne(s, key); });
}

bool DeleteTree(KeyId key) {
  Store* s = Open();
  if (!s || !key) return false;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  return s->Transact([&] { return DeleteBelow(s, key) && DeleteOne(s, key); });
}

}  // namespace plat::reg
