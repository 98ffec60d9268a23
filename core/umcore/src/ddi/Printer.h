// CPrinter: the PDEV of the rendering library, one per printer device context that GDI
// enables. It holds the DEVMODE, setup data and compiled model data of the context,
// answers GDIINFO and DEVINFO, owns the device surface, the drawing-record buffer and the
// page object cache, the device fonts and the user driver that receives the records.
//
// Every hook of one PDEV runs on the thread GDI uses for it; nothing here is locked.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ddi/Cache.h"
#include "ddi/DevFonts.h"
#include "ddi/Fonts.h"
#include "ddi/InjectionQueue.h"
#include "ddi/PropertyList.h"
#include "printerdata/ObjArray.h"
#include "win/winddi.h"

class CUserDriver;
class CPrintJob;

// Roles of a surface lookup (CPrinter::LookupCachedObject): what the palette of a bitmap
// state record is taken from.
enum class SurfaceRole : int {
  MaskOrBrushTarget = 0,  // no palette lookup
  Source = 1,             // source palette (XO_SRCPALETTE)
  Target = 2,             // destination palette (XO_DESTPALETTE)
};

class CPrinter {
 public:
  CPrinter(HANDLE hPrinter, HDEV hdev, LPCWSTR logAddress);
  virtual ~CPrinter();
  CPrinter(const CPrinter&) = delete;
  CPrinter& operator=(const CPrinter&) = delete;

  // ---- PDEV life (DrvEnablePDEV ... DrvDisablePDEV) ----
  BOOL Enable(const DEVMODEW* devmode);
  BOOL ReadModelData();
  // First record of the model data with this category and item, or null.
  const BYTE* FindModelRecord(uint16_t category, uint16_t item) const;
  BOOL FillGdiInfo(GDIINFO* out);
  BOOL FillDevInfo(DEVINFO* out);
  HSURF CreateSurface();
  void DeleteSurface();
  BOOL Reset(CPrinter* oldPdev);
  void CompletePDEV(HDEV hdev) { m_hdevSurface = hdev; }
  bool ReadSetupValue();  // the printer value "Setup" into the setup copy; false when missing

  // ---- Document and page (DrvStartDoc ... DrvEndDoc) ----
  CUserDriver* GetUserDriver();  // created on first use; null when it cannot be made
  BOOL StartDoc(DWORD jobId);
  // After the document record: FALSE, with the error set and the job forgotten (dropped by
  // the user driver), when the job failed at the start of its document.
  BOOL HasDocumentStarted();
  BOOL StartPage();
  BOOL EndPage();
  // Ends the document in the user driver and forgets the job; FALSE when the document did
  // not reach its output whole (the user driver has marked the spooler job failed).
  [[nodiscard]] BOOL EndDoc();
  bool GetGlyphMode();  // true: FO_HGLYPHS for the current job
  CPrintJob* GetJob() const { return m_pJob; }

  // ---- Record stream ----
  // Appends bytes: with align, zero bytes pad the used count to a multiple of 4 first;
  // a flush happens first when fewer than room bytes remain, and whenever the buffer
  // fills. Answers the bytes copied (0 when the buffer cannot be had).
  uint32_t WriteRecord(const void* source, uint32_t bytes, bool align, bool flushAfter, uint32_t room);
  uint32_t FlushRecords();
  BYTE* GetScratchBuffer(uint32_t bytes);  // null when it cannot be had

  // ---- Objects sent once per page ----
  // Surface id of a bitmap: 0 none, -1 the device surface, else the page-cache id, writing
  // records 3 and 4 when the bitmap is new on this page. recentlySeen: see the page cache.
  int32_t LookupCachedObject(SURFOBJ* pso, XLATEOBJ* pxlo, SurfaceRole role, int32_t reference,
                             BOOL* recentlySeen);
  void WriteBitmapRecords(SURFOBJ* pso, XLATEOBJ* pxlo, SurfaceRole role, int32_t reference, int32_t id);
  int32_t WriteClipRecord(CLIPOBJ* pco);
  // FALSE when the font has no metrics to describe (no record is written).
  [[nodiscard]] BOOL WriteFontRecord(FONTOBJ* pfo, STROBJ* pstro, int32_t destinationId);
  BOOL WriteFontFileRecord(FONTOBJ* pfo);
  ULONG WriteEscapeRecord(ULONG escape, const void* data, ULONG length, void* output, ULONG outputSize,
                          int32_t injectionPoint);
  BOOL WriteDocumentRecord(LPCWSTR documentName);
  BOOL WritePageRecord();
  void WriteColorTableRecord(XLATEOBJ* pxlo, int32_t id);
  void SetProperty(uint32_t id, const void* data, uint32_t length);
  // Whether the (bitmap, translation) pair was among the last four lookups; the pair is
  // then stored in the ring.
  bool NoteRecentBitmap(ULONG bitmapUniq, ULONG xlateKey);
  bool IsSameVolatileBitmap(SURFOBJ* pso);
  void ReleaseVolatileBitmap();
  void ResetBitmapCache();
  CCache& GetCache() { return m_cache; }

