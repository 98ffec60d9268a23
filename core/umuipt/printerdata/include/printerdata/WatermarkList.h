// The printer's list of named text watermarks and the store that loads, repairs, edits and
// writes it.
//
// Printer-wide values (PrinterDriverData): "JwWMarkCount" (REG_DWORD, number of entries) and
// "JwWMarkData" (REG_BINARY, the entries one after another; the entry length is the value's
// size divided by the count, 408 bytes when written by this store). The per-user key of the
// printer holds the same two values with only the entries that belong to the user, always
// 408 bytes each.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "printerdata/DataTypes.h"
#include "printerdata/ObjArray.h"

class CPrinterData;

#pragma pack(push, 1)

// One watermark, 408 bytes, little-endian. Texts are zero-terminated within their fields.
struct WatermarkRecord {
  WCHAR szName[40];          // shown in the list; the key by which entries are found
  WCHAR szText[40];          // text that is printed
  uint32_t dwTextId;         // resource string of a built-in entry's text, else 0
  char szFace[40];           // font face name, ANSI code page
  uint32_t crColor;          // text colour, COLORREF 0x00BBGGRR
  WCHAR szColorName[38];     // colour name in the user-interface language
  uint32_t dwColorId;        // resource string of the colour name (1870-1878, 1900-1909)
  int32_t nSize;             // points
  int32_t nStyle;            // 0 regular, 2 italic, 4 bold, 6 bold italic
  int32_t nEditorOption8;    // 2 in built-in and new entries
  uint8_t bCentered;         // 1: middle of the printable area, offsets ignored
  uint8_t pad301[3];
  int32_t nOffsetX;          // text at (50 + offset) percent of the printable width
  int32_t nOffsetY;          // the same on the printable height
  uint8_t bDiagonal;         // 1: angle taken from the page's diagonal
  uint8_t pad313[3];
  int32_t nAngle;            // degrees, 0 to 360
  uint8_t bEditorOption15;   // 1 in built-in entries and whenever the text is centred
  uint8_t pad321[3];
  int32_t nLines;            // number of text lines printed
  int32_t nLineSpacing;      // millimetres between the lines
  uint16_t wLayering;        // 1: drawn over the preview's page picture, else under it
  uint8_t bEditorOption19;   // 1 in built-in and new entries
  uint8_t bBuiltIn;          // 1 for the four built-in entries, which cannot be deleted
  int32_t nSpacingRequest;   // editor state; 0 in stored entries
  uint32_t crChooser;        // colour last chosen in the colour chooser
  uint32_t acrCustom[16];    // the colour chooser's custom colours
};
static_assert(sizeof(WatermarkRecord) == 408);
static_assert(offsetof(WatermarkRecord, szFace) == 164 && offsetof(WatermarkRecord, dwColorId) == 284);
static_assert(offsetof(WatermarkRecord, bCentered) == 300 && offsetof(WatermarkRecord, wLayering) == 332);
static_assert(offsetof(WatermarkRecord, bBuiltIn) == 335 && offsetof(WatermarkRecord, acrCustom) == 344);

#pragma pack(pop)

// One entry of the store's list; the list starts with a head node that carries no entry.
struct WatermarkListNode {
  WatermarkRecord record;
  WatermarkListNode* next;
  uint8_t bUserEntry;  // 1: an entry of the per-user values; 0: printer-wide or built-in
};

// Number of built-in entries and the bytes they take in "JwWMarkData".
constexpr int kBuiltInWatermarks = 4;
constexpr uint32_t kBuiltInWatermarkBytes = kBuiltInWatermarks * sizeof(WatermarkRecord);

// The store over the watermark list of one printer. Used by one thread; takes no lock; two
// stores of the same printer are not coordinated (the last save wins).
class CWMarkLinkFromToReg {
 public:
  // None of the three is owned; settings and document record may be null.
  CWMarkLinkFromToReg(CPrinterData* printerData, DriverSettingsRecord* settings, void* documentWatermark);
  virtual ~CWMarkLinkFromToReg();
  CWMarkLinkFromToReg(const CWMarkLinkFromToReg&) = delete;
  CWMarkLinkFromToReg& operator=(const CWMarkLinkFromToReg&) = delete;

