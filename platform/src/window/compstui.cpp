// The common property-sheet host: calls a driver's sheet function with the reasons of the
// printing system and runs the pages it adds as a property sheet.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "window/window_internal.h"
#include "win/compstui.h"
#include "win/spooler.h"

namespace wnd {
namespace {

struct Group {
  COMPROPSHEETUI cps{};
  size_t first = 0;           // the sheet's index of its first page
  std::vector<HWND> windows;  // of its pages, in page order (null until made)
};

struct PageInfo {
  Group* group = nullptr;  // null for a page added on its own
  size_t index = 0;
  DLGPROC proc = nullptr;
};

// A sheet function added by another through CPSFUNC_ADD_PFNPROPSHEETUIW: it adds its pages
// to the same sheet and hears SET_RESULT and DESTROY before the function that added it.
struct Child {
  PFNPROPSHEETUI function = nullptr;
  PROPSHEETUI_INFO info{};
};

struct Host {
  std::vector<std::unique_ptr<Child>> children;  // in the order added
  std::vector<HPROPSHEETPAGE> pages;
  std::vector<std::unique_ptr<Group>> groups;
  std::vector<std::unique_ptr<PageInfo>> infos;
  size_t startPage = 0;
};

std::mutex g_hostsLock;
std::set<Host*>& Hosts() {
  static auto* hosts = new std::set<Host*>;
  return *hosts;
}

Host* HostOf(HANDLE handle) {
  std::lock_guard<std::mutex> g(g_hostsLock);
  auto* h = static_cast<Host*>(handle);
  return Hosts().count(h) ? h : nullptr;
}

PageInfo* InfoOf(HWND page) { return static_cast<PageInfo*>(GetPropW(page, u"ZoCpsuiPage")); }

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* psp = reinterpret_cast<PROPSHEETPAGEW*>(lParam);
    PageInfo* info = nullptr;
    std::memcpy(&info, reinterpret_cast<uint8_t*>(psp) + sizeof(PROPSHEETPAGEW), sizeof info);
    SetPropW(page, u"ZoCpsuiPage", info);
    if (info->group) info->group->windows[info->index] = page;
    return info->proc(page, message, wParam, lParam);
  }
  PageInfo* info = InfoOf(page);
  if (!info) return FALSE;
  if (message == WM_NCDESTROY) {
    RemovePropW(page, u"ZoCpsuiPage");
    if (info->group) info->group->windows[info->index] = nullptr;
    return info->proc(page, message, wParam, lParam);
  }
  INT_PTR handled = info->proc(page, message, wParam, lParam);
  if (message != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != PSN_APPLY || !info->group) return handled;
  const LRESULT answer = handled ? GetWindowLongPtrW(page, DWLP_MSGRESULT) : PSNRET_NOERROR;
  if (answer != PSNRET_NOERROR) return handled;
  // The group's callback hears of the apply once its last page made has applied.
  Group* g = info->group;
  for (size_t i = info->index + 1; i < g->windows.size(); ++i)
    if (g->windows[i]) return handled;
  if (!g->cps.pfnCallBack) return handled;
  CPSUICBPARAM cb{};
  cb.cbSize = sizeof cb;
  cb.Reason = CPSUICB_REASON_APPLYNOW;
  cb.hDlg = page;
  cb.pOptItem = g->cps.pOptItem;
  cb.cOptItem = g->cps.cOptItem;
  cb.pCurItem = g->cps.pOptItem;
  cb.UserData = g->cps.UserData;
  if (g->cps.pfnCallBack(&cb) == CPSUICB_ACTION_NO_APPLY_EXIT) {
    SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
    return TRUE;
  }
  return handled;
}

HPROPSHEETPAGE MakePage(Host* host, PROPSHEETPAGEW page, PageInfo* info) {
  // The host's page info rides after the PROPSHEETPAGE, where a sheet keeps extra bytes.
  std::vector<uint8_t> raw(sizeof(PROPSHEETPAGEW) + sizeof(PageInfo*));
  page.dwSize = static_cast<DWORD>(raw.size());
  page.pfnDlgProc = PageProc;
  std::memcpy(raw.data(), &page, sizeof page);
  std::memcpy(raw.data() + sizeof page, &info, sizeof info);
  HPROPSHEETPAGE h = CreatePropertySheetPageW(reinterpret_cast<PROPSHEETPAGEW*>(raw.data()));
  if (h) host->pages.push_back(h);
  return h;
}

