// An independent reader of the drawing-record stream for tests: it knows the stream only
// from its layout (the 12-byte head with its magic and length, 4-byte aligned starts, heads
// never split between buffers) and never calls the writer.
//
// Two sources: the buffers as the user driver receives them (each checked on its own: a
// record starts on a 4-byte boundary of its buffer, zero bytes pad up to it, a head lies
// whole in one buffer, a payload may continue in the next), or the bytes of a spooled job,
// where the buffers lie back to back and only the zero padding between records shows.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace recordtest {

struct Record {
  uint8_t type = 0;
  uint8_t flags = 0;
  std::vector<uint8_t> bytes;  // the whole record, head included

  template <class T>
  T At(size_t offset) const {
    T v{};
    if (offset + sizeof(T) <= bytes.size()) std::memcpy(&v, bytes.data() + offset, sizeof(T));
    return v;
  }
  uint32_t Length() const { return At<uint32_t>(4); }
  // UTF-16 text at an offset, up to its terminator or the record's end.
  std::u16string TextAt(size_t offset) const {
    std::u16string s;
    for (size_t at = offset; at + 1 < bytes.size(); at += 2) {
      char16_t c = At<char16_t>(at);
      if (!c) break;
      s.push_back(c);
    }
    return s;
  }
};

class RecordStreamReader {
 public:
  static constexpr uint32_t kMagic = 0x4A774864;  // "dHwJ"
  static constexpr size_t kHeadSize = 12;

  // Walks buffers as handed to the user driver. False (with Error()) on a malformed stream.
  bool FromBuffers(const std::vector<std::vector<uint8_t>>& buffers) {
    Clear();
    Record pending;
    size_t missing = 0;
    for (size_t b = 0; b < buffers.size(); ++b) {
      const std::vector<uint8_t>& buf = buffers[b];
      size_t at = 0;
      if (missing) {
        size_t take = missing < buf.size() ? missing : buf.size();
        pending.bytes.insert(pending.bytes.end(), buf.begin(), buf.begin() + static_cast<long>(take));
        missing -= take;
        at = take;
        if (!missing) m_records.push_back(pending);
      }
      while (at < buf.size() && !missing) {
        while (at < buf.size() && at % 4) {
          if (buf[at]) return Fail("non-zero padding in buffer " + std::to_string(b));
          ++at;
        }
        if (at == buf.size()) break;
        if (buf.size() - at < kHeadSize) return Fail("a head split at the end of buffer " + std::to_string(b));
        if (!ReadHead(buf.data() + at, &pending)) return false;
        size_t length = pending.Length();
        size_t here = buf.size() - at < length ? buf.size() - at : length;
        pending.bytes.assign(buf.begin() + static_cast<long>(at), buf.begin() + static_cast<long>(at + here));
        at += here;
        missing = length - here;
        if (!missing) m_records.push_back(pending);
        else ++m_splitRecords;
      }
    }
    if (missing) return Fail("the stream ends inside a record");
    return true;
  }

  // Walks the bytes of a spooled job: records back to back, zero bytes between them.
  bool FromStream(const std::vector<uint8_t>& stream) {
    Clear();
    size_t at = 0;
    while (at < stream.size()) {
      if (!stream[at]) {
        ++at;
        continue;
      }
      if (stream.size() - at < kHeadSize) return Fail("a head cut at the end of the stream");
      Record r;
      if (!ReadHead(stream.data() + at, &r)) return false;
      if (r.Length() > stream.size() - at) return Fail("the stream ends inside a record");
      r.bytes.assign(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at + r.Length()));
      at += r.Length();
      m_records.push_back(r);
    }
    return true;
  }

  bool FromStream(const std::string& bytes) {
    return FromStream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }

  const std::vector<Record>& Records() const { return m_records; }
  std::vector<Record> OfType(uint8_t type) const {
    std::vector<Record> out;
    for (const Record& r : m_records)
      if (r.type == type) out.push_back(r);
    return out;
  }
  std::vector<uint8_t> Types() const {
    std::vector<uint8_t> out;
    for (const Record& r : m_records) out.push_back(r.type);
    return out;
  }
  size_t SplitRecords() const { return m_splitRecords; }
  const std::string& Error() const { return m_error; }

 private:
  bool ReadHead(const uint8_t* head, Record* r) {
    uint32_t magic = 0, length = 0;
    std::memcpy(&magic, head, 4);
    std::memcpy(&length, head + 4, 4);
    if (magic != kMagic) return Fail("no record magic at a record start");
    if (length < kHeadSize) return Fail("a record shorter than its head");
    if (head[10] || head[11]) return Fail("head bytes 10-11 not zero");
    r->type = head[8];
    r->flags = head[9];
    r->bytes.assign(head, head + 8);  // enough for Length() until the record is taken whole
    return true;
  }
  bool Fail(const std::string& what) {
    m_error = what;
    return false;
  }
  void Clear() {
    m_records.clear();
    m_error.clear();
    m_splitRecords = 0;
  }

  std::vector<Record> m_records;
  std::string m_error;
  size_t m_splitRecords = 0;
};

}  // namespace recordtest
