#include "ddi/HookSupport.h"

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/RecordField.h"

namespace hooks {

int32_t BlitClipId(CPrinter* pdev, CLIPOBJ* pco) {
  if (!pco || pco->iDComplexity == DC_TRIVIAL) return kClipNone;
  if (pco->iDComplexity == DC_RECT && pco->iMode == TC_RECTANGLES) return kClipBoundsRect;
  return pdev->WriteClipRecord(pco);
}

bool AppendFixed(CPrinter* pdev, const void* bytes, uint32_t length, const char* operation) {
  if (pdev->WriteRecord(bytes, length, true, false, rechead::kSize) == length) return true;
  debugmsg::Failure(operation, "the record could not be written to the record stream");
  return false;
}

bool AppendPart(CPrinter* pdev, const void* bytes, uint32_t length, const char* operation) {
  if (length == 0) return true;
  if (pdev->WriteRecord(bytes, length, false, false, rechead::kSize) == length) return true;
  debugmsg::Failure(operation, "part of the record could not be written to the record stream");
  return false;
}

bool IsModelColour(const CPrinter* pdev) {
  const BYTE* model = pdev->GetModelRecord();
  return model && (ReadField(model, modelrec::Model::FlagsA) & modelrec::ModelBit::ColourDevice) != 0;
}

uint32_t ColourMode(CPrinter* pdev) {
  const BYTE* settings = pdev->GetSettingsRecord();
  return settings ? ReadField(settings, SETTINGS_FIELD(ColorMode)) & 0x7u : 0;
}

bool IsPrintPreview(CPrinter* pdev) {
  const BYTE* settings = pdev->GetSettingsRecord();
  return settings && ReadField(settings, SETTINGS_FIELD(PrintPreview)) != 0;
}

bool IsTextInBlack(CPrinter* pdev) {
  const BYTE* settings = pdev->GetSettingsRecord();
  return settings && ReadBit(settings, SettingsBit::ImageTextBlack);
}

uint32_t ModelCode(const CPrinter* pdev) {
  const BYTE* model = pdev->GetModelRecord();
  return model ? (ReadField(model, modelrec::Model::CodeWord) >> 7) & 0xFFu : 0;
}

bool ModelPrintsPdfCffFonts(const CPrinter* pdev) {
  const BYTE* model = pdev->GetModelRecord();
  return model && ReadField(model, modelrec::Model::PdfCffFonts) != 0;
}

}  // namespace hooks
