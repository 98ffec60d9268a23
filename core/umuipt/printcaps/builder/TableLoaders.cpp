// The model tables the writers read: input bins and output bins with their installed flags,
// paper sizes, media types (through the printer common data, which owns the lists) and the
// default-resolution records (copied whole).
#include <cstring>
#include <new>

#include "printcaps/PrintCapabilities.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

// Fills the builder's model tables, each loader answering 0 for success and nonzero otherwise,
// which is all LoadTables tests before it goes on to the next. The bin, paper and media lists come
// through the common data that GetCommonData creates once and keeps, while the resolution records
// are read straight from the printer data. Input bins, papers and media types are loaded once: a
// list already present ends its loader at once. The two bin loaders then set installed flags from
// the setup data; without setup data that step is skipped and the load still succeeds.
int IQvPrintCapabilities::LoadMediaSources(CApiPrinterData* printerData) {
  if (m_pInputBins) return 0;
  CPrinterCommonData* common = GetCommonData(printerData);
  if (!common || !common->GetInputBins(&m_pInputBins, &m_nInputBins)) {
    OutputDebugStringW(u"IQvPrintCapabilities::LoadMediaSources: the model has no input bins\n");
    return 1;
  }
  // A reported success that leaves no list still counts as a failure, since E_OUTOFMEMORY is
  // nonzero.
  if (!m_pInputBins) return E_OUTOFMEMORY;
  if (const SetupData* setup = printerData ? printerData->GetSetupData() : nullptr)
    (void)common->SetMediaSourceInstallFlag(m_pInputBins, m_nInputBins, ReadField(setup, SetupField::InstalledOptions));
  return 0;
}

int IQvPrintCapabilities::LoadPaperTable(CApiPrinterData* printerData) {
  if (m_pPapers) return 0;
  CPrinterCommonData* common = GetCommonData(printerData);
  if (!common) return 1;
  const bool loaded = common->GetPaperSizes(&m_pPapers, &m_nPapers);
  // The pointer is tested before the result, so a missing list gives E_OUTOFMEMORY whatever the
  // call answered.
  if (!m_pPapers) {
    OutputDebugStringW(u"IQvPrintCapabilities::LoadPaperTable: the model has no paper sizes\n");
    return E_OUTOFMEMORY;
  }
  return loaded ? 0 : 1;
}

int IQvPrintCapabilities::LoadMediaTypeTable(CApiPrinterData* printerData) {
  if (m_pMediaTypes) return 0;
  CPrinterCommonData* common = GetCommonData(printerData);
  if (!common) return 1;
  const bool loaded = common->GetMediaTypes(&m_pMediaTypes, &m_nMediaTypes);
  if (!m_pMediaTypes) {
    // A model that offers no media types gets capabilities without them rather than none.
    if (loaded && m_nMediaTypes == 0) return 0;
    OutputDebugStringW(u"IQvPrintCapabilities::LoadMediaTypeTable: the media types cannot be read\n");
    return E_OUTOFMEMORY;
  }
  return loaded ? 0 : 1;
}

int IQvPrintCapabilities::LoadOutputBinTable(CApiPrinterData* printerData) {
  CPrinterCommonData* common = GetCommonData(printerData);
  if (!common || !common->GetOutputBins(&m_pOutputBins, &m_nOutputBins)) {
    OutputDebugStringW(u"IQvPrintCapabilities::LoadOutputBinTable: the model has no output bins\n");
    return 1;
  }
  if (const SetupData* setup = printerData ? printerData->GetSetupData() : nullptr)
    (void)common->SetOutputBinInstallFlags(m_pOutputBins, m_nOutputBins, ReadField(setup, SetupField::InstalledOptions));
  return 0;
}

int IQvPrintCapabilities::LoadDefaultResolutions(CApiPrinterData* printerData) {
  if (!printerData) return 1;
  const int count = printerData->CountCapabilities(modelrec::kCatDefaultResolution);
  if (count <= 0) return 1;
  m_pDefaultResolutions.reset(new (std::nothrow) uint8_t[static_cast<size_t>(count) * kDefaultResolutionBytes]());
  // The count stays 0 until every record is copied. LanguageResolutionRecord checks its index
  // against it, so after a failure halfway it answers null rather than a partly filled table.
  m_nDefaultResolutions = 0;
  if (!m_pDefaultResolutions) return 1;
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* record =
        printerData->FindCapability(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i));
    if (!record) return 1;
    // Never past the record: a shorter one leaves its copy's tail zero.
    const size_t bytes = record->dwLength < kDefaultResolutionBytes ? record->dwLength : kDefaultResolutionBytes;
    std::memcpy(m_pDefaultResolutions.get() + static_cast<size_t>(i) * kDefaultResolutionBytes, record, bytes);
  }
  m_nDefaultResolutions = count;
  const SetupData* setup = printerData->GetSetupData();
  if (!setup) return 0;
  const uint8_t language = ReadField(setup, SetupField::PdlId);
  // The last record of the language decides.
  for (int i = 0; i < count; ++i) {
    const uint8_t* copy = m_pDefaultResolutions.get() + static_cast<size_t>(i) * kDefaultResolutionBytes;
    // With records for languages 1, 2 and 1 and a setup language of 1, the index passes through 0
    // and ends at 2.
    if (ReadField(copy, modelrec::DefaultResolution::PdlId) != language) continue;
    m_nResolutionIndex = i;
    m_nResolutionCount = ReadField(copy, modelrec::DefaultResolution::Count);
  }
  return 0;
}
