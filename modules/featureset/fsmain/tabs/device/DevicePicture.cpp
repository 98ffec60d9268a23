/*
 * Keeps one in-memory BMP of the printer for the current option mask, draws it into the tab's page
 * and carries it between sessions through a cache file and stored values. Bind and SetRecords come
 * first, since initialisation reads the area and records they set. Each new picture goes through
 * the same two steps: SetupDevicePicture tells the view library what to show, then
 * RenderDevicePicture fetches the bytes, and only SaveDevicePicture puts them on disk. The flag
 * m_stale marks a cache that cannot be relied on, and m_state 0 turns the whole picture path off
 * in favour of a text box.
 */
#include "tabs/device/DevicePicture.h"

#include <algorithm>
#include <cstring>

#include "controlsets/ApiMainControlSet.h"
#include "fsmain/DriverSettingsLayout.h"
#include "panel/PreviewDrawing.h"
#include "panel/picture/BmpFileImage.h"
#include "panel/picture/Media3D.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterCommonData.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/device/DeviceOptions.h"

namespace {

constexpr size_t kDevicePathLimit = 128;
constexpr uintptr_t kViewHandle = 0;  // the tab makes no view of its own (Vis3Da_Create is never called)
constexpr int kOptionAfterSetup = 16;
constexpr uint32_t kFirstColour = 0xC19762;
constexpr uint32_t kSecondColour = 0xB4E119;
// Cache file numbers tried before the name is given up.
constexpr int kMostCacheNames = 10000;

constexpr uint32_t kJobStoragePicture = 171;
constexpr uint32_t kNoPictureFirst = 25;
constexpr uint32_t kNoPictureSecond = 26;
// Text buffers are declared one character longer than this and zeroed, so text cut at the limit
// still ends in a null.
constexpr uint32_t kTextChars = 400;
constexpr COLORREF kNameColour = RGB(100, 100, 100);
// The universal driver's model name is drawn this far below the area's top.
constexpr int kUniversalNameDrop = 100;
// The non-universal box's first line sits this far above the centre.
constexpr int kFirstLineRise = 20;
// A first line this long or longer gets the smaller font.
constexpr size_t kLongNameChars = 20;
// The heights are pixels, used when the system metrics can be read; the points below them are the
// fallback, scaled by the DC's resolution.
constexpr int kLargeNameHeight = 24, kSmallNameHeight = 18;
constexpr int kLargeNamePoints = 14, kSmallNamePoints = 11;
constexpr int kNameWeight = 600;

// The character set of a code page, as the system's menu font has it on a system of that
// language; DEFAULT_CHARSET for the Western code pages and unknown ones.
BYTE CharSetOfCodePage(UINT codePage) {
  static constexpr struct {
    UINT codePage;
    BYTE charSet;
  } kSets[] = {{874, THAI_CHARSET},         {932, SHIFTJIS_CHARSET},  {936, GB2312_CHARSET},
               {949, HANGEUL_CHARSET},      {950, CHINESEBIG5_CHARSET}, {1250, EASTEUROPE_CHARSET},
               {1251, RUSSIAN_CHARSET},     {1253, GREEK_CHARSET},    {1254, TURKISH_CHARSET},
               {1255, HEBREW_CHARSET},      {1256, ARABIC_CHARSET},   {1257, BALTIC_CHARSET},
               {1258, VIETNAMESE_CHARSET}};
  for (const auto& set : kSets)
    if (set.codePage == codePage) return set.charSet;
  // Code page 0, which DrawModelName passes when it has no tab, matches no entry and ends here.
  return DEFAULT_CHARSET;
}

// Null text counts as empty, so callers can pass an unset name.
size_t Length(const WCHAR* text) {
  size_t n = 0;
  while (text && text[n]) ++n;
  return n;
}

}  // namespace

CDevicePicture::CDevicePicture() = default;

CDevicePicture::~CDevicePicture() {
  // DrawModelName selects the bitmap out of its memory DC before it returns, so it can be deleted
  // here.
  if (m_noPictureBitmap) DeleteObject(m_noPictureBitmap);
}

void CDevicePicture::Bind(CAPIMainControlSet* tab, HWND page, const RECT& pictureRect) {
  m_tab = tab;
  m_page = page;
  m_area = pictureRect;
}

