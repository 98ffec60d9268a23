// A library file that holds nothing but resources: a 64-bit ELF shared object of the host's
// machine whose only sections are the section-name table and ".rsrc", which holds a resource
// blob of one entry (layout: platform/resformat.h). The platform maps such a file as data
// (LoadLibraryEx with LOAD_LIBRARY_AS_DATAFILE) and reads its resources and its version.
#pragma once

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/resformat.h"

namespace fuzzres {

namespace res = platform::res;

inline void Append(std::vector<uint8_t>* out, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  out->insert(out->end(), b, b + n);
}

inline void Align(std::vector<uint8_t>* out, size_t to) {
  while (out->size() % to) out->push_back(0);
}

// The resource blob: one entry of numeric type and name in the given language.
inline std::vector<uint8_t> Blob(uint32_t type, uint32_t name, uint32_t language, const uint8_t* data, size_t size) {
  std::vector<uint8_t> blob(sizeof(res::BlobHeader) + sizeof(res::Entry), 0);
  const uint32_t dataOffset = static_cast<uint32_t>(blob.size());
  Append(&blob, data, size);
  Align(&blob, 4);
  res::BlobHeader head{};
  std::memcpy(head.magic, res::kMagic, 4);
  head.formatVersion = res::kFormatVersion;
  head.entryCount = 1;
  head.totalSize = static_cast<uint32_t>(blob.size());
  res::Entry entry{type, 0, name, 0, language, dataOffset, static_cast<uint32_t>(size), 0};
  std::memcpy(blob.data(), &head, sizeof head);
  std::memcpy(blob.data() + sizeof head, &entry, sizeof entry);
  return blob;
}

// The ELF file around a blob.
inline std::vector<uint8_t> Library(const std::vector<uint8_t>& blob) {
  static const char kNames[] = "\0.shstrtab\0.rsrc";
  std::vector<uint8_t> file(sizeof(Elf64_Ehdr), 0);
  const size_t namesAt = file.size();
  Append(&file, kNames, sizeof kNames);
  Align(&file, 8);
  const size_t blobAt = file.size();
  Append(&file, blob.data(), blob.size());
  Align(&file, 8);
  const size_t sectionsAt = file.size();
  Elf64_Shdr sections[3] = {};
  sections[1].sh_name = 1;
  sections[1].sh_type = SHT_STRTAB;
  sections[1].sh_offset = namesAt;
  sections[1].sh_size = sizeof kNames;
  sections[2].sh_name = 11;
  sections[2].sh_type = SHT_PROGBITS;
  sections[2].sh_flags = SHF_ALLOC;
  sections[2].sh_offset = blobAt;
  sections[2].sh_size = blob.size();
  sections[2].sh_addralign = 8;
  Append(&file, sections, sizeof sections);

  Elf64_Ehdr eh{};
  std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
  eh.e_ident[EI_CLASS] = ELFCLASS64;
  eh.e_ident[EI_DATA] = ELFDATA2LSB;
  eh.e_ident[EI_VERSION] = EV_CURRENT;
  eh.e_type = ET_DYN;
  eh.e_machine = EM_X86_64;
  eh.e_version = EV_CURRENT;
  eh.e_ehsize = sizeof(Elf64_Ehdr);
  eh.e_shoff = sectionsAt;
  eh.e_shentsize = sizeof(Elf64_Shdr);
  eh.e_shnum = 3;
  eh.e_shstrndx = 1;
  std::memcpy(file.data(), &eh, sizeof eh);
  return file;
}

// Writes the file at hostPath. Each write gets a later modification time than the one
// before, so the platform's cache of resource sections never serves an earlier input.
inline void Write(const std::string& hostPath, const std::vector<uint8_t>& file) {
  static long long writes = 0;
  std::ofstream(hostPath, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  ++writes;
  const timespec times[2] = {{writes, 0}, {writes, 0}};
  utimensat(AT_FDCWD, hostPath.c_str(), times, 0);
}

}  // namespace fuzzres
