// DrvDocumentEvent: the user-interface library's work around a document that an application
// prints through GDI. CREATEDCPRE and RESETDCPRE hand GDI a complete driver DEVMODE with the
// rendering side's policy fields merged in; CREATEDCPOST and RESETDCPOST send the watermark
// text's outline; STARTDOC starts the companion programs and runs the print-time prompts,
// passing what they decided to the rendering side with the private escapes; ENDDOCPOST
// clears it there again. Every exchange with the rendering library is an ExtEscape on the
// application's DC, answered by its DrvEscape.
#pragma once

#include <windows.h>
#include <winspool.h>

class CPrinterData;

namespace docevents {

// Answer of a print-time prompt.
enum class PromptAnswer { kDone, kCancelled };

// The print-time prompts STARTDOC runs, in this order. The library installs its prompt
// runner's prompts when it is loaded (jobprompt::InstallPromptHooks); a prompt that is not
// installed (a test that links the handler alone) counts as done without asking.
struct PromptHooks {
  PromptAnswer (*userLogin)(CPrinterData*, const DOCINFOW*) = nullptr;
  PromptAnswer (*userBox)(CPrinterData*, const DOCINFOW*) = nullptr;
  PromptAnswer (*virtualMailbox)(CPrinterData*) = nullptr;
  PromptAnswer (*specialMedia)(CPrinterData*, const DOCINFOW*) = nullptr;
  PromptAnswer (*savePdf)(CPrinterData*, const DOCINFOW*) = nullptr;
};
void SetPromptHooks(const PromptHooks& hooks);
// The universal driver's printer prompt STARTDOC runs first on a printer of the universal
// driver (the chooser's, installed when the library is loaded); kCancelled cancels the
// document. Not installed: the document goes on.
void SetUniversalPromptHook(PromptAnswer (*prompt)(CPrinterData*));

}  // namespace docevents

extern "C" {
// Results: 1 success, 0 event not supported, -1 failure (the thread's last error is set).
DRVEXPORT int WINAPI DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut,
                                      PVOID pvOut);
}
