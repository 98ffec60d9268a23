// CPDLInit: the job control every PDL module holds as a part of its own and calls: the job
// envelope (the PJL job header and trailer, the ZORBITALK job, finishing and colour commands),
// the sheet decisions (rotation, duplex binding), the finishing, storage, identity and
// accounting values and the job-information plug-in calls. Its writers read the job's
// settings afresh through the job's printer data and send complete lines through
// CApiPrintJob::Write; the language passes the job to every call. What a language tells its
// job control is its PDL kind, once, at construction: it names "@PJL ENTER LANGUAGE=" and
// chooses the lines that differ between the languages. The object keeps only per-module
// state: its code page, libraries it loaded, the virtual mailbox table and a few switches and
// caches. It serves one job on the job's thread and takes no lock.
//
// The writers are grouped by concern below; each group is implemented in its own source file
// of this folder.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class CApiObjBitmap;
class CApiPrintJob;
struct DriverSettingsRecord;
struct TextOutOp;

// The PDL of the module that holds the object; the language name of "@PJL ENTER LANGUAGE=" follows it.
enum PdlKind : uint32_t {
  kPdlPclXl = 0,
  kPdlPcl = 1,
  kPdlPcl5e = 2,
  kPdlZpdl = 3,
  kPdlPdf = 7,
  kPdlOakt = 9,
};

class CPDLInit {
 public:
  explicit CPDLInit(PdlKind kind);
  virtual ~CPDLInit();
  CPDLInit(const CPDLInit&) = delete;
  CPDLInit& operator=(const CPDLInit&) = delete;

  // Text conversions in the object's code page (or the system's when asked); with neither,
  // byte for byte. ToMultiByte's out holds 16,384 bytes, ToWide's 400 units; longer texts
  // are cut there, terminator included.
  char* ToMultiByte(char* out, const WCHAR* text, bool useCodePage);
  WCHAR* ToWide(WCHAR* out, const char* text, bool useCodePage);

  // The system probe of the constructor; the cluster probe of the first cluster lookup
  // (AskCluster), and the cluster lookups.
  static bool IsServer2003OrLater();
  void AskCluster();
  bool ProbeCluster();
  void LoadClusterApi();
  bool FindClusterSpoolerName();
  bool FindClusterSpoolerId();
  bool BuildClusterDriverDirectory();
  void CheckClusterPrinterName(CApiPrintJob* job);

  // --- Switches, text checks, plug-in calls and job names --------------------------------
  // WideToCodePage and CodePageToWide write up to 4,092 units and a terminator. Names travel
  // in 256-byte buffers; MakeJobName's out holds 4,093 bytes.
  // The machine's switches under HKLM "SOFTWARE\Zembria Orlo\Shared Files" that a document
  // asks ("IsZorbitalk", "IsColorPageCounterLog", "DisableOutlineFont") are read from the
  // store together, through one open of their key, at the first ask of any of them in the
  // document (every command group asks whether ZORBITALK commands are on, every text run
  // whether outline fonts are off); the printer's universal-device value and the model's bit
  // are asked each time.
  bool IsZorbitalkEnabled(CApiPrintJob* job);
  // "DisableOutlineFont": on when it reads as a nonzero 4-byte value.
  bool IsOutlineFontDisabled(CApiPrintJob* job);
  // Makes the next ask of a machine switch read the store: each PDL module calls it when a
  // job is attached and when a document starts.
  void ForgetMachineSwitches() { machineSwitches.job = nullptr; }
  bool IsUnicodeModel(CApiPrintJob* job);
  void CallJobInfoPlugIns(CApiPrintJob* job, uint32_t phase, int32_t extra);
  bool IsPrintableText(const char* text);
  bool HasCodesBeyondGlyphCount(const TextOutOp* run);
  char* WideToCodePage(char* out, const WCHAR* text, uint32_t codePage);
  WCHAR* CodePageToWide(WCHAR* out, const char* text, uint32_t codePage);
  // The plain copies write at most outSize bytes, terminator included (a longer text is cut).
  char* CopyText(char* out, size_t outSize, const char* text);
  char* WideToLowBytes(char* out, size_t outSize, const WCHAR* text);
  char* MakeJobName(char* name, char* out, CApiPrintJob* job, bool noDecoration);
  void WriteJobNameValue(CApiPrintJob* job);
  void WriteUserNameValue(CApiPrintJob* job);

