// The print job for the tests of its users (the PDL writers, the feature sets, the render
// filter's callers), the one double of the interface: every answer is a field the test sets,
// and all of them answer nothing until set (no surfaces, no sheet flags, no page state, no
// objects made). What the job keeps, it keeps as the job does: each byte written (and the size
// of each write; a write from failFromWrite on fails), the page number, sheet counter and
// skip-output switch. Objects it makes come from the test's functions and are counted;
// ApplyDevMode is counted and calls the test's function.
//
// Made over a real job with an environment of its own, it stands for that job seen from that
// environment: every call goes to the real job, except the environment's answer.
//
// A test's own kind of job is a class over it whose constructor sets the answers, and which
// acts itself only where the job must (log orientation hand-overs, discard what is written).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "umcore/ApiPrintJob.h"

class PrintJobDouble : public CApiPrintJob {
 public:
  PrintJobDouble() = default;
  PrintJobDouble(CApiPrintJob* job, int environment) : real(job), environmentKind(environment) {}
  // The answers point into the object: a copy would answer the original's.
  PrintJobDouble(const PrintJobDouble&) = delete;
  PrintJobDouble& operator=(const PrintJobDouble&) = delete;

// The real job's answer when the double stands for one.
#define ZO_JOB_FORWARD(call) \
  if (real) return real->call

