#include "registry/regstore.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>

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

// How much the held answers keep: the lookups and key checks, and the keys' values read whole.
constexpr size_t kMaxHeldChildren = 256;
constexpr size_t kMaxHeldKeys = 256;
constexpr size_t kMaxHeldValues = 64;  // of one key
constexpr size_t kMaxHeldValueBytes = 256 * 1024;  // of every key

// What the registry's tables answered in one snapshot of the store, held while the store's
// content mark is the one they were read at: no row of the tables changes without changing the
// mark, so they are the answers then. Used only where the caller reads one snapshot (a
// ReadScope or a transaction), so that every answer of a call comes from that snapshot; kept
// for the process's connection and used under its lock.
struct HeldAnswers {
  std::optional<Store::ContentMark> mark;
  std::map<std::pair<KeyId, std::string>, KeyId> children;  // (parent, folded name): the child, 0 for none
  std::unordered_map<KeyId, bool> exists;
  struct HeldValue {
    std::string lname;
    Value value;
  };
  // Every value of a key, read whole at its first value read (a key's values are read one by
  // one: the printer data of a job is a dozen values of one key).
  std::unordered_map<KeyId, std::vector<HeldValue>> keyValues;
  size_t valueBytes = 0;
  // Keys whose values are more than is held: read one by one, without another try to hold them.
  std::unordered_set<KeyId> tooLarge;
};

HeldAnswers& Held() {
  static HeldAnswers held;
  return held;
}

// The answers that stand for the snapshot the caller reads, or null outside one (each read then
// goes to the store).
HeldAnswers* HeldFor(Store* s) {
  HeldAnswers& held = Held();
  if (!s->ReadsOneSnapshot()) return nullptr;
  const std::optional<Store::ContentMark> mark = s->Mark();
  if (!mark) return nullptr;
  if (held.mark != mark) {
    held = HeldAnswers{};
    held.mark = mark;
  }
  return &held;
}

// The answers held at the store's mark now, for a caller outside a snapshot whose every answer
// of the call comes from them (one snapshot, that of the mark); null when the store changed
// since they were read (or none are held). What such a caller reads from the store instead is
// not held: its statement may read a newer snapshot than the mark's.
const HeldAnswers* HeldNow(Store* s) {
  const HeldAnswers& held = Held();
  if (!held.mark || held.mark->connection != s->Serial()) return nullptr;
  // Checked only where the check is free: a statement for it would cost what the read costs.
  const std::optional<Store::ContentMark> mark = s->MarkIfUnchanged();
  return mark && held.mark == mark ? &held : nullptr;
}

// The value of the folded name among a key's values read whole; null for a name the key lacks.
const Value* HeldValueNamed(const std::vector<HeldAnswers::HeldValue>& values, const std::string& lname) {
  const auto v =
      std::find_if(values.begin(), values.end(), [&](const HeldAnswers::HeldValue& h) { return h.lname == lname; });
  return v == values.end() ? nullptr : &v->value;
}

// Inserts what was read without letting a failed allocation fail the read.
template <class Insert>
void HoldIfRoom(Insert&& insert) {
  try {
    insert();
  } catch (const std::bad_alloc&) {
    // Not held: the next call reads it again.
  }
}

KeyId FindChild(Store* s, KeyId parent, std::u16string_view name) {
  std::string lname = Utf16ToUtf8(Fold(name));
  HeldAnswers* held = HeldFor(s);
  if (const HeldAnswers* answers = held ? held : HeldNow(s)) {
    auto it = answers->children.find({parent, lname});
    if (it != answers->children.end()) return it->second;
    if (!held && answers->children.size() < kMaxHeldChildren) {
      // Not held while the rest is: read in a snapshot of its own, where the answer is held
      // beside the others for the next call.
      ReadScope reading(s);
      if (s->ReadsOneSnapshot()) return FindChild(s, parent, name);
    }
  }
  Stmt q(s, "SELECT id FROM reg_keys WHERE parent=?1 AND lname=?2");
  q.Bind(1, parent).Bind(2, lname);
  const int rc = q.Step();
  const KeyId id = rc == SQLITE_ROW ? q.Int(0) : 0;
  if (held && (rc == SQLITE_ROW || rc == SQLITE_DONE)) {
    if (held->children.size() < kMaxHeldChildren)
      HoldIfRoom([&] { held->children.emplace(std::make_pair(parent, std::move(lname)), id); });
    // A key found exists in the snapshot it was found in.
    if (id && held->exists.size() < kMaxHeldKeys) HoldIfRoom([&] { held->exists.emplace(id, true); });
  }
  return id;
}

