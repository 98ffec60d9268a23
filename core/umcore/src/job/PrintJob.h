// CPrintJob: one spooler job of the rendering library. The user driver creates one per
// document; the record handlers drive it; every module of the job (the PDL module, the
// render filter and the feature-set chain) receives it as CApiPrintJob.
//
// The job loads the modules named in the printer's module records ("FeatureSet%d",
// "PDL%d", "Render%d") from the driver's folder and keeps their libraries loaded until it
// is destroyed, orders the chain by the members' priority tables and runs the 16 chain
// operations through it phase by phase, buffers its output on the way to the spooler and
// hands out pooled render objects.
//
// Source files by concern: PrintJob.cpp (construction, module loading, ApplyDevMode,
// registry helpers), PrintJobChain.cpp (chain order and dispatch), PrintJobOutput.cpp
// (output, mirror, job information), PrintJobPools.cpp (render-object pools and factories),
// PrintJobCapture.cpp (enciphered transfer), PrintJobPreview.cpp (the preview link).
//
// Single-threaded: the thread GDI uses for the PDEV.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "ddi/PropertyList.h"
#include "job/PageBuffer.h"
#include "umcore/FileSink.h"
#include "job/JobInfo.h"
#include "job/JobOutput.h"
#include "job/PreviewPipeClient.h"
#include "job/SpoolerSink.h"
#include "printerdata/ObjArray.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ChainOpRecords.h"

class CApiFeatureSet;
class CApiPlugInFeatureSet;
class CObjBitmap;
class CObjBrush;
class CObjFont;
class CObjPath;
class CObjPen;
class CObjRegion;
class CPrinterData;
struct ModuleEntryRecord;
struct SetupData;

// Job flags.
enum PrintJobFlags : uint32_t {
  kJobPageBufferActive = 0x2,
  kJobDocumentStarted = 0x4,
  kJobPassThrough = 0x8,
  kJobOwnsPrinterData = 0x20,
  kJobCaptureActive = 0x80,
};

// A list of the job's render objects whose entry array grows Step entries at a time.
template <class T, int Step>
struct JobList : CObjArray<T> {
  JobList() { this->SetGrowBy(Step); }
};

// What the record dispatcher keeps between buffers: a record split over buffers is
// collected in the assembly buffer, head first, until its last byte has arrived.
struct RecordAssemblyState {
  uint8_t* buffer;       // null when none
  uint32_t capacity;
  uint32_t assembled;    // bytes of the pending record copied so far
  uint32_t pendingType;  // 0 = none; else the type whose rest starts the next buffer
};

// A bitmap whose bits arrive over several buffers.
struct BitsTransferState {
  CObjBitmap* bitmap;    // null when no transfer runs
  uint32_t total;
  uint32_t received;
};

// The document information block the document record handler fills.
inline constexpr size_t kDocumentInfoBlockSize = 1024;

class CPrintJob : public CApiPrintJob {
 public:
  // Without an identity the job has no printer data and loads nothing. Without printer
  // data the job makes and owns its own for the identity's printer.
  CPrintJob(const JobIdentity* identity, int environmentKind, CApiPrinterData* printerData);
  ~CPrintJob() override;
  CPrintJob(const CPrintJob&) = delete;
  CPrintJob& operator=(const CPrintJob&) = delete;

