// The dialog code page of a language (PromptText.h), kept apart from the other text helpers,
// which the user list carries into the feature set's library without the mailbox dialog.
#include "PromptText.h"
#include "VmbSelectDialog.h"

namespace prompttext {

uint32_t CodePageOfLanguage(uint16_t language) {
  // One table of the interface languages' code pages, the mailbox dialog's.
  const uint32_t codePage = VmbSelectDialog::CodePageFor(static_cast<uint8_t>(language & 0xFF));
  return codePage ? codePage : GetACP();
}

}  // namespace prompttext
