#include "DialogTemplatePatch.h"

#include <cstring>

#include "DialogTemplateLayout.h"
#include "win/dialog.h"

namespace dlgpatch {
namespace {

using dlglayout::Form;

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at;
  bool ok = true;
  uint16_t Word() {
    if (at + 2 > size) {
      ok = false;
      return 0;
    }
    uint16_t v;
    std::memcpy(&v, data + at, 2);
    at += 2;
    return v;
  }
  // A menu, class or title field: 0, 0xFFFF and an ordinal, or a terminated string.
  void SzOrOrdinal() {
    const uint16_t first = Word();
    if (first == dlglayout::kOrdinalMark) {
      Word();
      return;
    }
    for (uint16_t c = first; ok && c != 0;) c = Word();
  }
  void Align() { at = (at + dlglayout::kItemAlignment - 1) / dlglayout::kItemAlignment * dlglayout::kItemAlignment; }
};

void Add16(uint8_t* at, int delta) {
  int16_t v;
  std::memcpy(&v, at, 2);
  v = static_cast<int16_t>(v + delta);
  std::memcpy(at, &v, 2);
}

}  // namespace

bool StretchTwoButtonTemplate(uint8_t* tmpl, size_t size, int16_t width, int16_t height) {
  if (!tmpl || size < dlglayout::kExtended.headerSize) return false;
  uint16_t signature;
  std::memcpy(&signature, tmpl + dlglayout::kSignatureAt, sizeof signature);
  const Form& f = signature == dlglayout::kExtendedSignature ? dlglayout::kExtended : dlglayout::kStandard;
  uint16_t count;
  std::memcpy(&count, tmpl + f.countAt, 2);
  if (count != 2) return false;
  uint32_t style;
  std::memcpy(&style, tmpl + f.styleAt, sizeof style);
  int16_t cx, cy;
  std::memcpy(&cx, tmpl + f.cxAt, 2);
  std::memcpy(&cy, tmpl + f.cyAt, 2);
  const int dx = width - cx, dy = height - cy;
  if (cx < width) std::memcpy(tmpl + f.cxAt, &width, 2);
  if (cy < height) std::memcpy(tmpl + f.cyAt, &height, 2);
  Reader r{tmpl, size, f.headerSize};
  r.SzOrOrdinal();  // menu
  r.SzOrOrdinal();  // class
  r.SzOrOrdinal();  // title
  if (style & DS_SETFONT) {
    r.Word();  // point size
    if (f.extended) {
      r.Word();  // weight
      r.Word();  // italic and character set
    }
    r.SzOrOrdinal();
  }
  for (int item = 0; item < 2 && r.ok; ++item) {
    r.Align();
    const size_t head = r.at;
    if (head + f.itemHeaderSize > size) return false;
    Add16(tmpl + head + f.itemX, dx);
    Add16(tmpl + head + f.itemY, dy);
    r.at = head + f.itemHeaderSize;
    r.SzOrOrdinal();  // class
    r.SzOrOrdinal();  // title
    const uint16_t extra = r.Word();
    r.at += extra ? extra - (f.extended ? 0 : 2) : 0;
  }
  return r.ok && r.at <= size;
}

}  // namespace dlgpatch
