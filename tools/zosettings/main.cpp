// zosettings: opens one printer through the driver settings API and runs the steps given, in
// order, on that one open printer:
//   get <id> [<value>...] reads a data id (its record's first fields given) and prints its
//                        record field by field; a list that carries its own count prints the
//                        count and each entry
//   set <id> <value>...  fills the record of a data id with the values, field by field
//   save                 stores the settings as the printer's defaults
// Every step prints one line: the step, the export's result, the last error and the record's
// fields ("get 22: 1 error 0 | 2"). A step the API refuses makes the exit code 1; a command
// line the tool cannot read, 2. Settings that are not saved are discarded when it ends.
#include <windows.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "settingsapi/OptionSettingsLayout.h"
#include "settingsapi/SettingsApiLayout.h"
#include "win/spooler.h"

namespace {

using OpenByName = HANDLE (*)(const WCHAR*, uint32_t);
using Close = uint32_t (*)(HANDLE);
using Data = uint32_t (*)(HANDLE, int32_t, void*);
using Handle = uint32_t (*)(HANDLE);

struct Api {
  OpenByName open = nullptr;
  Close close = nullptr;
  Data set = nullptr, get = nullptr;
  Handle save = nullptr, lastError = nullptr;
};

// The fields of each data id's record, one letter each: i signed 32-bit, u unsigned 32-bit,
// f float, h unsigned 16-bit, t an 80-byte text, n a 260-byte text, p a 32-byte text (a password or a name),
// a a 10-byte account code, b a byte; x a login user ID and y its password, each packed right
// after the text before it (the user ID's terminator and one byte not read, the password's
// terminator). A letter followed by a number is a text of that size: c that many bytes, w that
// many UTF-16 units (typed text is widened byte by byte).
struct Layout {
  int32_t id;
  const char* fields;
};
constexpr Layout kLayouts[] = {
    {1, "iii"},  {2, "i"},   {3, "i"},   {4, "i"},   {5, "i"},   {6, "i"},    {7, "i"},    {8, "uuu"},
    {9, "uhhhhhhhhhhuu"},    {10, "uuu"}, {20, "uuu"}, {21, "i"}, {22, "i"},  {23, "i"},   {24, "ffu"},
    {25, "hhuuu"}, {40, "uuu"}, {41, "ii"}, {42, "i"}, {43, "i"},  {44, "i"},   {45, "i"},   {46, "fufu"},
    {47, "i"},   {48, "i"},  {50, "uu"}, {51, "uu"}, {52, "i"},  {53, "i"},   {60, "i"},   {61, "i"},
    {62, "uu"},  {63, "uuu"}, {64, "uu"}, {65, "uu"}, {66, "i"}, {80, "i"},   {81, "i"},   {82, "i"},
    {83, "t"},   {84, "i"},  {100, "i"}, {110, "uutt"}, {120, "uutt"}, {130, "i"}, {131, "i"},
    {1000, "unn"}, {1001, "i"}, {1003, "i"}, {1005, "uu"}, {1006, "i"}, {1012, "i"},
    {3000, "i"}, {3001, "i"}, {3002, "i"}, {3003, "uuuuuu"}, {3005, "u"}, {3009, "uuu"}, {3010, "uuu"},
    {3102, "u"}, {3103, "i"}, {3104, "i"}, {3107, "u"}, {3112, "i"}, {3121, "i"}, {3122, "i"}, {3123, "i"},
    {3124, "i"}, {3125, "i"}, {3126, "i"}, {3127, "i"}, {3131, "p"}, {3132, "p"}, {3109, "ua"},
    {3100, "u"}, {3111, "u"},
    // The user, PDL and output options (the user name and department as 32-byte texts).
    {3108, "i"}, {3113, "i"}, {3200, "p"}, {3201, "p"}, {3202, "i"}, {3203, "i"}, {3300, "i"}, {3301, "i"},
    {3303, "i"}, {3400, "i"}, {3401, "i"}, {3402, "i"}, {3403, ""},
    // The user box named by position or index (3007) or by index (3008), then the entry.
    {3007, "uw65w129c5c17bbbb"}, {3008, "uw65w129c5c17bbbb"},
    // SNMP: the version, the two communities, the v3 user and password, authentication, privacy.
    {3106, "uw33w33w33w33uu"},
    // The policy manager: installed, on, the client's user ID (and password), server, port,
    // Windows authentication, notification.
    {10002, "u"}, {10003, "u"}, {10004, "w322"}, {10005, "w65"}, {10006, "w260"}, {10007, "w16"},
    {10008, "i"}, {10009, "i"},
};
// The ids whose set record differs from their get record: a password change (the password in
// force and the new one).
constexpr Layout kSetLayouts[] = {{3105, "pp"}, {3114, "pp"}, {3100, "uxy"}, {3111, "uxy"}};
// The tables: the count id that sizes them and the fields of one entry.
struct Table {
  int32_t id, countId;
  const char* entry;
};
constexpr Table kTables[] = {
    {1002, 1001, "uff"}, {1010, 1001, "uuff"}, {1004, 1003, "uuuhh"}, {1009, 1003, "uuuuhh"},
    {1013, 1012, "uuuuuuhhhhbbbbbbbb"},
};
// The lists that carry their own count: the head's fields before it, the count (the capacity on
// the way in of a get, as many entries as the values give on a set) and the fields of one entry.
// The option table (3004) keeps the capacity it was given: its count is that of 3002.
struct List {
  int32_t id;
  const char* head;
  const char* entry;
  uint32_t capacity;
  int32_t countId;
};
constexpr List kLists[] = {
    {1011, "", "uu", 64, 0},   {1014, "", "uu", 64, 0},   {3004, "u", "uuuuu", 256, 3002},
    {3006, "", "w65w129c5c17bbbb", 1000, 0}, {3404, "", "hh", 256, 0},
};
// 3302, the options block of one PDL, by the block's size (the second field): PCL XL, ZPDL, PDF.
constexpr Layout kPdlOptionLayouts[] = {
    {12, "iuuuu"}, {8, "iuuu"}, {604, "iuuuic32c32uuw260"},
};
constexpr size_t kModelCapsBytes = settingsapi::kModelCapsSize;

// One field of a layout: its letter and, for a sized text, its size.
struct Field {
  char kind;
  size_t count;
};
std::vector<Field> Fields(const char* layout) {
  std::vector<Field> out;
  for (const char* f = layout; *f;) {
    Field field{*f++, 0};
    while (*f >= '0' && *f <= '9') field.count = field.count * 10 + static_cast<size_t>(*f++ - '0');
    out.push_back(field);
  }
  return out;
}
size_t FieldSize(char f) {
  switch (f) {
    case 'h': return 2;
    case 't': return settingsapi::kJobNameBytes;
    case 'n': return 260;
    case 'p': return settingsapi::kPasswordBytes;
    case 'a': return settingsapi::kAccountCodeBytes;
    case 'b': return 1;
    case 'x': return 644 + 1;
    case 'y': return 129;
    default: return 4;
  }
}
size_t FieldSize(const Field& f) {
  if (f.kind == 'w') return f.count * 2;
  if (f.kind == 'c') return f.count;
  return FieldSize(f.kind);
}
size_t RecordSize(const char* fields) {
  size_t n = 0;
  for (const Field& f : Fields(fields)) n += FieldSize(f);
  return n;
}
const List* ListOf(int32_t id) {
  for (const List& l : kLists)
    if (l.id == id) return &l;
  return nullptr;
}
const char* PdlOptionsOf(uint32_t size) {
  for (const Layout& l : kPdlOptionLayouts)
    if (static_cast<uint32_t>(l.id) == size) return l.fields;
  return nullptr;
}
const char* FieldsOf(int32_t id, bool set = false) {
  if (set)
    for (const Layout& l : kSetLayouts)
      if (l.id == id) return l.fields;
  for (const Layout& l : kLayouts)
    if (l.id == id) return l.fields;
  return nullptr;
}
const Table* TableOf(int32_t id) {
  for (const Table& t : kTables)
    if (t.id == id) return &t;
  return nullptr;
}

std::string Show(const uint8_t* record, const char* layout) {
  std::string out;
  size_t at = 0;
  for (const Field& field : Fields(layout)) {
    const char* f = &field.kind;
    char text[700] = {};
    switch (*f) {
      case 'i': {
        int32_t v;
        std::memcpy(&v, record + at, 4);
        std::snprintf(text, sizeof text, " %" PRId32, v);
        break;
      }
      case 'u': {
        uint32_t v;
        std::memcpy(&v, record + at, 4);
        std::snprintf(text, sizeof text, " %" PRIu32, v);
        break;
      }
      case 'f': {
        float v;
        std::memcpy(&v, record + at, 4);
        std::snprintf(text, sizeof text, " %g", static_cast<double>(v));
        break;
      }
      case 'h': {
        uint16_t v;
        std::memcpy(&v, record + at, 2);
        std::snprintf(text, sizeof text, " %u", v);
        break;
      }
      case 'b': std::snprintf(text, sizeof text, " %u", record[at]); break;
      case 'w': {
        // Each unit narrowed to its low byte, up to the terminator.
        std::string s;
        for (size_t k = 0; k < field.count; ++k) {
          uint16_t unit;
          std::memcpy(&unit, record + at + 2 * k, 2);
          if (!unit) break;
          s.push_back(static_cast<char>(unit & 0xFF));
        }
        std::snprintf(text, sizeof text, " \"%s\"", s.c_str());
        break;
      }
      default: {
        std::string s(reinterpret_cast<const char*>(record + at), FieldSize(field));
        s.resize(std::strlen(s.c_str()));
        std::snprintf(text, sizeof text, " \"%s\"", s.c_str());
      }
    }
    out += text;
    at += FieldSize(field);
  }
  return out;
}

// Fills the record's fields from the values, one each; with `leading`, only the first fields
// that values are given for.
bool Fill(uint8_t* record, const char* layout, const std::vector<std::string>& values, bool leading = false) {
  const std::vector<Field> fieldList = Fields(layout);
  if (leading ? values.size() > fieldList.size() : fieldList.size() != values.size()) return false;
  std::string kinds;
  for (const Field& f : fieldList) kinds.push_back(f.kind);
  const char* fields = kinds.c_str();
  size_t at = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string& v = values[i];
    char* end = nullptr;
    switch (fields[i]) {
      case 'w':
        // A text fills its field, and no further.
        for (size_t k = 0; k < v.size() && k < fieldList[i].count; ++k) {
          const uint16_t unit = static_cast<unsigned char>(v[k]);
          std::memcpy(record + at + 2 * k, &unit, 2);
        }
        break;
      case 'c': std::strncpy(reinterpret_cast<char*>(record + at), v.c_str(), fieldList[i].count); break;
      case 'b': record[at] = static_cast<uint8_t>(std::strtoul(v.c_str(), &end, 0)); break;
      case 'f': {
        const float f = std::strtof(v.c_str(), &end);
        std::memcpy(record + at, &f, 4);
        break;
      }
      case 'h': {
        const auto n = static_cast<uint16_t>(std::strtoul(v.c_str(), &end, 0));
        std::memcpy(record + at, &n, 2);
        break;
      }
      case 't':
      case 'n':
      case 'p':
      case 'a':
        // A text fills its field, longer ones too, so that the API sees what the caller gave.
        std::strncpy(reinterpret_cast<char*>(record + at), v.c_str(), FieldSize(fields[i]));
        end = nullptr;
        break;
      case 'x':
      case 'y': {
        const size_t n = std::min(v.size(), FieldSize(fields[i]) - 1);
        std::memcpy(record + at, v.data(), n);
        at += n + (fields[i] == 'x' ? 2 : 1);
        continue;
      }
      default: {
        const auto n = static_cast<uint32_t>(std::strtoll(v.c_str(), &end, 0));
        std::memcpy(record + at, &n, 4);
      }
    }
    if (end && (*end || v.empty())) return false;
    at += FieldSize(fieldList[i]);
  }
  return true;
}