  // CApiPrintJob
  [[nodiscard]] int Write(const void* data, uint64_t length) override;
  const JobIdentity* GetJobIdentity() override { return &m_identity; }
  JOB_INFO_1W* GetJobInfo1() override;
  JOB_INFO_2W* GetJobInfo2() override;
  WCHAR* GetDocumentName() override { return m_documentName; }
  int GetPageNumber() override { return m_nPageNumber; }
  uint32_t SetPassThroughFlag(bool on) override;
  bool GetPassThroughFlag() override { return (m_dwJobFlags & kJobPassThrough) != 0; }
  bool IsPageTransformActive() override;
  PageTransform* GetPageState() override { return &m_pageState; }
  int GetEnvironmentKind() override { return m_nEnvironmentKind; }
  uint32_t* GetSheetFlags() override { return &m_dwSheetFlags; }
  int GetSheetCounter() override { return m_nSheetCounter; }
  void SetSheetCounter(int counter) override { m_nSheetCounter = counter; }
  CApiPDL* GetPdl() override { return m_pdl; }
  CApiRenderFilter* GetRenderFilter() override { return m_renderFilter; }
  CApiPrinterData* GetPrinterData() override { return m_printerData; }
  // The printer data as this library's class when the job made it; null for one handed in.
  CPrinterData* GetOwnPrinterData() const { return m_ownPrinterData; }
  CObjArray<CApiCommonFeatureSet>* GetFeatureSets() override { return &m_chain; }
  CApiCommonFeatureSet* FindPosterFeatureSet() override;
  CApiCommonFeatureSet* FindSecurityFeatureSet() override;
  CApiObjBitmap* GetPageSurface() override;
  CApiObjBitmap* GetOverrideSurface() override { return m_overrideSurface; }
  CApiObjBitmap* GetDrawingSurface() override;
  void SetOverrideSurface(CApiObjBitmap* surface) override { m_overrideSurface = surface; }
  void BeginPageBuffer() override;
  bool IsPageBufferActive() override { return (m_dwJobFlags & kJobPageBufferActive) != 0; }
  void ReplayPageBuffer(int top, int bottom, int offset, uint32_t kinds) override;
  const int* GetChainOrder() override { return m_chainOrder.empty() ? nullptr : m_chainOrder.data(); }
  CApiObjBitmap* CreateBitmap(bool pooled) override;
  CApiObjBrush* CreateBrush(bool pooled) override;
  CApiObjFont* CreateFont(bool pooled) override;
  CApiObjPath* CreatePath(bool pooled) override;
  CApiObjPen* CreatePen(bool pooled) override;
  CApiObjRegion* CreateRegion(bool pooled) override;
  bool ReadRegistryValueA(HKEY root, const char* key, const char* value, void* data, uint32_t* size) override;
  bool WriteRegistryValueA(HKEY root, const char* key, const char* value, uint32_t type, const void* data,
                           uint32_t size, bool create) override;
  bool TakeUserValue(const WCHAR* key, const WCHAR* value, void* data, uint32_t* size) override;
  bool TakeUserValueW(const WCHAR* key, const WCHAR* value, void* data, uint32_t* size) override;
  void ApplyDevMode() override;
  [[nodiscard]] int FlushQueuedDownloads() override;
  int BeginCapture() override;
  void EndCapture() override;
  uint16_t GetReservedWord() override { return 0; }
  PageOrderEntry* GetPageOrder() override { return m_pageOrder; }
  bool IsSelectedPaperInModelSet() override;
  [[nodiscard]] int Flush() override;
  // Flushes where the caller goes on either way: a failed output stays failed (CJobOutput
  // reports the loss and refuses every later byte), and the document's end reports it.
  void PassOutputOn() { static_cast<void>(Flush()); }
  uint32_t GetDocumentProperty(int index, void* buffer) override;
  void SetSkipOutput(bool on) override { m_bSkipOutput = on; }
  bool GetSkipOutput() override { return m_bSkipOutput; }
  void SetPageNumber(int page) override { m_nPageNumber = page; }
  void SetRecreateSurfaceOnReset(bool on) override { m_bRecreateSurfaceOnReset = on; }
  void SetPreviewMode(bool on) override;
  bool GetPreviewMode() override { return m_bPreviewMode; }
  uint32_t OpenPreviewSession() override;
  void ClosePreviewSession() override;
  HANDLE GetPreviewPipe() override;
  int TakeOrientation() override;
  DEVMODEW* SetOrientation(int orientation) override;