  // --- Document name, job time suffix and job number -------------------------------------
  // GetDocumentName builds the name once per object and copies it (at most 258 bytes and a
  // terminator) to out.
  CPDLInit* GetDocumentName(char* out, CApiPrintJob* job);
  void FormatJobTime(char* name, CApiPrintJob* job, bool advance);
  int ReadJobNumber(CApiPrintJob* job);
  bool StoreJobNumber(int number, CApiPrintJob* job);
  void MakeFileNameSafe(char* name);
  void EscapeQuotedText(const char* text, char* out);
  static bool IsSplwow64Host();

  // --- Page rotation and duplex binding decisions (read only) ----------------------------
  uint8_t GetPageRotation(CApiPrintJob* job);
  bool IsPageRotated(CApiPrintJob* job);
  int16_t GetDuplexMode(CApiPrintJob* job);
  // The binding a sheet is printed with: 0 one-sided, 1 long edge, 2 short edge or a booklet.
  int16_t GetDuplexBinding(CApiPrintJob* job);
  bool IsLetterA4ClassPaper(CApiPrintJob* job);

  // --- PJL core writers ------------------------------------------------------------------
  // Each writes whole lines or none; outside values go through the one quoted-value writer.
  void WriteUEL(CApiPrintJob* job);
  void WriteJobStart(CApiPrintJob* job);
  void WriteEndOfJob(CApiPrintJob* job);
  void WriteTimeout(CApiPrintJob* job);
  void WriteUserReadyMessage(CApiPrintJob* job);
  void WriteResolution(CApiPrintJob* job);
  void WriteBitsPerPixel(CApiPrintJob* job);
  void WriteEconomodeLevel(CApiPrintJob* job);
  void WriteTonerSaveLevel(CApiPrintJob* job);
  void WriteEconomode(CApiPrintJob* job);
  void WriteBookletFold(CApiPrintJob* job);
  void WriteEnterLanguage(CApiPrintJob* job);
  void WriteDuplex(CApiPrintJob* job);

  // --- ZORBITALK commands, colour commands, groups, media, finishing, job group ----------
  // Every ZORBITALK writer writes nothing when ZORBITALK is disabled for the job; the PJL
  // writers and the stream header line do not depend on it. Values from outside (names,
  // codes) enter a parameter only through pjl::CommandParameterText.

  // Single ZORBITALK commands and the PCL XL stream header line.
  void WriteColorMatchMode(CApiPrintJob* job);
  void WriteZorbitalkFormOn(CApiPrintJob* job);
  void WriteZorbitalkFormOff(CApiPrintJob* job);
  void WriteZorbitalkReset(CApiPrintJob* job);
  void WriteJobtCommand(CApiPrintJob* job);
  void WriteMediaTypeCommand(CApiPrintJob* job);
  void WritePclXlStreamHeader(CApiPrintJob* job);
  void WriteStmCommand(CApiPrintJob* job);
  void WriteRpgCommand(CApiPrintJob* job);
  void WriteRcltCommand(CApiPrintJob* job);
  void WriteResCommand(CApiPrintJob* job);
  void WriteAccountCommand(CApiPrintJob* job);

  // Colour mode and colour adjustment: ZORBITALK commands (inside an open group) ...
  void WriteZorbitalkColorCommands(CApiPrintJob* job);
  void WriteColorModeCommand(CApiPrintJob* job);
  void WriteColorMatchOff(CApiPrintJob* job);
  void WriteColorMatch(CApiPrintJob* job);
  bool WriteColorMatchKeep(CApiPrintJob* job);
  void WriteCresCommand(CApiPrintJob* job);
  void WriteScreenCommand(CApiPrintJob* job);
  void WriteGrayCommand(CApiPrintJob* job);
  void WriteGlossCommand(CApiPrintJob* job);
  void WriteMonoColorCommand(CApiPrintJob* job);
  void WriteContrastCommand(CApiPrintJob* job);
  void WriteLightnessCommand(CApiPrintJob* job);
  void WriteSaturationCommand(CApiPrintJob* job);
  void WriteHueCommand(CApiPrintJob* job);
  void WriteRgbLevelCommand(CApiPrintJob* job);
  void WriteColorAdjustCommands(CApiPrintJob* job);
  // ... and PJL variables of the job header.
  void WriteColorMode(CApiPrintJob* job);
  void WriteGloss(CApiPrintJob* job);
  void WriteContrast(CApiPrintJob* job);
  void WriteLightness(CApiPrintJob* job);
  void WriteSaturation(CApiPrintJob* job);
  void WriteHue(CApiPrintJob* job);
  void WriteRgbLevel(CApiPrintJob* job);
  void WritePjlColorAdjust(CApiPrintJob* job);
  // The colour adjustment's PJL values of the kind the settings choose (hue, saturation,
  // lightness and contrast, or the RGB levels), without a gate: the callers decide whether the
  // job takes them.
  void WritePjlAdjustmentValues(CApiPrintJob* job);

