#include "PrintHost.h"

#include <winspool.h>

#include <iterator>
#include <memory>
#include <vector>

#include "DriverLibrary.h"
#include "HostError.h"
#include "platform/ddi_engine.h"
#include "platform/text.h"

namespace printhost {
namespace {

constexpr FLONG kAbortDoc = 1;  // ED_ABORTDOC

std::string HostUtf8(const std::u16string& s) { return platform::Utf16ToUtf8(s); }

// A Get* call of the spooler into a buffer of the size it asks for.
template <class Call>
std::vector<BYTE> SpoolerBuffer(const std::string& what, Call call) {
  DWORD needed = 0;
  call(nullptr, 0, &needed);
  if (needed == 0) throw HostError(what);
  std::vector<BYTE> buffer(needed);
  if (!call(buffer.data(), needed, &needed)) throw HostError(what);
  return buffer;
}

class PrinterHandle {
 public:
  explicit PrinterHandle(const std::u16string& name) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &handle_, &defaults))
      throw HostError("OpenPrinterW(\"" + HostUtf8(name) + "\")");
  }
  ~PrinterHandle() { ClosePrinter(handle_); }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// The spooler job of the document: ended at the end; ended as failed (kept, never delivered)
// when the print stops on the way or the driver could not complete the document; dropped
// when the host stops before either.
class SpoolerJob {
 public:
  SpoolerJob(HANDLE printer, const std::u16string& documentName) : printer_(printer) {
    DOC_INFO_1W doc{const_cast<LPWSTR>(documentName.c_str()), nullptr, nullptr};
    id_ = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
    if (!id_) throw HostError("StartDocPrinterW");
  }
  ~SpoolerJob() {
    if (!ended_) AbortPrinter(printer_);
  }
  // The spooler counts pages between these two calls; the job's size is brought up to date
  // at the page's end.
  void StartPage() {
    if (!StartPagePrinter(printer_)) throw HostError("StartPagePrinter");
  }
  DWORD EndPage() {
    if (!EndPagePrinter(printer_)) throw HostError("EndPagePrinter");
    std::vector<BYTE> info = SpoolerBuffer(
        "GetJobW(level 2)", [&](BYTE* b, DWORD n, DWORD* need) { return GetJobW(printer_, id_, 2, b, n, need); });
    return reinterpret_cast<const JOB_INFO_2W*>(info.data())->Size;
  }
  void End() {
    ended_ = true;
    if (EndDocPrinter(printer_)) return;
    const DWORD error = GetLastError();
    // A driver that delivered the document itself (a PDF saved to a file) deletes its spooler
    // job at the end of the document: the job is gone, and nothing is left to deliver.
    DWORD size = 0;
    if (error == ERROR_PRINT_CANCELLED && !GetJobW(printer_, id_, 1, nullptr, 0, &size) &&
        GetLastError() == ERROR_INVALID_PARAMETER)
      return;
    throw HostError("EndDocPrinter", error, errortext::Context::Delivery);
  }
  // The driver could not complete the document: the job is kept, marked failed (the driver
  // marks it too; the mark here also covers a driver that could not), and so never delivered.
  void EndFailed() {
    ended_ = true;
    DWORD size = 0;
    GetJobW(printer_, id_, 1, nullptr, 0, &size);
    std::vector<BYTE> info(size);
    if (size && GetJobW(printer_, id_, 1, info.data(), size, &size)) {
      auto* record = reinterpret_cast<JOB_INFO_1W*>(info.data());
      if (!(record->Status & JOB_STATUS_ERROR)) {
        record->Status |= JOB_STATUS_ERROR;
        record->Position = JOB_POSITION_UNSPECIFIED;
        if (!SetJobW(printer_, id_, 1, info.data(), 0)) {
          // A job that cannot be marked is dropped rather than delivered.
          AbortPrinter(printer_);
          return;
        }
      }
    } else {
      AbortPrinter(printer_);
      return;
    }
    EndDocPrinter(printer_);
  }
  DWORD id() const { return id_; }