std::u16string Wide(const char* s) {
  std::u16string out;
  for (; *s; ++s) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
  return out;
}

// The basic feature set library of the printer's driver, beside the driver's own file.
HMODULE LoadFeatureSet(const std::u16string& printer) {
  std::u16string name = printer;
  HANDLE h = nullptr;
  if (!OpenPrinterW(reinterpret_cast<LPWSTR>(name.data()), &h, nullptr)) return nullptr;
  DWORD needed = 0;
  GetPrinterDriverW(h, nullptr, 2, nullptr, 0, &needed);
  std::vector<uint8_t> info(needed);
  std::u16string path;
  if (needed >= sizeof(DRIVER_INFO_2W) && GetPrinterDriverW(h, nullptr, 2, info.data(), needed, &needed)) {
    const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
    if (driver->pDriverPath) path = reinterpret_cast<const char16_t*>(driver->pDriverPath);
  }
  ClosePrinter(h);
  const size_t slash = path.find_last_of(u'\\');
  if (slash == std::u16string::npos) return nullptr;
  path = path.substr(0, slash + 1) + u"VZFSQX64.dll";
  return LoadLibraryW(reinterpret_cast<LPCWSTR>(path.c_str()));
}

int Usage() {
  std::fprintf(stderr,
               "usage: zosettings <printer> <step>...\n"
               "steps, run in order on the one open printer:\n"
               "  get <id> [<value>...] read a data id, its record's first fields given (the PDL and\n"
               "                       block size of 3302, the index of 3008); the record is printed\n"
               "                       field by field\n"
               "  set <id> <value>...  set a data id, its record's fields given in order\n"
               "  save                 store the settings as the printer's defaults\n"
               "Settings that are not saved are discarded at the end.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::u16string printer = Wide(argv[1]);
  HMODULE library = LoadFeatureSet(printer);
  if (!library) {
    std::fprintf(stderr, "zosettings: the driver of %s has no settings library\n", argv[1]);
    return 1;
  }
  Api api;
  api.open = reinterpret_cast<OpenByName>(GetProcAddress(library, "DOVIraz_OpenDeviceByName"));
  api.close = reinterpret_cast<Close>(GetProcAddress(library, "DOVIraz_CloseDevice"));
  api.set = reinterpret_cast<Data>(GetProcAddress(library, "DOVIraz_SetData"));
  api.get = reinterpret_cast<Data>(GetProcAddress(library, "DOVIraz_GetData"));
  api.save = reinterpret_cast<Handle>(GetProcAddress(library, "DOVIraz_SaveSettingsAsDefault"));
  api.lastError = reinterpret_cast<Handle>(GetProcAddress(library, "DOVIraz_GetLastError"));
  if (!api.open || !api.close || !api.set || !api.get || !api.save || !api.lastError) {
    std::fprintf(stderr, "zosettings: the settings library lacks the settings API\n");
    return 1;
  }
  HANDLE h = api.open(reinterpret_cast<const WCHAR*>(printer.c_str()), settingsapi::kApiVersion);
  if (!h) {
    std::fprintf(stderr, "zosettings: the settings API cannot open %s\n", argv[1]);
    return 1;
  }
  int exit = 0;
  for (int i = 2; i < argc && exit != 2;) {
    const std::string step = argv[i++];
    if (step == "save") {
      const uint32_t r = api.save(h);
      std::printf("save: %u error %u\n", r, api.lastError(h));
      if (r != 1) exit = 1;
      continue;
    }
    if ((step != "get" && step != "set") || i >= argc) {
      exit = Usage();
      break;
    }
    char* end = nullptr;
    const auto id = static_cast<int32_t>(std::strtol(argv[i], &end, 10));
    if (*end) {
      exit = Usage();
      break;
    }
    ++i;
    // A get may give its record's leading fields too (the PDL and size of 3302).
    std::vector<std::string> values;
    while (i < argc && std::strcmp(argv[i], "get") && std::strcmp(argv[i], "set") && std::strcmp(argv[i], "save"))
      values.emplace_back(argv[i++]);
    const char* fields = FieldsOf(id, step == "set");
    if (id == settingsapi::id::kPdlOptions)
      fields = values.size() >= 2 ? PdlOptionsOf(static_cast<uint32_t>(std::strtoul(values[1].c_str(), nullptr, 0)))
                                  : nullptr;
    const Table* table = TableOf(id);
    const List* list = ListOf(id);
    std::string shown;
    uint32_t result = 0;
    if ((step == "get" && !values.empty() && (!fields || list || table)) ||
        (id == settingsapi::id::kPdlOptions && !fields)) {
      std::fprintf(stderr, "zosettings: %s %d takes %s\n", step.c_str(), id,
                   id == settingsapi::id::kPdlOptions ? "the PDL and the block's size (12, 8 or 604) first"
                                                      : "no values");
      exit = 2;
      break;
    }
    if (list) {
      const size_t headBytes = RecordSize(list->head), entryBytes = RecordSize(list->entry);
      const size_t headFields = Fields(list->head).size(), entryFields = Fields(list->entry).size();
      std::vector<uint8_t> record(headBytes + 4 + entryBytes * list->capacity);
      if (step == "set") {
        const size_t given = values.size() >= headFields ? values.size() - headFields : 0;
        const std::vector<std::string> head(values.begin(), values.begin() + static_cast<long>(std::min(headFields, values.size())));
        if (values.size() < headFields || given % entryFields || given / entryFields > list->capacity ||
            !Fill(record.data(), list->head, head)) {
          std::fprintf(stderr, "zosettings: set %d takes %zu head values (%s), then entries of %zu values (%s)\n", id,
                       headFields, list->head, entryFields, list->entry);
          exit = 2;
          break;
        }
        const auto count = static_cast<uint32_t>(given / entryFields);
        std::memcpy(record.data() + headBytes, &count, 4);
        for (uint32_t k = 0; k < count; ++k) {
          const auto first = values.begin() + static_cast<long>(headFields + k * entryFields);
          if (!Fill(record.data() + headBytes + 4 + k * entryBytes, list->entry, {first, first + static_cast<long>(entryFields)})) {
            std::fprintf(stderr, "zosettings: set %d: entry %u is not %s\n", id, k + 1, list->entry);
            exit = 2;
            break;
          }
        }
        if (exit == 2) break;
        result = api.set(h, id, record.data());
      } else {
        uint32_t capacity = list->capacity;
        if (list->countId) {
          uint32_t counted = 0;
          if (api.get(h, list->countId, &counted)) capacity = std::min(counted, list->capacity);
        }
        std::memcpy(record.data() + headBytes, &capacity, 4);
        result = api.get(h, id, record.data());
        uint32_t count = 0;
        std::memcpy(&count, record.data() + headBytes, 4);
        if (result) {
          shown = " |" + Show(record.data(), list->head) + " " + std::to_string(count);
          for (uint32_t k = 0; k < count && k < list->capacity; ++k)
            shown += " |" + Show(record.data() + headBytes + 4 + k * entryBytes, list->entry);
        }
      }
    } else if (step == "get" && table) {
      int32_t count = 0;
      api.get(h, table->countId, &count);
      const size_t entry = RecordSize(table->entry);
      std::vector<uint8_t> record(entry * static_cast<size_t>(count > 0 ? count : 0) + 1);
      result = api.get(h, id, record.data());
      for (int32_t k = 0; result && k < count; ++k) shown += " |" + Show(record.data() + k * entry, table->entry);
    } else if (step == "get" && id == settingsapi::id::kModelCaps) {
      std::vector<uint8_t> record(kModelCapsBytes);
      result = api.get(h, id, record.data());
      shown = " |";
      for (size_t k = 0; result && k < record.size(); ++k) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", record[k]);
        shown += hex;
      }
    } else {
      // An id the tool does not know gets a record of 64 zero bytes, as a careless caller's.
      std::vector<uint8_t> record(fields ? RecordSize(fields) : 64);
      if (step == "set") {
        if (!fields || !Fill(record.data(), fields, values)) {
          std::fprintf(stderr, "zosettings: set %d takes %zu values (%s), not %zu\n", id,
                       fields ? Fields(fields).size() : 0, fields ? fields : "an id the tool knows", values.size());
          exit = 2;
          break;
        }
        result = api.set(h, id, record.data());
      } else {
        if (fields && !Fill(record.data(), fields, values, true)) {
          exit = Usage();
          break;
        }
        result = api.get(h, id, record.data());
        if (fields && result) shown = " |" + Show(record.data(), fields);
      }
    }
    std::printf("%s %d: %u error %u%s\n", step.c_str(), id, result, api.lastError(h), shown.c_str());
    if (!result) exit = 1;
  }
  api.close(h);
  return exit;
}