  // Group envelope, legacy group and small writers.
  void WriteZorbitalkStart(CApiPrintJob* job);
  void WriteZorbitalkExit(CApiPrintJob* job);
  void WriteZorbitalkSem6(CApiPrintJob* job);
  void WriteZorbitalkSem9(CApiPrintJob* job);
  void WriteCcpyOnCommand(CApiPrintJob* job);
  void WriteCcpyOffCommand(CApiPrintJob* job);
  void WriteEndcCommand(CApiPrintJob* job);
  void WriteTermCommand(CApiPrintJob* job);
  void WriteZorbitalkJobCommandsLegacy(CApiPrintJob* job);
  void WriteJobtForSorting(CApiPrintJob* job);
  void WriteFeedEdge(CApiPrintJob* job);

  // Media codes, page copies and paper commands. Media size 266 is a custom size.
  int GetMediaSize(CApiPrintJob* job);
  int GetMediaSizeBasic(CApiPrintJob* job);
  int GetMediaSizeExtended(CApiPrintJob* job);
  uint8_t GetMediaSource(CApiPrintJob* job);
  uint8_t GetInsertMediaSource(CApiPrintJob* job, bool pageInsert);
  int16_t GetPageCopies(CApiPrintJob* job);
  void WritePaperSizeCommand(CApiPrintJob* job);
  void WritePaperSourceCommand(CApiPrintJob* job);
  void WriteInsertSourceCommand(CApiPrintJob* job, bool pageInsert);
  // Page extent in 1/720 inch at the given resolution; 0 when the size is unknown.
  int GetPageWidth720(CApiPrintJob* job, uint16_t resolution);
  int GetPageHeight720(CApiPrintJob* job, uint16_t resolution);
  // The numbers of the set bits 0-14 as "1" to "15", comma-separated, then ";".
  static std::string FormatBitList(uint32_t bits);

  // Output destination, staple and punch commands.
  void WriteStackCommand(CApiPrintJob* job);
  void WriteStaplePosition(CApiPrintJob* job);
  void WritePunchCommand(CApiPrintJob* job);

  // The chosen virtual mailboxes as ZORBITALK commands (job separation mode 7), and the
  // mailbox list they come from: the entries of the printer data ("JwVMBCount", "JwVMBData",
  // "JwVMBData2"), the entries chosen in the settings, and their bin lists as the 256-bit set
  // mailboxBins (bins 1-256).
  void WriteMailboxJobCommands(CApiPrintJob* job);
  bool LoadVirtualMailboxes(CApiPrintJob* job);
  bool IsMailboxSelected(uint32_t index, const DriverSettingsRecord* settings);
  void AddMailboxBins(const char* list);
  // One item of a bin list: "n", "n-m" or "n-" (n to 255); false for anything else.
  bool ParseBinRange(const char* item, int range[2]);

  // The ZORBITALK job command group and its members.
  void WriteZorbitalkJobCommands(CApiPrintJob* job);
  void WriteJog(CApiPrintJob* job);
  void WriteStapleSetCount(CApiPrintJob* job);
  void WriteBookletCommand(CApiPrintJob* job);
  void WriteSpszCommand(CApiPrintJob* job);
  void WriteCustomPaperSize(CApiPrintJob* job);
  void WriteJobSeparation(CApiPrintJob* job);
  void WriteSirCommand(CApiPrintJob* job);
  void WriteScgCommand(CApiPrintJob* job);

  // --- Status, identity, device option, per-user client, policy login, user login, user box
  //     and job-accounting values -----------------------------------------------------------

  // The status notification group. The receiver address is checked first: an unusable one
  // clears statusRequests, and from then on no writer of the group writes anything for the
  // object's life. The lock key comes from the machine setting "StatusLockKey".
  void WriteColorProduct(CApiPrintJob* job);
  void WriteStatusRequest(CApiPrintJob* job);
  void WriteStatusRequestOff(CApiPrintJob* job);
  void WriteStatusAddress(CApiPrintJob* job);
  void WriteStatusPort(CApiPrintJob* job);
  void WriteLockKey(CApiPrintJob* job);
  void WriteStatusJobName(CApiPrintJob* job);
  void WriteOperatorMessage(CApiPrintJob* job);

