// The Device tab's printer picture with the 3D printer-view stand-in, on the sample printers'
// machine: the distance, logo and font tables, the calls the library receives, the printer
// values and cache files written and read back, when the picture is made again, the mask of
// the option list, the universal driver and the 3D picture off, and the painted area.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controlsets/ApiMainControlSet.h"
#include "controlsets/MainControlSets.h"
#include "controlsets/RuleHelpers.h"
#include "controlsets/SummaryTree.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/device/DeviceOptions.h"
#include "tabs/device/DevicePicture.h"
#include "testmachine.h"
#include "win/gdi.h"
#include "win/window.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;
namespace MB = modelrec::ModelBit;
using P = CDevicePicture;

constexpr uint16_t kOff = static_cast<uint16_t>(OptionState::NotInstalled), kOn = static_cast<uint16_t>(OptionState::Installed),
                   kBlocked = static_cast<uint16_t>(OptionState::Excluded),
                   kFixed = static_cast<uint16_t>(OptionState::Fixed);

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool Shared(const char16_t* name, DWORD* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zembria Orlo\\Shared Files", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD size = sizeof *value;
  const bool ok = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

void SetShared(const char16_t* name, DWORD value) {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zembria Orlo\\Shared Files", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                  &key, nullptr);
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

// A tab with nothing of its own: what the picture asks of its tab (resource module, pictures,
// the job-storage rule).
class PictureTab : public CAPIMainControlSet {
 public:
  int GetTitleID() override { return 0; }
  int GetSubID() override { return 0; }
  SIZE GetPanelSize() override { return {0, 0}; }
  bool CreatePanel(HWND) override { return false; }
  bool OnReset() override { return true; }
  bool OnApply() override { return true; }
  void Refresh(CApiPrinterData*) override {}
  void OnBroadcast(int) override {}
  SummaryTree* BuildSummary() override { return nullptr; }
};

// The page: the picture area (control 1316), the job-storage icon (1833) at its top left and
// the language logo (1838) at its top right. The controls draw nothing themselves; the page's
// WM_PAINT paints the area as the tab does.
LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    if (auto* picture = reinterpret_cast<CDevicePicture*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
      picture->PaintDevicePicture(dc);
    EndPaint(window, &paint);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK SpotProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint{};
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterClasses() {
  static const bool done = [] {
    WNDCLASSW page{};
    page.lpfnWndProc = PageProc;
    page.lpszClassName = u"DevicePicturePage";
    RegisterClassW(&page);
    WNDCLASSW spot{};
    spot.lpfnWndProc = SpotProc;
    spot.lpszClassName = u"DevicePictureSpot";
    RegisterClassW(&spot);
    return true;
  }();
  (void)done;
}

constexpr RECT kArea{10, 10, 250, 170};
constexpr uint32_t kNoPictureLine = 25;

// One opened printer with the objects the picture works on, and its page.
struct World {
  CPrinterData pd;
  CMainControlSets collection{nullptr};
  PictureTab tab;
  HWND page = nullptr;
  CDevicePicture picture;

  ~World() {
    if (page) DestroyWindow(page);
  }
  bool Open(const char16_t* printer, uint32_t modelClass, uint32_t subclass) {
    if (!pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr) || !pd.GetDevMode()) return false;
    pd.SetPrivateRecordsEditable(true);
    // The strings are read first, as a sheet's pages do; that finds the resource module.
    WCHAR text[8];
    pd.LoadString(kNoPictureLine, text, 8, nullptr, false);
    collection.SetPrinterData(&pd);
    if (!collection.PreparePrivateBlock(&pd)) return false;
    tab.SetCollection(&collection);
    tab.SelectCodePage();  // as the tab's texts set it
    ModelRecord* model = pd.GetModelInfo();
    const uint32_t flags = ReadField(model, modelrec::Model::FlagsB) &
                          ~((MB::KindMask << MB::KindShift) | (MB::SubKindMask << MB::SubKindShift));
    WriteField(model, modelrec::Model::FlagsB,
               flags | (modelClass << MB::KindShift) | (subclass << MB::SubKindShift));
    RegisterClasses();
    page = CreateWindowExW(0, u"DevicePicturePage", u"", WS_POPUP | WS_VISIBLE, 0, 0, 260, 180, nullptr, nullptr,
                           nullptr, nullptr);
    Spot(P::kPictureControl, kArea);
    Spot(P::kStorageIcon, {14, 14, 50, 50});
    Spot(P::kLanguageLogo, {188, 14, 246, 52});
    SetWindowLongPtrW(page, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&picture));
    picture.Bind(&tab, page, kArea);
    Records();
    return page != nullptr;
  }
  void Spot(int id, const RECT& r) {
    CreateWindowExW(0, u"DevicePictureSpot", u"", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                    r.bottom - r.top, page, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
  void Records() {
    picture.SetRecords(&pd, pd.GetSetupData(), pd.GetModelInfo(), pd.GetDriverSettings());
  }
  SetupData* Setup() { return pd.GetSetupData(); }
  void Installed(uint32_t mask) { WriteField(Setup(), SetupField::InstalledOptions, mask); }
  // The third installable option installed, or removed when it was.
  void ToggleThirdOption() {
    rules::Put(Setup(), SetupInstalledOption::Option2, !ReadBit(Setup(), SetupInstalledOption::Option2));
  }
  // The page as painted now, as a 32-bit picture.
  COLORREF Pixel(int x, int y) {
    HBITMAP shot = platform::RenderWindow(page);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, shot);
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(shot);
    return colour;
  }
};

class DevicePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLibraryCacheLock();
    zotest::MachineFromTemplate("devicepicture", {}, [] { return testmachine::Make(testmachine::SamplePrinters()).dir; });
    driverDir_ = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
    record_ = zotest::TempDir() + "/device3d-" + std::to_string(++counter_) + ".txt";
    setenv("ZO_VIS3D_RECORD", record_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZO_VIS3D_RECORD");
    unsetenv("ZO_VIS3D_DISPLAY");
    DeleteLibraryCacheLock();
  }
  void InstallLibrary() {
    zotest::ReplaceWithCopy(std::string(ZO_STANDIN_DIR) + "/VZ3MQX64.dll", driverDir_ + "VZ3MQX64.dll");
  }
  // The colour printer with class 1 subclass 5 (a model the library draws), the library there.
  std::unique_ptr<World> Open(const char16_t* printer = testmachine::kColour, uint32_t modelClass = 1,
                              uint32_t subclass = 5) {
    auto w = std::make_unique<World>();
    EXPECT_TRUE(w->Open(printer, modelClass, subclass));
    return w;
  }
  std::vector<std::string> Calls() const { return Lines(record_); }
  void ForgetCalls() const { std::ofstream(record_, std::ios::trunc); }
  // The host path of a driver-directory path.
  static std::string Host(const std::string& windowsPath) {
    std::string host = platform::WindowsRoot();
    for (char c : windowsPath.substr(2)) host.push_back(c == '\\' ? '/' : c);
    return host;
  }
  static std::string Value(CPrinterData& pd, const char* name) {
    char16_t text[261] = {};
    uint32_t size = sizeof text - 2;
    if (!pd.GetPrinterDataValue(name, text, &size)) return "(none)";
    std::string narrow;
    for (const char16_t* c = text; *c; ++c) narrow.push_back(static_cast<char>(*c));
    return narrow;
  }
  static bool Dword(CPrinterData& pd, const char* name, uint32_t* value) {
    uint32_t size = sizeof *value;
    return pd.GetPrinterDataValue(name, value, &size) && size == sizeof *value;
  }
  static void PutName(CPrinterData& pd, const std::string& path) {
    const std::u16string wide(path.begin(), path.end());
    ASSERT_TRUE(pd.SetPrinterDataValue("Device3DBmpName", REG_SZ, wide.c_str(),
                                       static_cast<uint32_t>((wide.size() + 1) * 2)));
  }
  static void PutDword(CPrinterData& pd, const char* name, uint32_t value) {
    ASSERT_TRUE(pd.SetPrinterDataValue(name, REG_DWORD, &value, sizeof value));
  }
  int Renders() const {
    const std::vector<std::string> calls = Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), "Vis3Da_GetBitmapStream 240 160 buffer"));
  }

  static inline int counter_ = 0;
  std::string driverDir_, record_;
};