  // Module loading (PrintJobModules.cpp). Both answer false when a record, library, export
  // or object is missing; what was loaded before stays. A PDL or render record whose module
  // cannot be had (no plain file name, a library that is missing or refused, no GetClass, no
  // object) is a load failure that DispatchStartDoc fails the job with; a printer without
  // such records has nothing to load. An active feature-set record whose module cannot be had
  // (a required library missing, no GetClass, no object, no room in the chain) fails the job
  // at DispatchStartDoc in the same way, and no chain operation reaches the members loaded
  // before it (they were never attached).
  bool LoadFeatureSets();
  bool LoadPdlModules();

  // Chain order and dispatch (PrintJobChain.cpp). The order table is built from the members'
  // priority tables (null for an empty chain). A failure the main feature set answers for a
  // document or page operation (its PDL module could not start, write or hand back the
  // document) fails the job for good: HasChainFailed then answers true and the user driver
  // fails the page or document the caller is ending. A drawing operation the main feature set
  // could not carry out is reported through the debug output; the job goes on. Plug-in
  // members' answers have no defined meaning and are not read.
  // Download records and pass-through data for the head of the job that arrive before
  // StartDoc are held back (the downloads with a copy of their font data) until the PDL module
  // calls FlushQueuedDownloads, which answers 0 before the document has started or when the
  // job's output failed, else 1.
  const int* BuildChainOrder();
  void DispatchStartDoc(bool mirrorStart);
  void DispatchStartPage(uint64_t pageValue);
  void DispatchEndPage(uint8_t blankPage);
  void DispatchEndDoc();
  void DispatchTextOut(TextOutOp* op);
  void DispatchStretchBlt(StretchBltOp* op);
  void DispatchBitBlt(BitBltOp* op);
  void DispatchPaint(PaintOp* op);
  void DispatchPolyline(PolylineOp* op);
  void DispatchFillRects(FillRectsOp* op);
  void DispatchFillPath(FillPathOp* op);
  void DispatchStrokePath(StrokePathOp* op);
  void DispatchStrokeAndFillPath(StrokeAndFillPathOp* op);
  void DispatchPassThrough(PassThroughOp* op);
  void DispatchDownloadFont(DownloadFontOp* op);
  void DispatchFillRegion(FillRegionOp* op);
  bool CloseCurrentSheet(uint8_t flag);
  [[nodiscard]] bool HasChainFailed() const { return m_bChainFailed; }
  // A document is made by the PDL module and the render filter ApplyDevMode loads: one that
  // starts after their load failed (a module file missing, refused, or making no object)
  // would reach the port empty, so DispatchStartDoc fails the job for good and this answers
  // ERROR_MOD_NOT_FOUND; else 0.
  [[nodiscard]] DWORD GetModuleError() const { return m_dwModuleError; }
  int GetEndedSheetCount() const { return m_nEndedSheets; }
  void SetKeepQueuedData(bool on) { m_bKeepQueuedData = on; }
  bool IsDocumentStarted() const { return (m_dwJobFlags & kJobDocumentStarted) != 0; }

  // Record-handler pools (PrintJobPools.cpp). The brush and region pools reuse their least
  // recently used entry once they hold this many.
  static constexpr int kBrushPoolCap = 256;
  static constexpr int kRegionPoolCap = 128;
  CObjBitmap* GetBitmapObject(int id);
  bool ReleaseBitmap(CObjBitmap* bitmap);
  CObjFont* NewFontObject(CObjFont* font);
  bool RemoveFontObject(int id);
  CObjRegion* NextRegionObject();
  CObjBrush* NewBrushObject();
  CObjBrush* FindBrushObject(uint32_t key, CApiObjBitmap* target);
  bool ReleaseBrushObject(uint32_t key, CApiObjBitmap* target);
  CObjArray<CObjBitmap>* GetBitmapList() { return &m_bitmaps; }
  CObjArray<CObjFont>* GetFontList() { return &m_fonts; }
  CObjArray<CObjBrush>* GetBrushPool() { return &m_brushes; }
  CObjArray<CObjRegion>* GetRegionPool() { return &m_regions; }
  CObjArray<CObjRegion>* GetClipTable() { return &m_clipTable; }
  // {slot, hash} entries of the rectangle clip table.
  std::vector<std::pair<int32_t, uint32_t>>* GetClipIndex() { return &m_clipIndex; }
  CObjPen* GetScratchPen();
  CObjPath* GetScratchPath();
  // Every list the record handlers and the factories fill is emptied.
  void EmptyPools();
  // The region at index of the region pool, moved to the front and marked in use on the
  // page (a clip lookup found it); null for a bad index.
  CObjRegion* UseRegionAt(int index);
  // Whether a pooled brush or region was handed out on the current page: until the page
  // ends the pools do not reuse it, because records still to be played may refer to it.
  bool IsInUseOnPage(const void* object) const { return m_pageInUse.count(object) != 0; }
  // Called at every EndPage, after the page's records have been played: brushes and regions
  // handed out on the page become reusable again. (Emptying the record bitmaps calls it too.)
  void EndPageObjectUse();