  // Device option values and the application comment.
  void WriteTrapping(CApiPrintJob* job);
  void WritePagesPerSheet(CApiPrintJob* job);
  void WriteSecurityWatermark(CApiPrintJob* job);
  void WriteHalfSpeedMode(CApiPrintJob* job);
  void WriteApplicationComment(CApiPrintJob* job);
  // *value as `digits` base-94 digits (1 to 15), most significant first, in the job code
  // alphabet of the machine setting "JobCodeAlphabet"; out holds digits + 1 bytes. Always true.
  bool WriteJobCode(const uint32_t* value, char* out, int digits);

  // Per-user client values that the print-time prompts leave for one job. They are read and
  // deleted under the job's own printer (the printer data's per-user key), never through the
  // shared "PrinterName" value, which another job may have changed meanwhile.
  bool ReadClientValue(const char* name, void* data, uint32_t* size, CApiPrintJob* job);
  bool DeleteClientValue(const char* name, CApiPrintJob* job);
  bool DeleteUserKeyValue(const char* subKey, const char* name);
  bool TakeJobAccountClientFlag(CApiPrintJob* job);
  bool PeekJobAccountClientFlag(CApiPrintJob* job);
  bool TakeUserLoginClientFlag(CApiPrintJob* job);
  bool TakePolicyClientFlag(CApiPrintJob* job);

  // Policy-manager login values. The policy module is loaded for the one call and released
  // before it returns.
  void WritePolicyLoginCredentials(CApiPrintJob* job);
  void WritePolicyManagerLogin(CApiPrintJob* job);
  void PrepareUserLoginValues(CApiPrintJob* job);
  // "HKEY_CURRENT_USER\SOFTWARE\Zembria Orlo\<printer>\PolicyManager"; empty when the
  // printer has no name.
  std::u16string GetPolicyKeyPath(CApiPrintJob* job);

  // User login, user box, job-accounting code and spool printing values. A print-time login
  // password (stored scrambled) is deleted from the per-user store by the job's login step,
  // as soon as the job has read it, and also when the job does not take it.
  void WriteUserLogin(CApiPrintJob* job);
  void WriteUserBox(CApiPrintJob* job);
  void WriteJobManagerCode(CApiPrintJob* job);
  void WriteJobSpoolPrint(CApiPrintJob* job);
  // The job-accounting code of the OJOBMANAGERCODE and ZJOBMANAGERCODE lines, read one way for
  // both: whether one is due for the job, and the code itself: the stored code, or the
  // print-time code of the job's own printer, which this call consumes as configured (and
  // after which the prompt's "PrinterName" hand-over is removed). The O line takes at most 15
  // bytes of a print-time code; the Z line takes one of up to 256 bytes whole and refuses a
  // longer one, so that the stored code stands. The ZPDL job-management feature reads the code
  // as the Z line does, but deletes a one-use print-time code only when the setup data's
  // account check list is on as well.
  enum class AccountCodeLine { kOFamily, kZFamily, kZpdlFeature };
  bool IsJobManagerCodeDue(CApiPrintJob* job);
  std::string TakeJobManagerCode(CApiPrintJob* job, AccountCodeLine line);

  // --- Job-accounting module, colour page log, PJL output bin and finishing variables, media
  //     type, paper size, input tray and copy values ------------------------------------------
  // The job-accounting module: a feature-set module installed under the given file name
  // (a "FeatureSet%d" record from 2 on), offered the job at the end of the document through
  // the chain member of kind 5.
  bool IsFeatureSetInstalled(CApiPrintJob* job, const char* moduleFile);
  bool CallAccountingPlugIn(CApiPrintJob* job);

  // The colour page counter log "VZACNT.log" of the spooler's driver folder: one line per
  // document with its colour and monochrome page counts, the lines of the last 30 days kept.
  // WriteColorPageLog answers 1 when done or nothing was to be done, 0 when the log could not
  // be written (the job is not affected). The log is replaced whole under a lock file, so two
  // jobs appending at once both keep their line and a reader never sees a half-written file.
  // "IsColorPageCounterLog", one of the machine's switches: on when it reads as the 4-byte
  // value 1.
  bool IsColorPageCounterLog(CApiPrintJob* job);
  int WriteColorPageLog(CApiPrintJob* job, uint32_t colorPages, uint32_t monoPages);
  static void AppendColorPageLogHeader(std::string& log);
  // Adds the line to the log file at path (created with its header line when missing), pruned
  // against today first; false when the log could not be replaced.
  static bool AppendToColorPageLog(const std::string& path, const std::string& line, const SYSTEMTIME& today);
  // The text without the lines before the first one of the last 30 days (the first line kept).
  static std::string PruneColorPageLog(const std::string& log, const SYSTEMTIME& today);
  static int DayOfYear(int year, int month, int day);

