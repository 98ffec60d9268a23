#include "panel/picture/Media3D.h"

#include <initializer_list>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterCommonData.h"
#include "printerdata/SetupDataLayout.h"
#include "win/devmode.h"

namespace {

namespace MB = modelrec::ModelBit;

constexpr size_t kMediaPathLimit = 128;
constexpr uintptr_t kMediaViewHandle = 0;  // the panel makes no view of its own (Vis3Da_Create is never called)
constexpr int kMediaOptionAfterSetup = 16;
constexpr uint32_t kMediaBackgroundColour = 0xC19762;
constexpr uint32_t kMediaSecondColour = 0xB4E119;

bool InSet(uint32_t value, std::initializer_list<uint32_t> set) {
  for (uint32_t v : set)
    if (v == value) return true;
  return false;
}

bool InRange(uint32_t value, uint32_t low, uint32_t high) { return value >= low && value <= high; }

}  // namespace


CMedia3D::CMedia3D(CApiPrinterData* data) : m_data(data) {}

CMedia3D::~CMedia3D() = default;

void CMedia3D::Load() {
  m_state = 0;
  if (!m_data) return;
  m_directory = vis3d::NarrowPlain(m_data->GetDriverDirectory() ? m_data->GetDriverDirectory() : u"");
  m_cache = std::make_unique<vis3d::PictureCache>(m_data, m_directory, "Media", m_data->IsPrinterDataWriteProtected(),
                                                  kMediaPathLimit);
  m_common = std::make_unique<CPrinterCommonData>(m_data);
  m_state = m_library.Load(m_directory,
                           {"Vis3Da_Create", "Vis3Da_SetPicture", "Vis3Da_SetHighlight", "Vis3Da_SetColor",
                            "Vis3Da_SetOption", "Vis3Da_ShowLeftSide", "Vis3Da_SetDistance", "Vis3Da_GetBitmapStream",
                            "Vis3Da_CreateBmp", "Vis3Da_SetDataPath", "Vis3Da_SetAlert"},
                           "CMedia3D::Load");
  if (m_state == 0) return;
  m_common->GetModelKinds(&m_modelClass, &m_modelSubclass);
  const ModelRecord* model = m_data->GetModelInfo();
  m_modelFlag17 = model && (ReadField(model, modelrec::Model::FlagsB) & MB::TrayNumbersC) != 0;

  // What the cache holds: its values say whether the file is still the current picture.
  using CreateBmpFn = void (*)(int);
  Entry<CreateBmpFn>("Vis3Da_CreateBmp")(m_state == 2 ? 1 : 2);
  if (m_nameFailed) {
    m_stale = true;
    m_storedHighlight = CurrentSource();
    return;
  }
  MakeName();
  const std::string stored = m_cache->StoredName();
  if (stored.empty()) {
    MakeName();
    m_stale = true;
    return;
  }
  m_cachePath = stored;
  bool optionsOwn = false, sizeOwn = false, highlightOwn = false;
  uint32_t highlight = 0;
  if (!m_cache->ReadDword("Options", &m_optionMask, &optionsOwn) ||
      !m_cache->ReadDword("BmpSize", &m_bitmapSize, &sizeOwn)) {
    m_stale = true;
    return;
  }
  if (!m_cache->ReadDword("HighLight", &highlight, &highlightOwn)) {
    m_stale = true;
    m_storedHighlight = CurrentSource();
    return;
  }
  m_storedHighlight = static_cast<int32_t>(highlight);
  // A value found in the printer data while the user's store is in use counts as not written,
  // so that it goes into the user's store later.
  const bool userStore = m_data->IsPrinterDataWriteProtected();
  m_lastOptionsWritten = !userStore || optionsOwn ? m_optionMask : 0;
  m_lastBitmapSizeWritten = !userStore || sizeOwn ? m_bitmapSize : 0;
  m_lastHighlightWritten = !userStore || highlightOwn ? m_storedHighlight : 0;
  if (m_bitmapSize == 0) m_stale = true;
}

void CMedia3D::MakeName() {
  m_cachePath = m_cache->FileName(1);
  if (m_cachePath.empty()) {
    m_nameFailed = true;
    return;
  }
  if (GetFileAttributesA(m_cachePath.c_str()) == INVALID_FILE_ATTRIBUTES && !m_cache->WriteName(m_cachePath))
    m_nameFailed = true;
}

bool CMedia3D::BinsReassigned() const {
  const SetupData* setup = m_data ? m_data->GetSetupData() : nullptr;
  return setup && (ReadField(setup, SetupField::Flags) & SetupFlag::BinReassignment);
}

int32_t CMedia3D::CurrentSource() {
  const DEVMODEW* devMode = m_data ? m_data->GetDevMode() : nullptr;
  if (!devMode) return 0;
  return BinsReassigned() ? m_data->GetBinReassignment(devMode->dmDefaultSource) : devMode->dmDefaultSource;
}