  // Record assembly and the record handlers' lookups (PrintJobRecords.cpp).
  RecordAssemblyState* GetAssemblyState() { return &m_assembly; }
  BitsTransferState* GetBitsTransfer() { return &m_bitsTransfer; }
  // Bytes still to skip of a record of an unlisted type that ran past a buffer's end.
  uint32_t* GetSkipCount() { return &m_skipCount; }
  // A buffer of at least need bytes (capacity need + 2048, at least 4096, when it must
  // grow; the old one is freed); null when memory runs out or need is beyond the largest
  // record (kLargestRecord, ddi/RecordHead.h).
  uint8_t* GetAssemblyBuffer(uint32_t need);
  void ResetRecordAssembly();
  // id 0: null; -1: the drawing surface; else the first bitmap of the bitmap list with id.
  CApiObjBitmap* FindBitmap(int32_t id);
  CObjFont* FindFont(uint32_t id);
  // The region of a clip record's id (moved to the front of the pool), or the rectangle
  // clip of rect for id -1; null when there is none.
  CObjRegion* FindClip(int32_t id, const RECTL* rect);
  int FindRectClip(const RECTL& rect);  // the table slot, -1 when not there
  void IndexRectClip(int slot, CObjRegion* region);
  int* GetRectClipCounter() { return &m_rectClipCounter; }

  // Output (PrintJobOutput.cpp).
  int WriteMirror(const void* data, int length);
  void SetMirrorFile(HANDLE file);
  CJobOutput* GetOutput() { return &m_output; }
  // The error of the failing spooler write when the output failed, else 0.
  DWORD GetOutputError() const;

  // Enciphered transfer (PrintJobCapture.cpp). Reads the capture file from its start,
  // enciphers it with RC4 under key (its text up to the first zero byte) and sends it in
  // pieces of 8192 bytes: framed, as pass-through records through the chain; else straight
  // to the spooler. Answers the bytes read; 0 after a failed spooler write, and 0 with the
  // job's output failed when the file cannot be read whole or the key is empty.
  uint32_t SendCaptureEnciphered(HANDLE file, const char* key, bool framed);
  bool IsCaptureActive() const { return (m_dwJobFlags & kJobCaptureActive) != 0; }

  // Documents and identity.
  CPropertyList* GetPropertyList() { return &m_properties; }
  uint8_t* NewDocumentInfo();
  // The document information block, null when the job has none; dropped by DropDocumentInfo.
  uint8_t* GetDocumentInfo() { return m_documentInfo.empty() ? nullptr : m_documentInfo.data(); }
  void DropDocumentInfo() { std::vector<uint8_t>().swap(m_documentInfo); }
  // The page's display list while one is active (BeginPageBuffer), else null.
  CPageBuffer* GetPageBuffer() { return IsPageBufferActive() ? m_pageBuffer.get() : nullptr; }
  const uint16_t* GetRop3Table() const { return m_rop3; }
  void SetPageOrder(PageOrderEntry* order) { m_pageOrder = order; }
  bool DeleteUserValue(const WCHAR* key, const WCHAR* value);
  bool IsCadApplication();
  uint32_t GetJobFlags() const { return m_dwJobFlags; }