void CDevicePicture::SetRecords(CApiPrinterData* printerData, SetupData* setup, const ModelRecord* model,
                                DriverSettingsRecord* settings) {
  // The common data is built on one printer data object, so it is rebuilt when that pointer
  // changes and kept when only the other records do.
  if (printerData != m_data || !m_common) m_common = std::make_unique<CPrinterCommonData>(printerData);
  m_data = printerData;
  m_setup = setup;
  m_model = model;
  m_settings = settings;
}

void CDevicePicture::InitDevicePicture() {
  m_state = 0;
  m_bound = false;
  // Both early returns leave the state at 0, so painting shows the text box. No cache is created
  // on them either, and without one SaveDevicePicture does nothing.
  if (!m_data) return;
  // The universal driver's area is the model-name box only.
  if (m_data->GetUniversalFlag()) return;
  if (!m_perUserStorageKnown) m_perUserStorage = m_data->IsPrinterDataWriteProtected();
  m_directory = vis3d::NarrowPlain(m_data->GetDriverDirectory() ? m_data->GetDriverDirectory() : u"");
  m_cache = std::make_unique<vis3d::PictureCache>(m_data, m_directory, "Device", m_perUserStorage, kDevicePathLimit);
  // Vis3Da_SetAlert is the panel's alone: a library without it still serves the tab.
  m_state = m_library.Load(m_directory,
                           {"Vis3Da_Create", "Vis3Da_SetPicture", "Vis3Da_SetHighlight", "Vis3Da_SetColor",
                            "Vis3Da_SetOption", "Vis3Da_ShowLeftSide", "Vis3Da_SetDistance", "Vis3Da_GetBitmapStream",
                            "Vis3Da_CreateBmp", "Vis3Da_SetDataPath"},
                           "CDevicePicture::InitDevicePicture");
  if (m_state != 0) {
    m_bound = true;
    if (m_common) m_common->GetModelKinds(&m_modelClass, &m_modelSubclass);
    // This must run before the first set-up: it loads the stored mask and size as the last written
    // values, against which SaveDevicePicture decides what to write. With a stored mask of 5 and a
    // new mask of 5, the options value is not written again.
    PrepareDevicePicture();
  }
  // The mask is worked out even when the library is off, and is kept for OnReset. In state 0 the
  // set-up below returns false, so no picture is rendered or saved.
  m_initialMask = ComputePictureMaskFromSetup();
  m_pictureOk = SetupDevicePicture(m_initialMask);
  RenderDevicePicture();
  SaveDevicePicture();
}

void CDevicePicture::PrepareDevicePicture() {
  using CreateBmpFn = void (*)(int);
  Entry<CreateBmpFn>("Vis3Da_CreateBmp")(m_state == 2 ? 1 : 2);
  m_bitmapPath = m_cache->StoredName();
  // Without a stored name the stored mask and size are not read either. The last written values
  // keep their initial 0, so any non-zero mask or size is written at the next save.
  if (m_bitmapPath.empty()) {
    MakeDeviceBitmapName();
    m_stale = true;
    return;
  }
  bool optionsOwn = false, sizeOwn = false;
  if (!m_cache->ReadDword("Options", &m_optionMask, &optionsOwn) ||
      !m_cache->ReadDword("BmpSize", &m_bitmapSize, &sizeOwn)) {
    m_stale = true;
    return;
  }
  // A value found in the printer data while the user's store is in use counts as not
  // written, so that it goes into the user's store later.
  m_lastOptionsWritten = !m_perUserStorage || optionsOwn ? m_optionMask : 0;
  // The || is evaluated before the ?:, so a value counts as written when the printer data is the
  // store or the user's own store held it. For example, a size of 5000 found only in the printer
  // data while the user's store is in use gives 0 here; if the new picture also has 5000 bytes,
  // 5000 differs from 0 and is still written.
  m_lastBitmapSizeWritten = !m_perUserStorage || sizeOwn ? m_bitmapSize : 0;
  // A size of 0 describes no usable file, so the next activation makes the picture anew instead of
  // reading the cache.
  if (m_bitmapSize == 0) m_stale = true;
}

