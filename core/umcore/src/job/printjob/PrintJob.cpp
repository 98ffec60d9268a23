// The print job's construction and destruction, its small state operations, the registry
// helpers and the CAD-application test. Module loading is in PrintJobModules.cpp, the
// DEVMODE change in PrintJobDevMode.cpp.
#include "job/PrintJob.h"

#include <cstring>
#include <new>
#include <string>

#include "fsmain/ApiFeatureSet.h"
#include "job/ObjBitmap.h"
#include "job/ObjBrush.h"
#include "job/ObjFont.h"
#include "job/ObjPath.h"
#include "job/ObjPen.h"
#include "job/ObjRegion.h"
#include "job/Rop3Table.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/PrinterData.h"
#include "umcore/ApiRenderFilter.h"

namespace {

template <size_t N>
void TerminateText(WCHAR (&text)[N]) {
  text[N - 1] = 0;
}

// Window titles and program paths of applications whose colours the drawing records treat
// as a CAD program's.
constexpr const char16_t* kCadMarkers[] = {u"AutoCAD", u"Tribon", u"Modelling", u"Modeling", u"Drafting",
                                           u"Nesting", u"HiBS",   u"Batch",     u"Brava",    u"Drawing"};

}  // namespace

CPrintJob::CPrintJob(const JobIdentity* identity, int environmentKind, CApiPrinterData* printerData)
    : m_nEnvironmentKind(environmentKind), m_spooler(identity ? identity->printer : nullptr) {
  m_pageState.scale = 1.0f;
  m_dwSheetFlags = kSheetEnds | kSheetStarts | 0x10;
  if (!identity) return;

  m_identity = *identity;
  TerminateText(m_identity.driverName);
  TerminateText(m_identity.spareText1);
  TerminateText(m_identity.driverPath);
  TerminateText(m_identity.dataFile);
  TerminateText(m_identity.configFile);
  TerminateText(m_identity.spareText2);
  for (WCHAR& c : m_identity.driverName)
    if (c == u',') {
      c = 0;
      break;
    }
  m_jobInfo = std::make_unique<CJobInfo>(identity->printer, static_cast<DWORD>(identity->jobId));

  if (printerData) {
    m_printerData = printerData;
  } else {
    // Bound by the spooler handle: the printer data takes the printer's own name from the
    // spooler, so its per-user keys are the printer's (the identity carries only the driver's
    // name).
    auto* own = new (std::nothrow) CPrinterData();
    if (own && own->Initialize(identity->printer, nullptr, environmentKind, false, true, nullptr)) {
      m_printerData = own;
      m_ownPrinterData = own;
      m_dwJobFlags |= kJobOwnsPrinterData;
    } else {
      debugmsg::Failure("CPrintJob::CPrintJob", "the job's printer data cannot be bound to the printer");
      delete own;
    }
  }
  if (m_printerData) {
    m_printerData->SetUniversalFlag(false);
    const WCHAR* directory = m_printerData->GetDriverDirectory();
    if (directory && NarrowPath(directory).find("Universal") != std::string::npos)
      m_printerData->SetUniversalFlag(true);
  }

  LoadFeatureSets();
  BuildChainOrder();
  FillRop3Table();
}

CPrintJob::~CPrintJob() {
  m_previewLink.reset();
  CloseCaptureFile();
  ResetRecordAssembly();
  EmptyPools();
  m_chainOrder.clear();
  delete m_pdl;
  m_pdl = nullptr;
  delete m_renderFilter;
  m_renderFilter = nullptr;
  if (m_dwJobFlags & kJobOwnsPrinterData) delete m_printerData;
  m_printerData = nullptr;
  m_ownPrinterData = nullptr;
  m_pageBuffer.reset();
  delete m_pageSurface;
  m_pageSurface = nullptr;
  m_jobInfo.reset();
  m_documentInfo.clear();
  m_chain.RemoveAll();
  FreeLibraries();
  m_queuedDownloads.clear();
  m_queuedPassThrough.clear();
}

void CPrintJob::FreeLibraries() {
  for (auto it = m_libraries.rbegin(); it != m_libraries.rend(); ++it) FreeLibrary(*it);
  m_libraries.clear();
}

void CPrintJob::FillRop3Table() { std::memcpy(m_rop3, kRop3LowWords, sizeof m_rop3); }

uint32_t CPrintJob::SetPassThroughFlag(bool on) {
  if (on) m_dwJobFlags |= kJobPassThrough;
  else m_dwJobFlags &= ~kJobPassThrough;
  return m_dwJobFlags;
}

bool CPrintJob::IsPageTransformActive() {
  return (m_pageState.flags & (kPageTransformScale | kPageTransformOffset)) != 0;
}

void CPrintJob::ResetPageTransform() {
  const uint32_t kept = m_pageState.flags & ~(kPageTransformScale | kPageTransformOffset);
  m_pageState = PageTransform{};
  m_pageState.flags = kept;
  m_pageState.scale = 1.0f;
}

CApiCommonFeatureSet* CPrintJob::FindMemberOfKind(int kind) {
  // A chain of one member is the main feature set alone.
  if (m_chain.GetCount() < 2) return nullptr;
  for (int i = 0; i < m_chain.GetCount(); ++i)
    if (CApiCommonFeatureSet* member = m_chain.GetAt(i); member && member->IsKind(kind)) return member;
  return nullptr;
}

