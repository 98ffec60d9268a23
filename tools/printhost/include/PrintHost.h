// Prints a document through the printer's driver as the spooler and GDI would: the printer
// and its DEVMODE from the store, a spooler job, the driver library enabled, a PDEV and its
// surface, the document and page calls around the drawing, then everything disabled and
// unloaded in the reverse order. Any failed step is a HostError naming the call; the
// document and the job are then aborted and everything made so far is released.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "Document.h"
#include "JobDevMode.h"
#include "PagePlayer.h"
#include "win/winddi.h"

namespace printhost {

struct PrintOptions {
  std::u16string printer;
  // The driver library to load; empty: the printer's driver file (DRIVER_INFO_2 pDriverPath).
  std::u16string driverPath;
  // Called before each page is played (1-based page, page count).
  std::function<void(size_t page, size_t pages)> progress;
  // GDI's document events to the printer's configuration library (DRIVER_INFO_2
  // pConfigFile, its DrvDocumentEvent): CREATEDCPRE gives the DEVMODE the PDEV is enabled
  // with, the application's DC is bound to the PDEV (its escapes reach DrvEscape), then
  // CREATEDCPOST, STARTDOC before DrvStartDoc, ENDDOCPOST after DrvEndDoc and DELETEDC. A
  // failed event (-1) ends the print before the document.
  bool documentEvents = false;
  // The job's options (pages-per-sheet, booklet, duplex, copies), set in the job's DEVMODE
  // through the driver's merge (JobDevMode); the printer's DEVMODEs stay as they are.
  JobOptionList jobOptions;
};

// What the device answered, for the caller's report and the tests.
struct PrintResult {
  DWORD jobId = 0;
  size_t pages = 0;
  GDIINFO gdiInfo{};
  DEVINFO devInfo{};
  ULONG deviceFonts = 0;
  FallbackCounts fallbacks;
  // The job's size in bytes after each page, as the spooler counts it at the page's end.
  std::vector<DWORD> pageEnds;
  // With documentEvents: the events sent and their answers, in order.
  std::vector<std::pair<int, int>> documentEvents;
  // With documentEvents: CREATEDCPRE handed back a DEVMODE, which the PDEV was enabled with.
  bool devmodeHandedBack = false;
};

// A document event's name without its DOCUMENTEVENT_ prefix ("STARTDOC"); "event <n>" for one
// GDI does not define.
std::string DocumentEventName(int event);

// The document is made once the device is enabled, from its GDIINFO (the surface size and
// resolution), as an application lays out its pages for the printer DC it was given.
using DocumentMaker = std::function<Document(const GDIINFO& gdiInfo, ULONG deviceFonts)>;

PrintResult PrintDocument(const DocumentMaker& makeDocument, const PrintOptions& options);

}  // namespace printhost
