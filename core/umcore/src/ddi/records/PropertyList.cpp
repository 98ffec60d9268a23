#include "ddi/PropertyList.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kEntryHead = 8;  // {u32 id, u32 length}

uint8_t* CopyOf(const void* data, uint32_t length) {
  if (!length) return nullptr;
  auto* copy = static_cast<uint8_t*>(std::malloc(length));
  if (copy && data) std::memcpy(copy, data, length);
  return copy;
}

}  // namespace

bool CPropertyList::Set(uint32_t id, const void* data, uint32_t length) {
  uint8_t* copy = CopyOf(data, length);
  if (length && !copy) return false;
  Entry* target = nullptr;
  for (Entry* e = &m_first; e; e = e->next)
    if (e->data && e->id == id) target = e;
  if (!target && !m_first.data) target = &m_first;
  if (!target) {
    target = new (std::nothrow) Entry;
    if (!target) {
      std::free(copy);
      return false;
    }
    Entry* last = &m_first;
    while (last->next) last = last->next;
    last->next = target;
  }
  std::free(target->data);
  target->id = id;
  target->length = length;
  target->data = copy;
  return true;
}

const CPropertyList::Entry* CPropertyList::Find(uint32_t id) const {
  for (const Entry* e = &m_first; e; e = e->next)
    if (e->data && e->id == id) return e;
  return nullptr;
}

uint32_t CPropertyList::GetLength(uint32_t id) const {
  const Entry* e = Find(id);
  return e ? e->length : 0;
}

uint32_t CPropertyList::GetEntry(uint32_t id, void* destination) const {
  const Entry* e = Find(id);
  if (!e) return 0;
  if (destination) std::memcpy(destination, e->data, e->length);
  return e->length;
}

uint32_t CPropertyList::Serialize(void* destination) const {
  uint32_t total = 0;
  auto* out = static_cast<uint8_t*>(destination);
  for (const Entry* e = &m_first; e; e = e->next) {
    if (!e->data) continue;
    if (out) {
      std::memcpy(out + total, &e->id, 4);
      std::memcpy(out + total + 4, &e->length, 4);
      std::memcpy(out + total + kEntryHead, e->data, e->length);
    }
    total += kEntryHead + e->length;
  }
  return total;
}

bool CPropertyList::Parse(const void* bytes, uint32_t count) {
  Clear();
  const auto* in = static_cast<const uint8_t*>(bytes);
  uint32_t at = 0;
  while (at < count) {
    if (count - at < kEntryHead) return false;
    uint32_t id = 0, length = 0;
    std::memcpy(&id, in + at, 4);
    std::memcpy(&length, in + at + 4, 4);
    if (length > count - at - kEntryHead) return false;
    if (!Set(id, in + at + kEntryHead, length)) return false;
    at += kEntryHead + length;
  }
  return true;
}

void CPropertyList::Clear() {
  Entry* e = m_first.next;
  while (e) {
    Entry* next = e->next;
    std::free(e->data);
    delete e;
    e = next;
  }
  std::free(m_first.data);
  m_first = Entry{};
}
