// CApiPrintJob: one spooler job of the rendering library as every module of the job sees
// it (the PDL module, the render filter and the feature-set chain). Modules reach the
// printer data, the output, the render objects and each other only through it. The slot
// order is a binary contract between separately built libraries: it never changes.
//
// Ownership: the job owns every object it hands out except those a Create... factory makes
// unpooled (the caller deletes them); modules never delete the job.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstddef>
#include <cstdint>

#include "printerdata/ObjArray.h"
#include "umcore/PageTransform.h"

class CApiCommonFeatureSet;
class CApiFeatureSet;
class CApiObjBitmap;
class CApiObjBrush;
class CApiObjFont;
class CApiObjPath;
class CApiObjPen;
class CApiObjRegion;
class CApiPDL;
class CApiPrinterData;
class CApiRenderFilter;
struct PageOrderEntry;  // umcore/ApiUserDriver.h

// What a job is known by: the spooler's printer handle and job id and the driver's files.
// Copied whole into the job at construction; modules read it through GetJobIdentity.
struct JobIdentity {
  HANDLE printer;
  uint64_t jobId;
  void* reserved;                 // always null
  WCHAR driverName[260];          // DRIVER_INFO_2.pName, cut at its first comma
  WCHAR spareText1[128];
  WCHAR driverPath[260];          // the rendering library; its folder is the module folder
  WCHAR dataFile[260];
  WCHAR configFile[260];
  WCHAR spareText2[260];
};
static_assert(offsetof(JobIdentity, driverName) == 24 && offsetof(JobIdentity, driverPath) == 800);
static_assert(sizeof(JobIdentity) == 2880);

// The job's page flags word (GetSheetFlags). The job sets kSheetEnds and kSheetStarts before
// every StartPage; the main feature set adjusts them per cell and owns the other bits.
enum SheetFlags : uint32_t {
  kSheetEnds = 0x1,     // the coming EndPage ends a physical sheet
  kSheetStarts = 0x2,   // a physical sheet starts with the coming StartPage
  kSheetPending = 0x4,  // a sheet holds pages that have not gone out yet
  kSheetBreak = 0x8,
  kSheetOrientationMask = 0xF0,  // orientation of the current sheet (1 portrait, 2 landscape)
  kSheetOrientationShift = 4,
  kSheetDocumentEnds = 0x100,  // the document ends with the coming EndPage
  kPreviewRequested = 0x200,   // print preview wanted; pooled brushes are made afresh for it
};