  // Builds the list: the printer-wide entries (the built-in ones when none are stored), then
  // the user's entries whose names are new; repairs faces and colours. A list held before is
  // cleared first. While saving is not suppressed, a load that fell back to the built-in list
  // saves it and marks the printer with "JwPredefWMarkReverse" = 1. False when memory runs
  // out (the entries appended so far stay).
  bool LoadList();
  // Writes the user entries to the per-user key when there are any or the per-user count is
  // not 0 (the printer-wide values then stay as they are); otherwise the printer-wide
  // entries to the printer. Entries are written before their count. False when memory runs
  // out or a write fails.
  bool SaveList();

  // Appends a copy of the record; null when the store has no list or no memory.
  WatermarkListNode* AddEntry(const WatermarkRecord* record, uint8_t userEntry);
  // Unlinks and frees the n-th entry (0-based); false when there is none.
  bool RemoveAt(int n);
  WatermarkListNode* GetAt(int n);
  // First entry whose name equals the text without regard to case; an empty text matches
  // nothing.
  WatermarkListNode* FindByName(const WCHAR* name);
  uint8_t IsUserEntry(const WCHAR* name);
  WatermarkRecord* GetEntryByName(const WCHAR* name);
  // Appends a pointer to every entry's record, in list order. The records stay owned by
  // the list: the array must not own its items.
  void CollectEntries(CObjArray<WatermarkRecord>* out);
  // Frees every node, the head included.
  void ClearList();
  // Appends the four built-in entries (the first becomes the first entry) and saves unless
  // saving is suppressed; false without a list or when an append fails.
  bool LoadDefaultList();
  // Fills the four built-in entries (1632 bytes).
  void BuildDefaultEntries(WatermarkRecord out[kBuiltInWatermarks]);

  // Loads resource string id (at most 260 characters) into wide (260 WCHARs) and its ANSI
  // form into ansi (260 bytes); false when a buffer is missing.
  bool LoadResourceTextA(uint32_t id, WCHAR* wide, char* ansi);
  // The text in the system ANSI code page, at most 260 bytes with the terminator; answers out.
  static char* ToAnsi(char* out, const WCHAR* text);

  // Sets entries the document cannot print in colour to the default colour and fills every
  // entry's colour name from its colour id.
  void NormalizeColors();
  // On a colour model: grey entries become black when printing in colour, black ones grey
  // otherwise.
  void ApplyColorMode();
  // Keeps an installed TrueType face name (fontType with TRUETYPE_FONTTYPE) while fewer than
  // 1024 are kept.
  void AddFontName(const char* face, uint32_t fontType);

  // Size of the per-user "JwWMarkData" (0 when absent), value of the per-user "JwWMarkCount"
  // (0 when absent), and the per-user data: at most size bytes; *got becomes the bytes read.
  uint32_t GetUserDataSize();
  uint32_t GetUserCount();
  bool ReadUserData(void* out, uint32_t size, uint32_t* got);
  // Writes the per-user "JwWMarkData" (size bytes), then "JwWMarkCount"; false when either
  // write fails.
  bool SaveUserList(const void* data, uint32_t size, uint32_t count);

  int GetCount() const { return m_nCount; }
  bool IsTemporaryCopy() const { return m_bTemporaryCopy != 0; }
  void SetTemporaryCopy(bool on) { m_bTemporaryCopy = on ? 1 : 0; }
  bool IsSaveSuppressed() const { return m_bSuppressSave != 0; }
  void SetSaveSuppressed(bool on) { m_bSuppressSave = on ? 1 : 0; }
  void* GetDocumentWatermark() const { return m_pDocumentWatermark; }
  int GetFontNameCount() const { return m_nFontNames; }

  // The colour output test: colour printing is in effect for the document.
  bool IsColorOutput();
  // The language number (setup data override, else the user-interface language).
  uint16_t GetLanguage();

 private:
  static constexpr int kMaxFontNames = 1024;
  // Empties the font-name table and fills it from the installed families, first those of
  // the language's character set, then those of ANSI_CHARSET.
  void CollectFontNames();
  bool HasFontName(const char* face, size_t capacity) const;
  // Replaces the entry's face with the language's default face.
  void ReplaceFace(WatermarkRecord* record);
  uint32_t ModelFlags(TypedField<uint32_t> word);

  CPrinterData* m_pPrinterData;
  int32_t m_nCount = 0;
  WatermarkListNode* m_pFirstEntry = nullptr;
  WatermarkListNode* m_pHead = nullptr;
  uint8_t m_bTemporaryCopy = 0;
  DriverSettingsRecord* m_pSettings;
  void* m_pDocumentWatermark;
  uint8_t m_bSuppressSave = 1;
  char m_aFontNames[kMaxFontNames][32] = {};
  int32_t m_nFontNames = 0;
};