  // ---- What the hooks read ----
  const DEVMODEW* GetDevMode() const { return m_pDevMode; }
  DEVMODEW* GetDevMode() { return m_pDevMode; }
  BYTE* GetSettingsRecord() { return m_pSettings; }  // DriverSettingsRecord, head included; or null
  const BYTE* GetSetupData() const { return m_setup; }  // SetupData copy (4176 bytes)
  BYTE* GetSetupData() { return m_setup; }
  const BYTE* GetModelRecord() const { return m_pModelRecord; }  // (1, 0), or null
  const BYTE* GetResolutionRecord() const { return m_pResolutionRecord; }  // (7, n), or null
  bool IsGdiMode() const;                 // setup GdiModeBit
  uint32_t GetEscapePermissionBits() const;
  uint8_t GetPdlLanguageId() const;
  HANDLE GetPrinterHandle() const { return m_hPrinter; }
  HSURF GetSurface() const { return m_hSurface; }
  SIZEL GetSurfaceSize() const { return m_sizlSurface; }
  LPCWSTR GetDocumentName() const { return m_szDocName; }  // the name kept at DrvStartDoc

  bool CanUseDeviceFonts();
  bool IsFontInstalled(LPCWSTR face);
  bool IsFontSubstituted(LPCWSTR face);
  bool HasMemoryDC();
  bool UsesFirstFontFile();
  bool NotJapaneseOnDualFontModel();
  bool GetPrinterValue(LPCWSTR name, void* buffer, DWORD* size);
  bool IsRemotePrinter();
  CDevFonts& GetDevFonts() { return m_devFonts; }

  // Flags set by the escapes.
  bool IsPostScriptIgnore() const { return m_bPostScriptIgnore; }
  void SetPostScriptIgnore(bool on) { m_bPostScriptIgnore = on; }
  bool IsPassThroughSeen() const { return m_bPassThroughSeen; }
  void SetPassThroughSeen() { m_bPassThroughSeen = true; }
  bool IsDocumentOpen() const { return m_bDocumentOpen; }
  CInjectionQueue& GetInjectionQueue() { return m_injections; }

  // Clip ids of clips without a unique value: -1 at document start, then -2, -3, ...
  void ResetClipIds() { m_nextClipId = -1; }

  // Document and page hooks (DrvStartDoc ... DrvEndDoc) and the PDEV move of DrvResetPDEV.
  BOOL OnStartDoc(LPCWSTR documentName, DWORD jobId);
  BOOL OnStartPage();
  BOOL OnSendPage();
  BOOL OnEndDoc();

  // Bytes of the record buffer in use, and the kept buffers (tests look at them).
  uint32_t GetUsedBytes() const { return m_cbUsed; }
  int GetKeptBufferCount() const { return m_keptBuffers.GetCount(); }

 private:
  struct FontExistenceEntry {
    std::u16string face;
    bool exists;
  };
  // A copy of the last volatile bitmap: its SURFOBJ fields and its bits.
  struct VolatileCopy {
    SURFOBJ so{};
    BYTE* bits = nullptr;
  };

  bool FindSettingsRecord();
  bool ReadModelFile(LPCWSTR path);
  void ChooseDeviceFontFile(LPCWSTR modelPath);
  void WriteClipRectangles(CLIPOBJ* pco, int32_t id);
  void WriteClipPath(CLIPOBJ* pco, int32_t id);
  void WriteBitmapBits(SURFOBJ* pso, XLATEOBJ* pxlo, int32_t id);
  uint32_t ProcessBuffer(const BYTE* bytes, uint32_t count);

  CPropertyList m_properties;
  HANDLE m_hPrinter = nullptr;
  HDEV m_hdevSurface = nullptr;
  BYTE* m_pBuffer = nullptr;
  uint32_t m_cbUsed = 0;
  DEVMODEW* m_pDevMode = nullptr;
  GDIINFO m_gdiInfo{};
  DEVINFO m_devInfo{};
  BYTE* m_pModelData = nullptr;
  uint32_t m_cbModelData = 0;
  BYTE* m_pSettings = nullptr;
  BYTE m_setup[4176]{};
  const BYTE* m_pModelRecord = nullptr;
  const BYTE* m_pResolutionRecord = nullptr;
  CFonts m_fonts;
  CCache m_cache;
  CDevFonts m_devFonts;
  HSURF m_hSurface = nullptr;
  SIZEL m_sizlSurface{};
  WCHAR m_szPort[32]{};
  WCHAR m_szDocName[260]{};
  BYTE* m_pScratch = nullptr;
  uint32_t m_cbScratch = 0;
  ULONG m_recentBitmaps[4]{};
  ULONG m_recentXlates[4]{};
  int m_recentNext = 0;
  bool m_bPostScriptIgnore = false;
  bool m_bPassThroughSeen = false;
  bool m_bDocumentOpen = false;
  CObjArray<BYTE> m_keptBuffers;
  CPrintJob* m_pJob = nullptr;
  CUserDriver* m_pUserDriver = nullptr;
  int m_memoryDcProbe = 0;  // 0 not probed, 1 works, 2 fails
  bool m_bFontEnumUnavailable = false;
  int32_t m_nextClipId = -1;
  CInjectionQueue m_injections;
  std::vector<FontExistenceEntry> m_fontExistence;
  std::vector<BYTE> m_fontSubstitutions;
  bool m_bFontSubstitutionsRead = false;
  VolatileCopy m_volatile;
  ULONG m_lastVolatileUniq = 0;
};

// GetLocaleInfoA's default language as a 16-bit language id; 0x409 when it cannot be read.
uint16_t GetUserDefaultLanguage();

// Brush value of a BRUSHOBJ for a drawing record: 0 without one, the solid colour, the
// realised brush's id (asking GDI to realise it when needed), or kBrushNone.
uint32_t GetBrushId(CPrinter* pdev, BRUSHOBJ* pbo);