LONG_PTR CALLBACK ComPropSheet(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2) {
  Host* host = HostOf(handle);
  if (!host) return 0;
  switch (function) {
    case CPSFUNC_ADD_PCOMPROPSHEETUIW: {
      auto* cps = reinterpret_cast<const COMPROPSHEETUI*>(lParam1);
      if (!cps || cps->cbSize != sizeof(COMPROPSHEETUI)) {
        OutputDebugStringA("compstui: ADD_PCOMPROPSHEETUIW refused: no COMPROPSHEETUI of this size");
        return 0;
      }
      // A caller whose modules offer no page for this sheet hands over an empty page list.
      if (!cps->pDlgPage || cps->cDlgPage == 0) {
        OutputDebugStringA("compstui: ADD_PCOMPROPSHEETUIW refused: the COMPROPSHEETUI holds no page");
        return 0;
      }
      if (host->pages.size() + cps->cDlgPage > 64) return ERR_CPSUI_TOO_MANY_PROPSHEETPAGES;
      auto group = std::make_unique<Group>();
      group->cps = *cps;
      group->windows.assign(cps->cDlgPage, nullptr);
      group->first = host->pages.size();
      for (WORD i = 0; i < cps->cDlgPage; ++i) {
        const DLGPAGE& d = cps->pDlgPage[i];
        if (d.cbSize != sizeof(DLGPAGE) || !d.DlgProc) {
          OutputDebugStringA("compstui: a DLGPAGE without its own dialog procedure is not offered");
          return 0;
        }
        auto info = std::make_unique<PageInfo>();
        info->group = group.get();
        info->index = i;
        info->proc = d.DlgProc;
        PROPSHEETPAGEW page{};
        page.hInstance = cps->hInstCaller;
        if (d.Flags & DPF_USE_HDLGTEMPLATE) {
          page.dwFlags |= PSP_DLGINDIRECT;
          page.pResource = static_cast<LPCDLGTEMPLATE>(d.hDlgTemplate);
        } else {
          page.pszTemplate = MAKEINTRESOURCEW(d.DlgTemplateID);
        }
        if (d.pTabName) {
          page.dwFlags |= PSP_USETITLE;
          page.pszTitle = d.pTabName;
        }
        page.lParam = static_cast<LPARAM>(cps->UserData);
        if (!MakePage(host, page, info.get())) return 0;
        host->infos.push_back(std::move(info));
      }
      if (lParam2) *reinterpret_cast<DWORD*>(lParam2) = cps->cDlgPage;
      Group* g = group.get();
      host->groups.push_back(std::move(group));
      return reinterpret_cast<LONG_PTR>(g);
    }
    case CPSFUNC_ADD_PROPSHEETPAGEW: {
      auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam1);
      if (!psp || psp->dwSize < PROPSHEETPAGEW_V1_SIZE) return 0;
      auto info = std::make_unique<PageInfo>();
      info->proc = psp->pfnDlgProc;
      PROPSHEETPAGEW page{};
      std::memcpy(&page, psp, std::min<size_t>(psp->dwSize, sizeof page));
      HPROPSHEETPAGE h = MakePage(host, page, info.get());
      host->infos.push_back(std::move(info));
      return reinterpret_cast<LONG_PTR>(h);
    }
    case CPSFUNC_ADD_PFNPROPSHEETUIW: {
      auto function = reinterpret_cast<PFNPROPSHEETUI>(lParam1);
      if (!function) return 0;
      auto child = std::make_unique<Child>();
      child->function = function;
      child->info.cbSize = sizeof child->info;
      child->info.Version = PROPSHEETUI_INFO_VERSION;
      child->info.hComPropSheet = handle;
      child->info.pfnComPropSheet = ComPropSheet;
      child->info.lParamInit = lParam2;
      child->info.Reason = PROPSHEETUI_REASON_INIT;
      Child* c = child.get();
      host->children.push_back(std::move(child));
      if (function(&c->info, lParam2) <= 0) {
        // A function whose INIT failed still hears DESTROY, as the top one does.
        OutputDebugStringA("compstui: ADD_PFNPROPSHEETUIW: the added function's INIT failed");
        return 0;
      }
      return reinterpret_cast<LONG_PTR>(c);
    }
    case CPSFUNC_ADD_HPROPSHEETPAGE:
      if (!lParam1) return 0;
      host->pages.push_back(reinterpret_cast<HPROPSHEETPAGE>(lParam1));
      return lParam1;
    case CPSFUNC_SET_HSTARTPAGE: {
      // A group's handle with a page index in it, or a page's handle. A group's pages follow
      // whatever pages were added before it.
      for (auto& g : host->groups) {
        if (reinterpret_cast<LPARAM>(g.get()) == lParam1) {
          if (static_cast<size_t>(lParam2) >= g->windows.size()) return 0;
          host->startPage = g->first + static_cast<size_t>(lParam2);
          return 1;
        }
      }
      for (size_t i = 0; i < host->pages.size(); ++i)
        if (reinterpret_cast<LPARAM>(host->pages[i]) == lParam1) {
          host->startPage = i;
          return 1;
        }
      return 0;
    }
    case CPSFUNC_GET_PAGECOUNT:
      return static_cast<LONG_PTR>(host->pages.size());
    case CPSFUNC_SET_RESULT:
      return 1;
    default: {
      std::string line = "compstui: function " + std::to_string(function) + " is not offered";
      OutputDebugStringA(line.c_str());
      return 0;
    }
  }
}

