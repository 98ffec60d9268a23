// CUserDriver: the per-PDEV owner of print jobs. The PDEV hands it the document events,
// every flushed buffer of drawing records and the glyph-mode question.
//
// This is the first stage of the user driver: it opens one job per document and passes the
// record stream to the spooler as it is, so that the stream the DDI layer writes can be
// read back from the spooled job. Dispatching the records to the print job comes with the
// record dispatcher.
#pragma once

#include <windows.h>

#include <cstdint>

#include "job/PrintJob.h"
#include "printerdata/ObjArray.h"

class CUserDriver {
 public:
  CUserDriver();
  virtual ~CUserDriver();
  CUserDriver(const CUserDriver&) = delete;
  CUserDriver& operator=(const CUserDriver&) = delete;

  CPrintJob* StartDoc(HANDLE printer, DWORD jobId);
  bool StartPage(CPrintJob* job);
  bool EndPage(CPrintJob* job);  // false with ERROR_PRINT_CANCELLED when the job must stop
  void EndDoc(CPrintJob* job);
  bool ProcessRecords(CPrintJob* job, const void* records, uint32_t length, uint32_t* out);
  bool GetGlyphMode(CPrintJob* job);  // true: the job's document name names "microsoft word"
  const BYTE* GetDeviceSettings();    // SetupData of the newest job; null until jobs hold printer data
  bool TakeJobs(CPrintJob* job, CUserDriver* old);
  static bool IsVistaOrLater();       // the system's major version is above 5

 private:
  CObjArray<CPrintJob> m_jobs;
  bool m_bDocumentOpen = false;
};