void CDevicePicture::MakeDeviceBitmapName() {
  m_bitmapPath.clear();
  // The first free number wins: if files 1 and 2 exist, the third pass takes number 3 and the
  // filled path ends the loop.
  for (int n = 1; n <= kMostCacheNames && m_bitmapPath.empty(); ++n) {
    const std::string path = m_cache->FileName(n);
    if (path.empty()) break;  // the directory and token leave no room for the number
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) m_bitmapPath = path;
  }
  if (m_bitmapPath.empty()) {
    debugmsg::Failure("CDevicePicture::MakeDeviceBitmapName", "no cache file name fits the driver directory");
    m_nameFailed = true;
    return;
  }
  // The name is stored before any file is written under it. Once m_nameFailed is set, nothing in
  // this class clears it: pictures are still made and shown, but SaveDevicePicture no longer
  // writes the file.
  if (!m_cache->WriteName(m_bitmapPath)) m_nameFailed = true;
}

uint32_t CDevicePicture::ComputePictureMaskFromSetup() const {
  // Missing records give 0, the same result as a model without input bins.
  if (!m_common || !m_setup || m_common->CountInputBins() == 0) return 0;
  return vis3d::OptionMask(*m_common, ReadField(m_setup, SetupField::InstalledOptions));
}

uint32_t CDevicePicture::ComputePictureMaskFromList(const CDeviceOptions& options) const {
  std::vector<uint16_t> states;
  for (int i = 0; i < options.Count(); ++i) states.push_back(static_cast<uint16_t>(options.State(i)));
  return ComputePictureMaskFromStates(states, options.GetInstalledOptionMask());
}

uint32_t CDevicePicture::ComputePictureMaskFromStates(const std::vector<uint16_t>& states,
                                                      uint32_t installedMask) const {
  if (!m_common || m_common->CountInputBins() == 0) return 0;
  return vis3d::OptionMaskOfStates(*m_common, states, installedMask);
}

bool CDevicePicture::SetupDevicePicture(uint32_t optionMask) {
  // This return comes before the mask is recorded, so a picture that is off keeps its old mask.
  // The failures further down happen after the new mask has been taken over.
  if (m_state == 0) return false;
  // The mask names the picture about to be made, so that the stored mask always describes
  // the cached picture.
  m_optionMask = optionMask;
  using DataPathFn = void (*)(uintptr_t, const char*);
  using PictureFn = void (*)(uintptr_t, uint16_t, uint16_t, uint32_t, uint16_t);
  using ColorFn = void (*)(uintptr_t, int, uint32_t);
  using OptionFn = void (*)(uintptr_t, int);
  // The data path is optional: a library without this entry is still used, whereas a missing
  // picture, colour or option entry fails the set-up.
  if (const auto dataPath = Entry<DataPathFn>("Vis3Da_SetDataPath")) dataPath(kViewHandle, m_directory.c_str());
  const auto picture = Entry<PictureFn>("Vis3Da_SetPicture");
  const auto colour = Entry<ColorFn>("Vis3Da_SetColor");
  const auto option = Entry<OptionFn>("Vis3Da_SetOption");
  // All three entries are checked before the first is called, so the view is never left with a
  // picture but no colours. Class or subclass 0 means the model has no picture.
  if (m_modelClass == 0 || m_modelSubclass == 0 || !picture || !colour || !option) return false;
  picture(kViewHandle, static_cast<uint16_t>(m_modelClass), static_cast<uint16_t>(m_modelSubclass), optionMask,
          vis3d::PictureVariant(m_model));
  colour(kViewHandle, 1, kFirstColour);
  colour(kViewHandle, 2, kSecondColour);
  // The result is ignored on purpose of the flow: a model without a known distance still counts as
  // set up.
  SetDevicePictureDistance();
  option(kViewHandle, kOptionAfterSetup);
  return true;
}

bool CDevicePicture::Distance(uint32_t modelClass, uint32_t subclass, float* distance, bool* leftSide) {
  if (modelClass == 2 && subclass == 6) {
    *distance = 2.0f;
    *leftSide = false;
    return true;
  }
  return CMedia3D::Distance(modelClass, subclass, distance, leftSide);
}