// The frame's caption from the sheet function's header: pTitle as given with
// PSUIHDRF_EXACT_PTITLE, else followed by " Default" (PSUIHDRF_DEFTITLE) and " Properties"
// (PSUIHDRF_PROPTITLE). A title given as a string resource id is loaded from hInst.
std::u16string SheetCaption(const PROPSHEETUI_INFO_HEADER& header) {
  std::u16string title;
  if (header.pTitle && IS_INTRESOURCE(header.pTitle)) {
    WCHAR text[260] = {};
    if (LoadStringW(header.hInst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(header.pTitle)), text, 260) > 0)
      title = text;
  } else if (header.pTitle) {
    title = header.pTitle;
  }
  if (header.Flags & PSUIHDRF_EXACT_PTITLE) return title;
  auto append = [&](const char16_t* word) {
    if (!title.empty()) title += u' ';
    title += word;
  };
  if (header.Flags & PSUIHDRF_DEFTITLE) append(u"Default");
  if (header.Flags & PSUIHDRF_PROPTITLE) append(u"Properties");
  return title;
}

// The printing system's own sheet function around a driver's: it adds the driver's
// function with the driver's header and names the sheet as the printing system does.
struct PrinterSheet {
  PFNPROPSHEETUI driver = nullptr;
  LPARAM driverHeader = 0;
  std::u16string caption;
  HANDLE printer = nullptr;
  bool document = false;
  std::vector<uint16_t> generalTemplate;  // the General page's DLGTEMPLATE, kept while the sheet runs
};

// The General page of printer properties: the printer's name, driver and port, as the
// printing system shows them before the driver's pages.
constexpr WORD kGeneralName = 101, kGeneralDriver = 102, kGeneralPort = 103;

void PushText(std::vector<uint16_t>& t, const char16_t* text) {
  for (; *text; ++text) t.push_back(static_cast<uint16_t>(*text));
  t.push_back(0);
}

void PushDword(std::vector<uint16_t>& t, DWORD v) {
  t.push_back(static_cast<uint16_t>(v & 0xFFFF));
  t.push_back(static_cast<uint16_t>(v >> 16));
}

// A DLGTEMPLATE (the classic form) of static texts: labels at x 7, values at x 60.
std::vector<uint16_t> GeneralTemplate() {
  std::vector<uint16_t> t;
  const struct {
    WORD id;
    const char16_t* text;
    short x, y, cx;
  } items[] = {{static_cast<WORD>(-1), u"Printer:", 7, 10, 50}, {kGeneralName, u"", 60, 10, 180},
               {static_cast<WORD>(-1), u"Driver:", 7, 26, 50},  {kGeneralDriver, u"", 60, 26, 180},
               {static_cast<WORD>(-1), u"Port:", 7, 42, 50},    {kGeneralPort, u"", 60, 42, 180}};
  PushDword(t, WS_CHILD | DS_SETFONT | DS_CONTROL);
  PushDword(t, 0);
  t.push_back(static_cast<uint16_t>(std::size(items)));
  for (short v : {0, 0, 250, 120}) t.push_back(static_cast<uint16_t>(v));
  t.push_back(0);  // no menu
  t.push_back(0);  // the dialog class
  PushText(t, u"General");
  t.push_back(8);
  PushText(t, u"MS Shell Dlg");
  for (const auto& item : items) {
    if (t.size() % 2) t.push_back(0);  // each item starts on a DWORD
    PushDword(t, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX);
    PushDword(t, 0);
    for (short v : {item.x, item.y, item.cx, short{10}}) t.push_back(static_cast<uint16_t>(v));
    t.push_back(item.id);
    t.push_back(0xFFFF);
    t.push_back(0x0082);  // STATIC
    PushText(t, item.text);
    t.push_back(0);  // no creation data
  }
  return t;
}

