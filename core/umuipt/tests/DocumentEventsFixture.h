// The fixture of the document-event tests: DrvDocumentEvent as GDI calls it for an application's document, with the application's DC
// bound to a PDEV of the real rendering library VZUCQX64 (loaded from the build, enabled
// through its hooks as the print host does): every private escape is answered by its
// DrvEscape, and a recorder in front of it lists the escapes in their order.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DocumentEvents.h"
#include "EntryMachine.h"
#include "LibraryAttach.h"
#include "PrivateEscapeBlock.h"
#include "testmachine.h"
#include "WatermarkOutline.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/ddi_engine.h"
#include "platform/ui.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateEscapeLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/printui.h"
#include "win/regions.h"
#include "win/winddi.h"
#include "zotest.h"

namespace docevtest {

inline constexpr char16_t kPrinter[] = u"Office";
inline constexpr char kDriverDir[] = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

using DocumentEventFn = int(WINAPI*)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);

inline std::vector<ULONG> g_escapes;
inline std::vector<uint8_t> g_textPath;  // the last TEXT_PATH block
inline PFN_DrvEscape g_realEscape = nullptr;
inline SURFOBJ* g_realSurface = nullptr;

inline ULONG WINAPI RecordingEscape(SURFOBJ*, ULONG number, ULONG cjIn, PVOID in, ULONG cjOut, PVOID out) {
  g_escapes.push_back(number);
  if (number == privesc::kTextPath && in) g_textPath.assign(static_cast<uint8_t*>(in), static_cast<uint8_t*>(in) + cjIn);
  return g_realEscape(g_realSurface, number, cjIn, in, cjOut, out);
}

template <class T>
inline T Hook(const DRVENABLEDATA& data, ULONG index) {
  for (ULONG i = 0; i < data.c; ++i)
    if (data.pdrvfn[i].iFunc == index) return reinterpret_cast<T>(data.pdrvfn[i].pfn);
  return nullptr;
}

class DocumentEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testmachine::Make({.extraFiles = {zotest::DriverBuildDir() + "/VZFSQX64.dll"}});
    entrymachine::AddModelPrinter(dir, "Office");
    testmachine::Admin(dir, {"initialize-printer", "Office"});
    devmode = entrymachine::DevModeWithSettings(kPrinter);
    ASSERT_FALSE(devmode.empty());
    ui = LoadLibraryA((std::string(kDriverDir) + "VZUUQX64.dll").c_str());
    ASSERT_NE(ui, nullptr);
    event = reinterpret_cast<DocumentEventFn>(GetProcAddress(ui, "DrvDocumentEvent"));
    ASSERT_NE(event, nullptr);
    ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(kPrinter), &printer, nullptr));
  }
  void TearDown() override {
    DisablePdev();
    if (printer) ClosePrinter(printer);
    if (ui) FreeLibrary(ui);
  }

  // The rendering library's PDEV for a DEVMODE; the DC's escapes reach its DrvEscape.
  void EnablePdev(std::vector<BYTE> dm) {
    render = LoadLibraryA((zotest::DriverBuildDir() + "/VZUCQX64.dll").c_str());
    ASSERT_NE(render, nullptr);
    auto enable = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(render, "DrvEnableDriver"));
    ASSERT_NE(enable, nullptr);
    ASSERT_TRUE(enable(DDI_DRIVER_VERSION_NT5_01_SP1, sizeof data, &data));
    hdev = ddi::CreateDevice(&data);
    pdevDevMode = std::move(dm);
    pdev = Hook<PFN_DrvEnablePDEV>(data, INDEX_DrvEnablePDEV)(
        reinterpret_cast<DEVMODEW*>(pdevDevMode.data()), const_cast<LPWSTR>(u"OUT:"), 0, nullptr, sizeof gdiInfo,
        reinterpret_cast<ULONG*>(&gdiInfo), sizeof devInfo, &devInfo, hdev, const_cast<LPWSTR>(kPrinter), printer);
    ASSERT_NE(pdev, nullptr);
    Hook<PFN_DrvCompletePDEV>(data, INDEX_DrvCompletePDEV)(pdev, hdev);
    hsurf = Hook<PFN_DrvEnableSurface>(data, INDEX_DrvEnableSurface)(pdev);
    g_realSurface = ddi::LockSurface(hsurf);
    ASSERT_NE(g_realSurface, nullptr);
    g_realEscape = Hook<PFN_DrvEscape>(data, INDEX_DrvEscape);
    ASSERT_NE(g_realEscape, nullptr);
    recorder[0] = DRVFN{INDEX_DrvEscape, reinterpret_cast<PFN>(RecordingEscape)};
    DRVENABLEDATA table{DDI_DRIVER_VERSION_NT5_01_SP1, 1, recorder};
    recordingDevice = ddi::CreateDevice(&table);
    hdc = CreateCompatibleDC(nullptr);
    ddi::BindDeviceContext(hdc, recordingDevice, g_realSurface);
    g_escapes.clear();
  }
  void DisablePdev() {
    if (hdc) {
      ddi::BindDeviceContext(hdc, nullptr, nullptr);
      DeleteDC(hdc);
      hdc = nullptr;
    }
    if (pdev) {
      Hook<PFN_DrvDisableSurface>(data, INDEX_DrvDisableSurface)(pdev);
      Hook<PFN_DrvDisablePDEV>(data, INDEX_DrvDisablePDEV)(pdev);
      pdev = nullptr;
    }
    if (recordingDevice) ddi::DeleteDevice(recordingDevice);
    if (hdev) ddi::DeleteDevice(hdev);
    recordingDevice = hdev = nullptr;
    if (render) FreeLibrary(render);
    render = nullptr;
  }

  // What the rendering side keeps of the job information now.
  std::vector<uint8_t> RenderingJobInfo() {
    std::vector<uint8_t> block(sizeof(privesc::JobInfoBlock));
    WriteField(block.data(), PRIVESC_FIELD(Head, Tag), privesc::kTag);
    WriteField(block.data(), PRIVESC_FIELD(Head, SubCode), privesc::kGetJobInfo);
    EXPECT_EQ(ExtEscape(hdc, privesc::kGetJobInfo, sizeof(privesc::Head), reinterpret_cast<LPCSTR>(block.data()),
                        static_cast<int>(block.size()), reinterpret_cast<LPSTR>(block.data())),
              1);
    return block;
  }
  void SetRenderingJobInfo(const char16_t* name, uint32_t flags) {
    std::vector<uint8_t> block(sizeof(privesc::JobInfoBlock));
    WriteField(block.data(), PRIVESC_FIELD(Head, Tag), privesc::kTag);
    WriteField(block.data(), PRIVESC_FIELD(Head, SubCode), privesc::kSetJobInfo);
    std::memcpy(FieldBytes(block.data(), PRIVESC_FIELD(JobInfoBlock, PolicyUserName)), name,
                std::char_traits<char16_t>::length(name) * 2);
    std::memset(FieldBytes(block.data(), PRIVESC_FIELD(JobInfoBlock, PolicyPassword)), 'p', 8);
    WriteField(block.data(), PRIVESC_FIELD(JobInfoBlock, PolicyFlags), flags);
    ASSERT_EQ(ExtEscape(hdc, privesc::kSetJobInfo, static_cast<int>(block.size()), reinterpret_cast<LPCSTR>(block.data()),
                        0, nullptr),
              1);
  }

  std::string dir;
  std::vector<BYTE> devmode, pdevDevMode;
  HMODULE ui = nullptr, render = nullptr;
  DocumentEventFn event = nullptr;
  HANDLE printer = nullptr;
  DRVENABLEDATA data{};
  DRVFN recorder[1]{};
  HDEV hdev = nullptr, recordingDevice = nullptr;
  DHPDEV pdev = nullptr;
  HSURF hsurf = nullptr;
  GDIINFO gdiInfo{};
  DEVINFO devInfo{};
  HDC hdc = nullptr;
};

}  // namespace docevtest
