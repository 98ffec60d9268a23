// The printer's font substitution table for text that may go in a printer-resident font: a
// TrueType face listed in the table is printed in the device font the table names, moved to
// the family's bold and italic members as the realisation asks, or simulated when the family
// has no such member (the table and the move are the PDL kit's).
#include <windows.h>

#include <string>

#include "PdlPclXL.h"
#include "jobcontrol/JobView.h"
#include "pdlkit/FontSubstitutionKit.h"
#include "printerdata/DeviceFonts.h"
#include "printerdata/FontSubstitution.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiObjFont.h"

namespace {


std::u16string FaceText(const WCHAR* s) { return s ? std::u16string(s) : std::u16string(); }

// The name of a face with its style: the style's word (and the blank before it) cut off the
// end of the face name unless the style is "Regular".
std::u16string NameWithoutStyle(const std::u16string& face, const std::u16string& style) {
  if (style == u"Regular") return face;
  const size_t cut = style.size() + 1;
  return face.size() > cut ? face.substr(0, face.size() - cut) : std::u16string();
}

}  // namespace

std::u16string CPdlPclXL::MakeSubstitutionName(FontInfo& f, CDeviceFonts* list) {
  if (list && f.deviceFace != 0 && f.deviceFace <= list->GetFontCount())
    return NameWithoutStyle(FaceText(list->GetFaceName(f.deviceFace - 1)), FaceText(list->GetStyleName(f.deviceFace - 1)));
  if (f.charset == SHIFTJIS_CHARSET) {
    f.flags &= ~uint32_t{kFontInfoItalic};
    return FaceText(f.faceName);
  }
  return NameWithoutStyle(FaceText(f.faceName), FaceText(f.styleName));
}

bool CPdlPclXL::SameSubstitutionName(const std::u16string& a, const std::u16string& b) {
  return pdlkit::IsSameFaceName(a, b);
}

int CPdlPclXL::ApplyDeviceSubstitution(TextOutOp* op) {
  FontInfo& f = *op->font->GetFontInfo();
  jobview::JobView view(job);
  CApiPrinterData* data = view.Data();
  CDeviceFonts* list = data ? data->GetDeviceFonts() : nullptr;
  if (!data || !list || list->GetFontCount() == 0) return kTextDeviceFont;
  const pdlkit::SubstitutionTable table(data);
  const std::u16string name = MakeSubstitutionName(f, list);
  const uint32_t last = list->GetFontCount();
  for (uint32_t i = 0; i < table.Count(); ++i) {
    const FontSubstitutionEntry& e = table[i];
    if (e.wDeviceFont == 0 || e.wDeviceFont > last || !SameSubstitutionName(name, pdlkit::EntryFace(e))) continue;
    pdlkit::TakeDeviceFont(f, e.wDeviceFont, last, [list](const FontInfo& g) {
      FontInfo copy = g;
      return MakeSubstitutionName(copy, list);
    });
    break;
  }
  return kTextDeviceFont;
}