 private:
  HANDLE printer_;
  DWORD id_ = 0;
  bool ended_ = false;
};

// The PDEV and its surface, disabled in GDI's order whatever happens.
class EnabledDevice {
 public:
  EnabledDevice(const DriverLibrary& driver, HANDLE printer, DEVMODEW* devmode, std::u16string port,
                std::u16string name)
      : driver_(driver), port_(std::move(port)), name_(std::move(name)) {
    auto enablePdev = driver.Require<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV, "DrvEnablePDEV");
    auto completePdev = driver.Require<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV, "DrvCompletePDEV");
    auto enableSurface = driver.Require<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface, "DrvEnableSurface");
    disablePdev_ = driver.Require<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV, "DrvDisablePDEV");
    disableSurface_ = driver.Get<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface);
    hdev_ = ddi::CreateDevice(&driver.EnableData());
    if (!hdev_) throw HostError("creating the engine device");
    HSURF patterns[HS_DDI_MAX]{};
    dhpdev_ = enablePdev(devmode, port_.data(), HS_DDI_MAX, patterns, sizeof gdiInfo,
                         reinterpret_cast<ULONG*>(&gdiInfo), sizeof devInfo, &devInfo, hdev_, name_.data(), printer);
    if (!dhpdev_) {
      const DWORD error = GetLastError();
      ddi::DeleteDevice(hdev_);
      throw HostError("DrvEnablePDEV", error);
    }
    completePdev(dhpdev_, hdev_);
    HSURF surface = enableSurface(dhpdev_);
    surface_ = surface ? ddi::LockSurface(surface) : nullptr;
    if (!surface_) {
      const DWORD error = GetLastError();
      Disable();
      throw HostError("DrvEnableSurface", error);
    }
  }
  ~EnabledDevice() { Disable(); }

  Device device() const {
    return {&driver_, hdev_, dhpdev_, surface_, {LONG(gdiInfo.ulLogPixelsX), LONG(gdiInfo.ulLogPixelsY)}};
  }
  SURFOBJ* surface() const { return surface_; }
  GDIINFO gdiInfo{};
  DEVINFO devInfo{};

 private:
  void Disable() {
    if (surface_ && disableSurface_) disableSurface_(dhpdev_);
    surface_ = nullptr;
    if (dhpdev_) disablePdev_(dhpdev_);
    dhpdev_ = nullptr;
    if (hdev_) ddi::DeleteDevice(hdev_);
    hdev_ = nullptr;
  }
  const DriverLibrary& driver_;
  std::u16string port_, name_;
  PFN_DrvDisablePDEV disablePdev_ = nullptr;
  PFN_DrvDisableSurface disableSurface_ = nullptr;
  HDEV hdev_ = nullptr;
  DHPDEV dhpdev_ = nullptr;
  SURFOBJ* surface_ = nullptr;
};

// The configuration library's document events on the application's DC, as GDI sends them.
class DocumentEvents {
 public:
  using EventFn = int(WINAPI*)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);
  DocumentEvents(HANDLE printer, const std::u16string& configFile, PrintResult* result)
      : printer_(printer), result_(result) {
    library_ = LoadLibraryW(configFile.c_str());
    if (!library_) throw HostError("LoadLibraryW(configuration library)");
    event_ = reinterpret_cast<EventFn>(GetProcAddress(library_, "DrvDocumentEvent"));
    if (!event_) throw HostError::Because("the configuration library has no DrvDocumentEvent", ERROR_PROC_NOT_FOUND);
    dc_ = CreateCompatibleDC(nullptr);
  }
  ~DocumentEvents() {
    if (dc_) {
      Send(DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
      ddi::BindDeviceContext(dc_, nullptr, nullptr);
      DeleteDC(dc_);
    }
    if (library_) FreeLibrary(library_);
  }
  int Send(int event, ULONG cbIn, PVOID in, ULONG cbOut, PVOID out) {
    const int answer = event_(printer_, event == DOCUMENTEVENT_CREATEDCPRE ? nullptr : dc_, event, cbIn, in, cbOut, out);
    result_->documentEvents.emplace_back(event, answer);
    if (answer < 0) throw HostError("DrvDocumentEvent (" + DocumentEventName(event) + ")", GetLastError());
    return answer;
  }
  HDC dc() const { return dc_; }

 private:
  HANDLE printer_;
  PrintResult* result_;
  HMODULE library_ = nullptr;
  EventFn event_ = nullptr;
  HDC dc_ = nullptr;
};

}  // namespace

