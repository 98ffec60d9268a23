// The universal driver's printer prompt that the sheets run as they open, before their pages
// are built (the chooser's, installed when the library is loaded).
#pragma once

class CPrinterData;

namespace sheetui {

enum class SheetPromptAnswer {
  kGoOn,       // nothing chosen (or nothing to choose): the sheet opens as it would
  kChosen,     // the user bound the printer to a device: the sheet opens on that binding
  kCancelled,  // the user cancelled the chooser: the sheet is not shown
};
// kind: 1 printer properties, 2 printing preferences; fromShell: the Windows shell opens them.
using UniversalSheetPrompt = SheetPromptAnswer (*)(CPrinterData* printer, int kind, bool fromShell);
// Not installed (a test that links the sheets alone): the sheets open without asking.
void SetUniversalSheetPromptHook(UniversalSheetPrompt prompt);

}  // namespace sheetui
