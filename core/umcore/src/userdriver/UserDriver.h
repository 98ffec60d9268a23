// CUserDriver: the per-PDEV owner of print jobs. The PDEV hands it the document events,
// every flushed buffer of drawing records and the glyph-mode question. For each spooler job
// it makes one CPrintJob and one CJobEntry; per page it sends the records to the job at
// once (the record dispatcher and its handlers turn them into render objects and chain
// operations) or to the spool file for replay in another order.
//
// Source files by concern:
//   UserDriver.cpp          construction, StartDoc, StartPage, EndPage, EndDoc, glyph mode,
//                           TakeJobs, one-shot per-user values
//   JobRemoval.cpp          aborting, finishing and dropping jobs; text conversions
//   DocumentInfo.cpp        the document information file and its settings
//   RecordDispatch.cpp      the walk over a buffer of records and record assembly
//   StateRecords.cpp        font, clip and brush records
//   StateRecordsDocument.cpp the document record (DocumentNameMarker.cpp: its file marker)
//   StateRecordsData.cpp    bitmap, bits, colour-table, escape, font-file and property records
//   DrawingRecords*.cpp     text, blit, line, path and paint records (DrawingSupport,
//                           DrawingTransform: their shared steps and the page transform)
//   PdfOutput.cpp           where a PDF document goes
//   StatusPopup.cpp         messages shown through the pop-up manager
//   PolicyCheck.cpp         the policy-manager check before the first page
//   SpoolDecision.cpp       whether a document is spooled, and who makes collated copies
//   SpoolFile.cpp           the spool file: creation, entries, page nodes, failures
//   SpoolReplay.cpp         playing the spool file back in order or in the page order
//   SpoolPoster.cpp         the poster pass of the replay
//   SpoolBrushes.cpp        brushes carried to pages replayed out of order
//   PageOrderBuild.cpp      the page order of a spooled document and its page media
//   SpoolPrompts.cpp        the questions and messages of spooled documents
//   SpoolEndDoc.cpp         EndDoc of a spooled document: preview, replay and copies
//   PreviewPaging.cpp       paging through a spooled document for the print preview
//
// Records reach the handlers in the PDEV's buffer (or the job's assembly buffer), which
// is reused after ProcessRecords returns: handlers may rewrite a record in place (the page
// transform) but keep no pointer into it.
//
// Single-threaded: the thread that drives the PDEV.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "ddi/DrawingRecordLayout.h"
#include "job/ObjPath.h"
#include "job/PrintJob.h"
#include "printerdata/ObjArray.h"
#include "umcore/ApiUserDriver.h"
#include "userdriver/JobEntry.h"
#include "userdriver/SpoolFileLayout.h"

class CApiCommonFeatureSet;
class CApiObjBrush;
class CApiPoster;
class CApiQvPolicyMgrDlg;
class CUserDriver;
class CObjBitmap;
class CObjBrush;
class CObjFont;
class CObjRegion;
struct DriverSettingsRecord;
struct SetupData;

// A record handler: consumes the bytes of this buffer that belong to its record (0 =
// failure). record points at the record head, or at offset 0 when the record continues
// from the previous buffer; available counts the bytes from there to the buffer's end.
using RecordHandler = uint32_t (CUserDriver::*)(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);

class CUserDriver : public CApiUserDriver {
 public:
  CUserDriver();
  virtual ~CUserDriver();
  CUserDriver(const CUserDriver&) = delete;
  CUserDriver& operator=(const CUserDriver&) = delete;

  // Document events (UserDriver.cpp).
  CPrintJob* StartDoc(HANDLE printer, DWORD jobId);
  // Asked once the document record has started the job's document: false, with the job's
  // error set (ERROR_MOD_NOT_FOUND when its PDL module could not be had), when the job failed
  // there; its spooler job is then marked failed and the job is dropped.
  bool HasDocumentStarted(CPrintJob* job);
  bool StartPage(CPrintJob* job);
  // False with ERROR_PRINT_CANCELLED when the job must stop: its output failed, a member of
  // its chain failed the page or the document, or it was cancelled. A failed job's spooler
  // job is marked failed (JOB_STATUS_ERROR), so that it is never delivered as printed.
  bool EndPage(CPrintJob* job);
  // True only when the whole document reached the job's output.
  bool EndDoc(CPrintJob* job);
  bool ProcessRecords(CPrintJob* job, const void* records, uint32_t length, uint32_t* out);
  bool GetGlyphMode(CPrintJob* job);  // true: the job's document name names "microsoft word"
  const BYTE* GetDeviceSettings();    // SetupData of the newest job; null without a job
  bool TakeJobs(CPrintJob* job, CUserDriver* old);
  static bool IsVistaOrLater();       // the system's major version is above 5