std::string DocumentEventName(int event) {
  static const char* const kNames[] = {"CREATEDCPRE", "CREATEDCPOST", "RESETDCPRE", "RESETDCPOST", "STARTDOC",
                                       "STARTPAGE",   "ENDPAGE",      "ENDDOC",     "ABORTDOC",    "DELETEDC",
                                       "ESCAPE",      "ENDDOCPOST",   "STARTDOCPOST", "QUERYFILTER"};
  if (event >= DOCUMENTEVENT_FIRST && event < DOCUMENTEVENT_FIRST + int(std::size(kNames)))
    return kNames[event - DOCUMENTEVENT_FIRST];
  return "event " + std::to_string(event);
}

PrintResult PrintDocument(const DocumentMaker& makeDocument, const PrintOptions& options) {
  PrinterHandle printer(options.printer);
  std::vector<BYTE> info = SpoolerBuffer(
      "GetPrinterW(level 2)", [&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(printer.get(), 2, b, n, need); });
  const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  // GDI prints with the user's own DEVMODE of the printer when there is one, else with the
  // printer's default.
  const DEVMODEW* dm = p2->pDevMode;
  std::vector<BYTE> userInfo;
  DWORD needed = 0;
  GetPrinterW(printer.get(), 9, nullptr, 0, &needed);
  if (needed) {
    userInfo.resize(needed);
    if (GetPrinterW(printer.get(), 9, userInfo.data(), needed, &needed)) {
      const DEVMODEW* own = reinterpret_cast<const PRINTER_INFO_9W*>(userInfo.data())->pDevMode;
      if (own) dm = own;
    }
  }
  if (!dm) throw HostError::Because("the printer \"" + HostUtf8(options.printer) + "\" has no DEVMODE", ERROR_INVALID_DATA);
  const BYTE* dmBytes = reinterpret_cast<const BYTE*>(dm);
  std::vector<BYTE> devmode(dmBytes, dmBytes + dm->dmSize + dm->dmDriverExtra);
  const std::u16string port = p2->pPortName ? p2->pPortName : u"";
  const std::u16string name = p2->pPrinterName ? p2->pPrinterName : options.printer;

  std::vector<BYTE> drv = SpoolerBuffer("GetPrinterDriverW(level 2)", [&](BYTE* b, DWORD n, DWORD* need) {
    return GetPrinterDriverW(printer.get(), nullptr, 2, b, n, need);
  });
  const auto* d2 = reinterpret_cast<const DRIVER_INFO_2W*>(drv.data());
  std::u16string driverPath = options.driverPath;
  if (driverPath.empty()) {
    if (!d2->pDriverPath) throw HostError::Because("the printer's driver names no driver file", ERROR_INVALID_DATA);
    driverPath = d2->pDriverPath;
  }
  auto configFile = [&] {
    if (!d2->pConfigFile) throw HostError::Because("the printer's driver names no configuration file", ERROR_INVALID_DATA);
    return std::u16string(d2->pConfigFile);
  };
  if (!options.jobOptions.empty()) devmode = JobDevMode(printer.get(), name, configFile(), devmode, options.jobOptions);

  PrintResult result;
  std::unique_ptr<DocumentEvents> events;
  DEVMODEW* handedBack = nullptr;
  if (options.documentEvents) {
    events = std::make_unique<DocumentEvents>(printer.get(), configFile(), &result);
    DOCEVENT_CREATEDCPRE create{d2->pName, const_cast<LPWSTR>(name.c_str()), reinterpret_cast<DEVMODEW*>(devmode.data()),
                                FALSE};
    events->Send(DOCUMENTEVENT_CREATEDCPRE, sizeof create, &create, sizeof handedBack, &handedBack);
    if (handedBack) {
      result.devmodeHandedBack = true;
      // The PDEV is enabled with the DEVMODE the configuration library handed back.
      const BYTE* bytes = reinterpret_cast<const BYTE*>(handedBack);
      devmode.assign(bytes, bytes + handedBack->dmSize + handedBack->dmDriverExtra);
    }
  }

  DriverLibrary driver(driverPath);
  EnabledDevice device(driver, printer.get(), reinterpret_cast<DEVMODEW*>(devmode.data()), port, name);
  result.gdiInfo = device.gdiInfo;
  result.devInfo = device.devInfo;

  PagePlayer player(device.device());
  result.deviceFonts = player.DeviceFontCount();
  const Document document = makeDocument(device.gdiInfo, result.deviceFonts);

  auto startDoc = driver.Require<PFN_DrvStartDoc>(INDEX_DrvStartDoc, "DrvStartDoc");
  auto endDoc = driver.Require<PFN_DrvEndDoc>(INDEX_DrvEndDoc, "DrvEndDoc");
  auto startPage = driver.Require<PFN_DrvStartPage>(INDEX_DrvStartPage, "DrvStartPage");
  auto sendPage = driver.Require<PFN_DrvSendPage>(INDEX_DrvSendPage, "DrvSendPage");

  SpoolerJob job(printer.get(), document.name);
  result.jobId = job.id();
  std::u16string docName = document.name;
  SURFOBJ* pso = device.surface();
  if (events) {
    ddi::BindDeviceContext(events->dc(), device.device().hdev, pso);
    events->Send(DOCUMENTEVENT_CREATEDCPOST, sizeof handedBack, &handedBack, 0, nullptr);
    DOCINFOW doc{sizeof(DOCINFOW), docName.c_str(), nullptr, nullptr, 0};
    DOCINFOW* docPointer = &doc;
    events->Send(DOCUMENTEVENT_STARTDOC, sizeof docPointer, &docPointer, 0, nullptr);
  }
  if (!startDoc(pso, docName.data(), job.id())) {
    // The driver could not start the document (its PDL module cannot be had): the job is
    // kept failed, and nothing is delivered.
    const HostError failed("DrvStartDoc");
    job.EndFailed();
    throw failed;
  }
  try {
    for (size_t i = 0; i < document.PageCount(); ++i) {
      if (options.progress) options.progress(i + 1, document.PageCount());
      job.StartPage();
      if (!startPage(pso)) throw HostError("DrvStartPage (page " + std::to_string(i + 1) + ")");
      for (const Command& c : document.PageAt(i).commands) player.Play(c);
      player.EndPage();
      if (!sendPage(pso)) throw HostError("DrvSendPage (page " + std::to_string(i + 1) + ")");
      result.pageEnds.push_back(job.EndPage());
      ++result.pages;
    }
  } catch (...) {
    // The document stops here: the driver ends it as aborted, and the spooler keeps the job
    // marked failed instead of delivering what was spooled of it.
    endDoc(pso, kAbortDoc);
    job.EndFailed();
    throw;
  }
  if (!endDoc(pso, 0)) {
    const HostError failed("DrvEndDoc");
    job.EndFailed();
    throw failed;
  }
  job.End();
  if (events) events->Send(DOCUMENTEVENT_ENDDOCPOST, 0, nullptr, 0, nullptr);
  result.fallbacks = player.Fallbacks();
  return result;
}

}  // namespace printhost
