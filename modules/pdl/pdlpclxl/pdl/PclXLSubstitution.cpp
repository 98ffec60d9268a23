// The printer's font substitution table for text that may go in a printer-resident font: a
// TrueType face listed in the table is printed in the device font the table names, moved to
// the family's bold and italic members as the realisation asks (the device list holds each
// family as regular, bold, italic, bold italic), or simulated when the family has no such
// member.
#include <windows.h>

#include <string>

#include "PdlPclXL.h"
#include "jobcontrol/JobView.h"
#include "printerdata/DeviceFonts.h"
#include "printerdata/FontSubstitution.h"
#include "printerdata/PrinterData.h"
#include "umcore/ApiObjFont.h"

namespace {

constexpr uint8_t kSubstitutionShiftJis = 128;
constexpr int32_t kNormalWeight = 400;
constexpr uint32_t kBoldStep = 1;
constexpr uint32_t kItalicStep = 2;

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
  if (f.charset == kSubstitutionShiftJis) {
    f.flags &= ~uint32_t{kFontInfoItalic};
    return FaceText(f.faceName);
  }
  return NameWithoutStyle(FaceText(f.faceName), FaceText(f.styleName));
}

bool CPdlPclXL::SameSubstitutionName(const std::u16string& a, const std::u16string& b) {
  return a.size() == b.size() && (a.empty() || a.compare(0, a.size() - 1, b, 0, b.size() - 1) == 0);
}

int CPdlPclXL::ApplyDeviceSubstitution(TextOutOp* op) {
  FontInfo& f = *op->font->GetFontInfo();
  jobview::JobView view(job);
  auto* data = dynamic_cast<CPrinterData*>(view.Data());
  CDeviceFonts* list = data ? data->GetDeviceFonts() : nullptr;
  if (!data || !list || list->GetFontCount() == 0) return kTextDeviceFont;
  HDC screen = GetDC(nullptr);
  {
    CFontSubstitution table(screen, data);
    table.EnsureFontLists();
    uint32_t count = 0;
    const FontSubstitutionEntry* entries = table.LoadTable(&count, false);
    const std::u16string name = MakeSubstitutionName(f, list);
    const uint32_t last = list->GetFontCount();
    for (uint32_t i = 0; entries && i < count; ++i) {
      const FontSubstitutionEntry& e = entries[i];
      if (e.wDeviceFont == 0 || e.wDeviceFont > last || !SameSubstitutionName(name, FaceText(e.szTrueTypeFace))) continue;
      f.flags |= kFontInfoDevice;
      f.deviceFace = e.wDeviceFont;
      if (f.charset == kSubstitutionShiftJis) break;
      // The family's bold and italic members, where the list has them.
      uint32_t number = e.wDeviceFont;
      if (f.weight > kNormalWeight || (f.flags & kFontInfoSimulatedBold)) {
        if (number + kBoldStep <= last) number += kBoldStep;
      }
      if ((f.flags & kFontInfoItalic) || (f.flags & kFontInfoSimulatedItalic)) {
        f.flags |= kFontInfoItalic;
        if (number + kItalicStep <= last) number += kItalicStep;
      }
      f.deviceFace = number;
      // A member of another family: the entry's font, made bold and italic by simulation.
      FontInfo base = f;
      base.deviceFace = e.wDeviceFont;
      if (number != e.wDeviceFont && !SameSubstitutionName(MakeSubstitutionName(f, list), MakeSubstitutionName(base, list))) {
        f.deviceFace = e.wDeviceFont;
        if (f.weight > kNormalWeight) f.flags |= kFontInfoSimulatedBold;
        if (f.flags & kFontInfoItalic) {
          f.flags |= kFontInfoSimulatedItalic;
          f.flags &= ~uint32_t{kFontInfoItalic};
        }
      }
      break;
    }
  }
  if (screen) ReleaseDC(nullptr, screen);
  return kTextDeviceFont;
}
