// Placeholder bodies: construction, module loading and ApplyDevMode come next.
#include "job/PrintJob.h"

#include "job/ObjBitmap.h"
#include "job/ObjBrush.h"
#include "job/ObjFont.h"
#include "job/ObjPath.h"
#include "job/ObjPen.h"
#include "job/ObjRegion.h"
#include "pdlzpdl/ApiPDL.h"
#include "fsmain/ApiFeatureSet.h"
#include "umcore/ApiRenderFilter.h"

CPrintJob::CPrintJob(const JobIdentity* identity, int environmentKind, CApiPrinterData* printerData)
    : m_nEnvironmentKind(environmentKind), m_printerData(printerData), m_spooler(identity ? identity->printer : nullptr) {
  m_pageState.scale = 1.0f;
  m_dwSheetFlags = kSheetEnds | kSheetStarts | 0x10;
  if (identity) {
    m_identity = *identity;
    m_jobInfo = std::make_unique<CJobInfo>(identity->printer, static_cast<DWORD>(identity->jobId));
  }
}

CPrintJob::~CPrintJob() {
  EmptyPools();
  delete m_pdl;
  delete m_renderFilter;
  delete m_pageSurface;
  m_chain.RemoveAll();
  FreeLibraries();
}

void CPrintJob::FreeLibraries() {
  for (auto it = m_libraries.rbegin(); it != m_libraries.rend(); ++it) FreeLibrary(*it);
  m_libraries.clear();
}

uint32_t CPrintJob::SetPassThroughFlag(bool on) {
  if (on) m_dwJobFlags |= kJobPassThrough;
  else m_dwJobFlags &= ~kJobPassThrough;
  return m_dwJobFlags;
}
bool CPrintJob::IsPageTransformActive() {
  return (m_pageState.flags & (kPageTransformScale | kPageTransformOffset)) != 0;
}
CApiCommonFeatureSet* CPrintJob::FindPosterFeatureSet() { return nullptr; }
CApiCommonFeatureSet* CPrintJob::FindSecurityFeatureSet() { return nullptr; }
CApiObjBitmap* CPrintJob::GetPageSurface() { return m_pageSurface; }
CApiObjBitmap* CPrintJob::GetDrawingSurface() { return m_overrideSurface ? m_overrideSurface : GetPageSurface(); }
void CPrintJob::BeginPageBuffer() {}
void CPrintJob::ReplayPageBuffer(int, int, int, uint32_t) {}
bool CPrintJob::ReadRegistryValueA(HKEY, const char*, const char*, void*, uint32_t*) { return false; }
bool CPrintJob::WriteRegistryValueA(HKEY, const char*, const char*, uint32_t, const void*, uint32_t, bool) {
  return false;
}
bool CPrintJob::TakeUserValue(const WCHAR*, const WCHAR*, void*, uint32_t*) { return false; }
bool CPrintJob::TakeUserValueW(const WCHAR*, const WCHAR*, void*, uint32_t*) { return false; }
void CPrintJob::ApplyDevMode() {}
int CPrintJob::BeginCapture() { return 0; }
void CPrintJob::EndCapture() {}
bool CPrintJob::IsSelectedPaperInModelSet() { return false; }
uint32_t CPrintJob::GetDocumentProperty(int index, void* buffer) {
  return m_properties.GetEntry(static_cast<uint32_t>(index), buffer);
}
uint32_t CPrintJob::OpenPreviewSession() { return 0; }
void CPrintJob::ClosePreviewSession() {}
HANDLE CPrintJob::GetPreviewPipe() { return nullptr; }
int CPrintJob::TakeOrientation() { return 0; }
DEVMODEW* CPrintJob::SetOrientation(int) { return nullptr; }
bool CPrintJob::LoadFeatureSets() { return false; }
bool CPrintJob::LoadPdlModules() { return false; }
uint8_t* CPrintJob::NewDocumentInfo() {
  m_documentInfo.assign(kDocumentInfoBlockSize, 0);
  return m_documentInfo.data();
}
bool CPrintJob::DeleteUserValue(const WCHAR*, const WCHAR*) { return false; }
bool CPrintJob::IsCadApplication() { return false; }