  // Job removal (UserDriver.cpp).
  void AbortJob(CPrintJob* job);
  void FinishJob(CPrintJob* job);
  void DropJob(CPrintJob* job);
  void FreeJobEntry(CJobEntry* entry);
  bool IsRegistered(CPrintJob* job) const;
  CJobEntry* FindJobEntry(CPrintJob* job) const;
  // The mail-client page limit of the policy is reached for this job.
  bool IsPageLimitReached(CPrintJob* job);
  bool CopySpoolToPrinter(HANDLE file, CPrintJob* job, void* buffer, uint32_t size);

  // Text conversions with the process's code page (when it is one of the listed ones).
  // ToNarrow writes at most size - 1 bytes and a terminator; answers the bytes written.
  uint32_t ToNarrow(const WCHAR* text, char* out, uint32_t size) const;
  uint32_t ToWide(const char* text, WCHAR* out, uint32_t size) const;

  // Document information file (DocumentInfo.cpp).
  bool ReadDocumentInfoFile(uint8_t* block, const WCHAR* path, uint32_t size);
  bool ApplyDocumentInfo(DriverSettingsRecord* settings, const uint8_t* block);

  // Record dispatch (RecordDispatch.cpp).
  bool DispatchRecords(CPrintJob* job, const void* buffer, uint32_t length, uint32_t* consumed, bool documentOnly);
  bool DispatchDocumentRecordOnly(CPrintJob* job, const void* buffer, uint32_t length, uint32_t* consumed);
  // The complete record (head first) when it is complete, else null; *consumed = bytes of
  // this buffer taken.
  uint8_t* AssembleRecord(CPrintJob* job, uint8_t* record, uint32_t available, uint32_t* consumed, uint32_t type);
  void UpdateBitsTransfer(CPrintJob* job, BitsTransferState* state);
  static RecordHandler HandlerOf(uint32_t type);  // null for a type without a handler

  // Document and state records (StateRecords*.cpp).
  uint32_t OnDocumentRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  uint32_t OnBitmapRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  uint32_t OnBitmapBitsRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  uint32_t OnFontRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  uint32_t OnClipRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  uint32_t OnBrushRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  uint32_t OnColorTableRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  uint32_t OnEscapeRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  uint32_t OnFontFileRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  uint32_t OnPropertyRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  CObjBitmap* RealizeBitmap(CPrintJob* job, const uint8_t* record);
  CObjFont* RealizeFont(CPrintJob* job, const uint8_t* record);
  CObjRegion* RealizeClip(CPrintJob* job, const uint8_t* record);
  CObjBrush* RealizeBrush(CPrintJob* job, const uint8_t* record);
  bool RealizeColorTable(CPrintJob* job, const uint8_t* record);