TEST(DevicePictureTables, DistanceDiffersFromThePanelOnlyForClassTwoSubclassSix) {
  const struct {
    uint32_t modelClass, subclass;
    bool given;
    float distance;
    bool left;
  } rows[] = {
      {2, 6, true, 2.0f, false}, {2, 7, true, 2.0f, true},  {2, 8, true, 1.75f, true}, {1, 16, true, 1.5f, true},
      {1, 5, true, 2.6f, false}, {1, 8, false, 0, false},   {2, 5, false, 0, false},   {3, 6, false, 0, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "class " << r.modelClass << " subclass " << r.subclass);
    float distance = -1;
    bool left = true;
    EXPECT_EQ(P::Distance(r.modelClass, r.subclass, &distance, &left), r.given);
    if (r.given) {
      EXPECT_EQ(distance, r.distance);
    }
    EXPECT_EQ(left, r.left);
  }
}

TEST(DevicePictureTables, LanguageLogoByPrinterLanguage) {
  // -1: nothing drawn and the logo state kept; 0: the logo control hidden.
  const int64_t logos[] = {885, 884, 886, 883, 1044, -1, -1, 1050, -1, 0, -1, 2526, -1};
  for (uint8_t code = 0; code < std::size(logos); ++code) {
    SCOPED_TRACE(testing::Message() << "code " << int{code});
    EXPECT_EQ(P::LanguageLogo(code), logos[code]);
  }
  EXPECT_EQ(P::LanguageLogo(255), -1);
}

