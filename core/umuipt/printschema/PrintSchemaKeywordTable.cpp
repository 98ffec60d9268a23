// The constant name table PrintSchemaKeywordTable: its 46 groups in table order and the
// option lists and name sets cut out of them.
#include "printschema/PrintSchemaKeywords.h"

namespace printschema {
namespace {

// 1. Framework vocabulary
const char16_t* const kGroup1[] = {
    u"Feature", u"Option", u"ScoredProperty", u"Value", u"ParameterRef", u"ParameterInit", u"Property",
    u"ParameterDef", u"PrintCapabilities", u"PrintTicket", u"Mandatory", u"DefaultValue", u"DataType",
    u"MaxValue", u"MinValue", u"MaxLength", u"MinLength", u"Multiple", u"UnitType", u"name", u"constrained",
    u"type", u"version", u"integer", u"decimal", u"string", u"QName", u"On", u"Off", u"True", u"False",
    u"Unconditional", u"Conditional", u"None", u"Automatic", u"PickOne", u"PickMany", u"_Undefined_",
    u"DeviceSupport", u"PrintTicketSettings", u"DeviceSettings", u"AdminSettings", u"BinType"};

// 2. Parameter names
const char16_t* const kGroup2[] = {
    u"JobCopiesAllDocuments", u"DocumentCopiesAllPages", u"PageCopies", u"PageMediaSizeMediaSizeWidth",
    u"PageMediaSizeMediaSizeHeight", u"PageScalingOffsetWidth", u"PageScalingOffsetHeight",
    u"PageScalingScaleWidth", u"PageScalingScaleHeight", u"PageScalingScale", u"PageDevmodeSnapshot",
    u"JobStapleCount", u"PagePosterOverlapEdgesSize", u"PageWatermarkOriginWidth", u"PageWatermarkOriginHeight",
    u"PageWatermarkTextColor", u"PageWatermarkTextText", u"PageWatermarkTransparency",
    u"PageWatermarkTextAngle", u"PageWatermarkTextFontSize", u"PageWatermarkTextFontName",
    u"PageWatermarkTextFontStyle", u"PageWatermarkTextCount", u"PageWatermarkTextCountSize",
    u"DocumentWatermarkPageDescription", u"DocumentBindingGutter", u"JobBindAllDocumentsGutter",
    u"JobBindAllDocumentsGutterY", u"JobBindAllDocumentsSP", u"JobBindAllDocumentsSL", u"JobBindAllDocumentsLP",
    u"JobBindAllDocumentsLL", u"JobBindAllDocumentsBookletBinding", u"JobBindAllDocumentsBaseOrientation",
    u"JobPrimaryCoverBackSource", u"JobPrimaryCoverFrontSource", u"DocumentCoverBackSource",
    u"DocumentCoverFrontSource", u"SelectionType", u"DisplayName"};

// 3. Imageable area
const char16_t* const kGroup3[] = {
    u"PageImageableSize", u"ImageableSizeWidth", u"ImageableSizeHeight", u"ImageableArea", u"OriginWidth",
    u"OriginHeight", u"ExtentWidth", u"ExtentHeight"};

// 4. Single features and properties
const char16_t* const kGroup4[] = {
    u"JobPagesPerSheet", u"JobHardDiskSupport", u"JobRamSupport", u"JobUserName", u"JobNameSize",
    u"JobDisableFaceupReverse", u"PageDeviceFontSubstitution"};

// 5. Input bins
const char16_t* const kGroup5[] = {
    u"JobInputBin", u"DocumentInputBin", u"PageInputBin", u"FeedType", u"AutoSelect", u"Manual", u"Cassette",
    u"Cassette2", u"Cassette3", u"Cassette4", u"Cassette5", u"Cassette6", u"Envelope", u"LargeCapacityTray",
    u"LargeCapacityFeeder", u"BulkFeeder", u"SideDeck", u"LargeCapacity1", u"LargeCapacity2", u"LargeCapacity3",
    u"UniversalFeeder2", u"UniversalFeeder3", u"UniversalFeeder4", u"UniversalFeeder5", u"Cassette7",
    u"LargeCapacity3_Plonder", u"LargeCapacity4", u"LargeCapacity6", u"LargeCapacity7", u"MediaCapacity",
    u"MediaSizeAutoSense", u"MediaTypeAutoSense", u"MediaSheetCapacity", u"MediaPath", u"FeedFace",
    u"FeedDirection", u"SheetFeed", u"Manual", u"High", u"Standard", u"Supported", u"Straight", u"Serpentine",
    u"FaceUp", u"FaceDown", u"FaceDownAndFaceUp", u"LongEdgeFirst", u"ShortEdgeFirst"};

// 6. Collation
const char16_t* const kGroup6[] = {
    u"JobCollateAllDocuments", u"DocumentCollate", u"Uncollated", u"Collated"};

// 7. Duplex
const char16_t* const kGroup7[] = {
    u"JobDuplexAllDocumentsContiguously", u"DocumentDuplex", u"OneSided", u"TwoSidedShortEdge",
    u"TwoSidedLongEdge", u"DuplexMode", u"Manual", u"Automatic", u"ManualDuplexInstruction", u"None", u"Print"};

// 8. Orientation
const char16_t* const kGroup8[] = {
    u"PageOrientation", u"Landscape", u"Portrait", u"ReverseLandscape", u"ReversePortrait"};

// 9. Media type
const char16_t* const kGroup9[] = {
    u"PageMediaType", u"BackCoating", u"AutoSelect", u"Plain", u"Transparency", u"PrePrinted", u"Label",
    u"Bond", u"Recycled", u"Vellum", u"Rough", u"Letterhead", u"Color", u"PrePunched", u"EnvelopePlain",
    u"CardStock", u"Coated", u"SecondSide", u"Thick", u"FinePaper", u"Custom1", u"Custom2", u"Custom3",
    u"Custom4", u"Custom5", u"Custom6", u"Custom7", u"Custom8", u"Unspecified", u"Unknown", u"FrontCoating",
    u"Material", u"PrePrinted", u"PrePunched", u"Recycled", u"Paper", u"Letterhead", u"Standard"};

// 10. Media size
const char16_t* const kGroup10[] = {
    u"PageMediaSize", u"PageMediaSizeMediaSizeWidth", u"NorthAmericaMonarchEnvelope",
    u"NorthAmericaNumber10Envelope", u"ISODLEnvelope", u"ISOC5Envelope", u"NorthAmericaExecutive",
    u"NorthAmericaLetter", u"NorthAmericaLegal", u"ISOA4", u"JISB5", u"ISOA3", u"JISB4", u"Ledger",
    u"NorthAmericaTabloid", u"ISOA5", u"ISOA6", u"JISB6", u"NorthAmericaNumber9Envelope",
    u"NorthAmericaPersonalEnvelope", u"ISOC4Envelope", u"JapanHagakiPostcard", u"JapanDoubleHagakiPostcard",
    u"ISOB5Envelope", u"Envelope6", u"Oficio1a", u"Oficio1b", u"Oficio1c", u"Oficio2", u"Oficio2Custom",
    u"A3Wide", u"LedgerWide", u"LedgerFull", u"PRC16K", u"PRC8K", u"Foolscap", u"NorthAmericaStatement",
    u"OtherMetricFolio", u"JapanYou2Envelope", u"JapanYou4Envelope", u"StockForm", u"ISOA4Rotated",
    u"NorthAmericaLetterRotated", u"JISB5Rotated", u"PRC16KRotated", u"CustomMediaSize", u"CustomPaper",
    u"MediaSizeWidth", u"MediaSizeHeight", u"PageMediaSizeMediaSizeHeight"};

// 11. Scaling
const char16_t* const kGroup11[] = {
    u"PageScaling", u"Custom", u"FitApplicationMediaSizeToPageMediaSize",
    u"FitApplicationMediaSizeToPageImageableSize", u"FitApplicationContentSizeToPageImageableSize",
    u"FitApplicationBleedSizeToPageImageableSize", u"CustomSquare", u"None", u"OffsetWidth", u"OffsetHeight",
    u"ScaleWidth", u"ScaleHeight", u"Custom", u"OffsetWidth", u"OffsetHeight", u"Scale", u"CustomSquare",
    u"ScaleOffsetAlignment", u"BottomCenter", u"BottomLeft", u"BottomRight", u"Center", u"LeftCenter",
    u"RightCenter", u"TopCenter", u"TopLeft", u"TopRight", u"ScalingValue", u"PageScalingValue"};

// 12. Resolution
const char16_t* const kGroup12[] = {
    u"PageResolution", u"ResolutionX", u"ResolutionY", u"QualitativeResolution", u"Fast1200", u"Default",
    u"Draft", u"High", u"Normal", u"Other", u"Resolution300", u"Resolution600", u"Resolution1200Fast",
    u"Resolution1200Fine"};

// 13. Output colour
const char16_t* const kGroup13[] = {
    u"PageOutputColor", u"Monochrome", u"Grayscale", u"Color", u"DriverBitsPerPixel", u"DeviceBitsPerPixel",
    u"ColorMode", u"PageOutputColorMode", u"CMYK", u"QuickCMY", u"Custom"};

// 14. TrueType fonts
const char16_t* const kGroup14[] = {
    u"PageTrueTypeFontMode", u"Automatic", u"DownloadAsOutlineFont", u"DownloadAsRasterFont",
    u"DownloadAsNativeTrueTypeFont", u"RenderAsBitmap"};

// 15. Rendering intent
const char16_t* const kGroup15[] = {
    u"PageICMRenderingIntent", u"AbsoluteColorimetric", u"RelativeColorimetric", u"Photographs",
    u"BusinessGraphics"};

// 16. Colour management
const char16_t* const kGroup16[] = {
    u"PageColorManagement", u"Device", u"Driver", u"System"};

// 17. Output bins
const char16_t* const kGroup17[] = {
    u"JobOutputBin", u"DocumentOutputBin", u"PageOutputBin", u"DestPrinterDefault", u"DestTopTray",
    u"DestSideTray", u"DestRearTray", u"DestFinisher", u"DestVMB", u"DestDocumentFinisher",
    u"DestFaceDownTracker", u"DestSorterStacker", u"DestOffsetStacker", u"DestBulkStacker",
    u"DestBookletStitcher", u"DestHarddisk", u"DestBrell", u"DestGressetHardDisk", u"DestMailboxFinisher",
    u"DestMainTray", u"DestSubTray", u"DestMailbox", u"DestBulkTray", u"DestInnerTray", u"DestJobSeparator",
    u"DestSideTrayFD", u"DestBulkTrayFU", u"DestBookletStitcher2FU", u"DestBookletStitcher2FD",
    u"DestMailboxFU", u"DestMailboxFD", u"DestMainMultiFinisherFU", u"DestMainMultiFinisherFD",
    u"DestSubMultiFinisherFU", u"DestSubMultiFinisherFD", u"DestSimpleFinisherFU", u"DestSimpleFinisherFD",
    u"DestBookletFolder", u"DestMultiTray1FU", u"DestMultiTray2FU", u"DestMultiTray3FU", u"DestMultiTray4FU",
    u"DestMultiTray5FU", u"DestMultiTray1FD", u"DestMultiTray2FD", u"DestMultiTray3FD", u"DestMultiTray4FD",
    u"DestMultiTray5FD", u"DestSideTray2FU", u"DestSideTray2FD", u"DestBulkTrayTavisk",
    u"DestSubMultiFInisherFU2", u"DestMultiTray1FU2", u"DestMultiTray2FU2", u"DestMultiTray3FU2",
    u"DestMultiTray4FU2", u"DestMultiTray5FU2", u"DestMultiTray1FD2", u"DestMultiTray2FD2",
    u"DestMultiTray3FD2", u"DestMultiTray4FD2", u"DestMultiTray5FD2", u"DestMainMultiFinisherFD2",
    u"DestSimpleFinisherFD2", u"DestMailbox2FU", u"DestMailbox2FD", u"DestFinisherFenwoldFD",
    u"DestMultiTray1FD3", u"DestMultiTray2FD3", u"DestMultiTray3FD3", u"DestMultiTray4FD3",
    u"DestMultiTray5FD3", u"DestReverseBookletFolder", u"DestSubTray2FU", u"DestSubTray2FD", u"DestSubTrayFD",
    u"DestFoldingTray", u"DestFoldingTrayOstrel", u"DestMailbox2FU2", u"DestMailbox2FU3", u"DestMailbox2FU4",
    u"DestMailbox2FU5", u"DestMailbox2FU6", u"DestMailbox2FU7", u"DestMailbox2FD2", u"DestMailbox2FD3",
    u"DestMailbox2FD4", u"DestMailbox2FD5", u"DestMailbox2FD6", u"DestMailbox2FD7", u"DestJobSeparator2FD",
    u"DestFinisherTopFD", u"DestUpperLeftFD", u"MediaSheetCapacity", u"BinValue", u"BinType", u"None",
    u"Finisher", u"MailBox", u"Sorter", u"Stacker"};

// 18. Stapling
const char16_t* const kGroup18[] = {
    u"JobStapleAllDocuments", u"DocumentStaple", u"Angle", u"StapleTopLeft", u"StapleTopRight",
    u"StapleBottomLeft", u"StapleBottomRight", u"StapleDualLeft", u"StapleDualRight", u"StapleDualTop",
    u"StapleDualBottom", u"SaddleStitch", u"StapleDual", u"SheetCapacity", u"Count"};

// 19. Hole punching
const char16_t* const kGroup19[] = {
    u"JobHolePunch", u"DocumentHolePunch", u"DocumentHolePunch", u"None", u"LeftEdge", u"RightEdge", u"TopEdge",
    u"BottomEdge", u"On", u"HoleCount", u"None", u"TwoHole", u"ThreeHole", u"FourHole"};

// 20. Pages per sheet
const char16_t* const kGroup20[] = {
    u"JobNUpAllDocumentsContiguously", u"DocumentNUp", u"PagesPerSheet", u"PresentationDirection",
    u"BorderStyle", u"Auto", u"RightBottom", u"BottomRight", u"LeftBottom", u"BottomLeft", u"RightTop",
    u"TopRight", u"LeftTop", u"TopLeft", u"None", u"Line"};

// 21. Page order
const char16_t* const kGroup21[] = {
    u"JobPageOrder", u"Standard", u"Reverse"};

// 22. Mirror image
const char16_t* const kGroup22[] = {
    u"PageMirrorImage", u"MirrorImageWidth", u"MirrorImageHeight"};

// 23. Negative image
const char16_t* const kGroup23[] = {
    u"PageNegativeImage", u"Negative"};

// 24. Poster
const char16_t* const kGroup24[] = {
    u"PagePoster", u"SheetsPerPage", u"PrintFormat", u"PosterPages", u"ProofSheet", u"PosterAndProof",
    u"OverlapEdges", u"OverlapEdgesSize", u"CropMarks", u"AssemblyMarks"};

// 25. Watermark
const char16_t* const kGroup25[] = {
    u"PageWatermark", u"None", u"Text", u"BitmapGraphic", u"VectorGraphic", u"OriginWidth", u"OriginHeight",
    u"Transparency", u"Angle", u"FontColor", u"FontSize", u"Text", u"SizeWidth", u"SizeHeight", u"Regular",
    u"Italic", u"Bold", u"BoldItalic", u"AllPages", u"FirstPageOnly", u"ExceptFirstPage",
    u"OnlyOnSpecifiedPages", u"FontName", u"FontStyle", u"SeparationCount", u"SeparationCountSize",
    u"DocumentWatermarkPageSpecification", u"SpecificPages", u"PageWatermarkPageRange",
    u"PageWatermarkPageSelection", u"Layering", u"Underlay", u"Overlay", u"PrintOnCover", u"On", u"Off"};

// 26. Binding
const char16_t* const kGroup26[] = {
    u"JobBindAllDocuments", u"DocumentBinding", u"BaseOrientation", u"Bale", u"BindBottom", u"BindLeft",
    u"BindRight", u"BindTop", u"Booklet", u"EdgeStitchBottom", u"EdgeStitchLeft", u"EdgeStitchRight",
    u"EdgeStitchTop", u"Fold", u"JogOffset", u"MixedFeeding", u"Trim", u"None", u"BindBottom", u"BindLeft",
    u"BindRight", u"BindTop", u"BindingGutter", u"Gutter", u"BindingGutterY", u"BindingSmallPaperPortrait",
    u"BindingSmallPaperLandscape", u"BindingLargePaperPortrait", u"BindingLargePaperLandscape",
    u"JobBindAllDocumentsFeedingEdge", u"ScaleToFit", u"JobScaleToFit", u"BookletBinding", u"BindLeft",
    u"BindRight"};

// 27. Covers
const char16_t* const kGroup27[] = {
    u"JobPrimaryCoverFront", u"JobPrimaryCoverBack", u"DocumentCoverFront", u"DocumentCoverBack", u"NoCover",
    u"PrintFront", u"PrintBack", u"PrintBoth", u"BlankCover", u"CoverFrontSource", u"CoverBackSource", u"Source"};

// 28. Toner saving
const char16_t* const kGroup28[] = {
    u"JobDimPrint", u"Off", u"On", u"DimPrint75", u"DimPrint50", u"DimPrintLevel", u"JobDimPrintLevel"};

// 29. Page insertion
const char16_t* const kGroup29[] = {
    u"JobPageInsert", u"NoPageInsert", u"BlankPageInsert", u"PrintFront", u"PrintBack", u"PrintBoth",
    u"PageInsertMedia", u"SpecificPages", u"JobPageInsertPageDescription", u"JobPageInsertMedia"};

// 30. Transparency interleaving
const char16_t* const kGroup30[] = {
    u"JobTransparencyInterleaving", u"NoInterleaving", u"BlankInterleaving", u"PrintBacking",
    u"TransparencyInterleavingMedia", u"JobTransparencyInterleavingMedia"};

// 31. Gloss
const char16_t* const kGroup31[] = {
    u"JobGlossMode"};

// 32. Job storage
const char16_t* const kGroup32[] = {
    u"JobStorage", u"None", u"QuickCopy", u"ProofHold", u"JobStorage", u"PrivatePrint", u"Temporary",
    u"Permanent", u"VirtualMailBox", u"TandrilPrintBox", u"FormGallery", u"SharedDataBox", u"UserBox",
    u"AccessCode", u"JobStorageAccessCode", u"UseAccessCode", u"JobStorageUseAccessCode", u"VMB",
    u"VirtualOutputTray", u"JobStorageVMBList", u"JobStorageVMBPrompt", u"TPBSelection",
    u"JobStorageTPBSelection"};

// 33. Barcode
const char16_t* const kGroup33[] = {
    u"JobBarcode", u"None", u"FirstPageOnly", u"AllPages", u"PrintBarcodeID", u"BarcodePosition", u"UpperLeft",
    u"UpperRight", u"LowerLeft", u"LowerRight", u"BarcodeOrientation", u"Horizontal", u"Vertical"};

// 34. User box
const char16_t* const kGroup34[] = {
    u"JobUserBox", u"Off", u"UseSpecificBox", u"PromptOnly", u"DisplayList", u"VerifyUsername", u"BoxNumber",
    u"Password", u"BoxName", u"UserName", u"UserBox", u"VerifyPassword", u"JobUserBoxNumber",
    u"JobUserBoxPassword", u"JobUserBoxList"};

// 35. Job name
const char16_t* const kGroup35[] = {
    u"JobJobName", u"NoApplicationName", u"CustomName", u"JobNameNoApplicationName", u"JobNameCustomName",
    u"JobName", u"ApplicationDefined", u"CustomJobName", u"OverwriteMode", u"AppendDateTime", u"AllowOverwrite",
    u"JobNameOverwriteMode"};

// 36. Destination colour profile
const char16_t* const kGroup36[] = {
    u"JobOptimalDestinationColorProfile", u"Profile", u"ProfileData", u"Path", u"RGB", u"CMYK", u"ICC"};

// 37. Job separation
const char16_t* const kGroup37[] = {
    u"JobSeparation", u"Off", u"Offset", u"Rotate"};

// 38. Black and grey rendering
const char16_t* const kGroup38[] = {
    u"JobBlackText", u"JobBlackGraphics", u"JobEdgeSmoothing", u"JobColorPageCount",
    u"JobPrintGraysWithBlackToner"};

// 39. Pattern scaling
const char16_t* const kGroup39[] = {
    u"JobPatternScaling", u"PagePatternScaling", u"Auto", u"Coarse", u"Medium", u"Fine"};

// 40. Colour correction
const char16_t* const kGroup40[] = {
    u"JobColorCorrection", u"Temperature", u"None", u"PrinterSettings", u"TextGraphics", u"TextPhotos",
    u"VividColors", u"Publications", u"LineArt", u"Graph", u"ICM", u"MonitorSimulationRGBHDTV",
    u"MonitorSimulationSMPTE240M", u"MonitorSimulationSonyTrinitron", u"MonitorSimulationAppleRGB",
    u"MonitorSimulationNTSC", u"MonitorSimulationCustom", u"InkSimulationEuroscalePress",
    u"InkSimulationSWOPPress", u"InkSimulationTOYO", u"InkSimulationDIC", u"Pantone", u"CustomTable", u"RedX",
    u"RedY", u"GreenX", u"GreenY", u"BlueX", u"BlueY", u"Gamma", u"JobColorTemperature",
    u"JobCIEChromaticityRedX", u"JobCIEChromatocityRedY", u"JobCIEChromaticityGreenX",
    u"JobCIEChromaticityGreenY", u"JobCIEChromaticityBlueX", u"JobCIEChromaticityBlueY", u"JobGammaAdjustment"};

// 41. Colour adjustment
const char16_t* const kGroup41[] = {
    u"JobColorAdjustment", u"RGB", u"HSL", u"Monochrome", u"RedLevel", u"GreenLevel", u"BlueLevel",
    u"JobRedLevel", u"JobGreenLevel", u"JobBlueLevel", u"HueMaster", u"HueRed", u"HueGreen", u"HueBlue",
    u"HueCyan", u"HueMagenta", u"HueYellow", u"Saturation", u"Lightness", u"Contrast", u"JobHueMaster",
    u"JobHueRed", u"JobHueGreen", u"JobHueBlue", u"JobHueCyan", u"JobHueMagenta", u"JobHueYellow",
    u"JobSaturation", u"JobLightness", u"JobContrast", u"ColorAdjustmentID", u"JobColorAdjustmentID",
    u"Brightness", u"Contrast", u"JobMonochromeBrightness", u"JobMonochromeContrast"};

// 42. Job accounting
const char16_t* const kGroup42[] = {
    u"JobAccounting", u"Off", u"UseSpecificID", u"PromptOnly", u"PromptAndValidate", u"DisplayList",
    u"AccountID", u"Description", u"JobAccountID", u"JobAccountIDList"};

// 43. User login
const char16_t* const kGroup43[] = {
    u"JobUserLogin", u"Off", u"UseSpecificUserID", u"PromptOnly", u"PromptAndValidate", u"VerifyUsername",
    u"UserID", u"Password", u"UserName", u"JobUserLoginID", u"JobUserLoginPassword", u"JobUserIDList"};

// 44. Colour trapping
const char16_t* const kGroup44[] = {
    u"PageColorTrapping", u"PageColorTrappingLevel", u"ColorTrappingLevel", u"JobColorTrappingLevel"};

// 45. Output optimisation
const char16_t* const kGroup45[] = {
    u"JobOutputOptimization", u"OptimizeForSpeed", u"OptimizeForPortability"};

// 46. Folding
const char16_t* const kGroup46[] = {
    u"JobFold", u"Off", u"BiFold", u"TriFold", u"FoldCount", u"FoldSheetCount", u"JobFoldSheetCount",
    u"JobFoldFace", u"Off", u"FaceOutside", u"FaceInside", u"JobFoldOrder", u"Off", u"RightUp", u"LeftUp"};

// Row n - 1 holds group n, so the rows must stay in group order. The counts are written by hand
// because a KeywordList carries just a pointer and a number: adding a name to a group means
// raising its count here as well. A count that is too small hides the last names from a search,
// one that is too large makes KeywordPosition read past the array. Group 17, for example, runs
// from index 0 (JobOutputBin) to index 100 (Stacker), which gives 101.
constexpr KeywordList kGroups[] = {
    {kGroup1, 43},
    {kGroup2, 40},
    {kGroup3, 8},
    {kGroup4, 7},
    {kGroup5, 48},
    {kGroup6, 4},
    {kGroup7, 11},
    {kGroup8, 5},
    {kGroup9, 38},
    {kGroup10, 50},
    {kGroup11, 29},
    {kGroup12, 14},
    {kGroup13, 11},
    {kGroup14, 6},
    {kGroup15, 5},
    {kGroup16, 4},
    {kGroup17, 101},
    {kGroup18, 15},
    {kGroup19, 14},
    {kGroup20, 16},
    {kGroup21, 3},
    {kGroup22, 3},
    {kGroup23, 2},
    {kGroup24, 10},
    {kGroup25, 36},
    {kGroup26, 35},
    {kGroup27, 12},
    {kGroup28, 7},
    {kGroup29, 10},
    {kGroup30, 6},
    {kGroup31, 1},
    {kGroup32, 23},
    {kGroup33, 13},
    {kGroup34, 15},
    {kGroup35, 12},
    {kGroup36, 7},
    {kGroup37, 4},
    {kGroup38, 5},
    {kGroup39, 6},
    {kGroup40, 38},
    {kGroup41, 36},
    {kGroup42, 10},
    {kGroup43, 12},
    {kGroup44, 4},
    {kGroup45, 3},
    {kGroup46, 15},
};

// Feature names that FeatureNamespace answers with kKeywordsNamespace. The list mixes names from
// many groups, and NamespaceOf tests just whether a name is found, so for that lookup the order is
// free. A name added here is invisible until the 32 in kKeywordFeatures is raised.
const char16_t* const kKeywordFeatureNames[] = {
    u"JobCollateAllDocuments", u"PageOutputColor", u"JobDuplexAllDocumentsContiguously",
    u"PageICMRenderingIntent", u"PageColorManagement", u"JobInputBin", u"PageInputBin", u"PageMediaType",
    u"PageOrientation", u"PageMediaSize", u"PageResolution", u"PageScaling", u"PageTrueTypeFontMode",
    u"PageDeviceFontSubstitution", u"JobOutputBin", u"PageOutputBin", u"JobNUpAllDocumentsContiguously",
    u"PresentationDirection", u"JobPageOrder", u"JobStapleAllDocuments", u"JobHolePunch", u"PageMirrorImage",
    u"PageNegativeImage", u"PagePoster", u"PageWatermark", u"Layering", u"JobBindAllDocuments",
    u"DocumentCoverFront", u"JobPrimaryCoverFront", u"DocumentCoverBack", u"JobPrimaryCoverBack",
    u"JobOutputOptimization"};

// Features answered with kPrivateNamespace. Some belong to the same subject as a name in the list
// above and still differ in namespace: JobHolePunch is found there, HoleCount here; Layering
// there, PrintOnCover here. The group a name stands in therefore says nothing about its namespace.
const char16_t* const kPrivateFeatureNames[] = {
    u"HoleCount", u"BorderStyle", u"PrintFormat", u"OverlapEdges", u"CropMarks", u"AssemblyMarks",
    u"PrintOnCover", u"PageWatermarkPageSelection", u"JobBindAllDocumentsFeedingEdge", u"JobDimPrint",
    u"JobJobName", u"JobPageInsert", u"JobTransparencyInterleaving", u"JobStorage", u"JobStorageVMBList",
    u"JobStorageVMBPrompt", u"JobGlossMode", u"JobSeparation", u"JobBarcode", u"PrintBarcodeID",
    u"BarcodePosition", u"BarcodeOrientation", u"JobBlackText", u"JobBlackGraphics",
    u"JobPrintGraysWithBlackToner", u"JobEdgeSmoothing", u"JobPatternScaling", u"PagePatternScaling",
    u"JobColorCorrection", u"JobColorAdjustment", u"JobAccounting", u"JobUserLogin", u"JobColorPageCount",
    u"JobUserBox", u"JobFold", u"JobFoldFace", u"JobFoldOrder", u"PageColorTrapping"};

// Parameters answered with kKeywordsNamespace. These are the full parameter names, not the short
// property names of the groups: PageWatermarkTextAngle is found, plain Angle is not.
const char16_t* const kKeywordParameterNames[] = {
    u"JobCopiesAllDocuments", u"PageMediaSizeMediaSizeWidth", u"PageMediaSizeMediaSizeHeight",
    u"PageScalingOffsetWidth", u"PageScalingOffsetHeight", u"PageScalingScaleWidth", u"PageScalingScaleHeight",
    u"PageScalingScale", u"JobBindAllDocumentsGutter", u"PageWatermarkOriginWidth",
    u"PageWatermarkOriginHeight", u"PageWatermarkTextColor", u"PageWatermarkTextFontSize",
    u"PageWatermarkTextText", u"PageWatermarkTransparency", u"PageWatermarkTextAngle",
    u"DocumentCoverBackSource", u"DocumentCoverFrontSource", u"JobPrimaryCoverBackSource",
    u"JobPrimaryCoverFrontSource"};

// Parameters answered with kPrivateNamespace. The watermark text is split between the two
// parameter lists: its colour, font size and angle are in the list above, its font name, font
// style and count in this one. Spelling has to agree letter for letter with the name a caller
// passes in, since the search has no looser match.
const char16_t* const kPrivateParameterNames[] = {
    u"PageDevmodeSnapshot", u"JobBindAllDocumentsGutterY", u"JobStapleCount", u"PagePosterOverlapEdgesSize",
    u"PageWatermarkTextFontName", u"PageWatermarkTextFontStyle", u"PageWatermarkTextCount",
    u"PageWatermarkTextCountSize", u"PageWatermarkPageRange", u"JobBindAllDocumentsSP",
    u"JobBindAllDocumentsSL", u"JobBindAllDocumentsLP", u"JobBindAllDocumentsLL",
    u"JobBindAllDocumentsBookletBinding", u"JobBindAllDocumentsBaseOrientation", u"PageScalingValue",
    u"JobScaleToFit", u"PageOutputColorMode", u"JobNameNoApplicationName", u"JobNameCustomName",
    u"JobNameOverwriteMode", u"JobPageInsertMedia", u"JobPageInsertPageDescription",
    u"JobTransparencyInterleavingMedia", u"JobStorageAccessCode", u"JobStorageUseAccessCode",
    u"JobStorageTPBSelection", u"JobColorTemperature", u"JobCIEChromaticityRedX", u"JobCIEChromatocityRedY",
    u"JobCIEChromaticityGreenX", u"JobCIEChromaticityGreenY", u"JobCIEChromaticityBlueX",
    u"JobCIEChromaticityBlueY", u"JobGammaAdjustment", u"JobColorAdjustmentID", u"JobRedLevel",
    u"JobGreenLevel", u"JobBlueLevel", u"JobHueMaster", u"JobHueRed", u"JobHueGreen", u"JobHueBlue",
    u"JobHueCyan", u"JobHueMagenta", u"JobHueYellow", u"JobSaturation", u"JobLightness", u"JobContrast",
    u"JobMonochromeBrightness", u"JobMonochromeContrast", u"JobAccountID", u"JobUserLoginID",
    u"JobUserLoginPassword", u"JobUserBoxNumber", u"JobUserBoxPassword", u"JobFoldSheetCount",
    u"PageColorTrappingLevel", u"JobDimPrintLevel"};
// A list of one, kept as an array so that properties go through the same two-list lookup as
// features and parameters.
const char16_t* const kKeywordPropertyNames[] = {u"JobOptimalDestinationColorProfile"};
// Five of the seven names of group 4. The other two, JobDisableFaceupReverse and
// PageDeviceFontSubstitution, are not properties to PropertyNamespace; the latter is found as a
// feature instead.
const char16_t* const kPrivatePropertyNames[] = {u"JobPagesPerSheet", u"JobHardDiskSupport", u"JobRamSupport", u"JobUserName", u"JobNameSize"};

// Exact comparison by UTF-16 code unit: case counts and no locale is involved. Both pointers must
// be non-null and zero-terminated; KeywordPosition rejects a null name before it gets here.
bool Equal(const char16_t* a, const char16_t* b) {
  // Testing *a for the terminator is enough to keep both pointers inside their strings: if b ends
  // first, its zero differs from the non-zero *a and the loop stops.
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  // True when both strings ended together. For "Manual" against "ManualDuplexInstruction" the loop
  // stops after six characters with 0 on one side and 'D' on the other, so a prefix does not count
  // as a match.
  return *a == *b;
}

}  // namespace

// Returns a whole group by its number, counted from 1 as in the headings above the arrays. The
// result is a small view into static arrays, so the caller has nothing to free and may keep it.
// KeywordGroup(5) gives row 4, the 48 names that start with JobInputBin.
KeywordList KeywordGroup(uint32_t group) {
  // Zero is tested by itself because group - 1 would wrap round to the largest uint32_t. An empty
  // list is a harmless answer for a search: KeywordPosition makes no pass over it and returns -1.
  // The upper bound is the declared constant, so it must not exceed the number of rows in kGroups.
  if (group == 0 || group > kKeywordGroupCount) return {nullptr, 0};
  return kGroups[group - 1];
}

// This list and those below are windows into the groups, given as first index and length. They
// copy nothing, so inserting or removing a name ahead of a window shifts what it shows, and its
// offset must be changed with it. Here indices 4 to 28 run from AutoSelect to LargeCapacity7,
// skipping the three feature names and FeedType. The second Manual, at index 37, lies outside.
const KeywordList kInputBinOptions{kGroup5 + 4, 25};
// Indices 2 to 29, AutoSelect to Unknown. BackCoating at index 1 is left out in front,
// FrontCoating at 30 behind; the repeated PrePrinted, Recycled and Letterhead further on are
// outside too.
const KeywordList kMediaTypeOptions{kGroup9 + 2, 28};
// Indices 2 to 46, from NorthAmericaMonarchEnvelope to CustomPaper. The width and height names at
// both ends of the group are kept out, so a search for a size option cannot hit a parameter name.
const KeywordList kMediaSizeOptions{kGroup10 + 2, 45};
// Indices 3 to 92, DestPrinterDefault to DestUpperLeftFD. A new destination has to go inside this
// run with three numbers raised: this length, the offset of kBinTypeValues and the count of group
// 17.
const KeywordList kOutputBinOptions{kGroup17 + 3, 90};
// The last five names, None to Stacker, right behind BinType at index 95. Offset 96 plus 5 is 101,
// the full length of the group.
const KeywordList kBinTypeValues{kGroup17 + 96, 5};
// Uncollated is position 0 and Collated position 1.
const KeywordList kCollationOptions{kGroup6 + 2, 2};
// OneSided, TwoSidedShortEdge and TwoSidedLongEdge, in that order: the short edge comes before the
// long one. The manual duplex names behind them are not part of the choice.
const KeywordList kDuplexOptions{kGroup7 + 2, 3};
// Landscape is position 0 and Portrait position 1, followed by the two reversed forms.
const KeywordList kOrientationOptions{kGroup8 + 1, 4};
// Indices 1 to 7, from Custom to None. Custom and CustomSquare appear again at 12 and 16, where
// the names after them belong to their details; the window ends before those.
const KeywordList kScalingOptions{kGroup11 + 1, 7};
// Indices 4 to 9, Fast1200 to Other. The window ends where kResolutionOptions begins, so the two
// share no name.
const KeywordList kQualitativeResolutionValues{kGroup12 + 4, 6};
// The four Resolution names that close the group, indices 10 to 13. Fast1200 is not among them, it
// belongs to the qualitative values above.
const KeywordList kResolutionOptions{kGroup12 + 10, 4};
// Monochrome, Grayscale and Color. CMYK, QuickCMY and Custom stand behind ColorMode and
// PageOutputColorMode in the group and are not output colour options here.
const KeywordList kOutputColorOptions{kGroup13 + 1, 3};
// Everything after the feature name, Automatic to RenderAsBitmap; 1 + 5 uses up the six names of
// the group.
const KeywordList kTrueTypeFontModeOptions{kGroup14 + 1, 5};
// The whole group without its feature name: the two colorimetric intents, then Photographs and
// BusinessGraphics.
const KeywordList kRenderingIntentOptions{kGroup15 + 1, 4};
// Device, Driver and System at positions 0, 1 and 2.
const KeywordList kColorManagementOptions{kGroup16 + 1, 3};
// Indices 3 to 12, StapleTopLeft to StapleDual. Angle in front and SheetCapacity and Count behind
// are left out. The list has no None, so that name gives -1 here.
const KeywordList kStapleOptions{kGroup18 + 3, 10};
// Indices 3 to 8: None, the four edges and On. The offset counts DocumentHolePunch twice, as the
// group holds it at both 1 and 2; dropping one of them would move this window and the next.
const KeywordList kHolePunchOptions{kGroup19 + 3, 6};
// Indices 10 to 13, starting at the group's second None. A search through the whole group would
// stop at the first None, index 3, while a search here finds it at position 0.
const KeywordList kHoleCountOptions{kGroup19 + 10, 4};
// Indices 5 to 13, Auto followed by the eight two-word directions. RightBottom and BottomRight are
// separate entries, so the order of the words in a name matters.
const KeywordList kPresentationDirections{kGroup20 + 5, 9};
// None and Line, the two names left after the directions.
const KeywordList kBorderStyles{kGroup20 + 14, 2};
// Standard is position 0, Reverse position 1.
const KeywordList kPageOrderOptions{kGroup21 + 1, 2};
// None, Text, BitmapGraphic and VectorGraphic. Text occurs again at index 11 of the group; in this
// window it is the kind, at position 1.
const KeywordList kWatermarkKinds{kGroup25 + 1, 4};
// Regular, Italic, Bold and BoldItalic as positions 0 to 3. Italic comes before Bold, which
// matters to code that turns a position into a style.
const KeywordList kWatermarkFontStyles{kGroup25 + 14, 4};
// Indices 18 to 21, AllPages to OnlyOnSpecifiedPages, directly behind the font styles.
const KeywordList kWatermarkPageSelections{kGroup25 + 18, 4};
// Indices 3 to 16, Bale to Trim. The four Bind names at 4 to 7 are binding choices; the same names
// at 18 to 21 belong to kBaseOrientations.
const KeywordList kBindingOptions{kGroup26 + 3, 14};
// Indices 17 to 21: None, BindBottom, BindLeft, BindRight and BindTop. BindLeft is position 3 - 1
// = 2 here but position 2 in kBindingOptions as well, while BindTop is 4 in both.
const KeywordList kBaseOrientations{kGroup26 + 17, 5};
// Indices 4 to 8, NoCover to BlankCover, behind the four cover features that share this set of
// names.
const KeywordList kCoverOptions{kGroup27 + 4, 5};
// Off, On, DimPrint75 and DimPrint50. The 75 entry comes before the 50 entry, so positions do not
// rise with the number in the name.
const KeywordList kDimPrintOptions{kGroup28 + 1, 4};
// NoPageInsert, BlankPageInsert and the three Print names. PrintFront, PrintBack and PrintBoth are
// also cover options, at positions 1 to 3 there and 2 to 4 here, so a position is meaningful just
// with its own list.
const KeywordList kPageInsertOptions{kGroup29 + 1, 5};
// NoInterleaving, BlankInterleaving and PrintBacking; the media names after them are left out.
const KeywordList kInterleavingOptions{kGroup30 + 1, 3};
// Indices 1 to 12, None to UserBox. JobStorage is both the feature name at index 0 and an option
// at index 4, so it is found here at position 3.
const KeywordList kJobStorageOptions{kGroup32 + 1, 12};
// None, FirstPageOnly and AllPages. The watermark page selections list the last two the other way
// round, AllPages first.
const KeywordList kBarcodeOptions{kGroup33 + 1, 3};
// Off to VerifyUsername. VerifyPassword stands further on, at index 11 of the group, and is not
// found in this window.
const KeywordList kUserBoxOptions{kGroup34 + 1, 5};
// NoApplicationName and CustomName. The longer JobNameNoApplicationName and JobNameCustomName are
// private parameters and do not match these.
const KeywordList kJobNameOptions{kGroup35 + 1, 2};
// Off, Offset and Rotate, the rest of the group after its feature name.
const KeywordList kJobSeparationOptions{kGroup37 + 1, 3};
// Starts at 2 because the group opens with two features, the job and the page form, which precede
// the same four values.
const KeywordList kPatternScalingOptions{kGroup39 + 2, 4};
// Indices 2 to 22, None to CustomTable. Temperature at index 1 is skipped in front, and the
// chromaticity and gamma names follow behind.
const KeywordList kColorCorrectionOptions{kGroup40 + 2, 21};
// RGB, HSL and Monochrome; the level, hue and contrast names that follow are not choices of this
// list.
const KeywordList kColorAdjustmentOptions{kGroup41 + 1, 3};
// Off, UseSpecificID, PromptOnly, PromptAndValidate and DisplayList.
const KeywordList kJobAccountingOptions{kGroup42 + 1, 5};
// Like the accounting list up to position 3, except that position 1 is UseSpecificUserID, and with
// VerifyUsername instead of DisplayList at position 4.
const KeywordList kUserLoginOptions{kGroup43 + 1, 5};
// Off, BiFold and TriFold. Off occurs twice more in the group, behind JobFoldFace and
// JobFoldOrder, and those two are outside this window.
const KeywordList kFoldOptions{kGroup46 + 1, 3};

// The six lists below feed the namespace lookups. Unlike the windows above they cover whole
// arrays, so the number must equal the length of its array and change with it.
const KeywordList kKeywordFeatures{kKeywordFeatureNames, 32};
const KeywordList kPrivateFeatures{kPrivateFeatureNames, 38};
const KeywordList kKeywordParameters{kKeywordParameterNames, 20};
// The longest of the six, with PageDevmodeSnapshot at position 0 and JobDimPrintLevel at 58.
const KeywordList kPrivateParameters{kPrivateParameterNames, 59};
const KeywordList kKeywordProperties{kKeywordPropertyNames, 1};
const KeywordList kPrivateProperties{kPrivatePropertyNames, 5};

// Linear search that returns the position within the given list, not within the group it was cut
// from: Cassette is 2 in kInputBinOptions and 6 in KeywordGroup(5). A null name, an unknown name
// and an empty list all give -1. Test the result with >= 0, since 0 is a valid position.
int32_t KeywordPosition(const KeywordList& list, const char16_t* name) {
  if (!name) return -1;
  // Running upwards makes the first of several equal names win: Manual in the whole of group 5
  // gives 5, and the entry at 37 is never returned.
  for (uint32_t i = 0; i < list.count; ++i)
    if (Equal(list.names[i], name)) return static_cast<int32_t>(i);
  return -1;
}

namespace {

// Decides between the two namespaces by membership alone. A null name needs no test here, as both
// searches answer -1 and the result is nullptr. The two constants returned are the ones
// Name::Keyword and Name::Private compare a ticket's names with.
const char16_t* NamespaceOf(const KeywordList& keywords, const KeywordList& priv, const char16_t* name) {
  // The public list is asked first, so a name placed in both lists would get the public namespace.
  if (KeywordPosition(keywords, name) >= 0) return kKeywordsNamespace;
  if (KeywordPosition(priv, name) >= 0) return kPrivateNamespace;
  // Callers must be ready for nullptr even for names from the groups: DocumentDuplex is in group 7
  // but in neither feature list.
  return nullptr;
}

}  // namespace

// Takes the bare local name, without a prefix. PageOrientation gives kKeywordsNamespace, JobFold
// gives kPrivateNamespace.
const char16_t* FeatureNamespace(const char16_t* localName) {
  return NamespaceOf(kKeywordFeatures, kPrivateFeatures, localName);
}
// Searches parameters alone, so the caller must know what kind of name it holds: JobStorage is a
// feature and gives nullptr here, JobStorageAccessCode gives the private namespace.
const char16_t* ParameterNamespace(const char16_t* localName) {
  return NamespaceOf(kKeywordParameters, kPrivateParameters, localName);
}
// Covers just the six names of the two property lists. JobUserName gives the private namespace,
// while a scored property such as MediaSizeWidth gives nullptr.
const char16_t* PropertyNamespace(const char16_t* localName) {
  return NamespaceOf(kKeywordProperties, kPrivateProperties, localName);
}

}  // namespace printschema