class CApiPrintJob {
 public:
  virtual ~CApiPrintJob() = default;
  // Buffered job output; 1 when every byte was taken, 0 when the job's output failed.
  [[nodiscard]] virtual int Write(const void* data, uint64_t length) = 0;
  virtual const JobIdentity* GetJobIdentity() = 0;
  // Spooler job information; null when the spooler does not report it. Valid until the
  // next call of the same operation.
  virtual JOB_INFO_1W* GetJobInfo1() = 0;
  virtual JOB_INFO_2W* GetJobInfo2() = 0;
  virtual WCHAR* GetDocumentName() = 0;   // 128 units
  virtual int GetPageNumber() = 0;
  virtual uint32_t SetPassThroughFlag(bool on) = 0;
  virtual bool GetPassThroughFlag() = 0;
  virtual bool IsPageTransformActive() = 0;
  virtual PageTransform* GetPageState() = 0;
  virtual int GetEnvironmentKind() = 0;
  virtual uint32_t* GetSheetFlags() = 0;  // SheetFlags and the main feature set's bits
  virtual int GetSheetCounter() = 0;
  virtual void SetSheetCounter(int counter) = 0;
  virtual CApiPDL* GetPdl() = 0;
  virtual CApiRenderFilter* GetRenderFilter() = 0;
  virtual CApiPrinterData* GetPrinterData() = 0;
  // The chain in load order. Only members with a priority table take chain operations;
  // the others (watermark, profile, poster, security watermark) are found by their kind.
  virtual CObjArray<CApiCommonFeatureSet>* GetFeatureSets() = 0;
  virtual CApiCommonFeatureSet* FindPosterFeatureSet() = 0;    // kind 6
  virtual CApiCommonFeatureSet* FindSecurityFeatureSet() = 0;  // kind 9
  virtual CApiObjBitmap* GetPageSurface() = 0;
  virtual CApiObjBitmap* GetOverrideSurface() = 0;
  virtual CApiObjBitmap* GetDrawingSurface() = 0;  // the override surface when set
  virtual void SetOverrideSurface(CApiObjBitmap* surface) = 0;  // not owned by the job
  virtual void BeginPageBuffer() = 0;
  virtual bool IsPageBufferActive() = 0;
  virtual void ReplayPageBuffer(int top, int bottom, int offset, uint32_t kinds) = 0;
  // [member position][16 operations][3 phases] of member indices; -1 ends a list.
  virtual const int* GetChainOrder() = 0;
  // Render objects. pooled: the job keeps the object until the sheet ends; otherwise the
  // caller owns it and deletes it.
  virtual CApiObjBitmap* CreateBitmap(bool pooled) = 0;
  virtual CApiObjBrush* CreateBrush(bool pooled) = 0;
  virtual CApiObjFont* CreateFont(bool pooled) = 0;
  virtual CApiObjPath* CreatePath(bool pooled) = 0;
  virtual CApiObjPen* CreatePen(bool pooled) = 0;
  virtual CApiObjRegion* CreateRegion(bool pooled) = 0;
  virtual bool ReadRegistryValueA(HKEY root, const char* key, const char* value, void* data, uint32_t* size) = 0;
  virtual bool WriteRegistryValueA(HKEY root, const char* key, const char* value, uint32_t type, const void* data,
                                   uint32_t size, bool create) = 0;
  // One-shot per-user values: read, then deleted whether the read succeeded or not.
  virtual bool TakeUserValue(const WCHAR* key, const WCHAR* value, void* data, uint32_t* size) = 0;
  virtual bool TakeUserValueW(const WCHAR* key, const WCHAR* value, void* data, uint32_t* size) = 0;
  virtual void ApplyDevMode() = 0;
  [[nodiscard]] virtual int FlushQueuedDownloads() = 0;
  // When the setup data asks for job encryption, everything written until EndCapture is
  // collected and then sent enciphered under the setup data's job key. 0: no capture
  // (encryption off, or no setup data); 1: capturing; else the system error of a capture
  // file that could not be made (the job's output has then failed).
  virtual int BeginCapture() = 0;
  // Sends the collected part enciphered (framed through the chain's PassThrough for ZPDL,
  // straight to the spooler otherwise); a part that cannot be sent fails the job's output.
  virtual void EndCapture() = 0;
  virtual uint16_t GetReservedWord() = 0;  // always 0
  virtual PageOrderEntry* GetPageOrder() = 0;
  virtual bool IsSelectedPaperInModelSet() = 0;
  // Passes the buffered output on; 1 when nothing was lost, 0 when the output failed.
  [[nodiscard]] virtual int Flush() = 0;
  virtual uint32_t GetDocumentProperty(int index, void* buffer) = 0;
  virtual void SetSkipOutput(bool on) = 0;
  virtual bool GetSkipOutput() = 0;
  virtual void SetPageNumber(int page) = 0;
  virtual void SetRecreateSurfaceOnReset(bool on) = 0;
  virtual void SetPreviewMode(bool on) = 0;
  virtual bool GetPreviewMode() = 0;
  // The link to the outside preview program, made on the first call and kept alive by a
  // thread until closed: 8 when it cannot be allocated, else 0 (also when the program cannot
  // be reached). GetPreviewPipe answers the link's pipe, null while no link runs.
  virtual uint32_t OpenPreviewSession() = 0;
  virtual void ClosePreviewSession() = 0;
  virtual HANDLE GetPreviewPipe() = 0;
  // dmOrientation of the job's DEVMODE; a landscape one is set to portrait.
  virtual int TakeOrientation() = 0;
  virtual DEVMODEW* SetOrientation(int orientation) = 0;
};
