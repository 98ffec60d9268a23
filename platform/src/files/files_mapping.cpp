/*
 * Implements Windows file mappings on top of mmap. CreateFileMappingW checks the file handle's
 * access, grows the file when a larger size is asked for, and keeps a duplicate descriptor with
 * the size and protection behind a new handle. MapViewOfFile checks a request against those
 * values, maps it and records the view's length in a process-wide table, from which
 * UnmapViewOfFile takes it back. Failures set the last error and return null or FALSE.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "files/files_internal.h"

namespace {

constexpr uint64_t kGranularity = 64 * 1024;

// A file mapping: its own descriptor of the file, so that views outlive the file handle.
struct MappingObject : plat::Object {
  int fd = -1;
  // The bytes that views may cover, fixed at creation; MapViewOfFile checks against this, not the
  // file's current size.
  uint64_t size = 0;
  DWORD protect = 0;
  ~MappingObject() override {
    if (fd >= 0) close(fd);
  }
};

// Live views by base address, for UnmapViewOfFile, which gets only the address.
struct Views {
  std::mutex lock;
  std::map<const void*, size_t> lengths;
};

Views& AllViews() {
  // Allocated once and not destroyed, so the table still works for calls made while the process
  // exits.
  static Views* v = new Views;
  return *v;
}

HANDLE FailMapping(DWORD error) {
  SetLastError(error);
  return nullptr;
}

}  // namespace

extern "C" {

HANDLE WINAPI CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                                 DWORD maximumSizeLow, LPCWSTR) {
  auto f = plat::GetHandle<plat::FileObject>(file);
  if (!f) return FailMapping(ERROR_INVALID_HANDLE);
  // The low byte holds the page protection; higher bits, such as the SEC_ flags, are dropped
  // before the comparison.
  DWORD page = protect & 0xFF;
  if (page != PAGE_READONLY && page != PAGE_READWRITE && page != PAGE_WRITECOPY)
    return FailMapping(ERROR_INVALID_PARAMETER);
  // mmap needs a readable descriptor even for a writable view. PAGE_WRITECOPY needs no write
  // access, because its changes stay in private pages.
  if (!f->canRead || (page == PAGE_READWRITE && !f->canWrite)) return FailMapping(ERROR_ACCESS_DENIED);
  struct stat st;
  if (fstat(f->fd, &st) != 0) return FailMapping(plat::ErrnoToError(errno));
  uint64_t fileSize = static_cast<uint64_t>(st.st_size);
  uint64_t size = static_cast<uint64_t>(maximumSizeHigh) << 32 | maximumSizeLow;
  if (size == 0) size = fileSize;
  if (size == 0) return FailMapping(ERROR_FILE_INVALID);
  if (size > fileSize) {
    if (page != PAGE_READWRITE) return FailMapping(ERROR_NOT_ENOUGH_MEMORY);
    // The file must really reach the mapped size: touching pages wholly past its end raises
    // SIGBUS.
    if (ftruncate(f->fd, static_cast<off_t>(size)) != 0) return FailMapping(ERROR_DISK_FULL);
  }
  auto mapping = std::make_shared<MappingObject>();
  mapping->fd = fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
  if (mapping->fd < 0) return FailMapping(plat::ErrnoToError(errno));
  mapping->size = size;
  mapping->protect = page;
  // Callers may read the last error after success too, to look for ERROR_ALREADY_EXISTS, so a
  // stale value must go.
  SetLastError(ERROR_SUCCESS);
  return plat::AddHandle(mapping);
}

HANDLE WINAPI CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect, DWORD maximumSizeHigh,
                                 DWORD maximumSizeLow, LPCSTR) {
  return CreateFileMappingW(file, security, protect, maximumSizeHigh, maximumSizeLow, nullptr);
}

LPVOID WINAPI MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  auto m = plat::GetHandle<MappingObject>(mapping);
  if (!m) return FailMapping(ERROR_INVALID_HANDLE);
  uint64_t offset = static_cast<uint64_t>(offsetHigh) << 32 | offsetLow;
  // Offset 65536 passes, 4096 does not, though mmap itself would take it with 4 KiB pages.
  if (offset % kGranularity) return FailMapping(ERROR_MAPPED_ALIGNMENT);
  if (offset >= m->size) return FailMapping(ERROR_ACCESS_DENIED);
  if (bytes == 0) bytes = static_cast<SIZE_T>(m->size - offset);
  // The subtraction cannot wrap, since offset is below the size here.
  if (bytes > m->size - offset) return FailMapping(ERROR_ACCESS_DENIED);

  int prot = PROT_READ;
  int flags = MAP_SHARED;
  if (desiredAccess & FILE_MAP_COPY) {
    prot |= PROT_WRITE;
    flags = MAP_PRIVATE;
  } else if (desiredAccess & FILE_MAP_WRITE) {
    if (m->protect != PAGE_READWRITE) return FailMapping(ERROR_ACCESS_DENIED);
    prot |= PROT_WRITE;
  }
  void* view = mmap(nullptr, bytes, prot, flags, m->fd, static_cast<off_t>(offset));
  if (view == MAP_FAILED) return FailMapping(plat::ErrnoToError(errno));
  std::lock_guard<std::mutex> g(AllViews().lock);
  AllViews().lengths[view] = bytes;
  return view;
}

BOOL WINAPI UnmapViewOfFile(LPCVOID baseAddress) {
  size_t length = 0;
  {
    std::lock_guard<std::mutex> g(AllViews().lock);
    auto it = AllViews().lengths.find(baseAddress);
    if (it == AllViews().lengths.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    length = it->second;
    // The entry goes before munmap: once unmapped, the address may be given to another thread's
    // new view, whose entry must not be erased.
    AllViews().lengths.erase(it);
  }
  munmap(const_cast<void*>(baseAddress), length);
  return TRUE;
}

}  // extern "C"