  // Drawing records (DrawingRecords*.cpp).
  uint32_t OnTextRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  uint32_t OnStretchBltRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  uint32_t OnBitBltRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  uint32_t OnLineToRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  uint32_t OnFillPathRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  uint32_t OnStrokePathRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  uint32_t OnStrokeAndFillPathRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  uint32_t OnPaintRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  uint32_t OnStretchBltRopRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip);
  // Sends a stretch blit whose source rectangle is part of its bitmap through a 24-bit
  // copy of that part.
  void CropAndStretch(CPrintJob* job, StretchBltOp* op);
  // A bit blit with a source onto the page while the page is scaled, sent as a stretch blit.
  void ScaledBitBltToStretchBlt(CPrintJob* job, BitBltRecord* record);
  // Gives copy the pattern of brush turned a quarter turn; false when it cannot be made.
  bool CopyRotatedBrush(CPrintJob* job, CApiObjBrush* brush, CApiObjBrush* copy);
  // The page transform (scale by transform->scale x factor when it scales, then the offsets).
  static void TransformPoints(POINTL* points, uint32_t count, const PageTransform* transform, float factor);
  // With keepNonEmpty a side that collapsed to nothing keeps one pixel, in the direction
  // the rectangle had before.
  static void TransformRects(RECTL* rects, uint32_t count, const PageTransform* transform, bool keepNonEmpty,
                             float factor);
  struct BitmapSpan {
    uint8_t* bits;  // rows padded to 4 bytes
    int32_t width;
    int32_t height;
  };
  // Area-averaging reduction of a 24-bit image into a smaller one: 0, or -1 when it cannot.
  static int ShrinkBitmap24(const BitmapSpan& source, const BitmapSpan& destination, uint32_t bitCount);

  // PDF file output and status pop-ups (PdfOutput.cpp, StatusPopup.cpp).
  // Merges the one-shot choice of the save-as-PDF prompt into the job's SetupData; true.
  bool ReadPdfOutputSettings(CPrintJob* job);
  // Shows a message box through the pop-up manager and answers the button the user
  // pressed (IDOK, IDCANCEL ...); 0 when the message could not be delivered or no valid
  // answer came in time: the caller then takes its own default answer.
  int ShowStatusPopup(CPrintJob* job, const WCHAR* caption, const WCHAR* text, uint32_t style);
  // Pauses of the pop-up exchange: attempts to open and to write the manager's mailslot,
  // the pause after each, and how long an answer is awaited. Tests shorten them.
  struct PopupTiming {
    int attempts = 20;
    DWORD pauseMs = 500;
    DWORD answerWaitMs = 300000;
  };
  void SetPopupTiming(const PopupTiming& timing) { m_popupTiming = timing; }
  // Drops the first six characters of a name that contains "\CSR|" (a client-side
  // rendering connection), in place.
  static void StripCsrPrefix(WCHAR* name);

  // Policy check (PolicyCheck.cpp). RunPolicyCheck answers false when the job must not
  // print: the policy manager is on and the login was refused or cancelled. It runs once
  // per job; the answer of that run holds for the job's later pages.
  bool RunPolicyCheck(CPrintJob* job);
  // Writes the policy-manager key path of the printer (HKEY_CURRENT_USER\...\PolicyManager).
  bool DetectRenderingSide(CPrintJob* job, WCHAR* keyPath, uint32_t size);

  // CApiUserDriver: paging through a spooled document for the print preview
  // (PreviewPaging.cpp).
  void ReplayPhysicalPage(int index, CApiPrintJob* job) override;
  void ReplayPosterView(int viewIndex, CApiPrintJob* job) override;
  int GetPreviewSheets(CApiPrintJob* job, CObjArray<PreviewSheetRange>* sheets, bool* last) override;
  int FreePreviewSheets(CObjArray<PreviewSheetRange>* sheets) override;
  uint32_t GetPhysicalPageCount(CApiPrintJob* job) override;
  bool IsMixedPaperAccepted(CApiPrintJob* job) override;

  // The media each spooled page began with (PageOrderBuild.cpp). RecordPageMedia is called
  // for every document record of a spooled document: element i then holds the input bin
  // and paper size in force when page i + 1 started. The Mark operations set flags[i] (one
  // per spooled page) where page i + 1 changes from the page before and answer whether any
  // did; GetPageSources fills one input bin per spooled page; PropagatePageSources gives
  // every page the first page's bin (all) or the pages without a change flag their
  // predecessor's.
  static void RecordPageMedia(CJobEntry* entry, const DEVMODEW* dm);
  static bool MarkSourceChanges(uint8_t* flags, const CJobEntry* entry);
  static bool MarkPaperSizeChanges(uint8_t* flags, const CJobEntry* entry);
  static void GetPageSources(const CJobEntry* entry, uint32_t* sources);
  static void PropagatePageSources(CJobEntry* entry, bool all);

  CObjPath* GetLinePath() { return &m_linePath; }
  bool IsDocumentOpen() const { return m_bDocumentOpen; }
  uint32_t GetCodePage() const { return m_dwCodePage; }

 private:
  // The spool replay's fuzz target registers a job and entry of its own and calls the replay.
  friend struct SpoolReplayProbe;

  // The per-user key of the job's printer: "Software\Zembria Orlo\<printer>", with a
  // leading "\\" of the printer name dropped when dropLeadingBackslashes.
  std::u16string UserKey(CPrintJob* job, bool dropLeadingBackslashes) const;
  void RemoveJob(CPrintJob* job);  // removes the entry (freed) and the job (deleted)
  void RemoveEntry(CJobEntry* entry);  // frees and deletes the entry
  // Deletes a job that is no longer (or never was) in the list; the security member goes
  // with the job whose chain holds it.
  void DeleteJob(CPrintJob* job);
  // One-shot per-user values read at StartDoc into the setup data.
  void TakeLoginValues(CPrintJob* job, const std::u16string& key, SetupData* setup);
  // Reads and deletes a text value under key and stores it narrowed into field (size bytes,
  // cut to fit); a missing value leaves the field as it was.
  bool TakeUserText(CPrintJob* job, const std::u16string& key, const char16_t* name, uint32_t maxBytes,
                    char* field, uint32_t size);
  void PauseSpoolerJob(HANDLE printer, DWORD jobId);
  // The job's output or a chain member failed it (see EndPage).
  static bool HasJobFailed(CPrintJob* job);
  // The error a failed job reports: the output's cause, else the missing module's, else
  // ERROR_PRINT_CANCELLED.
  static DWORD FailureError(CPrintJob* job);
  // Sets JOB_STATUS_ERROR and a status text on the job's spooler job; a failure to do so is
  // reported through the debug output.
  void MarkSpoolerJobFailed(CPrintJob* job);
  // The spooler job of a PDF document saved to a file is deleted at EndDoc.
  void DeleteSpoolerJobOfSavedPdf(CPrintJob* job, const SetupData* setup);

  // Spooling for reordering (SpoolFile.cpp, SpoolDecision.cpp). The spool file holds no
  // addresses: replay hands every entry to the job that owns the file, and every read and
  // seek of the file is checked (a damaged file ends the job with the spool error, never
  // with a wild read).
  HANDLE CreateSpoolFile(CPrintJob* job);
  // Marks the failure; before EndDoc the document goes on into a fresh, empty file, from
  // EndDoc on the user is told and the job is abandoned.
  void OnSpoolFailure(CPrintJob* job, DWORD error);
  bool WriteSpoolEntry(CPrintJob* job, uint32_t kind, const void* data, uint32_t length);
  // Writes the document node at offset 0 of the entry's (new) spool file.
  bool WriteDocumentNode(CPrintJob* job, CJobEntry* entry);
  bool CloseLastPageNode(CPrintJob* job, CJobEntry* entry);
  bool DeviceCollates(CPrintJob* job);
  bool ModelCollates(CPrintJob* job);
  // The spool error message (caption, second and first line string ids) through the pop-up.
  void ShowSpoolMessage(CPrintJob* job, uint32_t captionId, uint32_t style, uint32_t secondLineId,
                        uint32_t firstLineId);
  // The spool file was found damaged during a replay: reported, and the job abandoned.
  void EndDamagedSpool(CPrintJob* job, const char* what);

  // Replay (SpoolReplay.cpp, SpoolPoster.cpp). All answer false when the job has no entry,
  // left the driver's job list or the spool file is damaged (the entry's damage mark is then
  // set and the caller ends the job).
  bool ReplaySpoolInOrder(CPrintJob* job);
  bool ReplayPages(CPrintJob* job);
  bool ReplayPosterPages(CPrintJob* job);
  // Replays the entry whose head was just read; the file stands at its data.
  bool ReplaySpoolEntry(CPrintJob* job, CJobEntry* entry, uint32_t kind, uint32_t dataLength);
  // Replays the entries from the file position up to end (an entry must end by it).
  bool ReplayEntriesUpTo(CPrintJob* job, uint64_t end);
  // Replays the document prologue (entries before the first page's node).
  bool ReplayDocumentPrologue(CPrintJob* job);
  // The node of page k; the file then stands just after it.
  bool FindPageNode(CPrintJob* job, uint32_t page, uint64_t* at, spoolfile::PageNode* node);
  bool ReplayPagePrologue(CPrintJob* job, uint32_t page);
  // Prologue, then the page's own entries (its start to its end).
  bool ReplayPage(CPrintJob* job, uint32_t page);
  bool ReplayPageEntries(CPrintJob* job, uint32_t page);
  // Brushes realised on earlier pages of the document, made available to a page replayed
  // out of order.
  void CarryBrushes(CPrintJob* job, CJobEntry* entry, uint32_t page);
  // Keeps the brush records of a buffer written to the spool file (records may run on into
  // the next buffer).
  static void ScanSpooledBrushes(CJobEntry* entry, const void* data, uint32_t length);
  bool StillOurs(CPrintJob* job) const;
  void PlayBlankPage(CPrintJob* job, CJobEntry* entry, size_t index, bool endPagePrinter);
  void EndPagePrinterOf(CPrintJob* job);
  CApiPoster* ActivePoster(CPrintJob* job);

  // The page order (PageOrderBuild.cpp).
  bool BuildPageOrder(CPrintJob* job);
  bool RebuildForTransparencies(CPrintJob* job, CJobEntry* entry);
  void MarkLastEntry(CJobEntry* entry);
  static bool NeedsManualDuplexCopyPrompt(const DriverSettingsRecord* settings);

  // Prompts of the spooled document (SpoolPrompts.cpp): the button pressed.
  int ConfirmMixedBookletPaper(CPrintJob* job);
  int ConfirmPageOrderProblem(CPrintJob* job);
  int ShowSpoolError(CPrintJob* job);
  void ShowManualDuplexPrompt(CPrintJob* job);
  // Lines joined with "\n" from the printer data's strings, through the pop-up manager or a
  // message box; the button, 0 when the pop-up could not be shown.
  int ShowSpoolPrompt(CPrintJob* job, std::initializer_list<uint32_t> lines, uint32_t captionId, uint32_t style,
                      bool viaPopup);

  // EndDoc's steps for a spooled document (SpoolEndDoc.cpp); false when EndDoc ends there.
  // *capture tells whether the first copy's output went to a capture file as well.
  bool EndSpooledDocument(CPrintJob* job, CJobEntry* entry, bool* capture);
  bool PreviewSpooledDocument(CPrintJob* job, CJobEntry* entry, bool capture);
  // The driver makes the copies itself (EndDoc's test on the entry's copies).
  bool DriverMakesCopies(CPrintJob* job, CJobEntry* entry);
  static void CloseFile(HANDLE* file);

  // The document record (StateRecordsDocument.cpp): a complete record; false when it is
  // malformed or its spooling failed.
  bool HandleDocumentRecord(CPrintJob* job, uint8_t* record);
  // Reads the document information file a marker of the name asks for and replaces the
  // name in the record by the marker's title.
  void TakeDocumentInfo(CPrintJob* job, uint8_t* record, const std::u16string& name);
  // Whether the document's records go to the spool file (*mustReorder: for reordering,
  // else only to hold the first sheet back for driver-made collated copies).
  bool DecideRecordSpooling(CPrintJob* job, bool* mustReorder);
  // The document record's copies step and its spooling steps; false when the spool or
  // capture file cannot be made or written.
  void ApplySpooledCopies(CPrintJob* job, CJobEntry* entry);
  bool StartRecordSpooling(CPrintJob* job, CJobEntry* entry, const uint8_t* record);

  // Policy check helpers (PolicyCheck.cpp).
  void ApplyPolicies(CPrintJob* job, CApiQvPolicyMgrDlg* manager);
  void ApplyPolicyToDevMode(CApiPrinterData* data, uint32_t policyBit);
  bool CanApplyTonerSave(CApiPrinterData* data);
  std::u16string ResolveLocalPrinterName(CApiPrinterData* data, const std::u16string& name);

  // Drawing records, complete and to be drawn (DrawingRecords*.cpp).
  void DrawText(CPrintJob* job, uint8_t* record);
  void DrawStretchBlt(CPrintJob* job, uint8_t* record, bool withRop);
  void DrawBitBlt(CPrintJob* job, uint8_t* record);
  void DrawLineTo(CPrintJob* job, uint8_t* record);
  void DrawFillPath(CPrintJob* job, uint8_t* record);
  void DrawStrokePath(CPrintJob* job, uint8_t* record, bool withFill);
  void DrawPaint(CPrintJob* job, uint8_t* record);
  // Assembles a drawing record and draws it with draw unless it is to be skipped; answers
  // the bytes consumed.
  template <class Draw>
  uint32_t HandleDrawingRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip, RecordType type,
                               Draw&& draw);

  bool m_bDocumentOpen = false;
  uint32_t m_dwCodePage = 0;
  CObjArray<CPrintJob> m_jobs;
  CObjArray<CJobEntry> m_entries;
  CApiCommonFeatureSet* m_securityMember = nullptr;
  CObjPath m_linePath;
  PopupTiming m_popupTiming;
  // Inside the print preview, which a module of the job's chain runs: the job is not
  // deleted then (its module's code is running); a cancel is marked for EndDoc instead.
  int m_previewDepth = 0;
};