uint32_t CMedia3D::ComputeOptionMask() {
  const SetupData* setup = m_data ? m_data->GetSetupData() : nullptr;
  if (!m_common || !setup) return 0;
  return vis3d::OptionMask(*m_common, ReadField(setup, SetupField::InstalledOptions));
}

void CMedia3D::PrepareOnce(int width, int height) {
  if (m_state == 0 || m_prepared) return;
  m_pictureOk = Setup();  // sets the option mask
  Render(width, height);
  m_stale = false;
  m_prepared = true;
}

void CMedia3D::Rebuild(int width, int height) {
  m_pictureOk = Setup();
  Render(width, height);
}

bool CMedia3D::Setup() {
  if (m_state == 0 || !m_data) return false;
  using DataPathFn = void (*)(uintptr_t, const char*);
  using PictureFn = void (*)(uintptr_t, uint16_t, uint16_t, uint32_t, uint16_t);
  using ColorFn = void (*)(uintptr_t, int, uint32_t);
  using LeftFn = void (*)(uintptr_t);
  using DistanceFn = void (*)(uintptr_t, float);
  using OptionFn = void (*)(uintptr_t, int);
  if (const auto dataPath = Entry<DataPathFn>("Vis3Da_SetDataPath")) dataPath(kMediaViewHandle, m_directory.c_str());
  const uint16_t variant = vis3d::PictureVariant(m_data->GetModelInfo());
  m_optionMask = ComputeOptionMask();
  if (m_modelClass == 0 || m_modelSubclass == 0) return false;
  const auto picture = Entry<PictureFn>("Vis3Da_SetPicture");
  const auto colour = Entry<ColorFn>("Vis3Da_SetColor");
  const auto option = Entry<OptionFn>("Vis3Da_SetOption");
  if (!picture || !colour || !option) return true;
  picture(kMediaViewHandle, static_cast<uint16_t>(m_modelClass), static_cast<uint16_t>(m_modelSubclass), m_optionMask,
          variant);
  colour(kMediaViewHandle, 1, kMediaBackgroundColour);
  colour(kMediaViewHandle, 2, kMediaSecondColour);
  float distance = 0;
  bool left = false;
  const auto showLeft = Entry<LeftFn>("Vis3Da_ShowLeftSide");
  const auto setDistance = Entry<DistanceFn>("Vis3Da_SetDistance");
  if (showLeft && setDistance && Distance(m_modelClass, m_modelSubclass, &distance, &left)) {
    if (left) showLeft(kMediaViewHandle);
    setDistance(kMediaViewHandle, distance);
  }
  option(kMediaViewHandle, kMediaOptionAfterSetup);
  return true;
}

bool CMedia3D::Distance(uint32_t c, uint32_t s, float* distance, bool* leftSide) {
  *leftSide = false;
  float d = 0;
  if (c == 1) {
    if (InSet(s, {1, 3, 4, 33, 34, 35})) d = 1.6f;
    else if (InSet(s, {2, 9})) d = 1.4f;
    else if (InSet(s, {5, 13, 15, 20, 28})) d = 2.6f;
    else if (InSet(s, {6, 7})) d = 1.25f;
    else if (InSet(s, {10, 11, 12, 14, 17, 19, 24, 26, 30, 38, 39, 42, 43, 44, 45})) d = 1.5f;
    else if (s == 16) d = 1.5f, *leftSide = true;
    else if (s == 18) d = 2.8f;
    else if (InSet(s, {21, 22}) || InRange(s, 46, 100)) d = 2.0f;
    else if (InSet(s, {23, 25, 27, 31, 32, 36, 37, 40})) d = 1.2f;
    else if (InSet(s, {29, 41})) d = 2.5f;
  } else if (c == 2) {
    if (s == 3) d = 2.4f;
    else if (InSet(s, {4, 10, 17, 22, 51}) || InRange(s, 25, 28) || InRange(s, 34, 38)) d = 2.5f;
    else if (InSet(s, {6, 7})) d = 2.0f, *leftSide = true;
    else if (s == 8) d = 1.75f, *leftSide = true;
    else if (InSet(s, {9, 15})) d = 2.3f;
    else if (InSet(s, {13, 14})) d = 2.9f;
    else if (s == 16) d = 2.8f;
    else if (InSet(s, {18, 21, 29, 40, 41}) || InRange(s, 45, 50)) d = 1.5f;
    else if (InSet(s, {19, 23, 24, 30, 31, 33}) || InRange(s, 52, 100)) d = 2.0f;
    else if (InSet(s, {20, 32})) d = 3.2f;
    else if (InSet(s, {39, 42, 43, 44})) d = 3.0f;
  }
  if (d == 0) {
    *leftSide = false;
    return false;
  }
  *distance = d;
  return true;
}

