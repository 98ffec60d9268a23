/*
 * Produces a BMP image of the printer with the chosen output bin or mailbox highlighted, taken
 * from a cache file when that still fits and drawn anew by the library otherwise. Initialize
 * drives the whole pass: it reads the settings and model, loads the library and the stored cache
 * values, computes the option mask, picks the cached file or SetUp and Render, and ends in Save.
 * SetUp has to succeed before Render does anything, and Render calls Highlight before it fetches
 * the picture. BinHighlight and MailboxHighlight are pure tables that turn a bin code or mailbox
 * number into the library's part code. m_rendered carries the outcome to Save, which writes a file
 * just for a newly drawn picture.
 */
#include "panel/picture/Output3D.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "panel/picture/Vis3DLibrary.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/ModuleMgr.h"
#include "printerdata/PrinterCommonData.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr uint32_t kNoPart = 0x10000000;
constexpr int kOptionAfterSetup = 16;
constexpr uint32_t kColourPart1 = 0xC19762;
constexpr uint32_t kColourPart2 = 0xB4E119;
constexpr uint16_t kStapleLowByteOne = 1;

// Sets bit 28 together with bit k, so Part(2) is 0x10000004; k must stay below 28 to remain
// distinct from the bit of kNoPart.
uint32_t Part(uint32_t k) { return kNoPart | (1u << k); }

// Whether an installed option of code `first` stands in the list without a later one of code
// `second`.
bool NotFollowedBy(const std::vector<uint16_t>& codes, uint16_t first, uint16_t second) {
  // The last of the two codes in the list decides. Asked for 11 and 12, the list {11, 12} gives
  // false, while {12, 11} and {11} give true; a list with neither gives false.
  bool open = false;
  for (uint16_t code : codes) {
    if (code == first) open = true;
    if (code == second) open = false;
  }
  return open;
}

}  // namespace

COutput3D::COutput3D(HWND pictureWindow, CApiPrinterData* data, const RECT& rect)
    : m_window(pictureWindow), m_data(data), m_rect(rect) {}

COutput3D::~COutput3D() = default;

// A path of more than kPathLimit characters comes back as an empty string, not cut short, so
// callers have to test for empty.
std::string COutput3D::CacheFileName(const std::string& driverDirectory, const std::u16string& driverName, int number) {
  const std::string path = driverDirectory + vis3d::ModelToken(driverName) + "Output" + std::to_string(number) + ".bmp";
  return path.size() <= kPathLimit ? path : std::string();
}

bool COutput3D::NewCacheName() {
  // Takes the lowest number whose file does not exist yet: with 1 and 2 on disk, the name ends in
  // 3.bmp. A path that is too long ends the search at once, since higher numbers cannot make it
  // shorter.
  for (int n = 1; n < 10000; ++n) {
    const std::string path = m_cache->FileName(n);
    if (path.empty()) return false;
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    // The path is kept in the member even if storing the name then fails; the false result makes
    // LoadStoredState set m_noCacheFile, which keeps Save from writing the file.
    m_cachePath = path;
    return m_cache->WriteName(path);
  }
  return false;
}

// A missing name, option mask, size or highlight, or a stored size of 0, is enough to force a new
// picture. A freshly chosen name forces one too, because no file stands behind it yet.
void COutput3D::LoadStoredState() {
  m_cachePath = m_cache->StoredName();
  if (m_cachePath.empty()) {
    if (!NewCacheName()) m_noCacheFile = true;
    m_renderNeeded = true;
  }
  if (!m_cache->ReadDword("Options", &m_storedOptions)) m_renderNeeded = true;
  if (!m_cache->ReadDword("BmpSize", &m_storedSize) || m_storedSize == 0) m_renderNeeded = true;
  if (!m_cache->ReadDword("HighLight", &m_storedHighlight)) m_renderNeeded = true;
  // Starting from the stored value keeps Save from rewriting the highlight when nothing new is
  // drawn.
  m_highlight = m_storedHighlight;
}