 private:
  void FillRop3Table();
  void ResetPageTransform();
  CApiCommonFeatureSet* FindMemberOfKind(int kind);
  // The 8-bit form of a path in the ANSI code page; empty when it has none.
  static std::string NarrowPath(const WCHAR* text);
  // The full path of a module record's rendering-side file in the module folder (the folder
  // of the identity's driver path). False when the driver path has no folder or the name is
  // not a plain file name.
  bool BuildModulePath(const std::string& fileName, std::string* path);
  // LoadLibraryA, then LoadLibraryW with the widened path.
  HMODULE LoadModuleLibrary(const std::string& path);
  // Records the load failure of a PDL or render module; answers false.
  bool FailModuleLoad();
  // Reads module record n of a family ("FeatureSet", "PDL", "Render").
  bool ReadModuleRecord(const char* family, int n, ModuleEntryRecord* record);
  // Record 1 of the chain names a file of another version, or has the older layout.
  bool IsModuleRecordStale(const ModuleEntryRecord& record, const std::string& path);
  // Registers the modules again and brings the stored defaults up to date; false when the
  // records could not be rebuilt.
  bool RebuildModuleRecords();
  // Lets the printer data choose the PDL module and language of the setup data.
  void ChooseDefaultPdl(SetupData* setup);
  // The chain member that stands for a plug-in of a wrappable version (it owns the plug-in);
  // null when it cannot be made (the plug-in is released and the record left out).
  CApiCommonFeatureSet* WrapPlugIn(CApiPlugInFeatureSet* plugIn);
  void FreeLibraries();
  // Calls operation k of every chain member in the order table, phase by phase; call
  // receives the member and the phase.
  template <class Call>
  void Dispatch(int operation, Call&& call);
  template <class Call>
  void DispatchPhase(int operation, int phase, Call&& call);
  // Takes a member's answer to an operation (see the dispatch comment above).
  void TakeChainAnswer(int operation, int index, int answer);
  // At the end of a physical sheet: empties the factories' per-page lists, the record-handler
  // bitmaps, the font pool except every font a queued download record (m_queuedDownloads)
  // refers to, and the clip-region table with its index.
  void EmptyPerSheetLists();
  void EmptyRecordBitmaps();
  // The pools' tests reach the download queue and the end-of-sheet emptying through it.
  friend struct PrintJobPoolsProbe;
  void MarkInUseOnPage(const void* object) { m_pageInUse.insert(object); }
  bool IsQueuedForDownload(const CObjFont* font) const;
  // The least recently used entry of a pool that is not in use on the page; -1 when every
  // entry is.
  template <class T>
  int FindReusable(const CObjArray<T>& pool) const;

  // Identity and documents
  JobIdentity m_identity{};
  WCHAR m_documentName[128]{};
  CPropertyList m_properties;
  uint16_t m_rop3[256]{};
  bool m_bCadTested = false;
  bool m_bCadResult = false;
  int m_nEnvironmentKind = 0;

  // Page and sheet state
  PageTransform m_pageState{};
  uint32_t m_dwSheetFlags = 0;
  int m_nSheetCounter = 0;
  int m_nPageNumber = 0;
  int m_nEndedSheets = 0;
  uint32_t m_dwJobFlags = 0;
  CObjBitmap* m_pageSurface = nullptr;
  CApiObjBitmap* m_overrideSurface = nullptr;

