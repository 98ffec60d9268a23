#include "DialogTemplatePatch.h"

#include <cstring>

#include "platform/dlgtemplate.h"
#include "win/system.h"

namespace dlgpatch {
namespace {

namespace dt = platform::dlgtemplate;

void Put16(uint8_t* at, int16_t v) { std::memcpy(at, &v, sizeof v); }

void Add16(uint8_t* at, int delta) {
  int16_t v;
  std::memcpy(&v, at, sizeof v);
  Put16(at, static_cast<int16_t>(v + delta));
}

}  // namespace

bool StretchTwoButtonTemplate(uint8_t* tmpl, size_t size, int16_t width, int16_t height) {
  // The template is read by the reader the window layer builds dialogs with, so whatever is
  // patched here is read there the same way.
  dt::Template t;
  if (!tmpl || !size || !dt::Read(tmpl, size, &t)) {
    OutputDebugStringA("StretchTwoButtonTemplate: the template cannot be read");
    return false;
  }
  if (t.items.size() != 2) {
    OutputDebugStringA("StretchTwoButtonTemplate: the template does not hold exactly two items");
    return false;
  }
  const dt::Form& f = t.extended ? dt::kExtended : dt::kStandard;
  const int dx = width - t.cx, dy = height - t.cy;
  if (t.cx < width) Put16(tmpl + f.cxAt, width);
  if (t.cy < height) Put16(tmpl + f.cyAt, height);
  for (const dt::Item& item : t.items) {
    Add16(tmpl + item.offset + f.itemX, dx);
    Add16(tmpl + item.offset + f.itemY, dy);
  }
  return true;
}

}  // namespace dlgpatch