int COutput3D::Initialize() {
  if (!m_data) return 0;
  m_devMode = m_data->GetDevMode();
  m_settings = reinterpret_cast<const uint8_t*>(m_data->GetDriverSettings());
  m_setup = reinterpret_cast<const uint8_t*>(m_data->GetSetupData());
  if (!m_devMode || !m_settings || !m_setup) return 0;
  m_userStore = m_data->IsPrinterDataWriteProtected();
  m_common = std::make_unique<CPrinterCommonData>(m_data);
  m_directory = vis3d::NarrowPlain(m_data->GetDriverDirectory() ? m_data->GetDriverDirectory() : u"");
  m_cache = std::make_unique<vis3d::PictureCache>(m_data, m_directory, "Output", m_userStore, kPathLimit);
  const uint32_t installed = ReadField(m_setup, SetupField::InstalledOptions);

  // The selected output bin and its code.
  if (m_common->HasOutputBin()) {
    InstallItem* bins = nullptr;
    int count = 0;
    if (m_common->GetOutputBins(&bins, &count) && count > 0) {
      m_hasOutputBins = true;
      m_common->SetOutputBinInstallFlags(bins, count, installed);
      // The index comes from the settings, so it is checked against the bin count; outside it, or
      // for a bin without a record, m_binCode stays 0 and the cache is not used.
      const uint16_t index = ReadField(m_settings, SETTINGS_FIELD(OutputBin));
      if (index < count && bins[index].record) m_binCode = ReadField(bins[index].record, modelrec::OutputBin::Value);
    }
  }
  m_common->GetModelKinds(&m_kind, &m_family);
  m_viewMode = m_library.Load(m_directory,
                              {"Vis3Da_Create", "Vis3Da_SetDataPath", "Vis3Da_CreateBmp", "Vis3Da_SetPicture",
                               "Vis3Da_SetColor", "Vis3Da_ShowLeftSide", "Vis3Da_SetDistance", "Vis3Da_SetCamera",
                               "Vis3Da_SetOption", "Vis3Da_SetHighlight", "Vis3Da_GetBitmapStream"},
                              "COutput3D::Initialize");
  if (m_viewMode != 0) {
    using CreateBmpFn = void (*)(int);
    Entry<CreateBmpFn>("Vis3Da_CreateBmp")(m_viewMode == 2 ? 1 : 2);
    LoadStoredState();
  }
  // Also fills m_optionCodes, which Highlight reads during Render, so this has to come before the
  // drawing below.
  m_options = vis3d::OptionMask(*m_common, installed, &m_optionCodes);

  if (m_viewMode != 0) {
    const uint16_t mailbox = ReadField(m_settings, SETTINGS_FIELD(MailBox));
    const bool mailboxBin = m_binCode == 18 || m_binCode == 26 || m_binCode == 27 || m_binCode == 61 || m_binCode == 62;
    // The value to compare with the stored highlight: the mailbox number when a mailbox bin is
    // selected and the mailbox is on, the bin code otherwise. Bin 18 with mailbox 3 on gives 3,
    // the same number Highlight records.
    const uint32_t wanted = mailboxBin && (mailbox & SettingsBit::MailboxOn) ? (mailbox & SettingsBit::MailboxNumberMask) : m_binCode;
    // ReadCacheFile stands last so that the file is opened only after the cheaper comparisons have
    // passed; a failed read leads to a new picture like any other mismatch.
    const bool cached = !m_noCacheFile && !m_renderNeeded && m_options == m_storedOptions && wanted != 0 &&
                        wanted == m_storedHighlight && ReadCacheFile();
    if (!cached) {
      SetUp();
      Render();
      m_renderNeeded = false;
    }
  }
  Save();
  return 1;
}

// Replaces m_bitmap only after a complete read. m_rendered stays false, so Save does not write the
// same file back.
bool COutput3D::ReadCacheFile() {
  std::vector<uint8_t> bytes = m_cache->ReadFile(m_cachePath, m_storedSize, "COutput3D::ReadCacheFile");
  if (bytes.empty()) return false;
  m_bitmap = std::move(bytes);
  m_highlight = m_storedHighlight;
  return true;
}