  // Modules
  CApiPrinterData* m_printerData = nullptr;
  // The same object when the job made it (kJobOwnsPrinterData): the printer data class of this
  // library, whose own operations (memory DC, module records, file versions) the job uses. A
  // printer data handed in may come from another library and is reached only through its
  // interface; those operations are then the owner's.
  CPrinterData* m_ownPrinterData = nullptr;
  CObjArray<CApiCommonFeatureSet> m_chain;
  std::vector<int> m_chainOrder;
  // Per chain member: its answers are read (the main feature set).
  std::vector<uint8_t> m_chainAnswersRead;
  bool m_bChainFailed = false;
  DWORD m_dwModuleError = 0;
  DWORD m_dwModuleLoadError = 0;  // the last LoadPdlModules' load failure, else 0
  DWORD m_dwFeatureSetLoadError = 0;  // an active feature set LoadFeatureSets could not load, else 0
  CApiPDL* m_pdl = nullptr;
  // The setup data's PDL language id the loaded PDL module was found for; -1 while none is
  // loaded. The job keeps that module while the id stays (its records are read once a job).
  int m_pdlIdOfModule = -1;
  CApiRenderFilter* m_renderFilter = nullptr;
  std::vector<HMODULE> m_libraries;
  std::vector<uint8_t> m_documentInfo;
  std::unique_ptr<CPageBuffer> m_pageBuffer;

  // Record assembly
  RecordAssemblyState m_assembly{};
  BitsTransferState m_bitsTransfer{};
  uint32_t m_skipCount = 0;
  int m_rectClipCounter = 0;
  PageOrderEntry* m_pageOrder = nullptr;

  // Held-back data until the document starts
  std::vector<DownloadFontOp> m_queuedDownloads;
  // The font data of each queued download, copied when it was queued: the record that
  // brought it reuses its buffer. m_queuedDownloads[i].data points into entry i.
  std::vector<std::vector<uint8_t>> m_queuedDownloadData;
  std::vector<std::vector<uint8_t>> m_queuedPassThrough;
  uint8_t m_repeatToggle = 0;
  bool m_bKeepQueuedData = false;

  // Render objects
  JobList<CObjBitmap, 32> m_bitmaps;
  JobList<CObjFont, 16> m_fonts;
  JobList<CObjBrush, 16> m_brushes;
  JobList<CObjRegion, 16> m_regions;
  JobList<CObjRegion, 8> m_clipTable;
  std::vector<std::pair<int32_t, uint32_t>> m_clipIndex;
  // Pooled brushes and regions handed out on the current page.
  std::unordered_set<const void*> m_pageInUse;
  // Fonts replaced in the font list while a queued download record still names them: they
  // live until the queue no longer does, at the latest until the job ends.
  CObjArray<CObjFont> m_retiredFonts;
  CObjArray<CObjBitmap> m_factoryBitmaps;
  CObjArray<CObjBrush> m_factoryBrushes;
  CObjArray<CObjFont> m_factoryFonts;
  CObjArray<CObjPath> m_factoryPaths;
  CObjArray<CObjPen> m_factoryPens;
  CObjArray<CObjRegion> m_factoryRegions;
  std::unique_ptr<CObjPen> m_scratchPen;
  std::unique_ptr<CObjPath> m_scratchPath;

  // Enciphered transfer and the preview link
  HANDLE CreateCaptureFile();
  void CloseCaptureFile();
  // Ends the job's output with the cause: nothing of the job reaches the spooler after it.
  void FailOutput(DWORD error, const char* cause);
  HANDLE m_hCaptureFile = INVALID_HANDLE_VALUE;
  std::unique_ptr<CFileSink> m_captureSink;
  DWORD m_dwTransferError = 0;  // why the enciphered transfer failed the output, 0 if it did not
  std::unique_ptr<CPreviewPipeClient> m_previewLink;

  // Output
  CSpoolerSink m_spooler{nullptr};
  CJobOutput m_output{&m_spooler};
  HANDLE m_hMirrorFile = INVALID_HANDLE_VALUE;
  std::unique_ptr<CFileSink> m_mirrorSink;
  std::unique_ptr<CJobInfo> m_jobInfo;

  // Flags
  bool m_bSkipOutput = false;
  bool m_bRecreateSurfaceOnReset = false;
  bool m_bPreviewMode = false;
};
