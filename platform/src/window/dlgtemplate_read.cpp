#include "platform/dlgtemplate.h"

#include <cstring>
#include <limits>

#include "win/system.h"

namespace platform::dlgtemplate {
namespace {

// A cursor over the template that refuses any read past the bytes given, and names the
// field it could not read.
class Cursor {
 public:
  Cursor(const uint8_t* data, size_t size) : data_(data), size_(size), known_(size != 0) {
    if (!known_) size_ = std::numeric_limits<size_t>::max();
  }
  bool ok() const { return failed_ == nullptr; }
  const char* failed() const { return failed_; }
  size_t pos() const { return pos_; }
  size_t left() const { return size_ - pos_; }
  bool known() const { return known_; }
  void Fail(const char* field) {
    if (!failed_) failed_ = field;
  }
  template <class T>
  T Get(const char* field) {
    T v{};
    if (!ok() || left() < sizeof(T)) {
      Fail(field);
      return v;
    }
    std::memcpy(&v, data_ + pos_, sizeof v);
    pos_ += sizeof v;
    return v;
  }
  // A NUL-terminated text whose first unit has been read already (first is not 0).
  std::u16string TextFrom(WORD first, const char* field) {
    std::u16string s(1, static_cast<char16_t>(first));
    for (;;) {
      const WORD c = Get<WORD>(field);
      if (!ok() || c == 0) return s;
      s.push_back(static_cast<char16_t>(c));
      if (!known_ && s.size() > kMaxTrustedText) {
        Fail(field);
        return s;
      }
    }
  }
  std::u16string Text(const char* field) {
    const WORD first = Get<WORD>(field);
    if (!ok() || first == 0) return {};
    return TextFrom(first, field);
  }
  NameOrOrdinal NameOrNumber(const char* field) {
    NameOrOrdinal n;
    const WORD first = Get<WORD>(field);
    if (!ok() || first == 0) return n;
    if (first == kOrdinalMark) {
      n.isOrdinal = true;
      n.ordinal = Get<WORD>(field);
      return n;
    }
    n.name = TextFrom(first, field);
    return n;
  }
  void Bytes(size_t n, std::vector<uint8_t>* out, const char* field) {
    if (!ok() || left() < n) {
      Fail(field);
      return;
    }
    out->assign(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
  }
  // Moves to the next multiple of to; past the end only when nothing more is read.
  void Align(size_t to, const char* field) {
    const size_t next = (pos_ + to - 1) / to * to;
    if (!ok() || next - pos_ > left()) {
      Fail(field);
      return;
    }
    pos_ = next;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  bool known_;
  size_t pos_ = 0;
  const char* failed_ = nullptr;
};

bool Refuse(const char* cause) {
  OutputDebugStringA((std::string("dialog template: refused, ") + cause).c_str());
  return false;
}

}  // namespace

bool Read(const void* data, size_t size, Template* out) {
  if (!data || !out) return Refuse("no template");
  Cursor r(static_cast<const uint8_t*>(data), size);
  Template t;
  const WORD version = r.Get<WORD>("the head cut short");
  const WORD signature = r.Get<WORD>("the head cut short");
  if (!r.ok()) return Refuse(r.failed());
  t.extended = signature == kExtendedSignature;
  if (t.extended && version != kExtendedVersion) return Refuse("an extended template whose version is not 1");
  r = Cursor(static_cast<const uint8_t*>(data), size);
  WORD count = 0;
  if (t.extended) {
    r.Get<DWORD>("the head cut short");  // version and signature
    t.helpId = r.Get<DWORD>("the head cut short");
    t.exStyle = r.Get<DWORD>("the head cut short");
    t.style = r.Get<DWORD>("the head cut short");
  } else {
    t.style = r.Get<DWORD>("the head cut short");
    t.exStyle = r.Get<DWORD>("the head cut short");
  }
  count = r.Get<WORD>("the head cut short");
  t.x = r.Get<short>("the head cut short");
  t.y = r.Get<short>("the head cut short");
  t.cx = r.Get<short>("the head cut short");
  t.cy = r.Get<short>("the head cut short");
  t.menu = r.NameOrNumber("the menu cut short");
  t.cls = r.NameOrNumber("the class cut short");
  t.title = r.Text("the title cut short");
  if (t.style & kSetFont) {
    t.pointSize = r.Get<WORD>("the font cut short");
    if (t.extended) {
      t.weight = r.Get<WORD>("the font cut short");
      t.italic = r.Get<BYTE>("the font cut short");
      t.charset = r.Get<BYTE>("the font cut short");
    }
    t.face = r.Text("the face cut short");
  }
  if (!r.ok()) return Refuse(r.failed());
  // Every item takes at least kMinItemSize bytes: a count that cannot fit is refused before
  // anything is kept for it.
  if (r.known() && count > r.left() / kMinItemSize) return Refuse("an item count past the end");
  t.items.reserve(count);
  for (WORD i = 0; i < count && r.ok(); ++i) {
    r.Align(kItemAlignment, "an item past the end");
    Item item;
    item.offset = r.pos();
    if (t.extended) {
      item.helpId = r.Get<DWORD>("an item head cut short");
      item.exStyle = r.Get<DWORD>("an item head cut short");
      item.style = r.Get<DWORD>("an item head cut short");
    } else {
      item.style = r.Get<DWORD>("an item head cut short");
      item.exStyle = r.Get<DWORD>("an item head cut short");
    }
    item.x = r.Get<short>("an item head cut short");
    item.y = r.Get<short>("an item head cut short");
    item.cx = r.Get<short>("an item head cut short");
    item.cy = r.Get<short>("an item head cut short");
    item.id = t.extended ? r.Get<DWORD>("an item head cut short") : r.Get<WORD>("an item head cut short");
    item.cls = r.NameOrNumber("an item class cut short");
    item.title = r.NameOrNumber("an item title cut short");
    const WORD extra = r.Get<WORD>("an item's creation data count cut short");
    if (r.ok() && extra) {
      if (!t.extended && extra < sizeof(WORD)) return Refuse("a creation data count smaller than its own word");
      r.Bytes(t.extended ? extra : extra - sizeof(WORD), &item.creationData, "creation data past the end");
    }
    t.items.push_back(std::move(item));
  }
  if (!r.ok()) return Refuse(r.failed());
  t.size = r.pos();
  *out = std::move(t);
  return true;
}

}  // namespace platform::dlgtemplate