void COutput3D::SetUp() {
  using DataPathFn = void (*)(uintptr_t, const char*);
  using PictureFn = void (*)(uintptr_t, uint16_t, uint16_t, uint32_t, uint16_t);
  using ColorFn = void (*)(uintptr_t, int, uint32_t);
  using LeftFn = void (*)(uintptr_t);
  using DistanceFn = void (*)(uintptr_t, float);
  using CameraFn = void (*)(uintptr_t, float, float, float);
  using OptionFn = void (*)(uintptr_t, int);
  const auto handle = reinterpret_cast<uintptr_t>(m_window);
  Entry<DataPathFn>("Vis3Da_SetDataPath")(handle, m_directory.c_str());
  // Leaving here keeps m_setUp false, and Render then returns without touching the library.
  if (m_kind == 0 || m_family == 0) return;
  const uint16_t variant = vis3d::PictureVariant(m_data->GetModelInfo());
  Entry<PictureFn>("Vis3Da_SetPicture")(handle, static_cast<uint16_t>(m_kind), static_cast<uint16_t>(m_family), m_options,
                                        variant);
  Entry<ColorFn>("Vis3Da_SetColor")(handle, 1, kColourPart1);
  Entry<ColorFn>("Vis3Da_SetColor")(handle, 2, kColourPart2);
  const uint32_t f = m_family;
  // Chooses the view by model. For example, kind 1 family 5 shows the left side at distance 2.6,
  // family 50 uses 2.0 and family 7 uses 1.5. Models outside both ranges get no distance or camera
  // call.
  if (m_kind == 1 && f >= 1 && f <= 100 && f != 8) {
    if (f == 5) Entry<LeftFn>("Vis3Da_ShowLeftSide")(handle);
    const float distance = f == 1 || f == 3 || f == 4 ? 1.6f : f == 2 || f == 9 ? 1.4f : f == 5 ? 2.6f : f >= 46 ? 2.0f : 1.5f;
    Entry<DistanceFn>("Vis3Da_SetDistance")(handle, distance);
  } else if (m_kind == 2 && f >= 2 && f <= 100 && f != 5 && f != 11 && f != 12) {
    // Family 2 gets the left side without a distance; families 13, 14, 20 and 32 get a camera
    // instead of a distance.
    if (f == 2) {
      Entry<LeftFn>("Vis3Da_ShowLeftSide")(handle);
    } else if (f == 13 || f == 14) {
      Entry<CameraFn>("Vis3Da_SetCamera")(handle, 3.15f, 30.0f, 53.0f);
    } else if (f == 20 || f == 32) {
      Entry<CameraFn>("Vis3Da_SetCamera")(handle, 3.7f, 25.0f, 53.0f);
    } else {
      Entry<DistanceFn>("Vis3Da_SetDistance")(handle, f == 8 ? 1.75f : f >= 52 ? 2.0f : 2.5f);
    }
  }
  Entry<OptionFn>("Vis3Da_SetOption")(handle, kOptionAfterSetup);
  m_setUp = true;
}

// Returns 0 for a bin code without a rule. The model kind and family matter for a few codes: code
// 4 gives Part(1) for kind 2 family 10, but 0x100000 for kind 2 family 11.
uint32_t COutput3D::BinHighlight(uint32_t code, uint32_t kind, uint32_t family, uint32_t staple,
                                 const std::vector<uint16_t>& options) {
  switch (code) {
    case 1: return kind == 2 && (family == 39 || family == 44) ? Part(12) : 0x40000;
    case 2: case 3: case 22: case 45: case 46: return 0x80000;
    case 4:
      return kind == 2 && (family == 10 || family == 17 || family == 22 || family == 26 || family == 27 || family == 34 ||
                           family == 35 || family == 36)
                 ? Part(1)
                 : 0x100000;
    case 11: return 0x200000;
    case 16: case 24: case 28: case 29: case 32: case 33: case 59: case 60: return Part(0);
    case 17: case 30: case 31: case 48: case 72: return Part(1);
    case 19: case 23: case 47: {
      if (!(kind == 1 && (family == 5 || family == 13))) return Part(0);
      uint32_t result = 0;
      // The last matching option wins: {10, 12} ends as Part(0) and {12, 10} as Part(2). With none
      // of the three codes installed the result is 0.
      for (uint16_t option : options) {
        if (option == 10) result = Part(2);
        if (option == 11 || option == 12) result = Part(0);
      }
      return result;
    }
    case 20: return 0x40000;
    case 21: return 0x400000;
    // Needs a low byte of 1 and both bits of 0x300: a staple word of 0x0301 gives Part(1), while
    // 0x0101 gives Part(0).
    case 25: case 63: return (staple & 0xFF) == kStapleLowByteOne && (staple & 0x300) == 0x300 ? Part(1) : Part(0);
    case 34: case 70: case 71: case 74: return Part(2);
    case 35: case 40: case 49: case 54: case 64: case 69: return Part(3);
    case 36: case 41: case 50: case 55: case 65: return Part(4);
    case 37: case 42: case 51: case 56: case 66: return Part(5);
    case 38: case 43: case 52: case 57: case 67: return Part(6);
    case 39: case 44: case 53: case 58: case 68: return Part(7);
    case 73: return 0x10000;
    case 75: return Part(13);
    default: return 0;
  }
}