bool CDevicePicture::SetDevicePictureDistance() {
  using LeftFn = void (*)(uintptr_t);
  using DistanceFn = void (*)(uintptr_t, float);
  const auto showLeft = Entry<LeftFn>("Vis3Da_ShowLeftSide");
  const auto setDistance = Entry<DistanceFn>("Vis3Da_SetDistance");
  float distance = 0;
  bool left = false;
  // Both entries and the distance are settled before either call, so the left side is not turned
  // on without a distance following it.
  if (!showLeft || !setDistance || !Distance(m_modelClass, m_modelSubclass, &distance, &left)) return false;
  if (left) showLeft(kViewHandle);
  setDistance(kViewHandle, distance);
  return true;
}

void CDevicePicture::RenderDevicePicture() {
  // After a failed set-up the previous picture bytes stay as they are; they are cleared only once
  // a new picture is really going to be fetched.
  if (!m_pictureOk) return;
  m_picture.clear();
  using StreamFn = int (*)(int, int, void*, uint32_t*);
  const auto stream = Entry<StreamFn>("Vis3Da_GetBitmapStream");
  const int width = m_area.right - m_area.left, height = m_area.bottom - m_area.top;
  if (!stream || width <= 0 || height <= 0) return;
  uint32_t size = 0;
  // The stream is called twice: with a null buffer it only reports the bytes needed, then it fills
  // a buffer of that size.
  stream(width, height, nullptr, &size);
  m_bitmapSize = size;
  if (size == 0) return;
  m_picture.assign(size, 0);
  // The second call gets its own copy of the size, so whatever it writes back does not change the
  // buffer length or m_bitmapSize.
  uint32_t filled = size;
  // A stream that fails, or does not hold one whole image, leaves no picture to save or draw.
  if (!stream(width, height, m_picture.data(), &filled) || !bmpfile::IsWholeImage(m_picture.data(), m_picture.size())) {
    debugmsg::Failure("CDevicePicture::RenderDevicePicture", "the printer-view library made no whole picture");
    m_picture.clear();
    // With size 0 the next save skips the file but stores 0 if another size was last written, and
    // PrepareDevicePicture treats a stored 0 as stale.
    m_bitmapSize = 0;
  }
}

void CDevicePicture::SaveDevicePicture() {
  if (!m_cache) return;
  // The last written value moves on only when the write succeeds, so a failed write is tried again
  // at the next save. The size below follows the same rule.
  if (m_optionMask != m_lastOptionsWritten && m_cache->WriteDword("Options", m_optionMask))
    m_lastOptionsWritten = m_optionMask;
  if (m_bitmapSize != m_lastBitmapSizeWritten && m_cache->WriteDword("BmpSize", m_bitmapSize))
    m_lastBitmapSizeWritten = m_bitmapSize;
  // The values above are stored even when there is no picture; only the file needs one.
  if (m_picture.empty() || m_bitmapSize == 0) return;
  // Only a name of the cache's own pattern in the driver directory is ever taken, so a name
  // without a directory never reaches this point: an empty one is made anew.
  if (m_bitmapPath.empty() && !m_nameFailed) MakeDeviceBitmapName();
  if (m_nameFailed) return;
  if (m_cache->WriteFile(m_bitmapPath, m_picture)) {
    m_stale = false;
    return;
  }
  debugmsg::Failure("CDevicePicture::SaveDevicePicture", "the cached printer picture could not be written");
  // All three values go together, since a mask or size without its file would describe a picture
  // that is not there. The zeros set below match the deleted values, so a later save sees any
  // non-zero mask or size as changed.
  for (const char* name : {"BmpName", "Options", "BmpSize"}) m_cache->Delete(name);
  m_lastOptionsWritten = m_lastBitmapSizeWritten = 0;
}

void CDevicePicture::OnActivate() {
  // The flag makes repeated activations cheap: the picture is refreshed once, and OnLeave clears
  // the flag for the next time.
  if (!m_bound || m_state == 0 || m_shownThisActivation) return;
  m_shownThisActivation = true;
  const uint32_t mask = ComputePictureMaskFromSetup();
  // The cache file may be used only if it is not stale and was made for the same options;
  // otherwise the picture is rendered again.
  if (m_stale || mask != m_optionMask) {
    m_pictureOk = SetupDevicePicture(mask);
    RenderDevicePicture();
    // PaintDevicePicture draws no stale picture, so the flag must be cleared here for the new one
    // to appear. The file itself is written later, by OnLeave.
    m_stale = false;
    return;
  }
  std::vector<uint8_t> cached =
      m_bitmapPath.empty() ? std::vector<uint8_t>{}
                           : m_cache->ReadFile(m_bitmapPath, m_bitmapSize, "CDevicePicture::OnActivate");
  if (!cached.empty()) {
    m_picture = std::move(cached);
    return;
  }
  // An empty read falls back to rendering. The masks were found equal above, so m_optionMask is
  // also the mask of the setup data.
  m_pictureOk = SetupDevicePicture(m_optionMask);
  RenderDevicePicture();
}

