// The two sheet exports and ShowUI, the common property-sheet host's callback behind both
// sheets: INIT binds the printer and builds the pages, GET_INFO_HEADER names the sheet,
// SET_RESULT writes the result DEVMODE, DESTROY frees everything. The pages' procedure binds each
// page dialog to its page and routes its notifications to the sheet owner.
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "DocumentProperties.h"
#include "LibraryAttach.h"
#include "PolicyChecks.h"
#include "PrinterDataCache.h"
#include "UIManager.h"
#include "UiEntryPoints.h"
#include "UniversalSheetPrompt.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelLocks.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/HostProcess.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "uikit/Binding.h"
#include "win/compstui.h"
#include "win/dialog.h"

namespace {

constexpr WORD kCompPropSheetFlags = CPSUIF_UPDATE_PERMISSION | CPSUIF_ABOUT_CALLBACK;
constexpr WORD kHeaderFlags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
constexpr WCHAR kCallerName[] = u"VZPS";
constexpr WCHAR kOptItemName[] = u"Zembria Orlo Printing System";
constexpr WCHAR kOptItemPageName[] = u"Test Button";

sheetui::UniversalSheetPrompt g_universalPrompt = nullptr;

struct SheetPageBinding {
  SheetRecord* record;
  uint32_t pageIndex;
};

BYTE* PrivatePart(DEVMODEW* dm) { return reinterpret_cast<BYTE*>(dm) + dm->dmSize; }

bool HasFullPrivatePart(const DEVMODEW* dm) { return dm && dm->dmDriverExtra == devmode::kPrivateSize; }

// An application's DEVMODE arrives without this sheet's policy values: the policy block it
// brings in is cleared before the sheet reads it, so that only this sheet's policy checks set
// them.
void ClearPolicyBlock(DEVMODEW* dm) {
  if (!HasFullPrivatePart(dm)) return;
  settingsmodel::ForgetPolicyLogin(PrivatePart(dm), false);
}

void FreeSheet(SheetRecord* record, CPrinterData* printerData, CUIManager* owner) {
  if (record) {
    delete[] record->optItems;
    delete[] record->dlgPages;
    delete record->compPropSheetUI;
  }
  if (owner && !owner->OwnsPrinterData()) delete printerData;
  delete owner;
  delete record;
}

LONG CALLBACK DocumentSheetCallback(PCPSUICBPARAM param) {
  if (param && param->Reason == CPSUICB_REASON_APPLYNOW) param->Result = CPSUI_OK;
  return CPSUICB_ACTION_ITEMS_APPLIED;
}

LONG CALLBACK DeviceSheetCallback(PCPSUICBPARAM param) {
  if (!param || param->Reason != CPSUICB_REASON_APPLYNOW) return CPSUICB_ACTION_NONE;
  auto* record = reinterpret_cast<SheetRecord*>(param->UserData);
  CPrinterData* pd = record && record->owner ? record->owner->GetCPrinterData() : nullptr;
  if (!pd) return CPSUICB_ACTION_NONE;
  // Printer-wide settings are written to the printer now.
  if (!pd->CheckSetupData() || !pd->SaveSetupData()) debugmsg::Failure("DeviceSheetCallback", "the setup data was not saved");
  CObjArray<CPrinterData>* cache = GetPrinterDataCache();
  for (int i = 0; cache && i < cache->GetCount(); ++i)
    if (CPrinterData* cached = cache->GetAt(i)) (void)cached->ReloadSetupData();
  param->Result = CPSUI_OK;
  return CPSUICB_ACTION_ITEMS_APPLIED;
}

// The binding of a sheet page, made at its WM_INITDIALOG: the page's sheet record and its index
// among the sheet's pages. A printing-preferences sheet (a document sheet not opened by an
// application) first loses its Apply button, Cancel and OK moving one place to the right. No
// binding for a page that is none of the sheet's.
struct NewPageBinding {
  template <class T>
  static T* Object(HWND page, LPARAM lParam) {
    auto* psp = reinterpret_cast<PROPSHEETPAGEW*>(lParam);
    auto* record = psp ? reinterpret_cast<SheetRecord*>(psp->lParam) : nullptr;
    if (!record || !record->owner) return nullptr;
    HWND frame = GetParent(page);
    // Each sheet knows its own kind: a device sheet opened while a document sheet is open
    // (or the other way round) must not change how the other's pages are laid out.
    const bool documentSheet = (record->owner->GetSheetFlags() & sheetui::kSheetKindDocument) != 0;
    if (documentSheet && record->applicationSheet == 0) {
      // Printing preferences: no Apply; Cancel and OK move one place to the right.
      HWND apply = GetDlgItem(frame, sheetui::kApplyButtonId);
      if (apply && IsWindowVisible(apply)) {
        RECT applyRect{}, cancelRect{};
        HWND cancel = GetDlgItem(frame, IDCANCEL), ok = GetDlgItem(frame, IDOK);
        GetWindowRect(apply, &applyRect);
        GetWindowRect(cancel, &cancelRect);
        ShowWindow(apply, SW_HIDE);
        auto moveTo = [&](HWND w, RECT to) {
          RECT r{};
          GetWindowRect(w, &r);
          POINT p{to.left, to.top};
          ScreenToClient(frame, &p);
          MoveWindow(w, p.x, p.y, r.right - r.left, r.bottom - r.top, TRUE);
        };
        moveTo(cancel, applyRect);
        moveTo(ok, cancelRect);
      } else {
        ShowWindow(apply, SW_HIDE);
      }
    }
    if (!psp->pszTitle) return nullptr;
    uint32_t index = 0;
    while (index < record->pageCount && std::u16string(record->tabNames[index]) != psp->pszTitle) ++index;
    if (index >= record->pageCount) return nullptr;  // a page that is none of the sheet's
    return new (std::nothrow) SheetPageBinding{record, index};
  }
};

INT_PTR PageMessage(SheetPageBinding* binding, HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      binding->record->owner->InitPage(page, static_cast<int>(binding->pageIndex), binding->record->applicationSheet);
      return 0;
    case WM_NOTIFY: {
      CUIManager* owner = binding->record->owner;
      const int index = static_cast<int>(binding->pageIndex);
      auto* notify = reinterpret_cast<PSHNOTIFY*>(lParam);
      switch (notify->hdr.code) {
        case PSN_SETACTIVE:
          owner->OnSetActive(GetParent(page), page, index);
          SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
          return 1;
        case PSN_KILLACTIVE:
          SetWindowLongPtrW(page, DWLP_MSGRESULT, owner->OnKillActive(index) ? 0 : 1);
          return 1;
        case PSN_APPLY:
          if (notify->lParam) owner->OnApplyAndClose(index, true);
          else owner->OnApply(index);
          SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
          return 1;
        case PSN_RESET:
          SetWindowLongPtrW(page, DWLP_MSGRESULT, owner->OnReset(index));
          return 1;
        case PSN_HELP:
          SetWindowLongPtrW(page, DWLP_MSGRESULT, owner->OnHelp(index));
          return 1;
        default:
          return 0;
      }
    }
    case WM_COMMAND:
      return binding->record->owner->OnCommand(page, message, wParam, lParam);
    case WM_NCDESTROY:
      delete binding;  // the kit unbinds the page after its last message
      return 0;
    default:
      return 0;
  }
}

