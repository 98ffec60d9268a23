// Reading of 64-bit little-endian ELF files by their section headers, without loading them.
// Every offset and size read from the file is checked against the file's size; a damaged
// file reads as one without the section or symbol asked for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class ElfOpen { Ok, NotFound, NotElf };

class ElfFile {
 public:
  ElfFile() = default;
  ~ElfFile();
  ElfFile(const ElfFile&) = delete;
  ElfFile& operator=(const ElfFile&) = delete;

  // Opens the host file and reads its ELF header and section table. NotFound when the file
  // cannot be opened, NotElf when it is not a 64-bit little-endian ELF object.
  ElfOpen Open(const std::string& hostPath);
  // True when the object is a shared object for this machine's architecture.
  bool IsLoadableLibrary() const;
  // The bytes of the named section; false when there is none or it has no file contents.
  bool ReadSection(std::string_view name, std::vector<uint8_t>* out) const;
  // True when the dynamic symbol table defines name with global or weak binding and default
  // or protected visibility (what dlsym would find in the object itself); *fileOffset is
  // where the symbol's bytes lie in the file (for a symbol without file contents, the start
  // of its section's place in the file).
  bool FindDynamicSymbol(std::string_view name, uint64_t* fileOffset) const;
  // Maps the whole file read-only (never executable); null on failure. The mapping outlives
  // this object: the caller unmaps it (munmap with *size).
  void* MapReadOnly(size_t* size) const;
  // Maps the pages holding the named section read-only; null when there is none, it has no
  // file contents or lies past the file's end. The section's bytes start *start bytes into the
  // mapping and are *size long; the mapping outlives this object: the caller unmaps it
  // (munmap with *mapped).
  void* MapSection(std::string_view name, size_t* mapped, size_t* start, size_t* size) const;

 private:
  struct Section {
    std::string name;
    uint32_t type = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t address = 0;
    uint32_t link = 0;
    uint64_t entrySize = 0;
  };
  bool ReadAt(uint64_t offset, uint64_t size, void* out) const;
  bool ReadBytes(const Section& s, std::vector<uint8_t>* out) const;

  int fd_ = -1;
  uint64_t fileSize_ = 0;
  uint16_t type_ = 0;
  uint16_t machine_ = 0;
  std::vector<Section> sections_;
};

}  // namespace plat
