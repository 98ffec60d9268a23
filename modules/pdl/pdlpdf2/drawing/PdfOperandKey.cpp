/*
 * Builds one logical byte string from small values and borrowed byte ranges, then compares, copies
 * or hashes it part by part without joining it first. Value copies its bytes into m_held, while
 * Raw keeps just the caller's pointer, so that memory must stay alive and unchanged until the last
 * use of the key. Running out of memory while adding sets m_failed, after which nothing more is
 * added, and SameAs and CopyTo return false.
 */
#include "PdfOperandKey.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "CipherPrimitives.h"

namespace pdfdraw {

void OperandKey::Value(uint64_t value, int bytes) {
  if (m_failed) return;
  try {
    // Held parts store an offset because m_held may move as it grows. Consecutive values share one
    // part: 4 bytes and then 8 make a part of 12.
    if (m_parts.empty() || m_parts.back().at) m_parts.push_back(Part{nullptr, m_held.size(), 0});
    for (int i = 0; i < bytes; ++i) m_held.push_back(static_cast<uint8_t>(value >> (8 * i)));
  } catch (const std::bad_alloc&) {
    m_failed = true;
    return;
  }
  m_parts.back().count += static_cast<uint64_t>(bytes);
  m_size += static_cast<uint64_t>(bytes);
}

void OperandKey::Bytes(const uint8_t* bytes, uint64_t count) {
  // The length goes first so that differently split ranges stay distinct: "ab", "c" against "a",
  // "bc".
  Value(count, 8);
  Raw(bytes, count);
}

void OperandKey::Raw(const uint8_t* bytes, uint64_t count) {
  if (m_failed || count == 0) return;
  try {
    m_parts.push_back(Part{bytes, 0, count});
  } catch (const std::bad_alloc&) {
    m_failed = true;
    return;
  }
  m_size += count;
}

bool OperandKey::SameAs(const std::vector<uint8_t>& copy) const {
  if (m_failed || copy.size() != m_size) return false;
  const uint8_t* at = copy.data();
  for (const Part& part : m_parts) {
    const uint8_t* bytes = part.at ? part.at : m_held.data() + part.held;
    if (std::memcmp(at, bytes, static_cast<size_t>(part.count)) != 0) return false;
    at += part.count;
  }
  return true;
}

bool OperandKey::CopyTo(std::vector<uint8_t>* out) const {
  if (m_failed) return false;
  try {
    out->clear();
    out->reserve(static_cast<size_t>(m_size));
    for (const Part& part : m_parts) {
      const uint8_t* bytes = part.at ? part.at : m_held.data() + part.held;
      out->insert(out->end(), bytes, bytes + part.count);
    }
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

void OperandKey::Digest(uint8_t digest[16]) const {
  Md5Context md5;
  Md5Init(&md5);
  for (const Part& part : m_parts) {
    const uint8_t* bytes = part.at ? part.at : m_held.data() + part.held;
    // Md5Update takes 32-bit counts.
    for (uint64_t at = 0; at < part.count;) {
      // A part of 2.5 GiB goes in as steps of 1, 1 and 0.5 GiB.
      const uint32_t step = part.count - at > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(part.count - at);
      Md5Update(&md5, bytes + at, step);
      at += step;
    }
  }
  Md5Final(digest, &md5);
}

}  // namespace pdfdraw