void CDevicePicture::OnLeave() {
  // Pictures made by FollowOptions live only in memory until this save writes them to the cache.
  SaveDevicePicture();
  m_shownThisActivation = false;
}

void CDevicePicture::OnReset() {
  // The picture returns to the mask taken at initialisation, not to the current setup data.
  // Nothing is invalidated here, so the new picture shows at the next paint of the area.
  m_pictureOk = SetupDevicePicture(m_initialMask);
  RenderDevicePicture();
  SaveDevicePicture();
}

void CDevicePicture::FollowOptions(const CDeviceOptions& options) {
  std::vector<uint16_t> states;
  for (int i = 0; i < options.Count(); ++i) states.push_back(static_cast<uint16_t>(options.State(i)));
  FollowOptionStates(states, options.GetInstalledOptionMask());
}

void CDevicePicture::FollowOptionStates(const std::vector<uint16_t>& states, uint32_t installedMask) {
  const uint32_t mask = ComputePictureMaskFromStates(states, installedMask);
  m_pictureOk = SetupDevicePicture(mask);
  // SetupDevicePicture leaves the mask alone when the picture is off, so it is set here to follow
  // the list in that case too.
  m_optionMask = mask;
  RenderDevicePicture();
  Repaint();
}

void CDevicePicture::Repaint() {
  if (!m_page) return;
  // No erasing is needed because PaintDevicePicture fills the whole area black first; erasing
  // would only add flicker.
  InvalidateRect(m_page, &m_area, FALSE);
  if (!m_data || !m_data->GetUniversalFlag()) UpdateWindow(m_page);
}

bool CDevicePicture::JobStorageSettingsInUse() const {
  return m_settings && (ReadBit(m_settings, SettingsBit::JobStorageOn) || ReadBit(m_settings, SettingsBit::JobStorageAltOn) ||
                        ReadBit(m_settings, SettingsBit::JobProcessOn));
}

int64_t CDevicePicture::LanguageLogo(uint8_t code) {
  switch (code) {
    case PdlLanguage::PclXl: return 885;
    case PdlLanguage::Pcl: return 884;
    case PdlLanguage::Pcl5e: return 886;
    case PdlLanguage::Zpdl: return 883;
    case PdlLanguage::Zorbitalk: return 1044;
    case PdlLanguage::Pdf: return 1050;
    case PdlLanguage::Oakt: return 0;
    case PdlLanguage::None: return 2526;
    default: return -1;
  }
}

