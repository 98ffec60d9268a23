// Font objects: TrueType fonts of the catalog and the driver's device fonts, their
// IFIMETRICS, notional-to-device transform and font file.
#include <ft2build.h>
#include FT_SIZES_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "ddi/ddi_fonts.h"
#include "strings/text.h"

namespace plat::ddi {
namespace {

using gdi::font::FaceInfo;

// Device fonts measure their glyphs in a 1000-unit em: the driver's width tables do.
constexpr double kDeviceUnitsPerEm = 1000;

std::mutex& FontTableLock() {
  static auto* m = new std::mutex;
  return *m;
}

std::unordered_map<const FONTOBJ*, std::unique_ptr<FontObject>>& Fonts() {
  static auto* fonts = new std::unordered_map<const FONTOBJ*, std::unique_ptr<FontObject>>;
  return *fonts;
}

ULONG NextFontUniq() {
  static std::atomic<ULONG> counter{0};
  ULONG v = ++counter;
  return v ? v : ++counter;
}

// The installed face a name stands for: a full name ("DejaVu Sans Bold"), else the family's
// regular face. Null when neither is installed; no substitute is taken.
const FaceInfo* FindFace(std::u16string_view name) {
  for (const gdi::font::Family& family : gdi::font::Families())
    for (const FaceInfo* face : family.faces)
      if (EqualNoCase(face->full, name)) return face;
  const gdi::font::Family* family = gdi::font::FindFamily(name);
  if (!family) return nullptr;
  LOGFONTW log{};
  log.lfWeight = FW_NORMAL;
  log.lfCharSet = DEFAULT_CHARSET;
  gdi::font::CopyName(name, log.lfFaceName, LF_FACESIZE);
  const FaceInfo* face = gdi::font::MapFont(log);
  return face && EqualNoCase(face->family, family->name) ? face : family->faces.front();
}

XFORML Scaled(const XFORML& m, double s) {
  return XFORML{static_cast<FLOATL>(m.eM11 * s), static_cast<FLOATL>(m.eM12 * s), static_cast<FLOATL>(m.eM21 * s),
                static_cast<FLOATL>(m.eM22 * s), 0, 0};
}

// The widest the transformed font box gets along device x, in whole pixels.
ULONG MaxWidth(const XFORML& m, const RECTL& box) {
  double xs[4] = {box.left * m.eM11 + box.top * m.eM21, box.right * m.eM11 + box.top * m.eM21,
                  box.left * m.eM11 + box.bottom * m.eM21, box.right * m.eM11 + box.bottom * m.eM21};
  auto [lo, hi] = std::minmax_element(std::begin(xs), std::end(xs));
  return static_cast<ULONG>(std::ceil(*hi - *lo));
}

FONTOBJ* RegisterFont(std::unique_ptr<FontObject> font) {
  font->xform = ::ddi::CreateXform(font->notionalToDevice);
  FONTOBJ* pfo = &font->fo;
  std::lock_guard<std::mutex> g(FontTableLock());
  Fonts()[pfo] = std::move(font);
  return pfo;
}

// The IFIMETRICS of a face, built once a process (FtLock held): it is made of the face's own
// tables, which the face opened for the process keeps as they were.
const std::vector<std::uint64_t>& FaceIfiMetrics(const FaceInfo& face, FT_Face ft, bool vertical) {
  static auto* built = new std::map<std::pair<const FaceInfo*, bool>, std::vector<std::uint64_t>>;
  auto [at, added] = built->try_emplace(std::pair<const FaceInfo*, bool>(&face, vertical));
  if (added) BuildIfiMetrics(face, ft, vertical, at->second);
  return at->second;
}

bool Usable(const XFORML& m) {
  double det = static_cast<double>(m.eM11) * m.eM22 - static_cast<double>(m.eM12) * m.eM21;
  return std::isfinite(det) && det != 0;
}

}  // namespace

FontObject* FindFont(const FONTOBJ* pfo) {
  if (!pfo) return nullptr;
  std::lock_guard<std::mutex> g(FontTableLock());
  auto it = Fonts().find(pfo);
  return it == Fonts().end() ? nullptr : it->second.get();
}

void AscentDescent(const FontObject& font, double& ascent, double& descent) {
  const IFIMETRICS* ifi = font.ifi;
  double upem = font.face ? font.face->unitsPerEm : kDeviceUnitsPerEm;
  double scale = font.height / upem;
  ascent = ifi ? ifi->fwdWinAscender * scale : font.height * 0.8;
  descent = ifi ? ifi->fwdWinDescender * scale : font.height * 0.2;
}

}  // namespace plat::ddi

using namespace plat::ddi;

