// The print-time prompts as the document-event handler runs them at StartDoc: each prompt on a
// CJobPrompt of its own, dropped after it; an answer of 2 cancels the document.
#include "DocumentEvents.h"
#include "JobPrompt.h"
#include "printerdata/PrinterData.h"

namespace jobprompt {
namespace {

docevents::PromptAnswer AnswerOf(int result) {
  return result == kCancel ? docevents::PromptAnswer::kCancelled : docevents::PromptAnswer::kDone;
}

docevents::PromptAnswer HookUserLogin(CPrinterData* data, const DOCINFOW* doc) {
  return AnswerOf(CJobPrompt().PromptUserLogin(data, doc));
}
docevents::PromptAnswer HookUserBox(CPrinterData* data, const DOCINFOW* doc) {
  return AnswerOf(CJobPrompt().PromptUserBox(data, doc));
}
docevents::PromptAnswer HookVirtualMailbox(CPrinterData* data) {
  return AnswerOf(CJobPrompt().PromptVirtualMailbox(data));
}
docevents::PromptAnswer HookSpecialMedia(CPrinterData* data, const DOCINFOW* doc) {
  return AnswerOf(CJobPrompt().ShowPrinter3D(data, doc));
}
docevents::PromptAnswer HookSavePdf(CPrinterData* data, const DOCINFOW* doc) {
  return AnswerOf(CJobPrompt().PromptSavePdf(data, doc));
}

}  // namespace

void InstallPromptHooks() {
  docevents::SetPromptHooks({HookUserLogin, HookUserBox, HookVirtualMailbox, HookSpecialMedia, HookSavePdf});
}

}  // namespace jobprompt