TEST(DevicePictureTables, ModelNameFontHeight) {
  const struct {
    bool universal;
    size_t length;
    bool metrics;
    int dpi, height;
  } rows[] = {
      {false, 19, true, 96, 24}, {false, 20, true, 96, 18},  {false, 0, true, 96, 24},   {true, 40, true, 96, 24},
      {false, 19, false, 96, -19}, {false, 20, false, 96, -15}, {false, 19, false, 120, -23}, {true, 40, false, 96, 24},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << (r.universal ? "universal, " : "") << r.length << " characters, "
                                    << (r.metrics ? "metrics" : "no metrics") << " at " << r.dpi);
    EXPECT_EQ(P::NameFontHeight(r.universal, r.length, r.metrics, r.dpi), r.height);
  }
}

// The first initialisation: the library bound (the display check passing stores mode 2), the
// view set up for the setup data's options with no highlight, the picture made at the area's
// size, and the three values and the cache file written.
TEST_F(DevicePictureTest, InitialisationMakesThePictureAndWritesItsValuesAndFile) {
  InstallLibrary();
  auto w = Open();
  w->picture.InitDevicePicture();
  EXPECT_EQ(w->picture.State(), 2u);
  ASSERT_TRUE(w->picture.PictureOk());
  ASSERT_FALSE(w->picture.Picture().empty());
  EXPECT_FALSE(w->picture.Stale());
  EXPECT_EQ(w->picture.InitialMask(), w->picture.ComputePictureMaskFromSetup());

  const std::vector<std::string> calls = Calls();
  char picture[64];
  std::snprintf(picture, sizeof picture, "Vis3Da_SetPicture 0 1 5 0x%x 0", w->picture.InitialMask());
  for (const std::string& line : std::vector<std::string>{
           "Vis3Da_CreateBmp 1", std::string(picture), "Vis3Da_SetColor 0 1 0xc19762", "Vis3Da_SetColor 0 2 0xb4e119",
        "Vis3Da_SetDistance 0 2.60", "Vis3Da_SetOption 0 16", "Vis3Da_GetBitmapStream 240 160 null",
        "Vis3Da_GetBitmapStream 240 160 buffer"})
    EXPECT_TRUE(Has(calls, line)) << line << " in\n" << testing::PrintToString(calls);
  for (const char* prefix : {"Vis3Da_SetHighlight", "Vis3Da_Create ", "Vis3Da_SetAlert", "Vis3Da_ShowLeftSide"})
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }))
        << prefix;
  EXPECT_FALSE(Has(calls, "Vis3Da_Create"));
  DWORD show = 0;
  ASSERT_TRUE(Shared(u"Show3D", &show));
  EXPECT_EQ(show, 2u);

  const std::string name = Value(w->pd, "Device3DBmpName");
  EXPECT_EQ(name, std::string(testmachine::kDriverDirectory) + "PrinterDevice1.bmp");
  EXPECT_EQ(w->picture.CachePath(), name);
  uint32_t size = 0, options = 0;
  ASSERT_TRUE(Dword(w->pd, "Device3DBmpSize", &size));
  EXPECT_EQ(size, w->picture.Picture().size());
  ASSERT_TRUE(Dword(w->pd, "Device3DOptions", &options));
  EXPECT_EQ(options, w->picture.InitialMask());
  const std::string file = zotest::ReadHostFile(Host(name));
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end()), w->picture.Picture());
}

