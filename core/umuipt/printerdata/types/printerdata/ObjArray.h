// CObjArray: the growable list of the driver. Each entry holds a pointer to an item and
// the item's element count: 0 for a single object, n >= 2 for a block of n elements.
//
// Item storage depends on the element type and is fixed per instance:
// - plain data: a single item comes from new and goes with delete; a block of n elements
//   comes from malloc (n * sizeof(T)) and goes with free;
// - classes with a virtual destructor: a single item comes from new and goes through its
//   virtual deleting destructor; a block comes from new[] and goes with delete[].
//
// Two families of callers share the type. The data layer names the operations InsertNew,
// Insert, ClearIfOwner and RemoveAt (which destroys the removed items); the rendering
// library names them Add, InsertAt and Release, and removes entries whose blocks it has
// already freed with DetachAt, which never destroys them.
//
// Indexes are 0-based; a negative position, or one above the count, means the end.
// The entry array grows in whole multiples of the growth step and shrinks only when more
// than 8 entries would stay unused. No lock: the holder serialises access.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

template <class T>
struct CObjArrayEntry {
  T* item;            // null allowed
  int32_t nElements;  // 0: one object; n >= 2: a block of n elements
};

template <class T>
class CObjArray {
 public:
  static constexpr uint32_t kOwnsItems = 0x1;

  CObjArray() = default;
  ~CObjArray() {
    ClearIfOwner();
    std::free(m_pEntries);  // the entry array is the list's own, whoever owns the items
  }
  CObjArray(const CObjArray&) = delete;
  CObjArray& operator=(const CObjArray&) = delete;

  // Destroys the items only when the array owns them; what destruction does.
  void ClearIfOwner() {
    if (m_dwFlags & kOwnsItems) RemoveAll();
  }

  // The rendering library's name of ClearIfOwner.
  void Release() { ClearIfOwner(); }

  // Destroys every item (whatever the ownership switch says) and frees the entry array.
  void RemoveAll() {
    if (m_pEntries) {
      for (int i = 0; i < m_nCount; ++i) Destroy(m_pEntries[i]);
      std::free(m_pEntries);
    }
    m_pEntries = nullptr;
    m_nCount = 0;
    m_nCapacity = 0;
  }

  // Inserts n new entries at position; with create each gets a new item (one T when
  // elementCount < 2, else a block of elementCount elements), zero-filled for plain data
  // when zero is set. Answers the first new entry's item; null when nothing was inserted
  // (n == 0, or an allocation failed: the array is then as it was).
  T* InsertNew(int n, int elementCount, int position, bool create, bool zero) {
    if (n < 0) n = 1;
    if (n == 0) return nullptr;
    position = Clamp(position);
    if (!m_pEntries || m_nCapacity < m_nCount + n) {
      if (!Regrow(RoundUp(m_nCount + n), position, n)) return nullptr;
    } else {
      std::memmove(m_pEntries + position + n, m_pEntries + position,
                   sizeof(Entry) * static_cast<size_t>(m_nCount - position));
    }
    for (int k = 0; k < n; ++k) {
      Entry& e = m_pEntries[position + k];
      e = Entry{nullptr, 0};
      if (!create) continue;
      if (!Create(e, elementCount, zero)) {
        for (int d = 0; d < k; ++d) Destroy(m_pEntries[position + d]);
        CloseGap(position, n, m_nCount + n);
        return nullptr;
      }
    }
    m_nCount += n;
    return m_pEntries[position].item;
  }

  // The rendering library's name of InsertNew.
  T* Add(int n, int elementCount, int position, bool create, bool zero) {
    return InsertNew(n, elementCount, position, create, zero);
  }

  // Inserts an existing item; answers the new count, 0 when nothing was inserted.
  int Insert(T* item, int elementCount, int position) {
    if (elementCount <= 0) return 0;
    position = Clamp(position);
    if (!m_pEntries || m_nCapacity < m_nCount + 1) {
      int capacity = (m_nCount + m_nGrowBy) / m_nGrowBy * m_nGrowBy;
      if (!Regrow(capacity, position, 1)) return 0;
    } else {
      std::memmove(m_pEntries + position + 1, m_pEntries + position,
                   sizeof(Entry) * static_cast<size_t>(m_nCount - position));
    }
    m_pEntries[position] = Entry{item, elementCount == 1 ? 0 : elementCount};
    return ++m_nCount;
  }

  // The rendering library's name of Insert.
  int InsertAt(T* item, int elementCount, int position) { return Insert(item, elementCount, position); }

  // Inserts one new block holding a copy of n values. Answers the new count, 0 when the
  // block could not be made, -1 when n <= 0.
  int InsertValues(const T* values, int n, int position) {
    static_assert(!std::is_polymorphic_v<T>, "InsertValues copies plain data");
    if (n <= 0) return -1;
    position = Clamp(position);
    T* block = InsertNew(1, n, position, true, false);
    if (!block) return 0;
    std::memcpy(static_cast<void*>(block), values, sizeof(T) * static_cast<size_t>(n));
    return m_nCount;
  }

  // Removes n entries from index and destroys their items. A negative index means the
  // last n entries. Answers the new count (0 when the array became empty), -1 for an
  // index above the count or a negative n.
  int RemoveAt(int index, int n) { return RemoveRange(index, n, true); }

  // Removes n entries as RemoveAt does but leaves their items alone: the caller has freed
  // them already or keeps them elsewhere.
  int DetachAt(int index, int n) { return RemoveRange(index, n, false); }