  int Write(const void* data, uint64_t length) override {
    ZO_JOB_FORWARD(Write(data, length));
    if (failFromWrite >= 0 && static_cast<int>(writes.size()) >= failFromWrite) return 0;
    writes.push_back(length);
    bytes.append(static_cast<const char*>(data), static_cast<size_t>(length));
    return 1;
  }
  const JobIdentity* GetJobIdentity() override {
    ZO_JOB_FORWARD(GetJobIdentity());
    return &identity;
  }
  JOB_INFO_1W* GetJobInfo1() override {
    ZO_JOB_FORWARD(GetJobInfo1());
    return jobInfo1;
  }
  JOB_INFO_2W* GetJobInfo2() override {
    ZO_JOB_FORWARD(GetJobInfo2());
    return jobInfo2;
  }
  WCHAR* GetDocumentName() override {
    ZO_JOB_FORWARD(GetDocumentName());
    return documentName;
  }
  int GetPageNumber() override {
    ZO_JOB_FORWARD(GetPageNumber());
    return pageNumber;
  }
  uint32_t SetPassThroughFlag(bool on) override {
    ZO_JOB_FORWARD(SetPassThroughFlag(on));
    return 0;
  }
  bool GetPassThroughFlag() override {
    ZO_JOB_FORWARD(GetPassThroughFlag());
    return passThrough;
  }
  bool IsPageTransformActive() override {
    ZO_JOB_FORWARD(IsPageTransformActive());
    return pageState && (pageState->flags & (kPageTransformScale | kPageTransformOffset)) != 0;
  }
  PageTransform* GetPageState() override {
    ZO_JOB_FORWARD(GetPageState());
    return pageState;
  }
  int GetEnvironmentKind() override { return environmentKind; }
  uint32_t* GetSheetFlags() override {
    ZO_JOB_FORWARD(GetSheetFlags());
    return sheetFlagsAnswer;
  }
  int GetSheetCounter() override {
    ZO_JOB_FORWARD(GetSheetCounter());
    return sheetCounter;
  }
  void SetSheetCounter(int counter) override {
    ZO_JOB_FORWARD(SetSheetCounter(counter));
    sheetCounter = counter;
  }
  CApiPDL* GetPdl() override {
    ZO_JOB_FORWARD(GetPdl());
    return pdl;
  }
  CApiRenderFilter* GetRenderFilter() override {
    ZO_JOB_FORWARD(GetRenderFilter());
    return renderFilter;
  }
  CApiPrinterData* GetPrinterData() override {
    ZO_JOB_FORWARD(GetPrinterData());
    return printerData;
  }
  CObjArray<CApiCommonFeatureSet>* GetFeatureSets() override {
    ZO_JOB_FORWARD(GetFeatureSets());
    return featureSets;
  }
  CApiCommonFeatureSet* FindPosterFeatureSet() override {
    ZO_JOB_FORWARD(FindPosterFeatureSet());
    return poster;
  }
  CApiCommonFeatureSet* FindSecurityFeatureSet() override {
    ZO_JOB_FORWARD(FindSecurityFeatureSet());
    return security;
  }
  CApiObjBitmap* GetPageSurface() override {
    ZO_JOB_FORWARD(GetPageSurface());
    return pageSurface;
  }
  CApiObjBitmap* GetOverrideSurface() override {
    ZO_JOB_FORWARD(GetOverrideSurface());
    return nullptr;
  }
  CApiObjBitmap* GetDrawingSurface() override {
    ZO_JOB_FORWARD(GetDrawingSurface());
    return drawingSurface ? drawingSurface : pageSurface;
  }
  void SetOverrideSurface(CApiObjBitmap* surface) override { ZO_JOB_FORWARD(SetOverrideSurface(surface)); }
  void BeginPageBuffer() override { ZO_JOB_FORWARD(BeginPageBuffer()); }
  bool IsPageBufferActive() override {
    ZO_JOB_FORWARD(IsPageBufferActive());
    return false;
  }
  void ReplayPageBuffer(int top, int bottom, int offset, uint32_t kinds) override {
    ZO_JOB_FORWARD(ReplayPageBuffer(top, bottom, offset, kinds));
  }
  const int* GetChainOrder() override {
    ZO_JOB_FORWARD(GetChainOrder());
    return nullptr;
  }
  CApiObjBitmap* CreateBitmap(bool pooled) override {
    ZO_JOB_FORWARD(CreateBitmap(pooled));
    ++bitmapsCreated;
    return makeBitmap ? makeBitmap() : nullptr;
  }
  CApiObjBrush* CreateBrush(bool pooled) override {
    ZO_JOB_FORWARD(CreateBrush(pooled));
    ++brushesCreated;
    return makeBrush ? makeBrush() : nullptr;
  }
  CApiObjFont* CreateFont(bool pooled) override {
    ZO_JOB_FORWARD(CreateFont(pooled));
    return nullptr;
  }
  CApiObjPath* CreatePath(bool pooled) override {
    ZO_JOB_FORWARD(CreatePath(pooled));
    return nullptr;
  }
  CApiObjPen* CreatePen(bool pooled) override {
    ZO_JOB_FORWARD(CreatePen(pooled));
    return nullptr;
  }
  CApiObjRegion* CreateRegion(bool pooled) override {
    ZO_JOB_FORWARD(CreateRegion(pooled));
    return nullptr;
  }
  bool ReadRegistryValueA(HKEY root, const char* key, const char* value, void* data, uint32_t* size) override {
    ZO_JOB_FORWARD(ReadRegistryValueA(root, key, value, data, size));
    return false;
  }
  bool WriteRegistryValueA(HKEY root, const char* key, const char* value, uint32_t type, const void* data,
                           uint32_t size, bool create) override {
    ZO_JOB_FORWARD(WriteRegistryValueA(root, key, value, type, data, size, create));
    return false;
  }
  bool TakeUserValue(const WCHAR* key, const WCHAR* value, void* data, uint32_t* size) override {
    ZO_JOB_FORWARD(TakeUserValue(key, value, data, size));
    return false;
  }
  bool TakeUserValueW(const WCHAR* key, const WCHAR* value, void* data, uint32_t* size) override {
    ZO_JOB_FORWARD(TakeUserValueW(key, value, data, size));
    return false;
  }
  void ApplyDevMode() override {
    ZO_JOB_FORWARD(ApplyDevMode());
    ++applyDevModeCalls;
    if (onApplyDevMode) onApplyDevMode();
  }
  int FlushQueuedDownloads() override {
    ZO_JOB_FORWARD(FlushQueuedDownloads());
    return 0;
  }
  int BeginCapture() override {
    ZO_JOB_FORWARD(BeginCapture());
    return 0;
  }
  void EndCapture() override { ZO_JOB_FORWARD(EndCapture()); }
  uint16_t GetReservedWord() override {
    ZO_JOB_FORWARD(GetReservedWord());
    return 0;
  }
  PageOrderEntry* GetPageOrder() override {
    ZO_JOB_FORWARD(GetPageOrder());
    return nullptr;
  }
  bool IsSelectedPaperInModelSet() override {
    ZO_JOB_FORWARD(IsSelectedPaperInModelSet());
    return listedPaper;
  }
  int Flush() override {
    ZO_JOB_FORWARD(Flush());
    return flushAnswer;
  }
  uint32_t GetDocumentProperty(int index, void* buffer) override {
    ZO_JOB_FORWARD(GetDocumentProperty(index, buffer));
    return 0;
  }
  void SetSkipOutput(bool on) override {
    ZO_JOB_FORWARD(SetSkipOutput(on));
    skipOutput = on;
  }
  bool GetSkipOutput() override {
    ZO_JOB_FORWARD(GetSkipOutput());
    return skipOutput;
  }
  void SetPageNumber(int page) override {
    ZO_JOB_FORWARD(SetPageNumber(page));
    pageNumber = page;
  }
  void SetRecreateSurfaceOnReset(bool on) override { ZO_JOB_FORWARD(SetRecreateSurfaceOnReset(on)); }
  void SetPreviewMode(bool on) override { ZO_JOB_FORWARD(SetPreviewMode(on)); }
  bool GetPreviewMode() override {
    ZO_JOB_FORWARD(GetPreviewMode());
    return false;
  }
  uint32_t OpenPreviewSession() override {
    ZO_JOB_FORWARD(OpenPreviewSession());
    return 0;
  }
  void ClosePreviewSession() override { ZO_JOB_FORWARD(ClosePreviewSession()); }
  HANDLE GetPreviewPipe() override {
    ZO_JOB_FORWARD(GetPreviewPipe());
    return nullptr;
  }
  int TakeOrientation() override {
    ZO_JOB_FORWARD(TakeOrientation());
    return 0;
  }
  DEVMODEW* SetOrientation(int orientation) override {
    ZO_JOB_FORWARD(SetOrientation(orientation));
    return nullptr;
  }

#undef ZO_JOB_FORWARD

