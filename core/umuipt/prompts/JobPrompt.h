// CJobPrompt: the print-time prompts that the document-event handler runs at the start of a
// document, one short-lived object per prompt, and the management-code prompt behind the
// export OnManageCodeDlgForCal.
//
// Each prompt settles its answer in the printer data's cached SetupData, in the settings
// record of its current DEVMODE, and in the one-shot per-user values (JobPromptValues below)
// that the rendering library takes when the job starts. A prompt answers 2 when the job must
// be cancelled (the handler then fails the event with ERROR_PRINT_CANCELLED), 0 or 1 when it
// goes on.
//
// Secrets: passwords and codes typed into a prompt reach the rendering library only through
// the one-shot values, which the job takes (reads and deletes) at its start; a prompt that
// cancels the job removes the values it would have left, so that no password waits in the
// user's store for a later job. Passwords are never written to debug output.
//
// JobPromptValues, under HKEY_CURRENT_USER:
//   prompt key "Software\Zembria Orlo\<registry printer name>" (the login values under the
//   name without two leading backslashes, where the rendering library looks for them):
//     "QvULUserID" REG_BINARY UTF-16, no terminator; "QvULPassword", "QvManageCode"
//     REG_BINARY, the UTF-16 text without terminator sealed for the user and bound to the
//     value's name (printerdata/SealedSecret.h; an older value is the text in clear)
//     "QvBoxNumber" REG_DWORD; "QvBoxPassword" REG_BINARY, sealed as "QvULPassword" is
//     "QvPDFFile" REG_BINARY UTF-16, no terminator; "QvPDFFileState" REG_BINARY 1 byte
//   mailbox key "Software\Zembria Orlo\<printer name as opened>":
//     "QvVMBisSelected" REG_BINARY 1 byte; "QvVMBEntry" REG_BINARY 32 bytes
//   client values (CPrinterData::SetUserValue): "QvUserLoginIDClient" (the whole SetupData
//     field), "QvUserLoginPassClient" (the password's text in the ANSI code page and its
//     terminator, sealed for the user and bound to the value's name; an older value is
//     scrambled with the stored-string cipher), "QvJobAccountClient" (16 bytes). The job control takes the password
//     value and removes it (and the id when the login is asked at print time).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "printerdata/DataTypes.h"
#include "printerdata/UserBoxList.h"

class CApiPrinterData;
class CApiQvPolicyMgrDlg;
class CPrinterData;
struct _DOCINFOW;  // win/gdi.h

namespace jobprompt {

// The answers of a prompt.
constexpr int kGoOn = 0;
constexpr int kCancel = 2;

// The module that holds the dialog templates (the rendering library), found among the loaded
// modules or loaded from the driver directory for the prompt, and freed again.
class TemplateModule {
 public:
  explicit TemplateModule(CApiPrinterData* data);
  ~TemplateModule();
  TemplateModule(const TemplateModule&) = delete;
  TemplateModule& operator=(const TemplateModule&) = delete;
  HMODULE Handle() const { return m_module; }

 private:
  HMODULE m_module = nullptr;
  bool m_loaded = false;
};

// The Windows user name, or empty when it cannot be had. The buffer takes any user name; no
// other source (such as the machine's automatic-logon name) stands in for a failed query.
std::u16string WindowsUserName();

// "Software\Zembria Orlo\" + the registry printer name; withoutLeadingBackslashes drops two
// leading backslashes of the name, as the rendering library's reader of the login values does.
std::u16string PromptKey(CApiPrinterData* data, bool withoutLeadingBackslashes = false);
// Writes a value under HKEY_CURRENT_USER\subKey, creating the key when it cannot be opened.
bool WriteUserValue(const std::u16string& subKey, const char16_t* name, DWORD type, const void* data, DWORD size);
// A text as REG_BINARY UTF-16 without terminator (0 bytes for an empty text).
bool WriteUserText(const std::u16string& subKey, const char16_t* name, const std::u16string& text);
// A secret text (a password or code) as REG_BINARY: its UTF-16 text without terminator
// sealed for the user and bound to the value's name. False, and the value removed, when the
// seal or the write fails.
bool WriteUserSecret(const std::u16string& subKey, const char16_t* name, const std::u16string& text);
void DeleteUserValue(const std::u16string& subKey, const char16_t* name);
bool ReadRegistryValue(HKEY root, const char* subKey, const char* name, void* buffer, DWORD* size);

// Removes the first "&" of a menu-style text, unless the text holds "&&".
void StripAccelerator(WCHAR* text);
void UpperCase(WCHAR* text);

// A resource string of the printer data, at most capacity - 1 characters.
std::u16string LoadText(CApiPrinterData* data, uint32_t id, uint32_t capacity = 260);

// The printer may be opened with full access by the current user. Only a successful open
// counts: any failure (access denied or another error) refuses.
bool MayAdministerPrinter(CApiPrinterData* data);

// The login fields of SetupData that a model uses: user-ID and password fields by the login
// format (0 numeric, 1 text) and the model's own maximum user-ID length; null fields for
// another format.
struct LoginFields {
  size_t idOffset = 0, idSize = 0;
  size_t passwordOffset = 0, passwordSize = 0;
  bool valid = false;
};
LoginFields LoginFieldsOf(const ModelRecord* model);

constexpr char kClientPasswordValue[] = "QvUserLoginPassClient";

// Leaves a prompt's login for the job as the client values: "QvUserLoginIDClient" the id
// field as it stands (idSize bytes of narrow text), kClientPasswordValue the password (at
// most passwordSize - 1 bytes) sealed for the user, so that the password never rests in the
// user's store in a form anyone else can read. False when either value is not written or the
// seal fails (the password value is then removed).
bool WriteClientLogin(CApiPrinterData* data, const char* id, size_t idSize, const char* password, size_t passwordSize);

// Hands the document-event handler the prompts it runs at StartDoc, each on a CJobPrompt of
// its own; an answer of 2 cancels the document there.
void InstallPromptHooks();

}  // namespace jobprompt