CApiCommonFeatureSet* CPrintJob::FindPosterFeatureSet() { return FindMemberOfKind(kFeatureSetPoster); }
CApiCommonFeatureSet* CPrintJob::FindSecurityFeatureSet() { return FindMemberOfKind(kFeatureSetSecurityWatermark); }

CApiObjBitmap* CPrintJob::GetPageSurface() { return m_pageSurface; }
CApiObjBitmap* CPrintJob::GetDrawingSurface() { return m_overrideSurface ? m_overrideSurface : GetPageSurface(); }

// A module that renders the page in bands starts the display list; the record handlers then
// store the page's operations in it, and the module replays them band by band.
void CPrintJob::BeginPageBuffer() {
  if (m_pageBuffer) {
    m_pageBuffer->Reset();
  } else {
    m_pageBuffer.reset(new (std::nothrow) CPageBuffer);
    if (!m_pageBuffer) return;
  }
  m_dwJobFlags |= kJobPageBufferActive;
}

void CPrintJob::ReplayPageBuffer(int top, int bottom, int offset, uint32_t kinds) {
  if (m_pageBuffer) m_pageBuffer->Replay(this, top, bottom, offset, kinds);
}

uint32_t CPrintJob::GetDocumentProperty(int index, void* buffer) {
  return m_properties.GetEntry(static_cast<uint32_t>(index), buffer);
}

uint8_t* CPrintJob::NewDocumentInfo() {
  m_documentInfo.assign(kDocumentInfoBlockSize, 0);
  return m_documentInfo.data();
}

int CPrintJob::TakeOrientation() {
  DEVMODEW* devmode = m_printerData ? m_printerData->GetDevMode() : nullptr;
  if (!devmode) return 0;
  const int orientation = devmode->dmOrientation;
  if (orientation == DMORIENT_LANDSCAPE) devmode->dmOrientation = DMORIENT_PORTRAIT;
  return orientation;
}

DEVMODEW* CPrintJob::SetOrientation(int orientation) {
  DEVMODEW* devmode = m_printerData ? m_printerData->GetDevMode() : nullptr;
  if (devmode) devmode->dmOrientation = static_cast<SHORT>(orientation);
  return devmode;
}

bool CPrintJob::ReadRegistryValueA(HKEY root, const char* key, const char* value, void* data, uint32_t* size) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  const bool read =
      RegQueryValueExA(opened, value, nullptr, &type, static_cast<BYTE*>(data), reinterpret_cast<DWORD*>(size)) ==
      ERROR_SUCCESS;
  RegCloseKey(opened);
  return read;
}

bool CPrintJob::WriteRegistryValueA(HKEY root, const char* key, const char* value, uint32_t type, const void* data,
                                    uint32_t size, bool create) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, key, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) {
    opened = nullptr;
    if (!create) return false;
    DWORD disposition = 0;
    if (RegCreateKeyExA(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &opened,
                        &disposition) != ERROR_SUCCESS)
      return false;
  }
  const bool written =
      RegSetValueExA(opened, value, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
  RegCloseKey(opened);
  return written;
}

bool CPrintJob::TakeUserValue(const WCHAR* key, const WCHAR* value, void* data, uint32_t* size) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  const bool read =
      RegQueryValueExW(opened, value, nullptr, &type, static_cast<BYTE*>(data), reinterpret_cast<DWORD*>(size)) ==
      ERROR_SUCCESS;
  // The value is good for one job only: it goes whether or not it could be read. What the
  // caller sees is whether its buffer holds the value.
  RegDeleteValueW(opened, value);
  RegCloseKey(opened);
  return read;
}

bool CPrintJob::TakeUserValueW(const WCHAR* key, const WCHAR* value, void* data, uint32_t* size) {
  return TakeUserValue(key, value, data, size);
}

bool CPrintJob::DeleteUserValue(const WCHAR* key, const WCHAR* value) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return false;
  const bool deleted = RegDeleteValueW(opened, value) == ERROR_SUCCESS;
  RegCloseKey(opened);
  return deleted;
}

bool CPrintJob::IsCadApplication() {
  if (m_bCadTested) return m_bCadResult;
  m_bCadTested = true;
  WCHAR text[MAX_PATH] = {};
  if (HWND window = GetActiveWindow()) {
    HWND parent = GetParent(window);
    GetWindowTextW(parent ? parent : window, text, MAX_PATH);
  }
  if (!text[0]) GetModuleFileNameW(nullptr, text, MAX_PATH);
  text[MAX_PATH - 1] = 0;
  const std::u16string title = reinterpret_cast<const char16_t*>(text);
  m_bCadResult = false;
  for (const char16_t* marker : kCadMarkers)
    if (title.find(marker) != std::u16string::npos) m_bCadResult = true;
  return m_bCadResult;
}

std::string CPrintJob::NarrowPath(const WCHAR* text) {
  if (!text || !text[0]) return {};
  int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 1) return {};
  std::string narrow(static_cast<size_t>(needed), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), needed, nullptr, nullptr);
  narrow.resize(std::strlen(narrow.c_str()));
  return narrow;
}
