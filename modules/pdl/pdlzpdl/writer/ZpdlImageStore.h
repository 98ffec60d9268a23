// The images a ZPDL job keeps in the printer's memory: the data of an image drawn again are
// not sent again. The first drawing sends the data once under a number (the procset's IMS
// keeps them in its IMG dictionary) and every drawing names that number (iDR, IDR, jDR). The
// printer keeps them in the local memory of the document's save, so they last until the
// document's trailer restores it; the store is emptied with every such save. Its contents are
// held to a budget of the printer's memory; images past it, and small ones, are sent inline
// as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zpdl {

class ImageStore {
 public:
  // The most image data one document keeps in the printer: the data of a few pages' pictures,
  // a small part of the memory of the printers that take these jobs.
  static constexpr size_t kBudget = 4u << 20;
  // Data below this size go inline: keeping them would save less than the lines that name them.
  static constexpr size_t kSmallest = 256;

  // The number of data already kept in this form (true: DCT data), or none.
  [[nodiscard]] std::optional<int> Find(const std::vector<uint8_t>& data, bool dct) const;
  // Keeps the data when they are large enough and fit the budget: their new number, or none
  // (the caller sends them inline).
  [[nodiscard]] std::optional<int> Add(const std::vector<uint8_t>& data, bool dct);
  void Clear();
  size_t KeptBytes() const { return m_kept; }

 private:
  struct Entry {
    std::vector<uint8_t> data;
    bool dct;
  };
  static size_t Key(const std::vector<uint8_t>& data, bool dct);
  std::vector<Entry> m_entries;
  std::unordered_multimap<size_t, int> m_byKey;
  size_t m_kept = 0;
};

}  // namespace zpdl