// The cache file's name: the first number whose file is not there yet, recorded every time a
// name is made; a stored name that is not the cache's own in the driver directory (here one
// without a directory) is replaced by a new one when the picture is saved.
TEST_F(DevicePictureTest, CacheNamesTakeTheFirstFreeNumberAndReplaceForeignNames) {
  InstallLibrary();
  const struct {
    const char* what;
    std::vector<std::string> present;  // cache files there before, by number
    std::string stored;                // "Device3DBmpName" before ("": none)
    std::string made;
  } cases[] = {
      {"no files", {}, "", "PrinterDevice1.bmp"},
      {"files 1 and 2 there", {"1", "2"}, "", "PrinterDevice3.bmp"},
      {"a name without a directory", {}, "PriDevice1.bmp", "PrinterDevice1.bmp"},
      {"a name elsewhere", {"1"}, "C:\\Windows\\PrinterDevice1.bmp", "PrinterDevice2.bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(driverDir_))
      if (entry.path().filename().string().rfind("PrinterDevice", 0) == 0) fs::remove(entry.path());
    for (const std::string& n : c.present) std::ofstream(driverDir_ + "PrinterDevice" + n + ".bmp") << "old";
    auto w = Open();
    for (const char* value : {"Device3DBmpName", "Device3DOptions", "Device3DBmpSize"}) {
      std::u16string wide(value, value + std::strlen(value));
      DeletePrinterDataW(w->pd.GetPrinterHandle(), wide.data());
    }
    if (!c.stored.empty()) {
      PutName(w->pd, c.stored);
      PutDword(w->pd, "Device3DOptions", 0);
      PutDword(w->pd, "Device3DBmpSize", 4);
    }
    w->picture.InitDevicePicture();
    const std::string expected = std::string(testmachine::kDriverDirectory) + c.made;
    EXPECT_EQ(Value(w->pd, "Device3DBmpName"), expected);
    EXPECT_EQ(w->picture.CachePath(), expected);
    EXPECT_EQ(fs::file_size(Host(expected)), w->picture.Picture().size());
    for (const std::string& n : c.present)
      EXPECT_EQ(zotest::ReadHostFile(driverDir_ + "PrinterDevice" + n + ".bmp"), "old") << n;
  }
}

// When the tab's activation makes the picture again after the initialisation made and saved
// one: only when the setup data's options are no longer those of the cached picture or its
// file is gone or damaged; otherwise the file is shown and no call reaches the library. Once
// per activation; leaving opens the next one.
TEST_F(DevicePictureTest, ActivationReusesTheCachedPictureOnlyWhileItFits) {
  InstallLibrary();
  const struct {
    const char* what;
    std::function<void(World&, const std::string& file)> change;
    bool made;
  } cases[] = {
      {"nothing changed", [](World&, const std::string&) {}, false},
      {"an option installed",
       [](World& w, const std::string&) { w.ToggleThirdOption(); },
       true},
      {"the file gone", [](World&, const std::string& file) { fs::remove(file); }, true},
      {"the file cut short",
       [](World&, const std::string& file) {
         const std::string bytes = zotest::ReadHostFile(file);
         std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
       },
       true},
      {"the file no picture",
       [](World&, const std::string& file) {
         std::string bytes = zotest::ReadHostFile(file);
         bytes[0] = 'X';
         std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = Open();
    w->picture.InitDevicePicture();
    const std::vector<uint8_t> made = w->picture.Picture();
    c.change(*w, Host(w->picture.CachePath()));
    ForgetCalls();
    w->picture.OnActivate();
    EXPECT_EQ(Renders(), c.made ? 1 : 0);
    if (!c.made) {
      EXPECT_EQ(Calls(), std::vector<std::string>{});
      EXPECT_EQ(w->picture.Picture(), made) << "the cached picture";
    }
    ASSERT_FALSE(w->picture.Picture().empty());
    EXPECT_EQ(w->picture.OptionMask(), w->picture.ComputePictureMaskFromSetup());
    w->picture.OnActivate();
    EXPECT_EQ(Renders(), c.made ? 1 : 0) << "once per activation";
    w->picture.OnLeave();
    ForgetCalls();
    w->picture.OnActivate();
    EXPECT_EQ(Calls(), std::vector<std::string>{}) << "the picture saved on leaving is shown again";
  }
}

// The stored options always name the picture in the cache file: a picture made for other
// options than those stored is saved with its own options, so that a later tab does not show
// it for the stored ones.
TEST_F(DevicePictureTest, TheStoredOptionsNameThePictureInTheFile) {
  InstallLibrary();
  {
    auto w = Open();
    w->picture.InitDevicePicture();
  }
  auto w = Open();
  uint32_t stored = 0;
  ASSERT_TRUE(Dword(w->pd, "Device3DOptions", &stored));
  w->ToggleThirdOption();
  w->picture.InitDevicePicture();
  ASSERT_NE(w->picture.InitialMask(), stored);
  uint32_t now = 0;
  ASSERT_TRUE(Dword(w->pd, "Device3DOptions", &now));
  EXPECT_EQ(now, w->picture.InitialMask());
}

// The option list's mask: options counted by their list state (on and fixed count, blocked
// and off do not) and the input bins by the list's installed mask, as the setup data's
// installed options give it.
TEST_F(DevicePictureTest, TheListMaskFollowsTheOptionStates) {
  auto w = Open();
  const auto fromSetup = [&](uint32_t installed) {
    w->Installed(installed);
    return w->picture.ComputePictureMaskFromSetup();
  };
  const struct {
    std::vector<uint16_t> states;
    uint32_t installed;
  } rows[] = {
      {{kOff, kOff, kOff, kOff, kOff}, 0},        {{kOn, kOff, kOff, kOff, kOff}, 0x1},
      {{kOn, kOn, kOff, kOff, kOff}, 0x3},        {{kOff, kOff, kFixed, kOff, kOff}, 0x4},
      {{kOff, kOff, kOn, kOn, kOn}, 0x1C},        {{kBlocked, kOff, kOff, kOff, kOn}, 0x10},
      {{kOn, kOn, kOn, kOn, kOn}, 0x1F},          {{kOn}, 0x1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "installed 0x" << std::hex << r.installed);
    const uint32_t list = w->picture.ComputePictureMaskFromStates(r.states, r.installed);
    EXPECT_EQ(list, fromSetup(r.installed));
  }
  EXPECT_NE(fromSetup(0x1F), fromSetup(0)) << "the sample options change the picture";
}

// An option click makes the picture of the list's options and repaints; leaving stores its
// options; Cancel goes back to the picture of the options at initialisation.
TEST_F(DevicePictureTest, OptionClicksAndCancelMakeThePictureOfTheirOptions) {
  InstallLibrary();
  auto w = Open();
  w->Installed(0);
  w->picture.InitDevicePicture();
  const uint32_t initial = w->picture.InitialMask();
  ForgetCalls();
  w->picture.FollowOptionStates({kOn, kOff, kOn, kOff, kOff}, 0x5);
  const uint32_t clicked = w->picture.OptionMask();
  EXPECT_NE(clicked, initial);
  char line[64];
  std::snprintf(line, sizeof line, "Vis3Da_SetPicture 0 1 5 0x%x 0", clicked);
  EXPECT_TRUE(Has(Calls(), line));
  EXPECT_EQ(Renders(), 1);
  w->picture.OnLeave();
  uint32_t stored = 0;
  ASSERT_TRUE(Dword(w->pd, "Device3DOptions", &stored));
  EXPECT_EQ(stored, clicked);

  ForgetCalls();
  w->picture.OnReset();
  std::snprintf(line, sizeof line, "Vis3Da_SetPicture 0 1 5 0x%x 0", initial);
  EXPECT_TRUE(Has(Calls(), line));
  ASSERT_TRUE(Dword(w->pd, "Device3DOptions", &stored));
  EXPECT_EQ(stored, initial);
}

// A cache file that cannot be written drops the three values, so the next tab makes the
// picture again; the picture is still shown from memory.
TEST_F(DevicePictureTest, ACacheFileThatCannotBeWrittenDropsTheValues) {
  InstallLibrary();
  auto w = Open();
  const std::string name = std::string(testmachine::kDriverDirectory) + "PrinterDevice1.bmp";
  fs::create_directories(Host(name) + "/inside");  // a folder where the file would go
  PutName(w->pd, name);
  PutDword(w->pd, "Device3DOptions", 0);
  PutDword(w->pd, "Device3DBmpSize", 8);
  w->picture.InitDevicePicture();
  EXPECT_FALSE(w->picture.Picture().empty());
  uint32_t value = 0;
  EXPECT_EQ(Value(w->pd, "Device3DBmpName"), "(none)");
  EXPECT_FALSE(Dword(w->pd, "Device3DOptions", &value));
  EXPECT_FALSE(Dword(w->pd, "Device3DBmpSize", &value));
  fs::remove_all(Host(name));
}

// A user who may not change the printer keeps the values in the user's store; the printer's
// values are read when the user's store has none, and counted as not written there.
TEST_F(DevicePictureTest, AUserWithoutWriteAccessKeepsTheValuesInTheUserStore) {
  InstallLibrary();
  uint32_t adminSize = 0, adminOptions = 0;
  {
    auto admin = Open();
    admin->picture.InitDevicePicture();
    ASSERT_TRUE(Dword(admin->pd, "Device3DBmpSize", &adminSize));
    ASSERT_TRUE(Dword(admin->pd, "Device3DOptions", &adminOptions));
  }
  const std::u16string owner = platform::CurrentUser();
  const bool ownerAdmin = platform::CurrentUserIsAdministrator();
  platform::SetCurrentUser(u"clerk", false);
  {
    auto w = Open();
    ASSERT_TRUE(w->pd.IsPrinterDataWriteProtected());
    w->ToggleThirdOption();
    w->picture.InitDevicePicture();
    ForgetCalls();
    w->picture.OnActivate();
    EXPECT_EQ(Renders(), 0) << "the picture made at initialisation fits";
    uint32_t options = 0, size = 0;
    uint32_t bytes = sizeof options;
    ASSERT_TRUE(w->pd.GetUserValue("Device3DOptions", &options, &bytes));
    EXPECT_EQ(options, w->picture.InitialMask());
    bytes = sizeof size;
    ASSERT_TRUE(w->pd.GetUserValue("Device3DBmpSize", &size, &bytes)) << "read from the printer, written for the user";
    EXPECT_EQ(size, adminSize);
  }
  platform::SetCurrentUser(owner, ownerAdmin);
  CPrinterData printer;
  ASSERT_TRUE(printer.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
  uint32_t options = 0;
  ASSERT_TRUE(Dword(printer, "Device3DOptions", &options));
  EXPECT_EQ(options, adminOptions) << "the printer's own values stay";
}

// The machine switches as for the side panel: no library stores "Show3D" = 0 and the area
// shows the model-name box; "Show3D" = 1 makes the library draw in its second mode; a model
// without a picture class leaves the area black.
TEST_F(DevicePictureTest, SwitchesAndModelsWithoutAPictureLeaveThe3DPictureOff) {
  {
    auto none = Open();
    none->picture.InitDevicePicture();
    EXPECT_EQ(none->picture.State(), 0u);
    DWORD show = 9;
    ASSERT_TRUE(Shared(u"Show3D", &show));
    EXPECT_EQ(show, 0u);
    EXPECT_EQ(Value(none->pd, "Device3DBmpName"), "(none)");
  }
  InstallLibrary();
  SetShared(u"Show3D", 1);
  {
    auto one = Open();
    one->picture.InitDevicePicture();
    EXPECT_EQ(one->picture.State(), 1u);
    EXPECT_TRUE(Has(Calls(), "Vis3Da_CreateBmp 2"));
  }
  ForgetCalls();
  auto classless = Open(testmachine::kMono, 0, 0);
  classless->picture.InitDevicePicture();
  EXPECT_NE(classless->picture.State(), 0u);
  EXPECT_FALSE(classless->picture.PictureOk());
  EXPECT_TRUE(classless->picture.Picture().empty());
  EXPECT_FALSE(Has(Calls(), "Vis3Da_GetBitmapStream 240 160 null"));
  EXPECT_EQ(classless->Pixel(130, 90), RGB(0, 0, 0)) << "a black area, no model-name box";
}

// The universal driver: the picture stays off and the box names the model, the driver's name
// when the printer data holds none.
TEST_F(DevicePictureTest, TheUniversalDriverNamesTheModelInTheBox) {
  InstallLibrary();
  auto w = Open();
  w->pd.SetUniversalFlag(true);
  w->picture.InitDevicePicture();
  EXPECT_EQ(w->picture.State(), 0u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(w->picture.UniversalModelName(), std::u16string(w->pd.GetDriverName()));
  EXPECT_EQ(zotest::CompareWithReference(w->page, std::string(REFERENCE_DIR) + "/universal.png"), "");
  const std::u16string off = u"Vendor\\Office Model";
  ASSERT_TRUE(w->pd.SetPrinterDataValue("UniversalModelName", REG_SZ, off.c_str(),
                                        static_cast<uint32_t>((off.size() + 1) * 2)));
  PutDword(w->pd, "UniversalDriverOFF", 1);
  EXPECT_EQ(w->picture.UniversalModelName(), off) << "the stored name as it is";
}

// The painted area on both sample printers: the 3D picture with the job-storage icon and the
// language logo, and the model-name box with neither (no storage, no logo for the model).
TEST_F(DevicePictureTest, ThePaintedArea) {
  InstallLibrary();
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    const std::string model(printer, printer + std::char_traits<char16_t>::length(printer));
    SCOPED_TRACE(model);
    {
      auto w = Open(printer);
      rules::Put(w->pd.GetModelInfo(), MB::JobStorageOffered, true);
      rules::Put(w->Setup(), SetupFlag::StorageDevice, true);
      rules::Put(w->pd.GetDriverSettings(), SettingsBit::JobStorageOn, true);
      WriteField(w->Setup(), SetupField::PdlId, PdlLanguage::PclXl);
      w->picture.InitDevicePicture();
      w->picture.OnActivate();
      EXPECT_EQ(zotest::CompareWithReference(w->page, std::string(REFERENCE_DIR) + "/picture-" + model + ".png"), "");
      EXPECT_TRUE(w->picture.StorageIconShown());
      EXPECT_TRUE(w->picture.LanguageLogoShown());
      EXPECT_NE(w->Pixel(32, 32), RGB(0, 0, 0)) << "the storage icon";
      EXPECT_NE(w->Pixel(217, 33), RGB(0, 0, 0)) << "the logo";

      // Language 9 hides the logo; 5 leaves it as it was.
      WriteField(w->Setup(), SetupField::PdlId, PdlLanguage::Oakt);
      w->Pixel(0, 0);
      EXPECT_FALSE(w->picture.LanguageLogoShown());
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(w->page, P::kLanguageLogo)));
      ShowWindow(GetDlgItem(w->page, P::kLanguageLogo), SW_SHOW);
      WriteField(w->Setup(), SetupField::PdlId, PdlLanguage::PclXl);
      w->Pixel(0, 0);
      WriteField(w->Setup(), SetupField::PdlId, uint8_t{5});
      w->Pixel(0, 0);
      EXPECT_TRUE(w->picture.LanguageLogoShown());
    }
    auto w = Open(printer);
    SetShared(u"Show3D", 0);
    rules::Put(w->pd.GetModelInfo(), MB::NoPdlIcon, true);
    w->picture.InitDevicePicture();
    EXPECT_EQ(w->picture.State(), 0u);
    EXPECT_EQ(zotest::CompareWithReference(w->page, std::string(REFERENCE_DIR) + "/no-picture-" + model + ".png"), "");
    EXPECT_FALSE(w->picture.StorageIconShown());
    EXPECT_FALSE(w->picture.LanguageLogoShown());
    EXPECT_EQ(w->Pixel(32, 32), RGB(0, 0, 0));
    SetShared(u"Show3D", 2);
  }
}

// The model-name box in a right-to-left language: the resource module's Hebrew lines, centred.
TEST_F(DevicePictureTest, TheModelNameBoxInHebrew) {
  platform::SetUserLangId(0x040D);
  {
    auto w = Open(testmachine::kMono);
    w->picture.InitDevicePicture();
    ASSERT_EQ(w->picture.State(), 0u);
    EXPECT_EQ(zotest::CompareWithReference(w->page, std::string(REFERENCE_DIR) + "/no-picture-hebrew.png"), "");
  }
  platform::SetUserLangId(0x0409);
}

}  // namespace
