// The universal model list: read whole in one pass, then walked line by line.
#include "printerdata/ModelListFile.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "printerdata/DebugMessage.h"

std::string ModelListLine::FieldWithoutLineEnd(size_t n) const {
  const std::string* field = Field(n);
  if (!field) return {};
  if (IsLastField(n) && !field->empty()) return field->substr(0, field->size() - 1);
  return *field;
}

bool CModelListFile::Open(const char* path) {
  m_bytes.clear();
  m_position = 0;
  m_ended = false;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = false;
  LARGE_INTEGER size = {};
  // The lists are small; a size that does not fit 32 bits is not a list.
  if (GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart <= 0x7FFFFFFF) {
    try {
      m_bytes.resize(static_cast<size_t>(size.QuadPart));
      DWORD got = 0;
      ok = m_bytes.empty() ||
           ReadFile(file, m_bytes.data(), static_cast<DWORD>(m_bytes.size()), &got, nullptr);
      if (ok) m_bytes.resize(got);
    } catch (const std::bad_alloc&) {
      debugmsg::Failure("CModelListFile::Open", "out of memory for the list's text");
      ok = false;
    }
  }
  CloseHandle(file);
  if (!ok) m_bytes.clear();
  return ok;
}

void CModelListFile::Assign(std::vector<uint8_t> bytes) {
  m_bytes = std::move(bytes);
  m_position = 0;
  m_ended = false;
}

bool CModelListFile::NextLine(ModelListLine* line) {
  line->fields.clear();
  if (m_ended) return false;
  const size_t available = m_bytes.size() - m_position;
  const size_t window = available < kModelListLineMax ? available : kModelListLineMax;
  const uint8_t* start = m_bytes.data() + m_position;
  size_t length = 0;  // bytes of the line with its CR LF; 0 while no CR LF is found
  for (size_t i = 0; i + 1 < window; ++i) {
    if (start[i] == '\r' && start[i + 1] == '\n') {
      length = i + 2;
      break;
    }
  }
  if (!length) {
    m_ended = true;
    return false;
  }
  m_position += length;
  // The text is the line up to its LF (the CR stays with the last field), cut at a NUL.
  const size_t textLength = strnlen(reinterpret_cast<const char*>(start), length - 1);
  std::string field;
  for (size_t i = 0; i < textLength; ++i) {
    const char c = static_cast<char>(start[i]);
    if (c == ',' || c == '\n') {
      if (!field.empty()) line->fields.push_back(std::move(field));
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty()) line->fields.push_back(std::move(field));
  return true;
}
