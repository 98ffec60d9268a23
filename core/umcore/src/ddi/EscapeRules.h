// The decisions of DrvEscape that depend only on values of the PDEV: which escapes are
// allowed and answered (QUERYESCSUPPORT), the PostScript feature settings, the private
// escapes over the driver settings record, and the JPEG pass-through verdict. The hooks in
// Escapes.cpp and DeviceSupport.cpp take these values from the PDEV.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>

// Escape numbers DrvEscape answers.
namespace escape {
constexpr ULONG QueryEscSupport = 8;
constexpr ULONG GetPhysPageSize = 12;
constexpr ULONG GetPrintingOffset = 13;
constexpr ULONG GetScalingFactor = 14;
constexpr ULONG SetCopyCount = 17;
constexpr ULONG PassThrough = 19;
constexpr ULONG GetTechnology = 20;
constexpr ULONG EpsPrinting = 33;
constexpr ULONG PostScriptData = 37;
constexpr ULONG PostScriptIgnore = 38;
constexpr ULONG GetDeviceUnits = 42;
constexpr ULONG BeginPath = 4096;
constexpr ULONG ClipToPath = 4097;
constexpr ULONG EndPath = 4098;
constexpr ULONG DownloadHeader = 4111;
constexpr ULONG PostScriptPassThrough = 4115;
constexpr ULONG PostScriptIdentify = 4117;
constexpr ULONG PostScriptInjection = 4118;
constexpr ULONG GetPsFeatureSetting = 4121;
constexpr ULONG SpclPassThrough2 = 4568;
}  // namespace escape

// The PDEV values the escape permissions rest on.
struct EscapeContext {
  uint32_t permissionBits = 0;  // setup EscapePermissionBits
  bool gdiMode = false;         // setup GdiModeBit
  uint8_t language = 0;         // setup PdlLanguageId: 1 and 2 PCL, 3 ZPDL, 0 PCL XL
  uint32_t settingsFlags = 0;   // settings flag word (0 without a settings record)
};

class CPrinter;

// The QUERYESCSUPPORT answer for escape on the PDEV: 0 or 1 (0 without a PDEV).
ULONG QueryEscSupport(ULONG escape, CPrinter* pdev);

// Bit n of the permission bits is set and the GDI mode is off.
bool EscapeAllowedBy(const EscapeContext& context, unsigned bit);
// The QUERYESCSUPPORT answer for escape: 0 or 1.
ULONG EscapeSupportFor(ULONG escape, const EscapeContext& context);

// GET_PS_FEATURESETTING: writes the feature's values into out and answers 1; answers 1
// without writing for an unknown index, and 0 (nothing written) when out is missing or
// smaller than the feature's values. settings may be null (reads as zeros).
ULONG PsFeatureSetting(uint32_t index, const BYTE* settings, ULONG cjOut, void* out);

// Escapes 0x80000-0x80008 over the settings record (whole, head included, kDriverSettingsSize
// bytes) and the DEVMODE. Without either they answer 1 and do nothing (0 where a required
// buffer is missing or too short for the fields of the escape).
ULONG PrivateSettingsEscape(ULONG escape, BYTE* settings, const DEVMODEW* devmode, ULONG cjIn, const void* in,
                            ULONG cjOut, void* out);

// The JPEG verdict of DrvQueryDeviceSupport on the data itself: at least 16384 bytes, a
// start-of-image followed by APP0 or a segment, a baseline three-component or 8-bit
// extended-sequential frame, JFIF 1.02 when APP0 comes first, and an end-of-image at the
// end. The marker walk never reads past size; a byte that is not a marker where one must
// begin ends the walk with false.
bool IsPassableJpeg(const BYTE* data, ULONG size);
