// The order in which CreateCapabilities runs the feature writers. Later writers find what the
// earlier ones wrote (the per-ticket and constraint steps expect this order), so an entry is
// never moved; an entry without a writer is passed over.
#include "printcaps/PrintCapabilities.h"

using Caps = IQvPrintCapabilities;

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
    {u"JobDimPrint", nullptr},
    {u"JobDimPrintLevel", nullptr},
    {u"JobPageInsert", nullptr},
    {u"JobTransparencyInterleaving", nullptr},
    {u"JobStorage", nullptr},
    {u"JobJobName", nullptr},
    {u"JobGlossMode", nullptr},
    {u"JobOptimalDestinationColorProfile", nullptr},
    {u"JobSeparation", &Caps::WriteJobSeparation},
    {u"JobBlackText", nullptr},
    {u"JobBlackGraphics", nullptr},
    {u"JobPrintGraysWithBlackToner", nullptr},
    {u"JobEdgeSmoothing", nullptr},
    {u"PagePatternScaling", &Caps::WritePagePatternScaling},
    {u"JobColorCorrection", nullptr},
    {u"JobColorAdjustment", nullptr},
    {u"PageColorTrapping", &Caps::WritePageColorTrapping},
    {u"JobAccounting", nullptr},
    {u"JobUserLogin", nullptr},
    {u"JobColorPageCount", nullptr},
    {u"JobPagesPerSheet", nullptr},
    {u"JobOutputOptimization", nullptr},
    {u"JobHardDiskSupport", nullptr},
    {u"JobRamSupport", nullptr},
    {u"JobUserName", nullptr},
    {u"JobNameSize", nullptr},
    {u"JobStapleAllDocuments", &Caps::WriteJobStapleAllDocuments},
    {u"JobHolePunch", &Caps::WriteJobHolePunch},
    {u"JobDisableFaceupReverse", nullptr},
    {u"DocumentDuplex", &Caps::WriteDocumentDuplex},
    {u"JobFold", &Caps::WriteJobFold},
    {u"PageScaling", &Caps::WritePageScaling},
};

const size_t Caps::kWriterCount = sizeof kWriterOrder / sizeof kWriterOrder[0];
static_assert(sizeof Caps::kWriterOrder / sizeof Caps::kWriterOrder[0] == 41, "one entry per writer");
