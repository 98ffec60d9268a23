#include "job/PlugInWrapFS.h"

#include <cstring>

#include "job/PlugInText.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPlugInFeatureSet.h"
#include "umcore/ApiPrintJob.h"

namespace {

// The job's document name holds at most this many units.
constexpr size_t kDocumentNameUnits = 128;

}  // namespace

bool DevModeSnapshot::Take(CApiPrintJob* job) {
  m_bytes.clear();
  CApiPrinterData* printerData = job ? job->GetPrinterData() : nullptr;
  const DEVMODEW* devmode = printerData ? printerData->GetDevMode() : nullptr;
  const int size = printerData ? printerData->GetDevModeSize() : 0;
  if (!devmode || size <= 0) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(devmode);
  m_bytes.assign(bytes, bytes + size);
  return true;
}

void DevModeSnapshot::WriteBack(CApiPrintJob* job) {
  if (m_bytes.empty()) return;
  CApiPrinterData* printerData = job ? job->GetPrinterData() : nullptr;
  if (printerData) {
    // In place while the DEVMODE keeps its size; a DEVMODE that changed its size is
    // replaced, so the copy never runs past the current one.
    DEVMODEW* current = printerData->GetDevMode();
    if (current && printerData->GetDevModeSize() == static_cast<int>(m_bytes.size()))
      std::memcpy(current, m_bytes.data(), m_bytes.size());
    else
      printerData->StoreDevModeW(reinterpret_cast<const DEVMODEW*>(m_bytes.data()));
    printerData->RefreshModules();
    job->ApplyDevMode();
  }
  std::vector<uint8_t>().swap(m_bytes);
}

CPlugInWrapFS::CPlugInWrapFS() : m_helper(std::make_unique<CPlugInFSHelper>(this)) {
  auto set = [this](int operation, int phase0, int phase1, int phase2) {
    m_priorities[operation][0] = phase0;
    m_priorities[operation][1] = phase1;
    m_priorities[operation][2] = phase2;
  };
  set(kChainStartDoc, 5000, 1000, 5000);
  set(kChainStartPage, 5000, 1000, 5000);
  set(kChainEndPage, 5000, 1000, 5000);
  // First of all members in phase 0, last in phase 2.
  set(kChainEndDoc, 9999, 1000, 1);
}

CPlugInWrapFS::~CPlugInWrapFS() {
  if (m_plugIn)
    if (CApiPlugInFeatureSet::FreeRoutine release = m_plugIn->GetFreeRoutine()) release(m_plugIn);
}

uint32_t CPlugInWrapFS::SetPlugIn(CApiPlugInFeatureSet* plugIn) {
  m_plugIn = plugIn;
  return plugIn ? plugIn->SetHelper(m_helper.get()) : 0;
}

void CPlugInWrapFS::Attach(CApiPrintJob* job) {
  m_job = job;
  m_util.Bind(job ? job->GetPrinterData() : nullptr);
}

void CPlugInWrapFS::PageSettingsChanged() { m_util.Bind(m_job ? m_job->GetPrinterData() : nullptr); }

const char* CPlugInWrapFS::GetDocumentNameA() {
  if (!m_job) return nullptr;
  if (!m_bDocumentNameMade) {
    m_documentName = plugintext::ToAnsi(m_job->GetDocumentName(), kDocumentNameUnits);
    m_bDocumentNameMade = true;
  }
  return m_documentName.c_str();
}

void CPlugInWrapFS::EndOpenExtraPage() {
  if (m_extraPageSnapshot.IsTaken()) m_helper->EndExtraPage();
}

// Whatever the plug-in changes in the DEVMODE during StartDoc is undone: the job applies the
// document's own DEVMODE after every phase.
int CPlugInWrapFS::StartDoc(int phase) {
  SetPageFlags(phase != 0, false);
  DevModeSnapshot snapshot;
  const bool taken = snapshot.Take(m_job);
  const int result = m_plugIn ? static_cast<int>(m_plugIn->StartDoc(static_cast<uint32_t>(phase))) : 0;
  EndOpenExtraPage();
  if (taken) snapshot.WriteBack(m_job);
  return result;
}

// The page information counts pages from 1, or carries the page-order entry's page number
// when the document is replayed in another order.
int CPlugInWrapFS::StartPage(int phase, uint64_t pageValue) {
  SetPageFlags(phase == 0, phase == 2);
  if (phase == 0) {
    if ((pageValue >> 32) & kStartPageReplayedFlag) {
      m_pageInfo[0] = static_cast<uint32_t>(pageValue);
      m_pageInfo[1] = 0;
    } else {
      ++m_pageInfo[0];
    }
  }
  const int result = m_plugIn ? static_cast<int>(m_plugIn->StartPage(static_cast<uint32_t>(phase))) : 0;
  EndOpenExtraPage();
  return result;
}

int CPlugInWrapFS::EndPage(int phase, uint8_t) {
  SetPageFlags(phase == 2, phase == 0);
  const int result = m_plugIn ? static_cast<int>(m_plugIn->EndPage(static_cast<uint32_t>(phase))) : 0;
  EndOpenExtraPage();
  return result;
}

int CPlugInWrapFS::EndDoc(int phase) {
  SetPageFlags(true, false);
  const int result = m_plugIn ? static_cast<int>(m_plugIn->EndDoc(static_cast<uint32_t>(phase))) : 0;
  EndOpenExtraPage();
  return result;
}

bool CPlugInWrapFS::OnJobEnvelope(uint8_t languageId, DriverSettingsRecord*, int stage, int value) {
  if (m_plugIn && m_plugIn->GetVersion() > kPlugInFeatureSetEnvelopeVersion)
    m_plugIn->OnJobEnvelope(languageId, static_cast<uint32_t>(stage), static_cast<uint32_t>(value));
  return true;
}
