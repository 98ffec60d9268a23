#include "window/dialog_template.h"

#include <cstring>

namespace wnd {
namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size ? size : SIZE_MAX / 2) {}
  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  void Align(size_t to) { pos_ = (pos_ + to - 1) / to * to; }
  template <class T>
  T Get() {
    T v{};
    if (pos_ + sizeof(T) > size_) {
      ok_ = false;
      return v;
    }
    std::memcpy(&v, data_ + pos_, sizeof v);
    pos_ += sizeof v;
    return v;
  }
  std::u16string Text() {
    std::u16string s;
    for (;;) {
      WORD c = Get<WORD>();
      if (!ok_ || c == 0) return s;
      s.push_back(static_cast<char16_t>(c));
      if (s.size() > 4096) {
        ok_ = false;
        return s;
      }
    }
  }
  // A name or number: "" for none, "#n" for a number.
  std::u16string NameOrNumber() {
    WORD first = Get<WORD>();
    if (!ok_ || first == 0) return {};
    if (first == 0xFFFF) {
      std::string n = "#";
      n += std::to_string(Get<WORD>());
      return std::u16string(n.begin(), n.end());
    }
    std::u16string s(1, static_cast<char16_t>(first));
    return s + Text();
  }
  void Bytes(size_t n, std::vector<uint8_t>* out) {
    if (pos_ + n > size_) {
      ok_ = false;
      return;
    }
    out->assign(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

std::u16string PredefinedClass(const std::u16string& cls) {
  static const char16_t* const kNames[] = {u"BUTTON", u"EDIT", u"STATIC", u"LISTBOX", u"SCROLLBAR", u"COMBOBOX"};
  if (cls.size() > 1 && cls[0] == u'#') {
    int n = 0;
    for (size_t i = 1; i < cls.size(); ++i) n = n * 10 + (cls[i] - u'0');
    if (n >= 0x80 && n <= 0x85) return kNames[n - 0x80];
  }
  return cls;
}

}  // namespace

bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate* out) {
  Reader r(static_cast<const uint8_t*>(data), size);
  DialogTemplate t;
  const WORD version = r.Get<WORD>();
  const WORD signature = r.Get<WORD>();
  t.extended = version == 1 && signature == 0xFFFF;
  WORD count = 0;
  if (t.extended) {
    t.helpId = r.Get<DWORD>();
    t.exStyle = r.Get<DWORD>();
    t.style = r.Get<DWORD>();
  } else {
    r = Reader(static_cast<const uint8_t*>(data), size);
    t.style = r.Get<DWORD>();
    t.exStyle = r.Get<DWORD>();
  }
  count = r.Get<WORD>();
  t.x = r.Get<short>();
  t.y = r.Get<short>();
  t.cx = r.Get<short>();
  t.cy = r.Get<short>();
  t.menu = r.NameOrNumber();
  t.cls = r.NameOrNumber();
  t.title = r.Text();
  if (t.style & 0x40L) {  // DS_SETFONT
    t.pointSize = r.Get<WORD>();
    if (t.extended) {
      t.weight = r.Get<WORD>();
      t.italic = r.Get<BYTE>();
      t.charset = r.Get<BYTE>();
    }
    t.face = r.Text();
  }
  for (WORD i = 0; i < count && r.ok(); ++i) {
    r.Align(4);
    DialogItem item;
    if (t.extended) {
      item.helpId = r.Get<DWORD>();
      item.exStyle = r.Get<DWORD>();
      item.style = r.Get<DWORD>();
    } else {
      item.style = r.Get<DWORD>();
      item.exStyle = r.Get<DWORD>();
    }
    item.x = r.Get<short>();
    item.y = r.Get<short>();
    item.cx = r.Get<short>();
    item.cy = r.Get<short>();
    item.id = t.extended ? r.Get<DWORD>() : r.Get<WORD>();
    item.cls = PredefinedClass(r.NameOrNumber());
    item.title = r.NameOrNumber();
    const WORD extra = r.Get<WORD>();
    if (extra) {
      // A short template's count includes its own word.
      r.Bytes(t.extended ? extra : (extra >= 2 ? extra - 2u : 0u), &item.extra);
    }
    t.items.push_back(std::move(item));
  }
  if (!r.ok()) return false;
  *out = std::move(t);
  return true;
}

}  // namespace wnd