Value ValueOf(Stmt& q, int nameCol, int typeCol, int dataCol) {
  Value v;
  v.name = Utf8ToUtf16(q.Text(nameCol));
  v.type = static_cast<DWORD>(q.Int(typeCol));
  const BYTE* p = static_cast<const BYTE*>(q.Blob(dataCol));
  v.data.assign(p, p + q.Bytes(dataCol));
  return v;
}

// Reads every value of the key into the held answers; false when the key holds more than is
// held (its values are then read one by one) or the read failed.
bool HoldKeyValues(Store* s, HeldAnswers& held, KeyId key) {
  Stmt q(s, "SELECT lname, name, type, data FROM reg_values WHERE key=?1");
  q.Bind(1, key);
  std::vector<HeldAnswers::HeldValue> values;
  size_t bytes = held.valueBytes;
  int rc;
  try {
    while ((rc = q.Step()) == SQLITE_ROW) {
      bytes += static_cast<size_t>(q.Bytes(3));
      if (values.size() == kMaxHeldValues || bytes > kMaxHeldValueBytes) {
        HoldIfRoom([&] { held.tooLarge.insert(key); });
        return false;
      }
      values.push_back({q.Text(0), ValueOf(q, 1, 2, 3)});
    }
    if (rc != SQLITE_DONE) return false;
    held.keyValues.emplace(key, std::move(values));
  } catch (const std::bad_alloc&) {
    return false;
  }
  held.valueBytes = bytes;
  return true;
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

// The key at path below parent as the held answers tell, all of them at the store's mark now;
// empty when one is not held.
std::optional<KeyId> HeldPath(Store* s, KeyId parent, std::u16string_view path) {
  const HeldAnswers* answers = HeldNow(s);
  if (!answers) return std::nullopt;
  KeyId id = parent;
  for (auto part : Split(path)) {
    auto it = answers->children.find({id, Utf16ToUtf8(Fold(part))});
    if (it == answers->children.end()) return std::nullopt;
    id = it->second;
    if (!id) break;
  }
  return id;
}

KeyId Find(KeyId parent, std::u16string_view path) {
  Store* s = Open();
  if (!s || !parent) return 0;
  {
    std::lock_guard<std::recursive_mutex> g(s->Lock());
    if (const std::optional<KeyId> held = HeldPath(s, parent, path)) return *held;
  }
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
  HeldAnswers* held = HeldFor(s);
  if (const HeldAnswers* answers = held ? held : HeldNow(s)) {
    auto it = answers->exists.find(key);
    if (it != answers->exists.end()) return it->second;
    if (!held && answers->exists.size() < kMaxHeldKeys) {
      ReadScope reading(s);  // held beside the others, as FindChild does
      if (s->ReadsOneSnapshot()) return Exists(key);
    }
  }
  Stmt q(s, "SELECT 1 FROM reg_keys WHERE id=?1");
  q.Bind(1, key);
  const int rc = q.Step();
  if (held && (rc == SQLITE_ROW || rc == SQLITE_DONE)) {
    if (held->exists.size() < kMaxHeldKeys) HoldIfRoom([&] { held->exists.emplace(key, rc == SQLITE_ROW); });
  }
  return rc == SQLITE_ROW;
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
  const std::string lname = Utf16ToUtf8(Fold(name));
  if (HeldAnswers* held = HeldFor(s)) {
    auto it = held->keyValues.find(key);
    if (it != held->keyValues.end() || (!held->tooLarge.count(key) && HoldKeyValues(s, *held, key))) {
      const Value* v = HeldValueNamed(held->keyValues.find(key)->second, lname);
      return v ? std::optional<Value>(*v) : std::nullopt;
    }
  } else if (const HeldAnswers* answers = HeldNow(s)) {
    auto it = answers->keyValues.find(key);
    if (it != answers->keyValues.end()) {
      const Value* v = HeldValueNamed(it->second, lname);
      return v ? std::optional<Value>(*v) : std::nullopt;
    }
    // The key's values read whole in a snapshot of their own and held beside the others (a
    // key's values are read one by one), unless the key holds more than is held.
    if (!answers->tooLarge.count(key) && answers->valueBytes < kMaxHeldValueBytes) {
      ReadScope reading(s);
      if (s->ReadsOneSnapshot()) return Get(key, name);
    }
  }
  Stmt q(s, "SELECT name, type, data FROM reg_values WHERE key=?1 AND lname=?2");
  q.Bind(1, key).Bind(2, lname);
  if (q.Step() != SQLITE_ROW) return std::nullopt;
  return ValueOf(q, 0, 1, 2);
}

std::optional<Value> GetChecked(KeyId key, std::u16string_view name, bool* keyExists) {
  *keyExists = false;
  Store* s = Open();
  if (!s) return std::nullopt;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  if (s->ReadsOneSnapshot()) {
    // Both answers may be held for the snapshot.
    *keyExists = Exists(key);
    return *keyExists ? Get(key, name) : std::nullopt;
  }
  if (const HeldAnswers* answers = HeldNow(s)) {
    // Both held at the mark now: the key and its values as read whole.
    const auto exists = answers->exists.find(key);
    const auto values = answers->keyValues.find(key);
    if (exists != answers->exists.end() && (!exists->second || values != answers->keyValues.end())) {
      *keyExists = exists->second;
      if (!*keyExists) return std::nullopt;
      const Value* v = HeldValueNamed(values->second, Utf16ToUtf8(Fold(name)));
      return v ? std::optional<Value>(*v) : std::nullopt;
    }
    // Read in a snapshot of their own and held beside the others, where they can be.
    if (!answers->tooLarge.count(key) && answers->valueBytes < kMaxHeldValueBytes &&
        answers->exists.size() < kMaxHeldKeys) {
      ReadScope reading(s);
      if (s->ReadsOneSnapshot()) return GetChecked(key, name, keyExists);
    }
  }
  Stmt q(s,
         "SELECT v.name, v.type, v.data, v.key IS NOT NULL FROM reg_keys k"
         " LEFT JOIN reg_values v ON v.key=k.id AND v.lname=?2 WHERE k.id=?1");
  q.Bind(1, key).Bind(2, Utf16ToUtf8(Fold(name)));
  if (q.Step() != SQLITE_ROW) return std::nullopt;
  *keyExists = true;
  if (q.Int(3) == 0) return std::nullopt;
  return ValueOf(q, 0, 1, 2);
}

bool HeldAt(Store* s, const Store::ContentMark& mark, KeyId key, std::u16string_view name,
            std::optional<Value>* value) {
  (void)s;  // the answers are the connection's: held under its lock
  const HeldAnswers& held = Held();
  if (held.mark != mark) return false;
  const auto exists = held.exists.find(key);
  const auto values = held.keyValues.find(key);
  if (exists == held.exists.end() || !exists->second || values == held.keyValues.end()) return false;
  const Value* v = HeldValueNamed(values->second, Utf16ToUtf8(Fold(name)));
  value->reset();
  if (v) *value = *v;
  return true;
}

bool AnswersHeldNow(Store* s) { return HeldNow(s) != nullptr; }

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