  // PJL output bin and finishing variables of models with PJL finishing, manual duplex,
  // printing in greys and the job-manager code; PJL lines, independent of ZORBITALK.
  void WritePjlOutBin(CApiPrintJob* job);
  void WriteStapleOption(CApiPrintJob* job);
  void WritePunchOption(CApiPrintJob* job);
  void WriteFoldFinish(CApiPrintJob* job);
  void WriteRotatedCollation(CApiPrintJob* job);
  void WriteManualDuplex(CApiPrintJob* job);
  void WritePrintGrays(CApiPrintJob* job);
  void WriteZJobManagerCode(CApiPrintJob* job);
  void WriteJobOffsetDefault(CApiPrintJob* job);

  // Media type, paper size and input tray lines (ending in LF alone), the copy line and the
  // copies a sorter model makes itself.
  void WriteMediaType(CApiPrintJob* job);
  void WritePaperSize(CApiPrintJob* job);
  void WriteInTraySelect(CApiPrintJob* job);
  void WriteCopies(CApiPrintJob* job);
  int GetSorterCopyCount(CApiPrintJob* job);


  // --- Job comments, client address, system information, job retention, mailbox
  //     destinations and the job stamp page --------------------------------------------------

  // The INFO and ISPM comments (pages per sheet, duplex, copies, colour mode; covers, inserted
  // pages, interleave) and the ZPJRI job reference: 15 base-94 digits built from the client's
  // IPv4 address, the time and pseudo-random numbers (seeded from the clock's seconds).
  void WriteJobInfoComment(CApiPrintJob* job);
  void WriteIspmComment(CApiPrintJob* job);
  void WriteClientAddress(CApiPrintJob* job);

  // The 36 system information lines (each ends in a line feed alone).
  void WriteSystemInfo(CApiPrintJob* job);

  // Job retention: the HOLD family of lines by the retention mode, then the user and job
  // names and the copy count. The access code texts are digits only.
  void WriteHoldMode(CApiPrintJob* job);
  void WriteHoldPublic(CApiPrintJob* job);
  void WriteHoldProof(CApiPrintJob* job);
  void WriteHoldStore(CApiPrintJob* job, const char* accessCode);
  void WriteHoldPrivate(CApiPrintJob* job, const char* accessCode);
  void WriteHoldTemporary(CApiPrintJob* job, const DriverSettingsRecord* settings);
  void WriteHoldPermanent(CApiPrintJob* job, const DriverSettingsRecord* settings);
  void WriteHoldVirtualMailbox(CApiPrintJob* job);
  void WriteHoldModeAndNames(CApiPrintJob* job);
  // The chosen virtual mailboxes as the ZPDL destination list.
  void WriteCollateDetails(CApiPrintJob* job);
  // "@PJL SET QTY=": the copies when a storage device collates them, else 1.
  void WriteQuantity(CApiPrintJob* job);
  // "@PJL SET OBOX=" with the job process box.
  void WriteBox(CApiPrintJob* job);

  // The manual-duplex instruction sheet: drawn into a page bitmap (false when the job has no
  // render filter or the bitmap no handle), or written as one string of ZORBITALK drawing
  // commands (always true).
  bool RenderJobStampBitmap(CApiPrintJob* job, CApiObjBitmap* bitmap);
  void DrawStampArrow(HDC dc, int x, int y, float sx, float sy, bool up);
  bool WriteZorbitalkStamp(CApiPrintJob* job);