  // The job it stands for; null: the answers below.
  CApiPrintJob* real = nullptr;
  int environmentKind = 0;

  // What was written.
  std::string bytes;
  std::vector<uint64_t> writes;
  int failFromWrite = -1;  // index of the first write that fails; -1: none fails

  JobIdentity identity{};
  WCHAR documentName[128] = {};
  JOB_INFO_1W* jobInfo1 = nullptr;
  JOB_INFO_2W* jobInfo2 = nullptr;
  CApiPrinterData* printerData = nullptr;
  CApiPDL* pdl = nullptr;
  CApiRenderFilter* renderFilter = nullptr;
  CObjArray<CApiCommonFeatureSet>* featureSets = nullptr;
  CApiCommonFeatureSet* poster = nullptr;
  CApiCommonFeatureSet* security = nullptr;
  CApiObjBitmap* pageSurface = nullptr;
  CApiObjBitmap* drawingSurface = nullptr;  // the page surface when not set
  // The page state and sheet flags answered (null: none); the job's own fields to point them at.
  PageTransform* pageState = nullptr;
  PageTransform transform{};
  uint32_t* sheetFlagsAnswer = nullptr;
  uint32_t sheetFlags = 0;
  int pageNumber = 0;
  int sheetCounter = 0;
  bool passThrough = false;
  bool listedPaper = false;
  bool skipOutput = false;
  int flushAnswer = 0;

  // Objects made: by the test's functions (none without one), counted.
  std::function<CApiObjBitmap*()> makeBitmap;
  std::function<CApiObjBrush*()> makeBrush;
  int bitmapsCreated = 0;
  int brushesCreated = 0;
  std::function<void()> onApplyDevMode;
  int applyDevModeCalls = 0;
};