  // Moves the entry at from to index to; the entries between shift by one place.
  bool Move(int to, int from) {
    if (to < 0 || to >= m_nCount || from < 0 || from >= m_nCount || to == from) return false;
    Entry kept = m_pEntries[from];
    if (from < to)
      std::memmove(m_pEntries + from, m_pEntries + from + 1, sizeof(Entry) * static_cast<size_t>(to - from));
    else
      std::memmove(m_pEntries + to + 1, m_pEntries + to, sizeof(Entry) * static_cast<size_t>(from - to));
    m_pEntries[to] = kept;
    return true;
  }

  // The entry's element count; 1 for a single item, 0 for an empty entry or a bad index.
  int GetBlockSize(int index) const {
    if (index < 0 || index >= m_nCount) return 0;
    const Entry& e = m_pEntries[index];
    if (e.nElements) return e.nElements;
    return e.item ? 1 : 0;
  }

  int GetCount() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }
  T* GetAt(int index) const { return index >= 0 && index < m_nCount ? m_pEntries[index].item : nullptr; }
  T* operator[](int index) const { return GetAt(index); }
  void SetGrowBy(int step) { m_nGrowBy = step > 0 ? step : 4; }
  void SetOwnsItems(bool owns) { m_dwFlags = owns ? (m_dwFlags | kOwnsItems) : (m_dwFlags & ~kOwnsItems); }

 private:
  using Entry = CObjArrayEntry<T>;
  static constexpr bool kObjects = std::is_polymorphic_v<T>;

  int RemoveRange(int index, int n, bool destroy) {
    if (index > m_nCount || n < 0) return -1;
    if (index < 0) index = m_nCount - n;
    if (index >= 0 && index + n > m_nCount) n = m_nCount - index;
    if (index < 0 || n == m_nCount) {
      if (destroy) {
        RemoveAll();
      } else {
        std::free(m_pEntries);
        m_pEntries = nullptr;
        m_nCount = 0;
        m_nCapacity = 0;
      }
      return 0;
    }
    if (destroy)
      for (int i = index; i < index + n; ++i) Destroy(m_pEntries[i]);
    int remaining = m_nCount - n;
    if (remaining < m_nCapacity - 8) {
      int capacity = RoundUp(remaining);
      auto* fresh = static_cast<Entry*>(std::calloc(static_cast<size_t>(capacity), sizeof(Entry)));
      if (fresh) {
        std::memcpy(fresh, m_pEntries, sizeof(Entry) * static_cast<size_t>(index));
        std::memcpy(fresh + index, m_pEntries + index + n, sizeof(Entry) * static_cast<size_t>(remaining - index));
        std::free(m_pEntries);
        m_pEntries = fresh;
        m_nCapacity = capacity;
        m_nCount = remaining;
        return remaining;
      }
    }
    CloseGap(index, n, m_nCount);
    m_nCount = remaining;
    return remaining;
  }

  int Clamp(int position) const { return position < 0 || position > m_nCount ? m_nCount : position; }
  int RoundUp(int n) const { return (n + m_nGrowBy - 1) / m_nGrowBy * m_nGrowBy; }

  // Moves the entries into a new zeroed array of the given capacity, leaving a gap of
  // `gap` entries at position.
  bool Regrow(int capacity, int position, int gap) {
    auto* fresh = static_cast<Entry*>(std::calloc(static_cast<size_t>(capacity), sizeof(Entry)));
    if (!fresh) return false;
    if (m_pEntries) {
      std::memcpy(fresh, m_pEntries, sizeof(Entry) * static_cast<size_t>(position));
      std::memcpy(fresh + position + gap, m_pEntries + position, sizeof(Entry) * static_cast<size_t>(m_nCount - position));
      std::free(m_pEntries);
    }
    m_pEntries = fresh;
    m_nCapacity = capacity;
    return true;
  }

  // Closes a run of n entries at position within the used entries [0, end): the entries
  // behind it move down and the freed slots at the end are cleared.
  void CloseGap(int position, int n, int end) {
    std::memmove(m_pEntries + position, m_pEntries + position + n,
                 sizeof(Entry) * static_cast<size_t>(end - position - n));
    std::memset(static_cast<void*>(m_pEntries + end - n), 0, sizeof(Entry) * static_cast<size_t>(n));
  }

  static bool Create(Entry& e, int elementCount, bool zero) {
    if constexpr (std::is_abstract_v<T>) {
      return false;
    } else if constexpr (kObjects) {
      (void)zero;
      if (elementCount < 2) {
        e.item = new (std::nothrow) T;
      } else {
        e.item = new (std::nothrow) T[elementCount];
        e.nElements = elementCount;
      }
      return e.item != nullptr;
    } else {
      size_t n = elementCount < 2 ? 1 : static_cast<size_t>(elementCount);
      if (elementCount < 2) {
        e.item = new (std::nothrow) T;
      } else {
        e.item = static_cast<T*>(std::malloc(sizeof(T) * n));
        e.nElements = elementCount;
      }
      if (!e.item) return false;
      if (zero) std::memset(static_cast<void*>(e.item), 0, sizeof(T) * n);
      return true;
    }
  }

  static void Destroy(Entry& e) {
    if (e.item) {
      if constexpr (kObjects) {
        if (e.nElements) delete[] e.item;
        else delete e.item;
      } else {
        if (e.nElements) std::free(e.item);
        else delete e.item;
      }
    }
    e = Entry{nullptr, 0};
  }

  Entry* m_pEntries = nullptr;
  int32_t m_nCount = 0;
  int32_t m_nCapacity = 0;
  int32_t m_nGrowBy = 4;
  uint32_t m_dwFlags = kOwnsItems;
};