void CDevicePicture::PaintDevicePicture(HDC dc) {
  if (!dc) return;
  // BLACKNESS uses no source, so the source DC may be null.
  BitBlt(dc, m_area.left, m_area.top, m_area.right - m_area.left, m_area.bottom - m_area.top, nullptr, 0, 0, BLACKNESS);
  // Only state 0 gets the text box. With the library on, a stale or incomplete image leaves the
  // area black.
  if (m_state == 0) {
    DrawModelName(dc);
  } else if (!m_stale && bmpfile::IsWholeImage(m_picture.data(), m_picture.size())) {
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    std::memcpy(&file, m_picture.data(), sizeof file);
    std::memcpy(&info, m_picture.data() + sizeof file, sizeof info);
    // The header with its colour table copied out of the file image: it lies at an unaligned
    // offset there, as do the bits. The picture's top rows and left columns that fit the area
    // are drawn, bottom-up or top-down, at their own size.
    std::vector<uint32_t> header((file.bfOffBits - sizeof file + 3) / 4);
    // The buffer size is rounded up to whole 32-bit elements: with bfOffBits 54, the 14 bytes of
    // the file header are left out and the remaining 40 bytes take (40 + 3) / 4 = 10 elements.
    std::memcpy(header.data(), m_picture.data() + sizeof file, file.bfOffBits - sizeof file);
    // The height is widened before it is negated, since the smallest 32-bit value has no positive
    // counterpart.
    const int64_t rows = info.biHeight < 0 ? -int64_t{info.biHeight} : info.biHeight;
    const int width = static_cast<int>(std::min<int64_t>(m_area.right - m_area.left, info.biWidth));
    const int lines = static_cast<int>(std::min<int64_t>(m_area.bottom - m_area.top, rows));
    const std::vector<uint8_t> bits(m_picture.begin() + file.bfOffBits, m_picture.end());
    // A bottom-up image counts its source rows from the bottom, so the start must skip the rows
    // that do not fit: 300 rows in an area of 200 lines start at 100 and show the top 200. A
    // top-down image starts at 0.
    StretchDIBits(dc, m_area.left, m_area.top, width, lines, 0, info.biHeight > 0 ? static_cast<int>(rows) - lines : 0,
                  width, lines, bits.data(), reinterpret_cast<const BITMAPINFO*>(header.data()), DIB_RGB_COLORS,
                  SRCCOPY);
  }

  // The icon is drawn only when the device can use job storage and one of the settings is on; the
  // flag then takes the result of the drawing.
  m_storageIconShown = m_tab && m_tab->IsJobStorageDeviceUsable() && JobStorageSettingsInUse() &&
                       m_tab->DrawPngButton(m_page, dc, kJobStoragePicture, kStorageIcon);

  // The model's bit is tested before the setup data, so it hides the logo whatever language is
  // selected, and even without setup data.
  if (m_model && ReadBit(m_model, modelrec::ModelBit::NoPdlIcon)) {
    if (HWND logo = m_page ? GetDlgItem(m_page, kLanguageLogo) : nullptr) ShowWindow(logo, SW_HIDE);
    m_languageLogoShown = false;
    return;
  }
  if (!m_setup) return;
  const int64_t logo = LanguageLogo(ReadField(m_setup, SetupField::PdlId));
  if (logo == 0) {
    if (HWND control = m_page ? GetDlgItem(m_page, kLanguageLogo) : nullptr) ShowWindow(control, SW_HIDE);
    m_languageLogoShown = false;
  } else if (logo > 0 && m_tab) {
    m_languageLogoShown = m_tab->DrawPngButton(m_page, dc, static_cast<uint32_t>(logo), kLanguageLogo);
  }
}

std::u16string CDevicePicture::PrinterText(const char* valueName) {
  WCHAR text[kTextChars + 1] = {};
  // The size is in bytes: 400 characters make 800. The extra zeroed character of the buffer ends
  // the text even if the value fills all 800 bytes without a null.
  uint32_t size = kTextChars * sizeof(WCHAR);
  if (!m_data || !m_data->GetPrinterDataValue(valueName, text, &size)) return {};
  return std::u16string(text, Length(text));
}

std::u16string CDevicePicture::UniversalModelName() {
  // The printer data must be set before this is called, as it is used without a check;
  // DrawModelName calls it only after the universal flag was read from that data.
  const bool off = m_data->IsUniversalDriverOff();
  std::u16string name;
  if (off) {
    name = PrinterText("UniversalModelName");
  } else if (const WCHAR* held = m_data->GetUniversalModelName()) {
    name.assign(held, std::min(Length(held), size_t{kTextChars}));
  }
  // A name found so far is returned whole; only the fallback names below are cut at the backslash.
  if (!name.empty()) return name;
  if (m_data->IsRemotePrinter() || off) {
    name = PrinterText("UniversalModelName");
  } else if (const WCHAR* driver = m_data->GetDriverName()) {
    name.assign(driver, std::min(Length(driver), size_t{kTextChars}));
  }
  // A name such as \\server\queue becomes queue, and a name without a backslash is kept as it is.
  const size_t slash = name.rfind(u'\\');
  return slash == std::u16string::npos ? name : name.substr(slash + 1);
}

int CDevicePicture::NameFontHeight(bool universal, size_t firstLineLength, bool systemMetrics, int logPixelsY) {
  if (universal) return kLargeNameHeight;
  const bool small = firstLineLength >= kLongNameChars;
  if (systemMetrics) return small ? kSmallNameHeight : kLargeNameHeight;
  // At 96 pixels per inch, 14 points give MulDiv(14, 96, 72) = 19 and so -19, and 11 points give
  // -15. A first line of 19 characters still gets the larger size, one of 20 the smaller.
  return -MulDiv(small ? kSmallNamePoints : kLargeNamePoints, logPixelsY, 72);
}