// A printer of the universal driver on this computer (not a connection to another's printer)
// asks for its device before its pages are built (a device chosen there has its settings
// rebuilt for the chosen model by the prompt); false when the user cancelled the chooser.
bool AskForTheDevice(CPrinterData* pd, int kind, bool fromShell) {
  if (!g_universalPrompt || !pd->GetUniversalFlag() || pd->IsRemotePrinter()) return true;
  return g_universalPrompt(pd, kind, fromShell) != sheetui::SheetPromptAnswer::kCancelled;
}

// The pages of a prepared sheet handed to the host; 1 also when no page could be added.
LONG AddPages(PPROPSHEETUI_INFO info, SheetRecord* record, uint32_t sheetKind) {
  const uint32_t count = record->pageCount;
  record->dlgPages = new (std::nothrow) DLGPAGE[count]();
  record->optItems = new (std::nothrow) OPTITEM[count]();
  record->compPropSheetUI = new (std::nothrow) COMPROPSHEETUI();
  if (!record->dlgPages || !record->optItems || !record->compPropSheetUI) return 1;
  for (uint32_t i = 0; i < count; ++i) {
    DLGPAGE& d = record->dlgPages[i];
    uint8_t isHandle = 0;
    d.cbSize = sizeof d;
    d.IconID = static_cast<ULONG_PTR>(record->owner->GetPageIconID(static_cast<int>(i), static_cast<int>(sheetKind), &isHandle));
    d.Flags = isHandle ? DPF_ICONID_AS_HICON : 0;
    d.DlgProc = uikit::DialogProc<SheetPageBinding, &PageMessage, NewPageBinding>;
    d.pTabName = record->tabNames[i];
    d.DlgTemplateID = sheetui::kPageTemplateId;
    OPTITEM& o = record->optItems[i];
    o.cbSize = sizeof o;
    o.DlgPageIdx = static_cast<BYTE>(i);
    o.Flags = OPTIF_CHANGED;
    o.pName = const_cast<LPWSTR>(kOptItemPageName);
  }
  COMPROPSHEETUI& c = *record->compPropSheetUI;
  c.cbSize = sizeof c;
  c.Flags = kCompPropSheetFlags;
  c.hInstCaller = GetLibraryModule();
  c.pCallerName = const_cast<LPWSTR>(kCallerName);
  c.UserData = reinterpret_cast<ULONG_PTR>(record);
  c.pfnCallBack = sheetKind & sheetui::kSheetKindDocument ? DocumentSheetCallback : DeviceSheetCallback;
  c.pOptItem = record->optItems;
  c.cOptItem = static_cast<WORD>(count);
  c.pDlgPage = record->dlgPages;
  c.cDlgPage = static_cast<WORD>(count);
  c.pOptItemName = const_cast<LPWSTR>(kOptItemName);
  c.CallerVersion = c.OptItemVersion = 0x100;
  DWORD added = 0;
  const LONG_PTR handle = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW,
                                                reinterpret_cast<LPARAM>(&c), reinterpret_cast<LPARAM>(&added));
  info->Result = added;
  CPrinterData* pd = record->owner->GetCPrinterData();
  SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  if (setup && handle > 0) {
    uint32_t layout = 0, quickPrint = 0, size = sizeof layout;
    const BYTE* settings = reinterpret_cast<const BYTE*>(pd->GetDriverSettings());
    if (settings && ReadBit(settings, SettingsBit::QuickPrintTabOnly)) layout = 2;
    else if (!pd->GetPrinterDataValue("QvTabOptions", &layout, &size) || size != sizeof layout)
      layout = (ReadField(setup, SetupField::UiFlags) & SetupUiFlag::TabLayoutMask) >> SetupUiFlag::TabLayoutShift;
    size = sizeof quickPrint;
    if (!pd->GetPrinterDataValue("QvQPDefault", &quickPrint, &size) || size != sizeof quickPrint)
      quickPrint = ReadBit(setup, SetupUiFlag::QuickPrintStart) ? 1 : 0;
    info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_HSTARTPAGE, handle, layout == 1 && quickPrint == 0 ? 1 : 0);
  }
  return 1;
}