bool CMedia3D::HighlightPart(int32_t source, uint32_t c, uint32_t s, bool flag17, uint32_t installed, bool* call,
                             uint32_t* part) {
  *call = true;
  const bool b8 = (installed & SetupInstalledOption::Option3) != 0, b10 = (installed & SetupInstalledOption::Option4) != 0,
             b2 = (installed & SetupInstalledOption::Option1) != 0;
  // The feeder rule: its five values in order, 0 standing for "no call".
  auto feeder = [&](uint32_t p, uint32_t q, uint32_t r, uint32_t s2, uint32_t t) {
    const uint32_t v = b8 ? (b2 ? q : p) : b10 ? (b2 ? s2 : r) : t;
    if (v == 0) *call = false;
    else *part = v;
    return true;
  };
  auto give = [&](uint32_t v) {
    *part = v;
    return true;
  };
  const bool feederModel = (c == 1 && s == 18) || (c == 2 && s == 16);
  const bool pairModel = c == 2 && (s == 4 || s == 14) && !flag17;
  switch (source) {
    case 2: return pairModel ? give(8) : feederModel ? feeder(16, 8, 256, 64, 4) : give(4);
    case 3: return pairModel ? give(4) : feederModel ? feeder(8, 2, 64, 2, 2) : give(2);
    case 4:
      if (c == 1) return give(InSet(s, {15, 18, 20, 28, 29}) || s >= 40 ? 4096 : 2048);
      if (c == 2) return give(InSet(s, {18, 29}) ? 2048 : 4096);
      *call = false;
      return true;
    case 5: case 260: return give(4096);
    case 7: return give(0);
    case 11: case 262: case 263: return give(c == 2 && s == 13 ? 512 : 256);
    case 14: return give(1);
    case 257: return feederModel ? feeder(32, 16, 512, 256, 0) : give(8);
    case 258: return feederModel ? feeder(0, 32, 0, 512, 0) : give(16);
    case 259: return give(32);
    case 261: return give(c == 2 && InSet(s, {39, 42, 43, 44}) ? 16 : 512);
    case 264: return feeder(16, 8, 256, 64, 4);
    case 265: return feeder(32, 16, 512, 256, 0);
    case 266: return feeder(0, 32, 0, 512, 0);
    case 267: return give(1024);
    case 268: return give(2);
    case 269: case 273: return give(4);
    case 270: case 274: return give(8);
    case 271: return give(16);
    case 272: case 276: return give(64);
    case 275: return give(32);
    default: *call = false; return false;
  }
}

bool CMedia3D::SetHighlight(int32_t source) {
  if (m_state == 0) return false;
  using HighlightFn = void (*)(uintptr_t, uint32_t, uint32_t);
  const auto highlight = Entry<HighlightFn>("Vis3Da_SetHighlight");
  if (!highlight) return true;
  const SetupData* setup = m_data->GetSetupData();
  const uint32_t installed = setup ? ReadField(setup, SetupField::InstalledOptions) : 0;
  bool call = false;
  uint32_t part = 0;
  if (!HighlightPart(static_cast<int16_t>(source), m_modelClass, m_modelSubclass, m_modelFlag17, installed, &call, &part))
    return false;
  if (!call) return true;
  highlight(kMediaViewHandle, m_currentHighlight, part);
  m_currentHighlight = part;
  return true;
}

void CMedia3D::Render(int width, int height) {
  if (!m_pictureOk) return;
  SetHighlight(CurrentSource());
  m_picture.clear();
  using StreamFn = int (*)(int, int, void*, uint32_t*);
  const auto stream = Entry<StreamFn>("Vis3Da_GetBitmapStream");
  if (!stream || width <= 0 || height <= 0) return;
  uint32_t size = 0;
  stream(width, height, nullptr, &size);
  m_bitmapSize = size;
  if (size == 0) return;
  m_picture.assign(size, 0);
  uint32_t filled = size;
  stream(width, height, m_picture.data(), &filled);
}

void CMedia3D::Save() {
  if (m_saved) return;
  m_saved = true;
  if (m_nameFailed || !m_data || !m_cache) return;
  // Without reassignment the source counts as written already.
  const int32_t source = CurrentSource();
  if (!BinsReassigned()) m_lastHighlightWritten = source;
  if (m_optionMask != m_lastOptionsWritten && m_cache->WriteDword("Options", m_optionMask))
    m_lastOptionsWritten = m_optionMask;
  if (m_bitmapSize != m_lastBitmapSizeWritten && m_cache->WriteDword("BmpSize", m_bitmapSize))
    m_lastBitmapSizeWritten = m_bitmapSize;
  if (source != m_lastHighlightWritten && m_cache->WriteDword("HighLight", static_cast<uint32_t>(source)))
    m_lastHighlightWritten = source;
  if (m_picture.empty() || m_bitmapSize == 0) return;
  if (m_cachePath.empty() || (m_cachePath.size() > 3 && m_cachePath[3] == 'M')) {
    MakeName();
    if (m_nameFailed) return;
  }
  if (m_cache->WriteFile(m_cachePath, m_picture)) {
    m_stale = false;
    return;
  }
  for (const char* name : {"BmpName", "Options", "BmpSize"}) m_cache->Delete(name);
}