void CDevicePicture::DrawModelName(HDC dc) {
  RECT box{};
  // The black box covers the picture control where its rectangle is available, and the bound area
  // otherwise. The text below is placed by the bound area in both cases.
  if (!m_tab || !m_page || !m_tab->GetDlgItemClientRect(kPictureControl, &box, m_page)) box = m_area;
  const int width = box.right - box.left, height = box.bottom - box.top;
  HDC memory = CreateCompatibleDC(dc);
  // The bitmap is made again at each paint to match the current box; the previous one was selected
  // out of its DC at the end of the last run, so it can be deleted.
  if (m_noPictureBitmap) DeleteObject(m_noPictureBitmap);
  m_noPictureBitmap = width > 0 && height > 0 ? CreateCompatibleBitmap(dc, width, height) : nullptr;
  if (!m_noPictureBitmap) {
    if (memory) DeleteDC(memory);
    return;
  }
  HGDIOBJ oldBitmap = SelectObject(memory, m_noPictureBitmap);
  BitBlt(memory, 0, 0, width, height, nullptr, 0, 0, BLACKNESS);
  RECT inner{0, 0, width - 1, height - 1};
  FillRect(memory, &inner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The text is drawn straight onto the target DC afterwards, so this black copy has to come first
  // or it would cover the text.
  BitBlt(dc, box.left, box.top, width, height, memory, 0, 0, SRCCOPY);

  const bool universal = m_data && m_data->GetUniversalFlag();
  WCHAR first[kTextChars + 1] = {}, second[kTextChars + 1] = {};
  if (universal) {
    const std::u16string name = UniversalModelName();
    std::copy_n(name.begin(), std::min(name.size(), size_t{kTextChars}), first);
  } else if (m_data) {
    m_data->LoadString(kNoPictureFirst, first, kTextChars, nullptr, false);
    m_data->LoadString(kNoPictureSecond, second, kTextChars, nullptr, false);
  }
  NONCLIENTMETRICSW metrics{};
  // The system call checks this size field and fails when it is not filled in.
  metrics.cbSize = sizeof metrics;
  const bool systemMetrics = SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) != 0;
  const int fontHeight = NameFontHeight(universal, Length(first), systemMetrics, GetDeviceCaps(memory, LOGPIXELSY));
  // The tab's language decides the letters the face must have, as it decides the menu font's
  // on a system of that language.
  HFONT font = preview::MenuFont(dc, u"Arial", systemMetrics ? fontHeight : 0, kNameWeight, fontHeight,
                                 CharSetOfCodePage(m_tab ? m_tab->GetCodePage() : 0));
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const COLORREF oldColour = SetTextColor(dc, kNameColour);
  const COLORREF oldBack = SetBkColor(dc, RGB(0, 0, 0));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const int cx = (m_area.left + m_area.right) / 2, cy = (m_area.top + m_area.bottom) / 2;
  if (universal) {
    RECT below = m_area;
    below.top += kUniversalNameDrop;
    DrawTextW(dc, first, static_cast<int>(Length(first)), &below, DT_CENTER | DT_WORDBREAK);
  } else {
    // With centred alignment the x passed to TextOutW is the middle of the line. For an area from
    // 0 to 200 in both directions, the lines are centred on x 100 with their tops at 80 and 100.
    const UINT oldAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
    TextOutW(dc, cx, cy - kFirstLineRise, first, static_cast<int>(Length(first)));
    TextOutW(dc, cx, cy, second, static_cast<int>(Length(second)));
    SetTextAlign(dc, oldAlign);
  }
  // The DC belongs to the caller, so mode, colours and font are all put back as they were.
  SetBkMode(dc, oldMode);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldColour);
  if (font) {
    // The font has to leave the DC before it can be deleted. If none was created, nothing was
    // selected and the DC keeps its own font.
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  // Selecting the old bitmap back frees m_noPictureBitmap from the memory DC, which the next paint
  // and the destructor rely on when they delete it.
  SelectObject(memory, oldBitmap);
  DeleteDC(memory);
}