LONG InitDocumentSheet(PPROPSHEETUI_INFO info, PDOCUMENTPROPERTYHEADER header) {
  const bool explorer = hostprocess::ThisProcessIs(hostprocess::kExplorer);
  if (header->fMode != 0 && explorer) header->fMode |= DM_USER_DEFAULT;
  const bool applicationSheet = header->fMode != 0 && !(header->fMode & DM_USER_DEFAULT);
  auto* owner = new (std::nothrow) CUIManager(GetLibraryModule(), 2);
  auto* pd = new (std::nothrow) CPrinterData;
  auto* record = new (std::nothrow) SheetRecord;
  if (!owner || !pd || !record) {
    delete owner;
    delete pd;
    delete record;
    return 0;
  }
  // The opening reads each of the printer's values once (the printer data holds them until
  // the pages are added); the sheet's later actions read them again.
  std::optional<CPrinterData::HeldReads> opening(std::in_place, *pd);
  auto freeSheet = [&] {
    opening.reset();
    FreeSheet(record, pd, owner);
  };
  const bool access = applicationSheet || !(header->fMode & DM_NOPERMISSION);
  if (!pd->Initialize(header->hPrinter, header->pszPrinterName, kEnvironmentX64, access, access, nullptr)) {
    freeSheet();
    return 0;
  }
  owner->AttachPrinterData(pd);
  pd->SetUIManager(owner);
  if (!pd->GetDevMode() && pd->HasPrinterDataWriteFailed()) {
    freeSheet();
    return 0;
  }
  if (HasFullPrivatePart(header->pdmIn)) ClearPolicyBlock(header->pdmIn);
  SetupData* setup = pd->GetSetupData();
  if (setup && ReadField(setup, SetupField::PolicyInstalled) && ReadField(setup, SetupField::PolicyOn)) {
    if (!ShowPolicyPrompt(pd, header->pdmIn)) {
      if (explorer) PostQuitMessage(0);
      freeSheet();
      return 1;
    }
    // The prompt waited for the user: what another process wrote meanwhile is read again.
    pd->DropHeldReads();
  } else {
    WCHAR keyPath[MAX_PATH] = {};
    pd->GetPolicyKeyPath(keyPath);
    ApplyUserPolicies(pd, keyPath, setup, header->pdmIn);
  }
  char model[260] = {};
  pd->ToNarrow(model, pd->GetDriverName(), false);
  pd->SetUniversalFlag(std::strstr(model, "Universal") != nullptr);
  pd->SetDocumentSheet(true);
  if (!AskForTheDevice(pd, 2, explorer)) {
    freeSheet();
    return 1;
  }
  if ((header->fMode & DM_MODIFY) && header->pdmIn) {
    const bool copy = pd->IsVistaOrLater() && (header->fMode & DM_COPY);
    const uint32_t inputSize = header->pdmIn->dmSize + header->pdmIn->dmDriverExtra;
    if (!pd->ConvertDevMode(header->pdmIn, inputSize, header->pdmOut, header->pdmOut ? pd->GetDevModeSize() : 0,
                            header->pdmOut ? header->fMode : DM_IN_BUFFER, copy))
      debugmsg::Failure("ShowUI", "the caller's DEVMODE was not merged");
  }
  record->owner = owner;
  info->UserData = reinterpret_cast<ULONG_PTR>(record);
  if (header->pszPrinterName) {
    std::u16string name = header->pszPrinterName;
    name.resize(std::min<size_t>(name.size(), sheetui::kTabNameChars - 1));
    std::memcpy(record->printerName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  }
  if (!owner->PreparePages(record, sheetui::kSheetKindDocument)) {
    info->UserData = 0;
    freeSheet();
    return 0;
  }
  record->applicationSheet = applicationSheet ? 1 : 0;
  return AddPages(info, record, sheetui::kSheetKindDocument);
}

LONG InitDeviceSheet(PPROPSHEETUI_INFO info, PDEVICEPROPERTYHEADER header) {
  if (!header) return 0;
  auto* owner = new (std::nothrow) CUIManager(GetLibraryModule(), 2);
  auto* pd = new (std::nothrow) CPrinterData;
  auto* record = new (std::nothrow) SheetRecord;
  if (!owner || !pd || !record) {
    delete owner;
    delete pd;
    delete record;
    return 0;
  }
  // The opening reads each of the printer's values once (the printer data holds them until
  // the pages are added); the sheet's later actions read them again.
  std::optional<CPrinterData::HeldReads> opening(std::in_place, *pd);
  auto freeSheet = [&] {
    opening.reset();
    FreeSheet(record, pd, owner);
  };
  const bool access = !(header->Flags & DPS_NOPERMISSION);
  if (!pd->Initialize(header->hPrinter, header->pszPrinterName, kEnvironmentX64, access, access, nullptr)) {
    freeSheet();
    return 0;
  }
  owner->AttachPrinterData(pd);
  pd->SetUIManager(owner);
  record->owner = owner;
  info->UserData = reinterpret_cast<ULONG_PTR>(record);
  if (header->pszPrinterName) {
    std::u16string name = header->pszPrinterName;
    name.resize(std::min<size_t>(name.size(), sheetui::kTabNameChars - 1));
    std::memcpy(record->printerName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  }
  char model[260] = {};
  pd->ToNarrow(model, pd->GetDriverName(), false);
  pd->SetUniversalFlag(std::strstr(model, "Universal") != nullptr);
  pd->SetDocumentSheet(false);
  if (!AskForTheDevice(pd, 1, hostprocess::ThisProcessIs(hostprocess::kExplorer))) {
    // The driver's pages are not shown (the printing system's own pages still are).
    info->UserData = 0;
    freeSheet();
    return 1;
  }
  owner->SetBindingDeviceSheet(true);
  const bool prepared = owner->PreparePages(record, sheetui::kSheetKindDevice);
  owner->SetBindingDeviceSheet(false);
  if (!prepared) {
    info->UserData = 0;
    freeSheet();
    return 0;
  }
  return AddPages(info, record, sheetui::kSheetKindDevice);
}

LONG SetResult(PPROPSHEETUI_INFO info, PDOCUMENTPROPERTYHEADER header, PSETRESULT_INFO result) {
  auto* record = reinterpret_cast<SheetRecord*>(info->UserData);
  CPrinterData* pd = record && record->owner ? record->owner->GetCPrinterData() : nullptr;
  if (header && result && pd && result->Result == CPSUI_OK && (header->fMode & (DM_COPY | DM_UPDATE))) {
    if (header->pdmOut) {
      if (!pd->ConvertDevMode(nullptr, 0, header->pdmOut, pd->GetDevModeSize(), header->fMode, false))
        debugmsg::Failure("ShowUI", "the sheet's DEVMODE was not written back");
      else if (HasFullPrivatePart(header->pdmOut))
        settingsmodel::ForgetPolicyChanges(PrivatePart(header->pdmOut));
    }
    if ((header->fMode & DM_USER_DEFAULT) && !(header->fMode & DM_NOPERMISSION)) pd->SetWriteAllowed(true);
  }
  if (result) info->Result = static_cast<ULONG_PTR>(result->Result);
  return 1;
}

LONG Destroy(PPROPSHEETUI_INFO info) {
  auto* record = reinterpret_cast<SheetRecord*>(info->UserData);
  if (record) {
    CUIManager* owner = record->owner;
    FreeSheet(record, owner ? owner->GetCPrinterData() : nullptr, owner);
    info->UserData = 0;
  }
  if (CObjArray<CPrinterData>* cache = GetPrinterDataCache()) cache->RemoveAll();
  return 1;
}

}  // namespace

void sheetui::SetUniversalSheetPromptHook(UniversalSheetPrompt prompt) { g_universalPrompt = prompt; }

LONG ShowUI(PPROPSHEETUI_INFO info, PDOCUMENTPROPERTYHEADER document, PDEVICEPROPERTYHEADER device, LPARAM parameter) {
  if (!info) return 0;
  try {
    switch (info->Reason) {
      case PROPSHEETUI_REASON_INIT:
        return document ? InitDocumentSheet(info, document) : InitDeviceSheet(info, device);
      case PROPSHEETUI_REASON_GET_INFO_HEADER: {
        auto* header = reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(parameter);
        if (header) {
          header->Flags = kHeaderFlags;
          header->pTitle = nullptr;
          header->hWndParent = nullptr;
          header->hInst = GetLibraryModule();
          header->IconID = 0;
        }
        info->Result = 1;
        return 1;
      }
      case PROPSHEETUI_REASON_SET_RESULT:
        return SetResult(info, document, reinterpret_cast<PSETRESULT_INFO>(parameter));
      case PROPSHEETUI_REASON_DESTROY:
        return Destroy(info);
      case PROPSHEETUI_REASON_GET_ICON:
        return 0;
      default:
        return 1;
    }
  } catch (...) {
    debugmsg::CurrentException("ShowUI");
    return 1;
  }
}

extern "C" DRVEXPORT LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) {
  try {
    if (pPSUIInfo)
      return ShowUI(pPSUIInfo, reinterpret_cast<PDOCUMENTPROPERTYHEADER>(pPSUIInfo->lParamInit), nullptr, lParam);
    auto* header = reinterpret_cast<PDOCUMENTPROPERTYHEADER>(lParam);
    if (!header) return 0;
    if (header->fMode != 0 && header->pdmOut) return ProcessDocumentProperties(header);
    header->cbOut = devmode::kTotalSize;
    return static_cast<LONG>(devmode::kTotalSize);
  } catch (...) {
    debugmsg::CurrentException("DrvDocumentPropertySheets");
    return 0;
  }
}

extern "C" DRVEXPORT LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) {
  if (!pPSUIInfo) return -1;
  return ShowUI(pPSUIInfo, nullptr, reinterpret_cast<PDEVICEPROPERTYHEADER>(pPSUIInfo->lParamInit), lParam);
}