namespace pdfname {
// The default file name of a save-as-PDF prompt for a document name: the part after an
// Office application's prefix, the characters a file name cannot hold as underscores, the
// extension replaced by ".pdf"; empty when nothing is left.
std::u16string DefaultName(const std::u16string& document);
}  // namespace pdfname

class CJobPrompt {
 public:
  CJobPrompt() = default;
  ~CJobPrompt() = default;

  // User login or job-accounting code at the start of a document; then the policy checks.
  int PromptUserLogin(CApiPrinterData* data, const _DOCINFOW* docInfo);
  // The user box the job is stored in. 0 without a dialog, else the dialog's result.
  int PromptUserBox(CApiPrinterData* data, const _DOCINFOW* docInfo);
  // The management code for other libraries; the code goes into codeBuffer (10 bytes).
  unsigned PromptManageCode(HANDLE printer, CApiPrinterData* data, char* codeBuffer);
  // Save as PDF: the file chosen or the fixed output folder checked. 1 go on, 2 cancel.
  int PromptSavePdf(CApiPrinterData* data, const _DOCINFOW* docInfo);
  // The virtual mailbox the job goes to, picked in the selection dialog. 0 without a dialog
  // (no settings, or a PDL without mailboxes), else the dialog's result (1 OK, 2 Cancel).
  int PromptVirtualMailbox(CPrinterData* data);
  // The printer picture before an envelope job. 1 or 0 go on, 2 cancel.
  int ShowPrinter3D(CApiPrinterData* data, const _DOCINFOW* docInfo);
  static bool IsUniversalDriver(CApiPrinterData* data);

  // The stored user-box list (UserBoxEntry records) and its questions.
  static bool LoadBoxList(CApiPrinterData* data, std::vector<BoxListNode>* list);
  static const BoxListNode* FindOwnBox(CApiPrinterData* data, const std::vector<BoxListNode>& list,
                                       const std::u16string& user);
  static int CountOwnBoxes(CApiPrinterData* data, const std::u16string& user, const std::vector<BoxListNode>& list);
  static bool HasSharedBox(CApiPrinterData* data, const std::vector<BoxListNode>& list);

  // The user's stored group policies into the settings record's policy block, the printer
  // data's rules then run on the current DEVMODE.
  static void ApplyStoredPolicies(CApiPrinterData* data);

  // The policy manager's login for the job and its server's policies: 5 not reached or the
  // login failed; 6 printing refused; else 4 nothing changed, 3 changes taken without
  // notice, 1 the user accepted the changes, 0 refused them, 2 refused after a notice.
  static int PolicyManagerLogin(CApiPrinterData* data, const std::u16string& id, const std::u16string& password);
  static std::u16string GetPolicyKeyPath(CApiPrinterData* data);
  static void ApplyServerPolicies(CApiPrinterData* data, CApiQvPolicyMgrDlg* policy);
  static int ConfirmPolicyChanges(CApiPrinterData* data);

 private:
  // Copies the user-ID list entry of the Windows user into the login fields; false when the
  // user is not in the list. The texts are widened into id and password.
  bool AutomaticLogin(CApiPrinterData* data, std::u16string* id, std::u16string* password);
  int RunStoredPolicies(CApiPrinterData* data);
};
