#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "library/elffile.h"

namespace plat {
namespace {

// Bounds for tables read from a file: a section table or symbol table larger than these
// is taken as damage rather than allocated.
constexpr uint64_t kMaxTableBytes = 256ull << 20;

#if defined(__x86_64__)
constexpr uint16_t kHostMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kHostMachine = EM_AARCH64;
#else
#error "unsupported architecture"
#endif

}  // namespace

ElfFile::~ElfFile() {
  if (fd_ >= 0) close(fd_);
}

bool ElfFile::ReadAt(uint64_t offset, uint64_t size, void* out) const {
  if (offset > fileSize_ || size > fileSize_ - offset) return false;
  auto* p = static_cast<char*>(out);
  while (size > 0) {
    ssize_t n = pread(fd_, p, size, static_cast<off_t>(offset));
    if (n <= 0) return false;
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<uint64_t>(n);
  }
  return true;
}

bool ElfFile::ReadBytes(const Section& s, std::vector<uint8_t>* out) const {
  if (s.type == SHT_NOBITS || s.size > kMaxTableBytes) return false;
  out->resize(s.size);
  return ReadAt(s.offset, s.size, out->data());
}

ElfOpen ElfFile::Open(const std::string& hostPath) {
  fd_ = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return ElfOpen::NotFound;
  struct stat st;
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return ElfOpen::NotFound;
  fileSize_ = static_cast<uint64_t>(st.st_size);

  Elf64_Ehdr eh;
  if (!ReadAt(0, sizeof eh, &eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
      eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != ELFDATA2LSB)
    return ElfOpen::NotElf;
  type_ = eh.e_type;
  machine_ = eh.e_machine;

  if (eh.e_shoff == 0 || eh.e_shentsize != sizeof(Elf64_Shdr)) return ElfOpen::Ok;
  std::vector<Elf64_Shdr> headers(eh.e_shnum);
  if (!ReadAt(eh.e_shoff, headers.size() * sizeof(Elf64_Shdr), headers.data())) return ElfOpen::Ok;

  std::vector<uint8_t> names;
  if (eh.e_shstrndx < headers.size()) {
    const Elf64_Shdr& n = headers[eh.e_shstrndx];
    Section tmp{"", n.sh_type, n.sh_offset, n.sh_size, 0, 0, 0};
    if (!ReadBytes(tmp, &names)) names.clear();
  }
  for (const Elf64_Shdr& h : headers) {
    Section s{"", h.sh_type, h.sh_offset, h.sh_size, h.sh_addr, h.sh_link, h.sh_entsize};
    if (h.sh_name < names.size()) {
      const char* start = reinterpret_cast<const char*>(names.data()) + h.sh_name;
      s.name.assign(start, strnlen(start, names.size() - h.sh_name));
    }
    sections_.push_back(std::move(s));
  }
  return ElfOpen::Ok;
}

bool ElfFile::IsLoadableLibrary() const { return type_ == ET_DYN && machine_ == kHostMachine; }

bool ElfFile::ReadSection(std::string_view name, std::vector<uint8_t>* out) const {
  for (const Section& s : sections_)
    if (s.name == name) return ReadBytes(s, out);
  return false;
}

bool ElfFile::FindDynamicSymbol(std::string_view name, uint64_t* fileOffset) const {
  for (const Section& s : sections_) {
    if (s.type != SHT_DYNSYM || s.link >= sections_.size()) continue;
    std::vector<uint8_t> symbols, strings;
    if (!ReadBytes(s, &symbols) || !ReadBytes(sections_[s.link], &strings)) return false;
    for (size_t off = 0; off + sizeof(Elf64_Sym) <= symbols.size(); off += sizeof(Elf64_Sym)) {
      Elf64_Sym sym;
      std::memcpy(&sym, symbols.data() + off, sizeof sym);
      if (sym.st_shndx == SHN_UNDEF || sym.st_name >= strings.size()) continue;
      unsigned bind = ELF64_ST_BIND(sym.st_info);
      unsigned vis = ELF64_ST_VISIBILITY(sym.st_other);
      if ((bind != STB_GLOBAL && bind != STB_WEAK) || (vis != STV_DEFAULT && vis != STV_PROTECTED)) continue;
      const char* start = reinterpret_cast<const char*>(strings.data()) + sym.st_name;
      if (std::string_view(start, strnlen(start, strings.size() - sym.st_name)) != name) continue;
      *fileOffset = 0;
      if (sym.st_shndx < sections_.size()) {
        const Section& home = sections_[sym.st_shndx];
        *fileOffset = home.offset;
        if (home.type != SHT_NOBITS && sym.st_value >= home.address && sym.st_value - home.address < home.size)
          *fileOffset = home.offset + (sym.st_value - home.address);
      }
      if (*fileOffset >= fileSize_) *fileOffset = 0;
      return true;
    }
    return false;
  }
  return false;
}

void* ElfFile::MapSection(std::string_view name, size_t* mapped, size_t* start, size_t* size) const {
  for (const Section& s : sections_) {
    if (s.name != name) continue;
    if (fd_ < 0 || s.type == SHT_NOBITS || s.size == 0 || s.size > kMaxTableBytes || s.offset > fileSize_ ||
        s.size > fileSize_ - s.offset)
      return nullptr;
    const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    const uint64_t first = s.offset - s.offset % page;
    const size_t length = static_cast<size_t>(s.offset - first + s.size);
    void* view = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd_, static_cast<off_t>(first));
    if (view == MAP_FAILED) return nullptr;
    *mapped = length;
    *start = static_cast<size_t>(s.offset - first);
    *size = static_cast<size_t>(s.size);
    return view;
  }
  return nullptr;
}

void* ElfFile::MapReadOnly(size_t* size) const {
  if (fd_ < 0 || fileSize_ == 0) return nullptr;
  void* view = mmap(nullptr, static_cast<size_t>(fileSize_), PROT_READ, MAP_PRIVATE, fd_, 0);
  if (view == MAP_FAILED) return nullptr;
  *size = static_cast<size_t>(fileSize_);
  return view;
}

}  // namespace plat
