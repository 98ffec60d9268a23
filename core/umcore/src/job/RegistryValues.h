// The registry values one job has read, kept for the rest of the job: the writers ask the
// same machine-wide switches again and again (ZPDL asks whether outline fonts are disabled
// for every text run, every language whether ZORBITALK commands are on at each command
// group), and each read is a key lookup in the store. A job reads each value from the store
// once; a value the job writes or takes through its own calls is read afresh afterwards.
// A value another process changes while the job runs is seen by the next job.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class CRegistryValues {
 public:
  // As RegOpenKeyExA(root, key) and RegQueryValueExA(value, data, size) would answer: true
  // with the value's bytes and *size set; false for a missing key or value, or with *size
  // set to the value's size when data is too small for it; data null asks the size alone, and
  // with size null too whether the value is there.
  bool Read(HKEY root, const char* key, const char* value, void* data, uint32_t* size);
  // Drops what was read (after the job wrote or took a value).
  void Forget() { m_values.clear(); }

 private:
  struct Value {
    HKEY root;
    std::string key, name;
    bool found;
    std::vector<BYTE> bytes;
  };
  static bool ReadFromStore(HKEY root, const char* key, const char* value, Value* out);
  std::vector<Value> m_values;
};
