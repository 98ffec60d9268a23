// The last steps of a build: features the model cannot offer (posters, the feeding edge of
// binding) and the finishing features no installed finisher offers come out; the staple
// positions the binding edge rules out are marked.
#include <cstring>
#include <new>

#include "fsmain/DriverSettingsLayout.h"
#include "printcaps/DMConstraint.h"
#include "printcaps/PrintCapabilities.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"

namespace mb = modelrec::ModelBit;

void IQvPrintCapabilities::RemoveUnavailable(QvPTXMLHandler* document, CApiPrinterData* printerData,
                                             DEVMODEW* devmode) {
  // Removals answer 1 when the base file lacks what they take out; that is no failure.
  if (const ModelRecord* model = printerData->GetModelInfo()) {
    const uint32_t flags = modelrec::Value(model, modelrec::Model::FlagsF);
    if (flags & mb::PosterUnavailable.mask) (void)RemovePagePoster(document);
    if (!(flags & mb::BindingEdges.mask)) (void)RemoveJobBindFeedingEdge(document);
  }

  // The availability is decided on a copy of the current settings.
  const DEVMODEW* current = printerData->GetDevMode();
  const int size = printerData->GetDevModeSize();
  std::unique_ptr<uint8_t[]> copy;
  if (current && size > 0) {
    copy.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (copy) std::memcpy(copy.get(), current, static_cast<size_t>(size));
  }
  const DEVMODEW* source = copy ? reinterpret_cast<const DEVMODEW*>(copy.get()) : current;
  const DevmodePrivateRecord* settings =
      source ? CPTPCSupport::FindDevModeRecord(source, kDriverSettingsId, 0) : nullptr;
  if (!settings) {
    // Without the settings record nothing says what the finishers offer; leave the features.
    OutputDebugStringW(u"IQvPrintCapabilities::CreateCapabilities: the DEVMODE has no settings record\n");
    (void)ConstrainStaplePositions(document, printerData, kConstraintPrintTicketSettings, devmode);
    return;
  }
  CDMConstraint checker(printerData);
  bool staple;
  bool punch;
  if (ReadField(settings, SETTINGS_FIELD(OutputBin)) != 0) {
    staple = ReadBit(settings, SettingsBit::BinCanStaple);
    punch = ReadBit(settings, SettingsBit::BinCanPunch);
  } else {
    staple = checker.HasStaplingOutputBin();
    punch = checker.HasPunchingOutputBin();
  }
  if (!staple) (void)RemoveJobStapleAllDocuments(document);
  (void)ConstrainStaplePositions(document, printerData, kConstraintPrintTicketSettings, devmode);
  if (!punch) (void)RemoveJobHolePunch(document);
}