  // --- Legacy PJL job header and the O-variable family -----------------------------------
  // The header of the model families that take finishing and job options through the
  // O-variables (model flag word 1 bit 14). The model's command-order record gates each
  // O-variable: a writer of an entry whose bit 15 is clear, or past the record's count, is
  // not called. The writers themselves do not look at the record.
  void WriteJobHeaderLegacy(CApiPrintJob* job);
  // Whether command-order entry `entry` asks for its line; false without the record.
  bool IsCommandOrdered(CApiPrintJob* job, int entry);
  void WritePageProtect(CApiPrintJob* job);
  void WriteSort(CApiPrintJob* job);
  void WriteBooklet(CApiPrintJob* job);
  void WriteBookletDirection(CApiPrintJob* job);
  void WriteBookletSize(CApiPrintJob* job);
  void WriteStapler(CApiPrintJob* job);
  void WriteHolePunch(CApiPrintJob* job);
  void WriteOutputBin(CApiPrintJob* job);
  void WriteCover(CApiPrintJob* job);
  void WriteCoverTray(CApiPrintJob* job);
  void WriteInsertTray(CApiPrintJob* job);
  void WriteInsertType(CApiPrintJob* job);
  void WriteInsertSheets(CApiPrintJob* job);
  void WriteInputTray(CApiPrintJob* job);
  void WriteInsertCopy(CApiPrintJob* job);
  void WriteSeparationTray(CApiPrintJob* job);
  void WriteTandem(CApiPrintJob* job);
  void WriteJobProcess(CApiPrintJob* job);
  // USERNAME and JOBNAME, each at most 16 bytes, never ending inside a double-byte character;
  // a name with a control byte or a quotation mark is sent empty.
  void WriteUserAndJobName(CApiPrintJob* job);
  void WriteJobReserve(CApiPrintJob* job);
  void WriteFinishStaple(CApiPrintJob* job);
  void WriteOutBinLegacy(CApiPrintJob* job);
  void WriteRet(CApiPrintJob* job);

  // --- PJL job header sequence -------------------------------------------------------------
  // The whole PJL header of a PCL XL or PCL5e job, from the Universal Exit Language to
  // "@PJL ENTER LANGUAGE=", for models without model flag word 1 bit 14. Between headers the
  // object keeps the IP helper library (loaded from the system directory on the first header
  // that needs it) and the manual-duplex toggle: with manual duplex a PCL5e object writes
  // ZMANUALDUPLEX on every second header.
  void WriteJobHeader(CApiPrintJob* job);
  // The opening both job headers share: the plug-in lines, SEM6, UEL, the operator message,
  // the status group around JOB NAME, the PCL duplex lines, TIMEOUT and RDYMSG.
  void WriteHeaderOpening(CApiPrintJob* job);
  // The colour lines of a job header on a model of the colour header class: COLORMODE and
  // GLOSS, then the colour adjustment the settings turn on (hue, saturation, lightness and
  // contrast, or the RGB levels), left out for a grey job and under a monochrome lock the
  // document has not lifted. Nothing on other models.
  void WriteColourSettings(CApiPrintJob* job);

 private:
  // Loads the mailbox list and sets mailboxBins to the bins of the chosen entries, taking the
  // first entry once when the settings ask for it.
  void GatherChosenMailboxBins(CApiPrintJob* job, DriverSettingsRecord* settings);

 public:

  uint32_t GetCodePage() const { return codePage; }
  uint32_t GetPdlKind() const { return pdlKind; }
  // The manual-duplex toggle of the job headers: 1 after a PCL5e header that wrote no
  // ZMANUALDUPLEX line, 0 again after the next one (that wrote it); always 0 for the others.
  uint8_t ManualDuplexSecondPass() const { return manualDuplexSecondPass; }

 protected:
  HMODULE policyModule = nullptr;
  void* policyManager = nullptr;
  char loginIdValue[322] = {};
  char loginPasswordValue[66] = {};
  uint32_t codePage = 0;
  uint32_t pdlKind = kPdlPclXl;
  HMODULE ipHelperModule = nullptr;
  uint32_t statusRequests = 1;
  uint32_t colorLogStarted = 0;
  uint8_t manualDuplexSecondPass = 0;
  uint8_t documentNameCached = 0;
  char documentName[259] = {};
  uint32_t mailboxBins[8] = {};
  uint8_t* mailboxEntries = nullptr;
  uint32_t mailboxCount = 0;
  bool isServer2003OrLater = false;
  WCHAR clusterDriverDirectory[260] = {};
  bool isClusterNode = false;  // known once clusterAsked
  bool clusterAsked = false;
  WCHAR clusterSpoolerId[262] = {};
  HMODULE clusterModule = nullptr;
  WCHAR clusterSpoolerName[260] = {};
  // The cluster library's entry points, in the order they are looked up.
  FARPROC clusterEntry[13] = {};
  // The machine's switches as read for `job` (null: not read).
  struct MachineSwitches {
    CApiPrintJob* job = nullptr;
    bool zorbitalk = true;
    bool colorPageLog = false;
    bool outlineFontOff = false;
  } machineSwitches;
  const MachineSwitches& ReadMachineSwitches(CApiPrintJob* job);
};