INT_PTR CALLBACK GeneralPageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* sheet = reinterpret_cast<PrinterSheet*>(reinterpret_cast<PROPSHEETPAGEW*>(lParam)->lParam);
  DWORD needed = 0;
  GetPrinterW(sheet->printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(std::max<DWORD>(needed, sizeof(PRINTER_INFO_2W)));
  if (!GetPrinterW(sheet->printer, 2, buffer.data(), static_cast<DWORD>(buffer.size()), &needed)) {
    OutputDebugStringA("compstui: the General page could not read the printer (GetPrinterW level 2)");
    return TRUE;
  }
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  SetDlgItemTextW(page, kGeneralName, info->pPrinterName ? info->pPrinterName : u"");
  SetDlgItemTextW(page, kGeneralDriver, info->pDriverName ? info->pDriverName : u"");
  SetDlgItemTextW(page, kGeneralPort, info->pPortName ? info->pPortName : u"");
  return TRUE;
}

LONG CALLBACK PrinterSheetFunction(PPROPSHEETUI_INFO info, LPARAM lParam) {
  auto* sheet = reinterpret_cast<PrinterSheet*>(info->lParamInit);
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      if (!sheet->document && sheet->printer) {
        sheet->generalTemplate = GeneralTemplate();
        PROPSHEETPAGEW general{};
        general.dwSize = sizeof general;
        general.dwFlags = PSP_DLGINDIRECT;
        general.pResource = reinterpret_cast<LPCDLGTEMPLATE>(sheet->generalTemplate.data());
        general.pfnDlgProc = GeneralPageProc;
        general.lParam = reinterpret_cast<LPARAM>(sheet);
        if (!info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&general), 0))
          OutputDebugStringA("compstui: the printer's General page could not be added");
      }
      // The driver's INIT may fail or add no page: the sheet still shows what the printing
      // system has (printer properties: the General page).
      info->Result = static_cast<ULONG_PTR>(info->pfnComPropSheet(
          info->hComPropSheet, CPSFUNC_ADD_PFNPROPSHEETUIW, reinterpret_cast<LPARAM>(sheet->driver), sheet->driverHeader));
      if (!info->Result) OutputDebugStringA("compstui: the driver's sheet function made no sheet (its INIT failed)");
      return sheet->document && !info->Result ? 0 : 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* header = reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lParam);
      header->Flags = PSUIHDRF_EXACT_PTITLE;
      header->pTitle = sheet->caption.data();
      return 1;
    }
    default:
      return 1;
  }
}

}  // namespace
}  // namespace wnd

using namespace wnd;

namespace platform {

LONG OpenPrinterSheet(HWND owner, PFNPROPSHEETUI driverFunction, LPARAM driverHeader, bool document, LPDWORD result) {
  if (!driverFunction || !driverHeader) return ERR_CPSUI_GETLASTERROR;
  PrinterSheet sheet;
  sheet.driver = driverFunction;
  sheet.driverHeader = driverHeader;
  sheet.document = document;
  const WCHAR* name = document ? reinterpret_cast<const DOCUMENTPROPERTYHEADER*>(driverHeader)->pszPrinterName
                               : reinterpret_cast<const DEVICEPROPERTYHEADER*>(driverHeader)->pszPrinterName;
  sheet.printer = document ? reinterpret_cast<const DOCUMENTPROPERTYHEADER*>(driverHeader)->hPrinter
                           : reinterpret_cast<const DEVICEPROPERTYHEADER*>(driverHeader)->hPrinter;
  sheet.caption = name ? name : u"";
  sheet.caption += document ? u" Printing Preferences" : u" Properties";
  DWORD answered = CPSUI_CANCEL;
  const LONG answer = CommonPropertySheetUIW(owner, PrinterSheetFunction, reinterpret_cast<LPARAM>(&sheet), &answered);
  if (result) *result = answered;
  // Printing preferences keep what the user chose after OK as the user's own settings of the
  // printer (the per-user DEVMODE, SetPrinter level 9), as the printing system's Printers
  // folder does; the driver only hands the settings back.
  const auto* header = reinterpret_cast<const DOCUMENTPROPERTYHEADER*>(driverHeader);
  if (document && answer >= 0 && answered == CPSUI_OK && (header->fMode & DM_USER_DEFAULT) && header->pdmOut &&
      sheet.printer) {
    PRINTER_INFO_9W info{header->pdmOut};
    if (!SetPrinterW(sheet.printer, 9, reinterpret_cast<LPBYTE>(&info), 0))
      OutputDebugStringA("compstui: the user's printing preferences could not be kept (SetPrinterW level 9)");
  }
  return answer;
}

}  // namespace platform

