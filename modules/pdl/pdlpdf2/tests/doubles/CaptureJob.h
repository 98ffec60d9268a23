// A print job for the writer's tests: it keeps every byte written through it (and the size
// of each write), can be told to fail its output from a given write on, and answers the
// document name, identity, printer data and render filter a test sets. Everything else
// answers nothing.
#pragma once

#include <string>
#include <vector>

#include "umcore/ApiPrintJob.h"

class CaptureJob : public CApiPrintJob {
 public:
  int Write(const void* data, uint64_t length) override {
    if (failFromWrite >= 0 && static_cast<int>(writes.size()) >= failFromWrite) return 0;
    writes.push_back(length);
    bytes.append(static_cast<const char*>(data), static_cast<size_t>(length));
    return 1;
  }
  const JobIdentity* GetJobIdentity() override { return &identity; }
  WCHAR* GetDocumentName() override { return documentName; }
  CApiRenderFilter* GetRenderFilter() override { return renderFilter; }
  CApiPrinterData* GetPrinterData() override { return printerData; }

  JOB_INFO_1W* GetJobInfo1() override { return {}; }
  JOB_INFO_2W* GetJobInfo2() override { return {}; }
  int GetPageNumber() override { return {}; }
  uint32_t SetPassThroughFlag(bool) override { return {}; }
  bool GetPassThroughFlag() override { return {}; }
  bool IsPageTransformActive() override { return {}; }
  PageTransform* GetPageState() override { return {}; }
  int GetEnvironmentKind() override { return {}; }
  uint32_t* GetSheetFlags() override { return {}; }
  int GetSheetCounter() override { return {}; }
  void SetSheetCounter(int) override { }
  CApiPDL* GetPdl() override { return {}; }
  CObjArray<CApiCommonFeatureSet>* GetFeatureSets() override { return {}; }
  CApiCommonFeatureSet* FindPosterFeatureSet() override { return {}; }
  CApiCommonFeatureSet* FindSecurityFeatureSet() override { return {}; }
  CApiObjBitmap* GetPageSurface() override { return {}; }
  CApiObjBitmap* GetOverrideSurface() override { return {}; }
  CApiObjBitmap* GetDrawingSurface() override { return {}; }
  void SetOverrideSurface(CApiObjBitmap*) override { }
  void BeginPageBuffer() override { }
  bool IsPageBufferActive() override { return {}; }
  void ReplayPageBuffer(int, int, int, uint32_t) override { }
  const int* GetChainOrder() override { return {}; }
  CApiObjBitmap* CreateBitmap(bool) override { return {}; }
  CApiObjBrush* CreateBrush(bool) override { return {}; }
  CApiObjFont* CreateFont(bool) override { return {}; }
  CApiObjPath* CreatePath(bool) override { return {}; }
  CApiObjPen* CreatePen(bool) override { return {}; }
  CApiObjRegion* CreateRegion(bool) override { return {}; }
  bool ReadRegistryValueA(HKEY, const char*, const char*, void*, uint32_t*) override { return {}; }
  bool WriteRegistryValueA(HKEY, const char*, const char*, uint32_t, const void*, uint32_t, bool) override { return {}; }
  bool TakeUserValue(const WCHAR*, const WCHAR*, void*, uint32_t*) override { return {}; }
  bool TakeUserValueW(const WCHAR*, const WCHAR*, void*, uint32_t*) override { return {}; }
  void ApplyDevMode() override { }
  int FlushQueuedDownloads() override { return {}; }
  int BeginCapture() override { return {}; }
  void EndCapture() override { }
  uint16_t GetReservedWord() override { return {}; }
  PageOrderEntry* GetPageOrder() override { return {}; }
  bool IsSelectedPaperInModelSet() override { return {}; }
  int Flush() override { return {}; }
  uint32_t GetDocumentProperty(int, void*) override { return {}; }
  void SetSkipOutput(bool) override { }
  bool GetSkipOutput() override { return {}; }
  void SetPageNumber(int) override { }
  void SetRecreateSurfaceOnReset(bool) override { }
  void SetPreviewMode(bool) override { }
  bool GetPreviewMode() override { return {}; }
  uint32_t OpenPreviewSession() override { return {}; }
  void ClosePreviewSession() override { }
  HANDLE GetPreviewPipe() override { return {}; }
  int TakeOrientation() override { return {}; }
  DEVMODEW* SetOrientation(int) override { return {}; }

  std::string bytes;
  std::vector<uint64_t> writes;
  int failFromWrite = -1;  // index of the first write that fails; -1: none fails
  JobIdentity identity{};
  WCHAR documentName[128] = {};
  CApiRenderFilter* renderFilter = nullptr;
  CApiPrinterData* printerData = nullptr;
};