namespace ddi {

FONTOBJ* CreateTrueTypeFont(const FontDesc& desc) {
  if (!desc.face || desc.height <= 0 || !Usable(desc.transform)) return nullptr;
  std::u16string_view name = desc.face;
  bool vertical = !name.empty() && name.front() == u'@';
  const plat::gdi::font::FaceInfo* face = FindFace(vertical ? name.substr(1) : name);
  if (!face) return nullptr;
  auto font = std::make_unique<FontObject>();
  {
    std::lock_guard<std::mutex> g(plat::gdi::font::FtLock());
    FT_Face ft = plat::gdi::font::OpenFace(*face);
    if (!ft) return nullptr;
    font->ifiStorage = FaceIfiMetrics(*face, ft, vertical);
  }
  font->face = face;
  font->ifi = reinterpret_cast<IFIMETRICS*>(font->ifiStorage.data());
  font->height = desc.height;
  font->transform = desc.transform;
  font->notionalToDevice = Scaled(desc.transform, static_cast<double>(desc.height) / face->unitsPerEm);
  FONTOBJ& fo = font->fo;
  fo.iUniq = desc.uniq ? desc.uniq : NextFontUniq();
  fo.iFace = 0;
  // An OpenType face with PostScript outlines is not a TrueType font to the driver.
  fo.flFontType = (face->cff ? FO_TYPE_OPENTYPE | FO_POSTSCRIPT | FO_CFF : FO_TYPE_TRUETYPE) |
                  (desc.simulations & (FO_SIM_BOLD | FO_SIM_ITALIC)) | (vertical ? FO_VERT_FACE : 0);
  // Sizes of one face share the file's identity.
  fo.iTTUniq = reinterpret_cast<ULONG_PTR>(face);
  fo.iFile = reinterpret_cast<ULONG_PTR>(face);
  fo.sizLogResPpi = desc.logResPpi;
  fo.cxMax = MaxWidth(font->notionalToDevice, font->ifi->rclFontBox);
  return RegisterFont(std::move(font));
}

FONTOBJ* CreateDeviceFontObj(HDEV hdev, DHPDEV dhpdev, ULONG iFace, LONG height, const XFORML& transform) {
  if (iFace == 0 || height <= 0 || !Usable(transform)) return nullptr;
  auto query = reinterpret_cast<PFN_DrvQueryFont>(GetHook(hdev, INDEX_DrvQueryFont));
  if (!query) return nullptr;
  ULONG_PTR id = 0;
  IFIMETRICS* ifi = query(dhpdev, 0, iFace, &id);
  if (!ifi) return nullptr;
  auto font = std::make_unique<FontObject>();
  font->ifi = ifi;
  font->hdev = hdev;
  font->dhpdev = dhpdev;
  font->height = height;
  font->transform = transform;
  font->notionalToDevice = Scaled(transform, height / kDeviceUnitsPerEm);
  FONTOBJ& fo = font->fo;
  fo.iUniq = NextFontUniq();
  fo.iFace = iFace;
  fo.flFontType = FO_TYPE_DEVICE;
  fo.sizLogResPpi = SIZE{600, 600};
  fo.cxMax = MaxWidth(font->notionalToDevice, ifi->rclFontBox);
  return RegisterFont(std::move(font));
}

void DeleteFontObj(FONTOBJ* pfo) {
  std::unique_ptr<FontObject> font;
  {
    std::lock_guard<std::mutex> g(FontTableLock());
    auto it = Fonts().find(pfo);
    if (it == Fonts().end()) return;
    font = std::move(it->second);
    Fonts().erase(it);
  }
  // The driver lets go of what it hung on its device font (pvConsumer), as GDI has it do.
  if (font->fo.flFontType & FO_TYPE_DEVICE)
    if (auto destroy = reinterpret_cast<PFN_DrvDestroyFont>(GetHook(font->hdev, INDEX_DrvDestroyFont)))
      destroy(&font->fo);
  if (font->xform) ::ddi::DeleteXform(font->xform);
  if (font->ftSize) {
    std::lock_guard<std::mutex> g(plat::gdi::font::FtLock());
    FT_Done_Size(font->ftSize);
  }
}

}  // namespace ddi

IFIMETRICS* WINAPI FONTOBJ_pifi(FONTOBJ* pfo) {
  FontObject* font = FindFont(pfo);
  return font ? font->ifi : nullptr;
}

XFORMOBJ* WINAPI FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
  FontObject* font = FindFont(pfo);
  return font ? font->xform : nullptr;
}

PVOID WINAPI FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile) {
  if (pcjFile) *pcjFile = 0;
  FontObject* font = FindFont(pfo);
  if (!font || !font->face) return nullptr;
  if (!font->fileRead) {
    font->fileRead = true;
    std::ifstream in(font->face->file, std::ios::binary);
    font->file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) font->file.clear();
  }
  if (font->file.empty()) return nullptr;
  if (pcjFile) *pcjFile = static_cast<ULONG>(font->file.size());
  return font->file.data();
}