// Returns false for numbers above 15 and leaves *code untouched, so the caller must not use it
// then.
bool COutput3D::MailboxHighlight(uint32_t n, bool on, uint32_t kind, uint32_t family,
                                 const std::vector<uint16_t>& options, uint32_t* code) {
  if (n > 15) return false;
  // Number 0 ends here only with the mailbox off. With it on, the table is used, and a group 3
  // model gets Part(4).
  if (n == 0 && !on) {
    *code = kNoPart;
    return true;
  }
  int group = 0;  // 0 none, 1 A, 2 B, 3 C, 4 D
  // The groups are tried in order and select a table column; a model that matches none uses column
  // 0, where mailbox n is simply Part(n).
  if ((kind == 1 && family == 4) || (kind == 1 && family == 3 && NotFollowedBy(options, 11, 12)) ||
      (kind == 1 && (family == 5 || family == 13) && NotFollowedBy(options, 12, 10)))
    group = 1;
  else if ((kind == 2 && (family == 4 || family == 10 || family == 17)) || (kind == 1 && family == 20))
    group = 2;
  else if ((kind == 2 && (family == 22 || family == 25 || family == 28 || family == 34 || family == 39 || family == 42 ||
                          family == 43 || family == 44)) ||
           (kind == 1 && (family == 28 || family == 29 || family == 41)))
    group = 3;
  else if (kind == 1 && family == 12)
    group = 4;
  // Rows are mailbox numbers 0 to 9, columns are groups. Mailbox 2 gives part 2, 3, 4, 6 or 2 for
  // groups 0 to 4; group 4 runs backwards from 4 to 0 over the first five rows.
  static const uint8_t kTable[10][5] = {{0, 1, 2, 4, 4}, {1, 2, 3, 5, 3}, {2, 3, 4, 6, 2}, {3, 4, 5, 7, 1},
                                        {4, 5, 6, 8, 0}, {5, 6, 7, 9, 5}, {6, 7, 8, 10, 6}, {7, 8, 7, 7, 7},
                                        {8, 9, 8, 8, 8}, {9, 10, 9, 9, 9}};
  // The table covers 0 to 9 and must not be indexed beyond that. Numbers 10 to 13 give parts 11 to
  // 14, and both 14 and 15 give part 15.
  if (n <= 9) *code = Part(kTable[n][group]);
  else if (n <= 13) *code = Part(n + 1);
  else *code = Part(15);
  return true;
}

void COutput3D::Highlight() {
  using HighlightFn = void (*)(uintptr_t, uint32_t, uint32_t);
  const uint16_t mailbox = ReadField(m_settings, SETTINGS_FIELD(MailBox));
  const bool mailboxBin = m_binCode == 18 || m_binCode == 26 || m_binCode == 27 || m_binCode == 61 || m_binCode == 62;
  uint32_t code = 0;
  if (mailboxBin) {
    const bool on = (mailbox & SettingsBit::MailboxOn) != 0;
    const uint32_t number = on ? (mailbox & SettingsBit::MailboxNumberMask) : 0;
    // Recorded before the table lookup, so an out-of-range number is still remembered although the
    // library gets no highlight call.
    m_highlight = number;
    if (!MailboxHighlight(number, on, m_kind, m_family, m_optionCodes, &code)) return;
  } else {
    m_highlight = m_binCode;
    code = BinHighlight(m_binCode, m_kind, m_family, ReadField(m_settings, SETTINGS_FIELD(Staple)), m_optionCodes);
  }
  // The library receives the previous code along with the new one; m_lastCode therefore changes
  // only after a call was made.
  Entry<HighlightFn>("Vis3Da_SetHighlight")(reinterpret_cast<uintptr_t>(m_window), m_lastCode, code);
  m_lastCode = code;
}

void COutput3D::Render() {
  if (!m_setUp || m_viewMode == 0 || !m_hasOutputBins) return;
  using StreamFn = int (*)(int, int, void*, uint32_t*);
  Highlight();
  const int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
  auto stream = Entry<StreamFn>("Vis3Da_GetBitmapStream");
  m_bitmap.clear();
  uint32_t size = 0;
  // Asked twice: the call with a null buffer reports the size, the second fills a buffer of that
  // size. If either fails, m_bitmap is left empty and m_rendered stays false.
  stream(width, height, nullptr, &size);
  if (size == 0) return;
  m_bitmap.assign(size, 0);
  if (!stream(width, height, m_bitmap.data(), &size)) {
    m_bitmap.clear();
    return;
  }
  m_rendered = true;
}

void COutput3D::Save() {
  if (m_saved) return;
  // Set before the cache check, so a second call does nothing whatever the first one achieved.
  m_saved = true;
  if (!m_cache) return;
  // m_rendered forces the write even for equal values. m_storedOptions starts at 0, so a mask of 0
  // would otherwise look unchanged and a missing value would never be created.
  if (m_options != m_storedOptions || m_rendered) m_cache->WriteDword("Options", m_options);
  const uint32_t size = GetBitmapSize();
  if (size && size != m_storedSize) m_cache->WriteDword("BmpSize", size);
  if (m_highlight != m_storedHighlight || m_rendered) m_cache->WriteDword("HighLight", m_highlight);
  if (m_bitmap.empty() || !m_rendered || m_noCacheFile) return;
  if (m_cachePath.empty() && !NewCacheName()) return;
  if (m_cache->WriteFile(m_cachePath, m_bitmap)) return;
  debugmsg::Failure("COutput3D::Save", "the cached printer picture could not be written");
  // With the name gone, the next LoadStoredState finds no cache and draws again, so the values
  // just written cannot describe a file that was not replaced.
  for (const char* name : {"BmpName", "Options", "BmpSize"}) m_cache->Delete(name);
}
