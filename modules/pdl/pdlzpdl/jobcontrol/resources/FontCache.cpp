// The font cache of CBasePrinter: lookup and creation of font entries, the memory account of
// downloaded fonts and least-recently-used eviction.
#include <limits>

#include "jobcontrol/BasePrinter.h"
#include "printerdata/DebugMessage.h"
#include "umcore/ApiObjFont.h"

CFontCacheEntry* CBasePrinter::FindOrAddFont(CApiObjFont* font) {
  const FontInfo* info = font ? font->GetFontInfo() : nullptr;
  if (!info) {
    debugmsg::Failure("CBasePrinter::FindOrAddFont", "no font description");
    return nullptr;
  }
  uint32_t h = HashFont(font);
  if (lastHitFont && IsSameFont(lastHitFont, h, font)) return lastHitFont;

  for (int i = 0; i < fonts.GetCount(); ++i) {
    CFontCacheEntry* e = fonts.GetAt(i);
    if (!IsSameFont(e, h, font)) continue;
    e->useStamp = fontUseCounter++;
    lastHitFont = e;
    e->ApplyRealisation(*info);
    return e;
  }

  if (fonts.GetCount() > kFontsBeforeEviction) EvictFont();

  std::unique_ptr<CFontCacheEntry> fresh(new (std::nothrow) CFontCacheEntry(h));
  CFontCacheEntry* e = fonts.Append(std::move(fresh));
  if (!e) {
    debugmsg::Failure("CBasePrinter::FindOrAddFont", "out of memory");
    return nullptr;
  }
  e->ApplyRealisation(*info);
  e->downloadId = fontDownloadCounter++;
  e->useStamp = fontUseCounter++;
  if (e->IsDeviceFont()) e->downloadState = CFontCacheEntry::kDownloaded;
  lastHitFont = e;
  return e;
}

int CBasePrinter::EvictFont() {
  if (fonts.GetCount() == 0) return 0;
  int victimAt = -1;
  int selectedAt = -1;
  for (int i = 0; i < fonts.GetCount(); ++i) {
    CFontCacheEntry* e = fonts.GetAt(i);
    if (e == selectedFont) {
      selectedAt = i;
      continue;
    }
    if (e == downloadFont || e->downloadedBytes == 0 || e->IsDeviceFont()) continue;
    if (victimAt < 0 || e->useStamp < fonts.GetAt(victimAt)->useStamp) victimAt = i;
  }
  if (victimAt < 0) {
    if (!selectedFont || selectedFont == downloadFont || selectedAt < 0) return 0;
    victimAt = selectedAt;
  }

  CFontCacheEntry* victim = fonts.GetAt(victimAt);
  ReleaseFont(victim);
  Discharge(victim->downloadedBytes);
  if (selectedFont == victim) selectedFont = nullptr;
  if (downloadFont == victim) downloadFont = nullptr;
  fonts.RemoveAt(victimAt);
  lastHitFont = nullptr;
  return 1;
}

int CBasePrinter::ReserveMemory(uint32_t bytes) {
  // In 64 bits: a request near 4 GB must not wrap around to a small one.
  uint64_t need = uint64_t{bytes} + kReserveSlack;
  while (uint64_t{memoryTotal} + need > memoryLimit)
    if (!EvictFont()) break;
  return 1;
}

int CBasePrinter::SelectFont(CFontCacheEntry* entry) {
  bool already = entry == selectedFont;
  selectedFont = entry;
  if (entry) entry->useStamp = fontUseCounter++;
  return already ? 2 : 0;
}

int CBasePrinter::AddFontBytes(int32_t bytes) {
  if (!downloadFont) return 0;
  if (bytes < 0 || uint64_t{downloadFont->downloadedBytes} + static_cast<uint32_t>(bytes) >
                       std::numeric_limits<uint32_t>::max()) {
    debugmsg::Failure("CBasePrinter::AddFontBytes", "byte count out of range");
    return 0;
  }
  if (!Charge(static_cast<uint32_t>(bytes))) {
    debugmsg::Failure("CBasePrinter::AddFontBytes", "memory total out of range");
    return 0;
  }
  downloadFont->AddBytes(bytes);
  return 1;
}

int CBasePrinter::ClearFonts(int release) {
  if (fonts.GetCount() == 0) return 0;
  for (int i = 0; i < fonts.GetCount(); ++i) {
    CFontCacheEntry* e = fonts.GetAt(i);
    if (release) ReleaseFont(e);
    Discharge(e->downloadedBytes);
  }
  fonts.Clear();
  selectedFont = nullptr;
  downloadFont = nullptr;
  lastHitFont = nullptr;
  return 1;
}