extern "C" LONG WINAPI CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI function, LPARAM lParam, LPDWORD result) {
  if (!function) return ERR_CPSUI_GETLASTERROR;
  EnsureSystemClasses();
  auto host = std::make_unique<Host>();
  {
    std::lock_guard<std::mutex> g(g_hostsLock);
    Hosts().insert(host.get());
  }
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.Version = PROPSHEETUI_INFO_VERSION;
  info.hComPropSheet = host.get();
  info.pfnComPropSheet = ComPropSheet;
  info.lParamInit = lParam;
  info.Reason = PROPSHEETUI_REASON_INIT;
  LONG answer = CPSUI_CANCEL;
  const bool initialised = function(&info, lParam) > 0;
  if (initialised && !host->pages.empty()) {
    WCHAR title[260] = {};
    PROPSHEETUI_INFO_HEADER header{};
    header.cbSize = sizeof header;
    header.pTitle = title;
    header.hWndParent = owner;
    info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
    function(&info, reinterpret_cast<LPARAM>(&header));
    PROPSHEETHEADERW sheet{};
    sheet.dwSize = sizeof sheet;
    sheet.dwFlags = header.Flags & PSUIHDRF_NOAPPLYNOW ? PSH_NOAPPLYNOW : 0;
    sheet.hwndParent = header.hWndParent ? header.hWndParent : owner;
    sheet.hInstance = header.hInst;
    const std::u16string caption = SheetCaption(header);
    sheet.pszCaption = caption.c_str();
    sheet.nPages = static_cast<UINT>(host->pages.size());
    sheet.nStartPage = static_cast<UINT>(std::min(host->startPage, host->pages.size() - 1));
    sheet.phpage = host->pages.data();
    const INT_PTR r = PropertySheetW(&sheet);
    host->pages.clear();  // the sheet destroyed them
    answer = r == ID_PSREBOOTSYSTEM ? CPSUI_REBOOTSYSTEM
             : r == ID_PSRESTARTWINDOWS ? CPSUI_RESTARTWINDOWS
             : r >= 1 ? CPSUI_OK
                      : CPSUI_CANCEL;
    SETRESULT_INFO set{};
    set.cbSize = sizeof set;
    set.hSetResult = host.get();
    set.Result = answer;
    for (auto& child : host->children) {
      child->info.Reason = PROPSHEETUI_REASON_SET_RESULT;
      child->function(&child->info, reinterpret_cast<LPARAM>(&set));
    }
    info.Reason = PROPSHEETUI_REASON_SET_RESULT;
    function(&info, reinterpret_cast<LPARAM>(&set));
  }
  for (auto& child : host->children) {
    child->info.Reason = PROPSHEETUI_REASON_DESTROY;
    child->function(&child->info, answer == CPSUI_OK ? TRUE : FALSE);
  }
  info.Reason = PROPSHEETUI_REASON_DESTROY;
  function(&info, answer == CPSUI_OK ? TRUE : FALSE);
  for (HPROPSHEETPAGE p : host->pages) DestroyPropertySheetPage(p);
  {
    std::lock_guard<std::mutex> g(g_hostsLock);
    Hosts().erase(host.get());
  }
  if (result) *result = static_cast<DWORD>(answer);
  return initialised ? answer : ERR_CPSUI_NO_PROPSHEETPAGE;
}
