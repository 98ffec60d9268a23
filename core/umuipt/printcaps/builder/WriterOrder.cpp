// The order in which CreateCapabilities runs the feature writers. Later writers find what the
// earlier ones wrote (the per-ticket and constraint steps expect this order), so an entry is
// never moved; an entry without a writer is passed over.
#include "printcaps/PrintCapabilities.h"

using Caps = IQvPrintCapabilities;

// Pairs each feature name with a pointer to the builder member that writes it, so the build can
// run its writers as one loop over data, called on the builder with the document handler and the
// printer data. All the members share one signature, so the compiler accepts a name beside the
// wrong writer, or two rows swapped; only reading the rows shows it. A null writer still takes up
// a row and counts towards the total.
const Caps::WriterEntry Caps::kWriterOrder[] = {
    {u"PageInputBin", &Caps::WritePageInputBin},
    {u"PageMediaSize", &Caps::WritePageMediaSize},
    {u"PageMediaType", &Caps::WritePageMediaType},
    {u"PageOutputBin", &Caps::WritePageOutputBin},
    {u"PageResolution", &Caps::WritePageResolution},
    {u"PageOrientation", &Caps::WritePageOrientation},
    {u"PageOutputColor", &Caps::WritePageOutputColor},
    {u"JobBindAllDocuments", &Caps::WriteJobBindAllDocuments},
    {u"PageTrueTypeFontMode", &Caps::WritePageTrueTypeFontMode},
    {u"JobDimPrint", &Caps::WriteJobDimPrint},
    {u"JobDimPrintLevel", &Caps::WriteJobDimPrintLevel},
    {u"JobPageInsert", &Caps::WriteJobPageInsert},
    {u"JobTransparencyInterleaving", &Caps::WriteJobTransparencyInterleaving},
    {u"JobStorage", &Caps::WriteJobStorage},
    {u"JobJobName", &Caps::WriteJobJobName},
    {u"JobGlossMode", &Caps::WriteJobGlossMode},
    {u"JobOptimalDestinationColorProfile", &Caps::WriteJobOptimalDestinationColorProfile},
    {u"JobSeparation", &Caps::WriteJobSeparation},
    {u"JobBlackText", &Caps::WriteJobBlackText},
    {u"JobBlackGraphics", &Caps::WriteJobBlackGraphics},
    {u"JobPrintGraysWithBlackToner", &Caps::WriteJobPrintGraysWithBlackToner},
    {u"JobEdgeSmoothing", &Caps::WriteJobEdgeSmoothing},
    {u"PagePatternScaling", &Caps::WritePagePatternScaling},
    {u"JobColorCorrection", &Caps::WriteJobColorCorrection},
    {u"JobColorAdjustment", &Caps::WriteJobColorAdjustment},
    {u"PageColorTrapping", &Caps::WritePageColorTrapping},
    {u"JobAccounting", &Caps::WriteJobAccounting},
    {u"JobUserLogin", &Caps::WriteJobUserLogin},
    {u"JobColorPageCount", &Caps::WriteJobColorPageCount},
    {u"JobPagesPerSheet", &Caps::WriteJobPagesPerSheet},
    {u"JobOutputOptimization", &Caps::WriteJobOutputOptimization},
    {u"JobHardDiskSupport", &Caps::WriteJobHardDiskSupport},
    {u"JobRamSupport", &Caps::WriteJobRamSupport},
    {u"JobUserName", &Caps::WriteJobUserName},
    {u"JobNameSize", &Caps::WriteJobNameSize},
    {u"JobStapleAllDocuments", &Caps::WriteJobStapleAllDocuments},
    {u"JobHolePunch", &Caps::WriteJobHolePunch},
    {u"JobDisableFaceupReverse", &Caps::WriteJobDisableFaceupReverse},
    {u"DocumentDuplex", &Caps::WriteDocumentDuplex},
    {u"JobFold", &Caps::WriteJobFold},
    {u"PageScaling", &Caps::WritePageScaling},
};

// Computed here because the header declares the array without a bound: sizeof needs the complete
// type, which exists only after the definition above. The value is a constant expression, so it is
// set before any dynamic initialisation runs.
const size_t Caps::kWriterCount = sizeof kWriterOrder / sizeof kWriterOrder[0];
// Stops the build when a row is added or dropped without changing this number: 40 rows would fail
// against 41. It checks the count alone, not the order or the pairing.
static_assert(sizeof Caps::kWriterOrder / sizeof Caps::kWriterOrder[0] == 41, "one entry per writer");
