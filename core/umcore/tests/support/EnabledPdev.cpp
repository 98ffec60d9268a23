#include "EnabledPdev.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiModuleMgr.h"
#include "printerdata/PrinterData.h"
#include "zotest.h"

namespace pdevtest {

namespace {
int g_jobCounter = 0;
typedef void* (*GetClassFn)(const char*, unsigned);
}  // namespace

testmachine::Options PdevPrinter(const char* model, const char16_t* printerName) {
  const std::string name(printerName, printerName + std::char_traits<char16_t>::length(printerName));
  // The main feature set is installed with the driver: it prepares the settings record of the
  // default DEVMODE.
  return {.extraFiles = {zotest::DriverBuildDir() + "/VZFSQX64.dll"},
          .printers = {{.name = name, .modelFile = std::string(ZO_MODELS_DIR) + "/" + model + ".MDX"}},
          .prepare =
              [printerName] {
                CPrinterData pd;
                EXPECT_TRUE(pd.Initialize(nullptr, printerName, kEnvironmentX64, true, true, nullptr));
                EXPECT_NE(pd.GetSetupData(), nullptr);
                EXPECT_TRUE(pd.SaveSetupData());
              },
          .prepareName = "setup"};
}

std::vector<BYTE> DefaultDevMode(const char16_t* printerName) {
  CPrinterData pd;
  if (!pd.Initialize(nullptr, printerName, kEnvironmentX64, true, true, nullptr)) return {};
  DEVMODEW* dm = pd.GetDevMode();
  if (!dm) return {};
  // The settings record as the main feature set builds it when the host binds it.
  HMODULE module = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZFSQX64.dll");
  auto getClass = module ? reinterpret_cast<GetClassFn>(GetProcAddress(module, "GetClass")) : nullptr;
  auto* collection = getClass ? static_cast<CApiCtrlSetCollection*>(getClass("cmaincontrolsets", kModuleHostVersion))
                              : nullptr;
  EXPECT_NE(collection, nullptr) << "the main feature set of the driver directory";
  if (collection) {
    pd.SetPrivateRecordsEditable(true);
    pd.DeleteDevModeRecord(kDriverSettingsId, kDriverSettingsSubId);
    collection->SetPrinterData(&pd);
    EXPECT_NE(collection->PreparePrivateBlock(&pd), nullptr);
    pd.SetPrivateRecordsEditable(false);
    delete collection;
  }
  if (module) FreeLibrary(module);
  dm = pd.GetDevMode();
  if (!dm) return {};
  const BYTE* bytes = reinterpret_cast<const BYTE*>(dm);
  return std::vector<BYTE>(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
}

BYTE* SettingsIn(std::vector<BYTE>& devmode) {
  if (devmode.size() < sizeof(DEVMODEW)) return nullptr;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  size_t at = dm->dmSize, end = dm->dmSize + dm->dmDriverExtra;
  while (at + sizeof(DevmodePrivateRecord) <= end && end <= devmode.size()) {
    DevmodePrivateRecord head;
    std::memcpy(&head, devmode.data() + at, sizeof head);
    if (head.dwTag != kDevmodeRecordTag || head.dwLength < sizeof head) return nullptr;
    if (head.wId == kDriverSettingsId) return devmode.data() + at;
    at += head.dwLength;
  }
  return nullptr;
}

EnabledPdev::EnabledPdev(const char16_t* printerName, std::vector<BYTE> devmode) {
  if (devmode.empty()) devmode = DefaultDevMode(printerName);
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printerHandle, nullptr)) return;
  DrvEnableDriver(DDI_DRIVER_VERSION_NT5_01_SP1, sizeof m_enableData, &m_enableData);
  hdev = ddi::CreateDevice(&m_enableData);
  pdev = DrvEnablePDEV(devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode.data()),
                       const_cast<LPWSTR>(u"OUT:"), 0, nullptr, sizeof gdiInfo, reinterpret_cast<ULONG*>(&gdiInfo),
                       sizeof devInfo, &devInfo, hdev, const_cast<LPWSTR>(printerName), printerHandle);
  if (!pdev) return;
  DrvCompletePDEV(pdev, hdev);
  hsurf = DrvEnableSurface(pdev);
  surface = hsurf ? ddi::LockSurface(hsurf) : nullptr;
}

EnabledPdev::~EnabledPdev() {
  if (pdev) {
    DrvDisableSurface(pdev);
    DrvDisablePDEV(pdev);
  }
  if (hdev) ddi::DeleteDevice(hdev);
  if (printerHandle) ClosePrinter(printerHandle);
}

BOOL EnabledPdev::StartDoc(const char16_t* documentName) {
  // The user driver also writes the records it receives to the job, where they are read back.
  setenv("ZO_TEST_RECORD_PASSTHROUGH", "1", 1);
  outputFile = zotest::TempDir() + "/job" + std::to_string(++g_jobCounter) + ".prn";
  std::u16string out(outputFile.begin(), outputFile.end());
  DOC_INFO_1W doc{const_cast<LPWSTR>(documentName), const_cast<LPWSTR>(out.c_str()), nullptr};
  jobId = StartDocPrinterW(printerHandle, 1, reinterpret_cast<LPBYTE>(&doc));
  EXPECT_NE(jobId, 0u);
  return DrvStartDoc(surface, const_cast<LPWSTR>(documentName), jobId);
}

std::vector<uint8_t> EnabledPdev::EndDoc() {
  DrvEndDoc(surface, 0);
  EndDocPrinter(printerHandle);
  std::string bytes = zotest::ReadHostFile(outputFile);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace pdevtest
