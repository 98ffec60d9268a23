// Fields of the compiled model chain's records (ModelCapabilityRecord and the data of each
// category). Offsets count from the first byte of the record, its 12-byte head included; all
// values are little-endian. Records come from model files, so a reader that cannot rely on the
// chain reader's length check reads through modelrec::Value, which answers 0 for a field past
// the record's end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/DataTypes.h"
#include "printerdata/RecordField.h"

namespace modelrec {

// The record head.
namespace Head {
constexpr auto Category = RECORD_FIELD(ModelCapabilityRecord, wCategory);
constexpr auto Item = RECORD_FIELD(ModelCapabilityRecord, wItem);
constexpr auto Length = RECORD_FIELD(ModelCapabilityRecord, dwLength);
constexpr auto Tag = RECORD_FIELD(ModelCapabilityRecord, dwTag);
constexpr size_t kSize = sizeof(ModelCapabilityRecord);
}  // namespace Head

// Category numbers.
constexpr uint16_t kCatModel = 1;
constexpr uint16_t kCatOption = 2;
constexpr uint16_t kCatPaper = 3;
constexpr uint16_t kCatMediaType = 4;
constexpr uint16_t kCatInputBin = 5;
constexpr uint16_t kCatOutputBin = 6;
constexpr uint16_t kCatResolution = 7;
constexpr uint16_t kCatOptionState = 8;
constexpr uint16_t kCatFontFiles = 11;
constexpr uint16_t kCatPdlCommands = 13;
constexpr uint16_t kCatCommandOrder = 14;
constexpr uint16_t kCatMemorySizes = 15;
constexpr uint16_t kCatFinisher = 16;
constexpr uint16_t kCatMailbox = 17;
constexpr uint16_t kCatDefaultResolution = 19;
constexpr uint16_t kCatHelpFile = 20;
constexpr uint16_t kCatPaperExtra = 21;
constexpr uint16_t kCatRamSizes = 22;
// Made by the universal model converter; nothing in the driver reads them.
constexpr uint16_t kCatTextTable = 10;
constexpr uint16_t kCatDataBlock = 12;
constexpr uint16_t kCatBlock18 = 18;

// The model record (category 1, item 0).
namespace Model {
constexpr TypedField<uint16_t> DefaultPaperItem{22};
constexpr TypedField<uint16_t> DefaultMediaTypeItem{24};
constexpr TypedField<uint16_t> DefaultInputBinItem{26};
constexpr TypedField<uint16_t> DefaultOutputBinItem{28};
constexpr TypedField<uint16_t> DefaultResolutionItem{30};
constexpr TypedField<uint16_t> ResolutionHighItem{32};    // DMRES_HIGH
constexpr TypedField<uint16_t> ResolutionMediumItem{34};  // DMRES_MEDIUM
constexpr TypedField<uint16_t> ResolutionLowItem{36};     // DMRES_LOW
constexpr TypedField<uint16_t> ResolutionDraftItem{38};   // DMRES_DRAFT
// Resolution items of the settings record's resolution codes 0-3 (1200, 600 fine, 600, 300 dpi).
constexpr TypedField<uint16_t> ResolutionCodeItems{40};   // u16[4]
constexpr TypedField<uint16_t> DpiX{48};
constexpr TypedField<uint16_t> DpiY{50};
constexpr TypedField<uint16_t> Word52{52};
constexpr TypedField<uint8_t[120]> ColorInfo{54};         // the device's COLORINFO
constexpr TypedField<uint16_t> PdlIdCount{174};           // u16 ids at PdlIds
constexpr TypedField<uint16_t> MaxCopyCount{176};
constexpr TypedField<uint16_t> Word178{178};
constexpr uint16_t kPdlClassMediaByCommand = 11;         // Word178: media type by ZORBITALK, not PCL XL
constexpr uint32_t kSeriesWithoutClosingUel = 15;        // CodeWord series: no second UEL at the job's end
constexpr TypedField<uint16_t> FinisherClass{184};
constexpr TypedField<uint16_t> RamDiskReserve{188};     // MB the RAM disk leaves of the memory (0: 9; 999: the RAM-size table)        // 3 and 5 are the fold finishers
constexpr uint16_t kJobStorageModelKind = 3;              // FinisherClass: job storage without a storage option
constexpr TypedField<uint32_t> FlagsA{190};
constexpr TypedField<uint32_t> FlagsB{194};
constexpr TypedField<uint32_t> FlagsC{198};
constexpr TypedField<uint32_t> CodeWord{202};             // bits 7-14 the model code
constexpr TypedField<uint32_t> FlagsE{206};
constexpr TypedField<uint32_t> FlagsF{210};
constexpr TypedField<uint8_t> FlagsD{214};
constexpr TypedField<uint16_t> FlagsDWord{214};          // FlagsD and the byte after it: bits 0-15
constexpr TypedField<uint16_t> Word226{226};             // copied into the job entry at StartDoc
constexpr TypedField<uint16_t> FoldSetLimit{226};        // most sheets in one fold set, 0 none
constexpr TypedField<uint16_t> PrintRate{228};            // pages per minute
constexpr TypedField<uint16_t> CustomMinWidth{230};
constexpr TypedField<uint16_t> CustomMinLength{232};
constexpr TypedField<uint16_t> CustomMaxWidth{234};
constexpr TypedField<uint16_t> CustomMaxLength{236};
constexpr TypedField<uint16_t> StorageKind{246};
constexpr TypedField<uint16_t> ListCapacity{248};          // entries of the account-code and user lists; 0: 100
constexpr TypedField<uint16_t> SubKind{250};              // in force when FlagsC bit 30 is set
constexpr TypedField<uint16_t> ModelNumber = SubKind;    // the Job tab's name: the model's number in its family
constexpr TypedField<uint16_t> FixedOptions{252};
constexpr TypedField<uint16_t> RamDiskSize{254};
constexpr TypedField<uint16_t> DefaultPdlId{256};         // in force when FlagsE bit 21 is set
constexpr TypedField<uint16_t> Word258{258};
constexpr TypedField<uint16_t> LoginTextKind = Word258;  // 0 the short login texts, 1 the long ones
constexpr TypedField<uint16_t> Word270{270};             // paper mask, items 0-15
constexpr TypedField<uint16_t> Word272{272};             // paper mask, items 16-31
constexpr TypedField<uint16_t> Word278{278};
constexpr TypedField<uint16_t> TrappingValue{280};
constexpr TypedField<uint16_t> Word282{282};
constexpr TypedField<uint16_t> Word288{288};
constexpr TypedField<uint16_t> JobNameLimit = Word288;  // the longest job name, in characters
constexpr TypedField<uint16_t> Word292{292};
constexpr TypedField<uint16_t> CustomCorrectionTables = Word292;  // non-zero: custom colour-correction tables
constexpr TypedField<uint16_t> PdfCffFonts{294};        // non-zero: CFF fonts print in PDF
constexpr TypedField<uint16_t> PdfVersion{294};         // PDF output: 0 PDF 1.4, 17 PDF 1.7, 18 PDF 1.8
constexpr TypedField<uint16_t> DimPrintLevels{296};       // highest DimPrint level, 0 none
constexpr TypedField<uint16_t> Word298{298};
constexpr TypedField<uint16_t> LoginNameLength = Word298;  // the login user name's length, 0 none
constexpr TypedField<uint16_t> StapleCountLimit{302};
constexpr TypedField<uint16_t> PdlIds{438};               // first of PdlIdCount u16
// The names the constraint checker reads these words by.
constexpr TypedField<uint16_t> DmresItems = ResolutionHighItem;  // u16[4]: DMRES high, medium, low, draft
constexpr TypedField<uint16_t> RamDiskMinimum = Word52;         // compared with the setup data's RamDiskSize
constexpr TypedField<uint16_t> RotationMaskLow = Word270;       // bit n: paper item n (0-15) may be turned
constexpr TypedField<uint16_t> RotationMaskHigh = Word272;      // bit n: paper item 16 + n
// Duplexed custom sizes, 0.1 mm: CustomMinWidth, CustomMinLength, CustomMaxWidth, CustomMaxLength.
constexpr TypedField<uint16_t> DuplexCustomRange = CustomMinWidth;  // u16[4]
// The setup data default reads nothing at or past this offset.
constexpr size_t kSetupDefaultEnd = 256;
constexpr TypedField<uint16_t> FormatNumber{16};          // the model data's format
}  // namespace Model

// Bits of the model record's flag words, each with the word it lives in. Multi-bit values
// give their shift and mask.
namespace ModelBit {
using Bit = FieldBit<uint32_t>;
// FlagsA (+190).
constexpr Bit ColourDevice{Model::FlagsA, 1u << 0};
constexpr Bit CustomPaperSizes{Model::FlagsA, 1u << 2};   // the user may define custom paper sizes
constexpr Bit MediaTypesOffered{Model::FlagsA, 1u << 3};
constexpr Bit TrueTypeClass1{Model::FlagsA, 1u << 5};      // PCL XL TrueType characters of class 1 (clear: class 0)
constexpr Bit SorterCopiesOff{Model::FlagsA, 1u << 7};     // a sorter bin does not make the page copies; a default
                                                           // setup data takes its RAM disk size from the model
constexpr Bit DuplexOption{Model::FlagsA, 1u << 8};        // duplex once the setup data's DeviceFlag is set
constexpr Bit PrimaryJobStorage{Model::FlagsA, 1u << 9};   // job storage in JobStorage (clear: JobStorageAlt)
constexpr Bit JobStorageOffered{Model::FlagsA, 1u << 6};   // the Job tab is shown (or SorterCopiesOff with NormalJobStorage)
constexpr Bit StorageNeedsHardDisk{Model::FlagsA, 1u << 4};  // temporary and permanent storage, mailboxes need a hard disk
constexpr Bit PunchOffered{Model::FlagsA, 1u << 11};       // the model punches (the tab rules' punch test)
constexpr Bit NoFineMode{Model::FlagsA, 1u << 10};         // no 600-dpi fine mode by default (ResolutionFlags bit 0)
constexpr Bit JobManagerCode{Model::FlagsA, 1u << 12};     // the job-manager code line of the job header
constexpr Bit BookletDevice{Model::FlagsA, 1u << 13};      // the device makes booklets (booklet command, duplex rule)
constexpr Bit LegacyJobHeader{Model::FlagsA, 1u << 14};    // the older job header and finishing terms
constexpr Bit DuplexBuiltIn{Model::FlagsA, 1u << 16};
constexpr Bit CollatesItself{Model::FlagsA, 1u << 17};     // the device collates by itself; either this bit
constexpr Bit CollatesItselfToo{Model::FlagsA, 1u << 18};  // or this one
constexpr Bit DevicePageFeatures{Model::FlagsA, 1u << 19}; // the device handles covers, inserts and page order itself
constexpr Bit StorageCollateOff{Model::FlagsA, 1u << 20};  // collation in job storage never forces collate
constexpr Bit VirtualMailboxStorage{Model::FlagsA, 1u << 22}; // ZPDL keeps job storage mode 7; clear: mode 5
constexpr Bit PjlTimeoutOff{Model::FlagsA, 1u << 24};      // no PJL timeout line
constexpr Bit Tandem{Model::FlagsA, 1u << 26};             // tandem printing
constexpr Bit FamilyInForce{Model::FlagsA, 1u << 27};      // FlagsB bits 0-4 are the family
// FlagsB (+194).
constexpr uint32_t FamilyMask = 0x1F;                      // bits 0-4
constexpr uint32_t KindShift = 5;                          // bits 5-8: the model kind
constexpr uint32_t KindMask = 0xF;
constexpr uint32_t SubKindShift = 9;                       // bits 9-12: the sub-kind unless FlagsC bit 30
constexpr uint32_t SubKindMask = 0xF;
constexpr Bit LargePapers{Model::FlagsB, 1u << 19};        // A3 and B4
constexpr Bit TrayNumbersC{Model::FlagsB, 1u << 17};       // clear with kind 2 and sub-kind 4: the alternative
                                                           // insert and interleave tray numbers
constexpr Bit TwoFontFiles{Model::FlagsB, 1u << 20};       // two device-font files (the Japanese fonts)
constexpr uint32_t ColourClassShift = 26;                  // bits 26-29: the colour class
constexpr uint32_t ColourClassMask = 0xF;
constexpr Bit FirstOptionInstalled{Model::FlagsB, 1u << 16};  // a default setup data installs option 0
constexpr Bit QualityByDefaultResolution{Model::FlagsB, 1u << 31};  // the security lock may keep a 600-dpi quality mode
// FlagsC (+198).
constexpr Bit ListsHelpFiles{Model::FlagsC, 1u << 0};      // context help is available for the key dialog
constexpr Bit FinisherOverride{Model::FlagsC, 1u << 1};    // the setup data's finisher kind overrides the model's
constexpr Bit FlagsCBasePart{Model::FlagsC, 1u << 2};
constexpr Bit GutterWithoutBinding{Model::FlagsC, 1u << 12};  // gutters alone do not make a bound job
constexpr Bit PhotoImageDefault{Model::FlagsC, 1u << 3};   // a fresh settings record sets ImageFlags bit 6
constexpr Bit CustomSizeDuplex{Model::FlagsC, 1u << 7};    // custom sizes may be duplexed; no booklet command
constexpr Bit DriverImposedBooklet = CustomSizeDuplex;     // the driver imposes booklet pages itself
constexpr Bit BookletByAvailability = CustomSizeDuplex;    // the Layout tab's booklet follows BookletAvailable
constexpr Bit ManualDuplex{Model::FlagsC, 1u << 9};        // the one duplex is the manual one
constexpr Bit NoBookletGroup = ManualDuplex;               // and the Layout tab offers no booklet
constexpr Bit PublishingLimited{Model::FlagsC, 1u << 11};  // no Publishing tab unless DevicePageFeatures
constexpr Bit FaceUpAlwaysReversed{Model::FlagsC, 1u << 10};
constexpr Bit ColourFlagsRule{Model::FlagsC, 1u << 13};    // the colour flags of a fresh settings record
constexpr Bit PublishingTraysOnly{Model::FlagsC, 1u << 14};  // the Publishing tab's sources are the input bins alone
constexpr Bit SourceNumberFour{Model::FlagsC, 1u << 17};   // ZORBITALK source 99 is sent as 4
constexpr Bit StorageDevice{Model::FlagsC, 1u << 18};      // a storage device counts as present
constexpr Bit CustomPaperCommand{Model::FlagsC, 1u << 19}; // the custom paper size command of PCL jobs
constexpr Bit ResolutionHigh{Model::FlagsC, 1u << 21};
constexpr Bit PrintQualityClass = ResolutionHigh;  // dmPrintQuality names the quality class: no y resolution
constexpr Bit MonochromeDeviceRule{Model::FlagsC, 1u << 22};  // with the setup data's MonochromeDevice: black and white only
constexpr Bit StapleCapable{Model::FlagsC, 1u << 23};
constexpr Bit NormalJobStorage{Model::FlagsC, 1u << 25};   // job storage mode 1 by default; a second storage device
constexpr Bit FinisherTabAlways{Model::FlagsC, 1u << 29};  // the Finishing tab is shown whatever the finishers
constexpr Bit AutoBinForTurnedPages = FinisherTabAlways;  // FlagsC bit 29 for the Quick Print tab: a bin that turns the pages gives way to the automatic one
constexpr Bit RotatedCollation = FinisherTabAlways;      // and the ZPDL rotated collation feature is offered
constexpr Bit FinishingAsPjl{Model::FlagsC, 1u << 4};    // ZPDL: finishing travels as PJL (no output bin to barcode blocks)
constexpr Bit RetentionWithRamDisk = NormalJobStorage;   // ZPDL: job retention also with a RAM disk
constexpr Bit AccountCodeVariable{Model::FlagsC, 1u << 26}; // the account code goes as the Z variable
constexpr Bit DuplexModeSwapped{Model::FlagsC, 1u << 28};  // PCL XL: long and short edge swap on turned pages
constexpr Bit SubKindAt250{Model::FlagsC, 1u << 30};
constexpr Bit PaperExtrasVariant{Model::FlagsC, 1u << 31};
// The bin reassignment dialog's names of FlagsC bits named above.
constexpr Bit Bin14HiddenWithDuplex = FlagsCBasePart;     // the input bin of code 14 is not offered while the duplex unit is installed
constexpr Bit DuplexUnitWhenInstalled = CustomSizeDuplex; // an optional duplex unit counts only when installed
constexpr Bit DuplexByPort = ManualDuplex;                 // duplex depends on the printer's port
constexpr Bit NoReverseOrderOptions = FaceUpAlwaysReversed;  // the output order is not the user's choice
// CodeWord (+202).
constexpr Bit NoIllustratorAscii{Model::CodeWord, 1u << 1};  // ZPDL: an Illustrator job keeps binary output
constexpr Bit LetterA4Papers{Model::CodeWord, 1u << 3};    // the model's paper set is Letter and A4
constexpr Bit FixedOptionSet{Model::CodeWord, 1u << 4};    // a default setup data installs options 1, 3, 5, 6, 8, 9
constexpr Bit BuiltInStorage{Model::CodeWord, 1u << 5};    // a built-in storage device (installed option 0)
constexpr Bit EnvelopeSpelled{Model::CodeWord, 1u << 6};   // PCL XL media type 264 spelled "Envelope"
constexpr Bit CodeWordBit15{Model::CodeWord, 1u << 15};
constexpr Bit FixedOptionsDevice{Model::CodeWord, 1u << 21};  // with FixedOptions: the setup data's DeviceFlag
constexpr Bit MonochromeOption{Model::CodeWord, 1u << 22}; // colour only with the PDLs that offer it; toner-save level line
constexpr Bit FinisherCapacities{Model::CodeWord, 1u << 23};  // finisher records carry Extended and the sheet capacities
constexpr uint32_t PixelBitsShift = 24;                    // bits 24-31: bits per pixel for pre-rendering
// FlagsE (+206).
constexpr Bit JobRetention{Model::FlagsE, 1u << 0};        // the model keeps jobs (PJL finishing): this bit
constexpr Bit JobRetentionToo{Model::FlagsE, 1u << 1};     // or this one
constexpr uint32_t JobRetentionMask = JobRetention.mask | JobRetentionToo.mask;
constexpr uint32_t AdaptiveCompressionMask = JobRetentionMask;  // the same bits 0-1: PCL5e raster method 5
constexpr Bit ConfigResetCommand{Model::FlagsE, 1u << 3};  // ZPDL jobs end with the CRES command
constexpr Bit SpszCommand{Model::FlagsE, 1u << 4};         // the SPSZ command of the job group
constexpr Bit PanelTextAlways{Model::FlagsE, 1u << 5};     // the panel message is sent even when empty
constexpr Bit UserAndJobNames{Model::FlagsE, 1u << 6};     // user and job name values of jobs not stored
constexpr Bit ProfileHotKeyButton{Model::FlagsE, 1u << 7}; // the Profile dialog's hot keys include Alt+N (its button 1895)
constexpr Bit ZpdlJobEncoding{Model::FlagsE, 1u << 9};     // ZPDL jobs may travel enciphered (the encode option is offered)
constexpr Bit JpegAlways{Model::FlagsE, 1u << 26};         // PCL XL colour images may go as JPEG
constexpr Bit Utf8Names{Model::FlagsE, 1u << 11};          // names go as UTF-8 on Unicode models
constexpr Bit EmfCompliant{Model::FlagsE, 1u << 12};       // either this bit or EmfCompliantToo
constexpr Bit ImageRefinementDefault{Model::FlagsE, 1u << 13}; // a fresh settings record sets ImageFlags bit 0
constexpr Bit ImageBit10Default{Model::FlagsE, 1u << 14};  // a fresh settings record sets ImageFlags bit 10
constexpr Bit AppCollateHonoured{Model::FlagsE, 1u << 16};  // clear: the setup data's AppCollateIgnored is set
constexpr Bit ManualDuplexCommand{Model::FlagsE, 1u << 17}; // the manual-duplex PJL line
constexpr Bit HostAddress{Model::FlagsE, 1u << 18};        // the host's address goes into the job header
constexpr Bit LogonUserName{Model::FlagsE, 1u << 19};      // the logged-on user names the job
constexpr Bit InsertTrayRule{Model::FlagsE, 1u << 20};     // inserts come from tray 7
constexpr Bit SingleDefaultPdl{Model::FlagsE, 1u << 21};
constexpr Bit ColourPageCounting{Model::FlagsE, 1u << 22}; // the model counts colour pages per job
constexpr Bit ReadyMessageReset{Model::FlagsE, 1u << 23};  // clears the ready message; or FlagsF bit 28
constexpr Bit EmfCompliantToo{Model::FlagsE, 1u << 24};
constexpr Bit ZorbitalkFormOff{Model::FlagsE, 1u << 28};   // the job header switches ZORBITALK forms off
constexpr Bit LogonNameValue{Model::FlagsE, 1u << 29};     // the logged-on user name value
constexpr Bit FileSafeNames{Model::FlagsE, 1u << 30};      // stored file names are made file-safe
constexpr Bit SingleRasterBand{Model::FlagsE, 1u << 31};   // raster output sends the page as one band
// FlagsE bits 18, 30 and 31 are model capabilities that other readers than the job header
// take in their own terms; each name below is one reader's reading of the same bit.
constexpr Bit EditionLine = HostAddress;          // the About box's marker line of a special edition
constexpr Bit SecondProduct = SingleRasterBand;    // the host-based second product: its own title, no plug-in page
constexpr Bit UserBoxes = FileSafeNames;           // a user-box model: user boxes in place of virtual mailboxes
constexpr Bit NoFontsRow = SingleRasterBand;                // the Imaging tab offers no fonts button
constexpr Bit NoAssemblyMarks = SingleRasterBand;          // with the PDL option: the poster's assembly marks are hidden
// CodeWord bits as the constraint checker reads them.
constexpr Bit StrictQuality = CodeWordBit15;               // the quality mode must be custom for the plug-in records
constexpr Bit DimPrintLineOff = CodeWordBit15;             // the summary shows no DimPrint line
constexpr Bit RotationByStringId = LetterA4Papers;         // only papers of string ids 380 and 385 may be turned
// The print-time prompts read these bits under their own names (the same bits as named above
// for other readers).
constexpr Bit UserBoxWithoutOption = CollatesItself;   // built-in storage: user boxes need no installed storage option
constexpr Bit HelpFamilyRuve = FamilyInForce;         // a second-family model: "RUVE" help files, else "DIVA"
constexpr Bit SecondAccountDialog{Model::FlagsC, 1u << 15};    // the second build of the job-accounting dialog
constexpr Bit UserLoginSupported = ReadyMessageReset;  // a login model, whose jobs also reset the ready message
// The PrintTicket properties read these bits under their own names.
constexpr Bit HardDiskSupported = CollatesItself;      // built-in storage, offered as the hard disk
constexpr Bit RamDiskSupported = CollatesItselfToo;    // built-in storage, offered as the RAM disk
// The printer picture's own names of its bits.
constexpr Bit PictureVariant = FamilyInForce;        // a second-family model: the picture's variant flag
constexpr Bit PictureFlag = TrayNumbersC;            // the tray layout bit, which also picks the picture
constexpr Bit PictureVariantOff{Model::FlagsE, 1u << 27};     // the variant flag gives no variant
constexpr uint32_t PictureVariantCodeMask = 0x1F;             // FlagsB bits 0-4
// FlagsF (+210).
constexpr Bit AdaptiveCompressionOff{Model::FlagsF, 1u << 18};  // with model code 16: no PCL5e raster method 5
constexpr Bit PaperListOption{Model::FlagsF, 1u << 8};     // the custom paper size dialog offers its paper-list option
constexpr Bit BookletFoldUnit{Model::FlagsF, 1u << 7};     // booklet fold unit: bin 69 folds in reverse
constexpr Bit PclXlOptionDefault{Model::FlagsF, 1u << 9};   // the setup data's PclXlOption by default
constexpr Bit JobSpoolPrint{Model::FlagsF, 1u << 12};
constexpr Bit PlainBinNumbers{Model::FlagsF, 1u << 13};    // plain bin numbers in the ZPDL destination list
constexpr Bit StringIdRules{Model::FlagsF, 1u << 15};
constexpr Bit BindingEdges{Model::FlagsF, 1u << 17};       // binding edges (feed edge, gutters by edge)
constexpr Bit DeviceOrientation{Model::FlagsF, 1u << 16};  // the ZPDL device orientation feature
constexpr Bit RejectCieColour{Model::FlagsF, 1u << 11};   // the ZPDL CIE colour rejection feature
constexpr Bit BidiModelCheck{Model::FlagsF, 1u << 20};     // the recorded bidirectional model name decides
                                                           // whether the auto-configuration timer is asked
constexpr Bit ToolPrinterArgument{Model::FlagsF, 1u << 23};  // the newer configuration tool gets the printer's name
constexpr Bit SecondColourVocabulary{Model::FlagsF, 1u << 21}; // the colour product names of the second vocabulary
constexpr Bit PosterUnavailable{Model::FlagsF, 1u << 0};  // the model cannot print posters
constexpr Bit Trapping{Model::FlagsF, 1u << 22};           // trapping value and line
constexpr Bit PagesPerSheetLine{Model::FlagsF, 1u << 24};  // the pages-per-sheet value
constexpr Bit MonochromeOnly{Model::FlagsF, 1u << 25};
constexpr Bit NewerColourEngine{Model::FlagsF, 1u << 26};  // colour previews computed by the newer colour engine
constexpr Bit UserMediaType{Model::FlagsF, 1u << 27};      // user media type 290; media type NONE
constexpr Bit ReadyMessageResetToo{Model::FlagsF, 1u << 28};
constexpr Bit SecurityWatermark{Model::FlagsF, 1u << 29};  // the security watermark line
constexpr Bit HalfSpeedMode{Model::FlagsF, 1u << 30};
constexpr Bit GlossHidden{Model::FlagsF, 1u << 14};       // the Imaging tab offers no gloss check box
constexpr Bit TwoImageModes{Model::FlagsF, 1u << 2};      // the image-mode list holds only default and no correction
// FlagsD (+214), read as a 16-bit word.
constexpr FieldBit<uint8_t> WideMasks{Model::FlagsD, 1u << 1};       // the wide capability masks
constexpr FieldBit<uint8_t> SecurityOverprintForced{Model::FlagsD, 1u << 2};  // the security watermark's overprint stays on
constexpr FieldBit<uint8_t> JpegBySetting{Model::FlagsD, 1u << 4};   // JPEG images when the settings choose it
constexpr FieldBit<uint16_t> ZorbitalkOff{Model::FlagsDWord, 1u << 6};   // no ZORBITALK commands
constexpr FieldBit<uint16_t> PrintGreys{Model::FlagsDWord, 1u << 12};  // the print-greys value
constexpr FieldBit<uint16_t> NoDeviceFonts{Model::FlagsDWord, (1u << 9) | (1u << 10)};  // both bits set: no printer-resident fonts
constexpr FieldBit<uint16_t> CmykProcessingMode{Model::FlagsDWord, 1u << 5};  // the ZPDL CMYK processing mode feature
constexpr FieldBit<uint16_t> PublishingHidden{Model::FlagsDWord, 1u << 7};  // no Publishing tab
constexpr FieldBit<uint16_t> NoPdlIcon{Model::FlagsDWord, 1u << 11};       // the panel shows no PDL icon
constexpr FieldBit<uint16_t> PlugInPageOff{Model::FlagsDWord, 1u << 8};     // with some model kinds: no plug-in page
constexpr FieldBit<uint16_t> FinishingOptionLine{Model::FlagsDWord, 1u << 13};  // the panel's finishing option line
constexpr FieldBit<uint16_t> FinishingModeLine{Model::FlagsDWord, 1u << 14};    // the panel's finishing mode line
// The bi-fold and the tri-fold unit (the panel shows a line for each): with either, folding
// follows the paper and media kinds and no staple position rule applies.
constexpr FieldBit<uint16_t> FoldByMedia = FinishingOptionLine;
constexpr FieldBit<uint16_t> FoldByMediaToo = FinishingModeLine;
// The PrintTicket converters read these bits under their own names.
constexpr Bit JobAccountingOffered = JobManagerCode;       // FlagsA bit 12
constexpr Bit UserBoxOffered = UserBoxes;                  // FlagsE bit 30
constexpr Bit HueSignKept = NewerColourEngine;             // FlagsF bit 26: hue values keep their stored sign
constexpr Bit MediaTypeKeepsSource = InsertTrayRule;       // FlagsE bit 20: a media type leaves the paper source
constexpr Bit BarcodesOffered = StorageNeedsHardDisk;     // FlagsA bit 4: stored jobs may carry a barcode
constexpr Bit BarcodesRefused{Model::FlagsB, 1u << 21};    // no barcodes, whatever FlagsA says
constexpr Bit DimPrintOnIsTwo = MonochromeOption;          // CodeWord bit 22: toner saving "on" is level 2
constexpr Bit TonerSaveOnColour = MonochromeOnly;          // FlagsF bit 25: toner save offered on a colour model too
// The graphics settings dialog's names of bits named above.
constexpr Bit NoImageOptimisationChoice = PhotoImageDefault;  // FlagsC bit 3: optimisation fixed at 1
constexpr Bit ReducedGraphics = SecondProduct;             // FlagsE bit 31: no optimisation picture or halftone button
constexpr FieldBit<uint8_t> Image24Choice = JpegBySetting; // FlagsD bit 4: the 24-bit image choice is offered
constexpr FieldBit<uint16_t> InternalColourMode = CmykProcessingMode;  // FlagsDWord bit 5: the internal colour mode is carried
constexpr uint32_t GraphicsClassShift = 16;                // CodeWord bits 16-19: the model class of the graphics settings
constexpr uint32_t GraphicsClassMask = 0xF;
constexpr Bit NoSmoothingChoice = QualityByDefaultResolution;  // FlagsB bit 31: the custom quality offers no smoothing
constexpr FieldBit<uint16_t> BiFoldUnit = FoldByMedia;     // FlagsDWord bit 13
constexpr FieldBit<uint16_t> TriFoldUnit = FoldByMediaToo; // FlagsDWord bit 14
constexpr FieldBit<uint16_t> SecondLayoutTexts{Model::FlagsDWord, 1u << 15};  // the Layout tab's second texts, pictures and mark option
// The PrintCapabilities writers and their constraint marking read these bits under their own
// names (the same bits as named above for other readers, and four of their own).
constexpr Bit PrintBoxStorage = CollatesItself;            // FlagsA bit 17: with fold class 3 or 5, print box and gallery
constexpr Bit SharedDataBoxOffered = StorageCollateOff;    // FlagsA bit 20: the shared data box
constexpr Bit PrintBoxJobNames{Model::FlagsA, 1u << 25};   // a print-box model keeps the job-name options
constexpr Bit NoEdgeSmoothing = QualityByDefaultResolution;  // FlagsB bit 31
constexpr Bit LongAccountIds = SecondAccountDialog;        // FlagsC bit 15: account IDs of 8 characters
constexpr Bit DeviceCollation = StorageDevice;             // FlagsC bit 18: the device collates
constexpr Bit ColourCanBeSwitchedOff = MonochromeDeviceRule;  // FlagsC bit 22
constexpr Bit JobAccountingSupported{Model::CodeWord, 1u << 0};  // with JobAccountingOffered, either bit
// The administrator settings' general page: the panel-message group (FlagsA bit 25) and the
// SNMP settings button (FlagsF bit 23).
constexpr Bit PanelMessageGroup = PrintBoxJobNames;
constexpr Bit SnmpSettingsButton = ToolPrinterArgument;
constexpr Bit DimPrintSteps = MonochromeOption;            // CodeWord bit 22: toner saving at 75 and 50 percent
constexpr Bit NoPresetCorrections = TwoImageModes;  // two image modes: no corrections PrinterSettings to Graph
constexpr Bit NoGlossMode = GlossHidden;            // no gloss check box, so no gloss mode offered
constexpr Bit NoGraphCorrection = SecondColourVocabulary;  // FlagsF bit 21
// The Device tab reads these bits under its own names (and two of its own).
constexpr Bit RamDiskOffered = SorterCopiesOff;            // FlagsA bit 7: the RAM disk's size is asked
constexpr Bit AutoConfigOffered{Model::FlagsC, 1u << 16};  // the device's options can be asked of it
constexpr Bit NoPdlSettingsButton = SingleRasterBand;      // FlagsE bit 31: no PDL settings button
constexpr Bit MemoryFixed{Model::FlagsF, 1u << 1};         // the memory size cannot be changed
constexpr Bit NewerAutoConfig = BidiModelCheck;            // FlagsF bit 20: the newer auto configuration
// The Device tab's option list and its dialogs read these bits under their own names.
constexpr Bit VirtualMailboxes = StorageNeedsHardDisk;     // FlagsA bit 4: virtual mailboxes on the hard disk
constexpr Bit RamDiskNoticeA = ColourDevice;               // FlagsA bits 0 and 25 choose the RAM-disk notice
constexpr Bit RamDiskNoticeB = PrintBoxJobNames;
constexpr Bit FirstOptionFixed = FirstOptionInstalled;     // FlagsB bit 16: option 0 is always installed
constexpr Bit OptionDialogs = FinisherOverride;            // FlagsC bit 1: punch-type options have settings dialogs
constexpr Bit AltOptionName = FlagsCBasePart;              // FlagsC bit 2: option type 23 may take its other name
constexpr Bit EitherOfFirstTwo{Model::FlagsC, 1u << 24};   // a requirement mask of exactly 3: option 0 or 1
constexpr Bit InstalledOptionsFixed = FixedOptionSet;      // CodeWord bit 4: every installed option is fixed
constexpr Bit FirstOptionFixedWhenInstalled = BuiltInStorage;  // CodeWord bit 5
constexpr Bit HardDiskUserBoxes = UserBoxes;               // FlagsE bit 30: user boxes on the hard disk
// The hard-disk user-box dialog's names: the model's box capability, which the dialog copies
// into the setup data's PrimaryJobStorage, and boxes that are always shared.
constexpr Bit UserBoxCapability = PrimaryJobStorage;       // FlagsA bit 9
constexpr FieldBit<uint8_t> BoxesAlwaysShared{Model::FlagsD, 1u << 3};
// The PDL settings dialog's and the PDL option dialogs' names of bits named above, and theirs.
constexpr Bit PdlOptionForcedPcl5e = PhotoImageDefault;   // PCL5e: the PDL option bit is on and cannot change
constexpr uint32_t Pcl5eOptionShift = 5;                  // FlagsC bits 5-6: 1 or 2 turn the option on for PCL5e
constexpr uint32_t Pcl5eOptionMask = 0x3;
constexpr Bit PdlOptionNeedsSetup{Model::FlagsB, 1u << 15};  // the option stays off unless the setup data has it
constexpr Bit CompatiblePrintArea = PaperExtrasVariant;   // the PCL XL dialog offers the compatible print area
constexpr Bit NoAutoMediaTypeBox{Model::FlagsE, 1u << 15};  // the PCL XL dialog offers no auto media type box
constexpr FieldBit<uint16_t> SinglePdlLayout = NoPdlIcon;  // one PDL: the list is not offered
constexpr Bit RuvHelpFamily = FamilyInForce;              // the PCL XL dialog's help file of the second family
constexpr Bit ZpdlTrueTypeDefault = ColourDevice;         // with the model kinds below: ZPDL's TrueType default
constexpr uint32_t kZpdlTrueTypeBitmapCode = 16;          // a model code whose TrueType prints as bitmaps
}  // namespace ModelBit

// Paper size (category 3, 50 bytes).
namespace Paper {
constexpr TypedField<uint16_t> StringId{12};  // 1995: a regional paper
constexpr TypedField<uint16_t> DescriptionId{14};  // the string that describes the paper
constexpr TypedField<uint16_t> Code{16};      // the DEVMODE's dmPaperSize for this size
constexpr TypedField<uint16_t> Flags{22};     // bit 0 booklet blocked; bit 1 listed in the restricted-paper mode
constexpr TypedField<uint16_t> Width{24};     // 0.1 mm
constexpr TypedField<uint16_t> Length{26};    // 0.1 mm
constexpr TypedField<uint16_t> PortraitLeft{28};
constexpr TypedField<uint16_t> PortraitTop{30};
constexpr TypedField<uint16_t> PortraitWidth{32};    // printable, dots
constexpr TypedField<uint16_t> PortraitLength{34};
constexpr TypedField<uint16_t> LandscapeLeft{36};
constexpr TypedField<uint16_t> LandscapeTop{38};
constexpr TypedField<uint16_t> LandscapeWidth{40};
constexpr TypedField<uint16_t> LandscapeLength{42};
constexpr TypedField<uint8_t> StapleAllowed{44};
constexpr TypedField<uint8_t> DuplexAllowed{45};
constexpr TypedField<uint16_t> PunchAllowed{46};  // the tab rules' punch test on models with BindingEdges
constexpr TypedField<uint16_t> FoldValue{48};
constexpr FieldBit<uint16_t> BookletBlocked{Flags, 1u << 0};
constexpr FieldBit<uint16_t> RestrictedListed{Flags, 1u << 1};  // offered while the paper list is restricted
// The paper geometry: the ten words from Width to LandscapeLength.
constexpr TypedField<uint16_t> Geometry = Width;
constexpr size_t kGeometryWords = 10;
constexpr size_t kSize = 50;
}  // namespace Paper

// Paper extras (category 21, 32 bytes): replacements for a paper's margins and extents.
namespace PaperExtra {
constexpr TypedField<uint16_t> Variant{12};       // a PDL id
constexpr TypedField<uint16_t> PaperCode{14};
constexpr TypedField<uint16_t> Replacement{16};   // eight u16 for Paper::PortraitLeft onward
constexpr TypedField<uint16_t> PortraitLeft{16};  // 0.1 mm
constexpr TypedField<uint16_t> PortraitTop{18};   // 0.1 mm
constexpr TypedField<uint16_t> LandscapeLeft{24};  // 0.1 mm
constexpr TypedField<uint16_t> LandscapeTop{26};   // 0.1 mm
constexpr size_t kReplacementWords = 8;
// The replacements of the printable extents (Paper::PortraitWidth and onward).
constexpr TypedField<uint16_t> PortraitWidth{20};
constexpr TypedField<uint16_t> PortraitLength{22};
constexpr TypedField<uint16_t> LandscapeWidth{28};
constexpr TypedField<uint16_t> LandscapeLength{30};
constexpr size_t kSize = 32;
}  // namespace PaperExtra

// The record the rendering side hands to FindPaperIndex: a paper code at +26.
namespace PaperQuery {
constexpr TypedField<uint16_t> Code{26};
}  // namespace PaperQuery

// Media type (category 4, 22 bytes).
namespace MediaType {
constexpr TypedField<uint16_t> StringId{12};
constexpr TypedField<uint16_t> Value{14};
constexpr TypedField<uint8_t> StapleAllowed{16};
constexpr TypedField<uint8_t> DuplexAllowed{17};
constexpr TypedField<uint8_t> PunchAllowed{18};
constexpr TypedField<uint16_t> Fold{20};
constexpr size_t kSize = 22;
}  // namespace MediaType

// Input bin (category 5, 42 bytes).
namespace InputBin {
constexpr TypedField<uint16_t> StringId{12};
constexpr TypedField<uint16_t> Value{14};  // the DEVMODE's dmDefaultSource
constexpr TypedField<uint16_t> ExtentY{28};
constexpr TypedField<uint16_t> ExtentX{32};
constexpr TypedField<uint8_t> DuplexAllowed{40};
constexpr TypedField<uint8_t> StapleAllowed{41};
constexpr size_t kSize = 42;
constexpr TypedField<uint32_t> PaperMask{16};    // bit i: paper item i
constexpr TypedField<uint16_t> MinExtentY{30};
constexpr TypedField<uint16_t> MinExtentX{34};
constexpr TypedField<uint8_t> CustomSizes{36};   // custom sizes may be fed
constexpr TypedField<uint8_t> CustomSizesToo{37};  // custom sizes may be fed (either byte)
constexpr TypedField<uint32_t> MediaMask{20};    // bit j: media type item j may be fed; 0 none named
constexpr TypedField<uint8_t> Envelopes{38};     // envelopes may be fed
constexpr TypedField<uint8_t> Sheets{39};        // sheets may be fed
constexpr TypedField<uint32_t> Word24{24};       // handed on unread by the settings API's input-bin table
constexpr TypedField<uint8_t[6]> Bytes36{36};    // the six bytes from CustomSizes on, handed on as they are
}  // namespace InputBin

// Output bin (category 6, 24 bytes).
namespace OutputBin {
constexpr TypedField<uint16_t> StringId{12};
constexpr TypedField<uint16_t> Value{14};
constexpr TypedField<uint16_t> Finisher{16};
constexpr TypedField<uint16_t> Direction{18};
constexpr TypedField<uint8_t> Sorter{20};
constexpr TypedField<uint16_t> Mailbox{22};
constexpr size_t kSize = 24;
}  // namespace OutputBin

// Option (category 2).
namespace Option {
constexpr TypedField<uint16_t> Code{12};
constexpr TypedField<uint16_t> Value{14};  // the option's value id (1024 RAM disk, ...)
constexpr size_t kSize = 26;
constexpr TypedField<uint16_t> Group{16};
constexpr TypedField<uint32_t> Conflicts{18};  // bit i: option item i
constexpr TypedField<uint32_t> Requires{22};   // bit i: option item i
// The Device tab's option list reads Code as the option's type, Value as its name's string
// id and Group as its kind.
constexpr TypedField<uint16_t> Type = Code;
constexpr TypedField<uint16_t> NameId = Value;
constexpr TypedField<uint16_t> Kind = Group;
constexpr uint16_t kKindSettingsButton = 3;  // any option of this kind enables the option settings button
// The option types with a behaviour of their own in the option list and its dialogs.
constexpr uint16_t kTypeHardDisk = 3;
constexpr uint16_t kTypeRamDisk = 4;
constexpr uint16_t kTypeDuplexUnit = 5;
constexpr uint16_t kTypeHardDiskToo = 6;
constexpr uint16_t kTypePunchUnit = 9;
constexpr uint16_t kTypeFinisherPunch = 13;
constexpr uint16_t kTypeSubclassRule15 = 15;
constexpr uint16_t kTypeTandemUnit = 20;     // the setup data's TandemUnit
constexpr uint16_t kTypeAltName = 23;        // named by the alternative string with a duplex unit
constexpr uint16_t kTypeFeederPunch = 25;
constexpr uint16_t kTypeFeederRule26 = 26;
constexpr uint16_t kTypeFeederRule27 = 27;
constexpr uint16_t kTypeConflictException = 28;
constexpr uint16_t kTypeSubclassRule31 = 31;
constexpr uint16_t kTypeByNameRule33 = 33;
constexpr uint16_t kTypeByNameRule34 = 34;
constexpr uint16_t kTypeSubclassRule35 = 35;
constexpr uint16_t kTypeFixedRule36 = 36;
constexpr uint16_t kTypeFixedRule38 = 38;
constexpr uint16_t kTypeSubclassRule39 = 39;
constexpr uint16_t kTypeSubclassRule40 = 40;
constexpr uint16_t kTypeSecondPunch = 42;
constexpr uint16_t kTypeSecondStorage = 43;  // the setup data's SecondStorage
// The auto-configuration's own: an output unit that is taken for the duplex unit when none of
// its names is answered, and units told apart by their name ids.
constexpr uint16_t kTypeOutputOrDuplex = 2;
constexpr uint16_t kTypeUnitByNameId = 7;
// The kinds by which the auto-configuration finds an option in the device's answers.
constexpr uint16_t kKindInputUnit = 1;    // by name in the input trays
constexpr uint16_t kKindOutputUnit = 2;   // by name in the output units, or by a flag of the result
constexpr uint16_t kKindDeviceFeature = kKindSettingsButton;  // hard disk, RAM disk, the unit of type 43
}  // namespace Option

// Resolution (category 7, 30 bytes).
namespace Resolution {
constexpr TypedField<uint16_t> StringId{12};
constexpr TypedField<uint16_t> DpiX{14};
constexpr TypedField<uint16_t> DpiY{16};
constexpr TypedField<int16_t> ColourDitherThreshold{18};
constexpr TypedField<int16_t> MonoDitherThreshold{20};
constexpr TypedField<int16_t> ColourDitherTransfer{22};
constexpr TypedField<int16_t> MonoDitherTransfer{24};
constexpr TypedField<int16_t> ErrorDiffusionTransfer{26};
constexpr TypedField<uint8_t> ColourFormat{28};
constexpr size_t kSize = 30;
}  // namespace Resolution

// Option state (category 8, 24 bytes).
namespace OptionState {
constexpr TypedField<uint32_t> Key{12};         // the setup data's installed-options word
constexpr TypedField<uint32_t> InputBins{16};   // bit i: input-bin item i installed
constexpr TypedField<uint32_t> OutputBins{20};  // bit i: output-bin item i installed
constexpr size_t kSize = 24;
}  // namespace OptionState

// PDL command table (category 13): Count entries of 8 bytes from Entries, then the text area.
namespace PdlCommands {
constexpr TypedField<uint16_t> PdlId{12};
constexpr TypedField<uint16_t> Kind{14};
constexpr TypedField<uint16_t> Count{16};
constexpr size_t kEntries = 18;
constexpr size_t kEntrySize = 8;
constexpr TypedField<int32_t> EntryCommand{0};
// Bit 31 set: the low 31 bits are the record offset of a NUL-terminated text.
constexpr TypedField<uint32_t> EntryValue{4};
constexpr uint32_t kTextBit = 0x80000000u;
constexpr TypedField<int32_t> Command(size_t k) { return FieldWithin(kEntries + k * kEntrySize, EntryCommand); }
constexpr TypedField<uint32_t> Value(size_t k) { return FieldWithin(kEntries + k * kEntrySize, EntryValue); }
}  // namespace PdlCommands

// Counted u16 lists: command order (category 14), memory sizes (15), RAM sizes (22).
namespace CountedList {
constexpr TypedField<uint16_t> Count{12};
constexpr TypedField<uint16_t> Entries{14};
constexpr uint16_t kOrderedFlag = 0x8000;  // command order entries: the command is ordered
}  // namespace CountedList

// Finisher (category 16, 36 bytes).
namespace Finisher {
constexpr TypedField<uint16_t> Code{16};
constexpr size_t kSize = 36;
constexpr TypedField<uint8_t> Staple{13};  // non-zero: the finisher staples
constexpr TypedField<uint16_t> Offset{18};  // a capability word (offset stacking) the Finishing tab's test reads
constexpr TypedField<uint8_t> Saddle{19};   // non-zero: a saddle unit (booklets are stapled and folded)
constexpr TypedField<uint16_t> PunchKind = Code;  // 0 none, 1 two holes, 2 two and three, 3 two and four, 4 four
constexpr TypedField<uint8_t> OffsetStacks{18};    // the low byte of Offset: non-zero, the finisher offsets jobs
constexpr TypedField<uint16_t> Direction{20};      // 2: delivers face up
constexpr TypedField<uint8_t> Extended{30};  // non-zero: the sheet capacities below apply
constexpr TypedField<uint16_t> CapacityStandard{32};  // sheets per staple for A4, B5 and Letter
constexpr TypedField<uint16_t> CapacityOther{34};     // for every other paper
}  // namespace Finisher

// Mailbox (category 17).
namespace Mailbox {
constexpr TypedField<uint16_t> StringId{12};
constexpr TypedField<uint16_t> Value{14};
constexpr size_t kSize = 16;
}  // namespace Mailbox

// Default resolutions of one PDL (category 19, 46 bytes).
namespace DefaultResolution {
constexpr TypedField<uint16_t> PdlId{12};
constexpr TypedField<uint16_t> Count{14};
constexpr TypedField<uint16_t> Values{16};  // u16[8]
constexpr size_t kMaxValues = 8;
constexpr TypedField<uint16_t> QualityMask{32};
constexpr TypedField<uint16_t> ResolutionMask{34};
// ResolutionMask bits: the resolutions the printer language allows (bit n: resolution code n).
constexpr uint16_t kAllows1200 = 1u << 0;
constexpr uint16_t kAllows1200Fast = 1u << 1;
constexpr uint16_t kAllows600 = 1u << 2;
constexpr uint16_t kAllows300 = 1u << 3;
constexpr TypedField<uint16_t> DefaultQuality{36};
constexpr TypedField<uint16_t> HighQuality{38};
constexpr TypedField<uint16_t> Proof{40};
constexpr TypedField<uint16_t> Draft{42};
constexpr TypedField<uint16_t> Custom{44};
constexpr size_t kSize = 46;
// The resolution kind of quality mode 0-3 (HighQuality, Proof, Draft, Custom): 0 1200 dpi,
// 1 600 dpi fine, 2 600 dpi, 3 300 dpi. Count is 1 for a record whose modes follow these kinds.
constexpr TypedField<uint16_t> QualityModeKind(size_t mode) { return FieldElement(HighQuality, mode); }
}  // namespace DefaultResolution

// Help file (category 20).
namespace HelpFile {
constexpr TypedField<char16_t> Name{12};  // UTF-16[32]
constexpr size_t kNameUnits = 32;
constexpr TypedField<uint16_t> Language{76};
}  // namespace HelpFile

// Device font files (category 11): Count entries of {u16 value, u32 record offset of a
// zero-terminated UTF-16 file name} from kEntries. The font database reads the offsets'
// low bytes, the first at +16 and the second at +22.
namespace FontFiles {
constexpr TypedField<uint16_t> Count{12};
constexpr size_t kEntries = 14;
constexpr size_t kEntrySize = 6;
constexpr TypedField<uint16_t> EntryValue{0};
constexpr TypedField<uint32_t> EntryName{2};
constexpr TypedField<uint16_t> Value(size_t k) { return FieldWithin(kEntries + k * kEntrySize, EntryValue); }
constexpr TypedField<uint32_t> Name(size_t k) { return FieldWithin(kEntries + k * kEntrySize, EntryName); }
// The device-font reader takes each name's record offset from the low byte of its entry's
// name offset (two names), or the one name at +20.
constexpr TypedField<uint8_t> FirstNameAt{16};
constexpr TypedField<uint8_t> SecondNameAt{22};
constexpr TypedField<char16_t> SingleName{20};
}  // namespace FontFiles

// A field of a record from the chain; 0 without a record or when the record ends before it.
template <class T>
inline T Value(const ModelCapabilityRecord* record, TypedField<T> field) {
  return record ? ReadFieldIn(record, record->dwLength, field) : T{};
}

// The model code: bits 7-14 of the model word at +202 (16: TrueType printed as bitmaps).
// The settings record's rules call it the model family; this is the one place it is computed.
inline uint32_t Code(const ModelCapabilityRecord* model) { return (Value(model, Model::CodeWord) >> 7) & 0xFF; }

// The model family: FlagsB bits 0-4 while FlagsA bit 27 is set, else 0.
inline uint32_t Family(const ModelCapabilityRecord* model) {
  if (!(Value(model, Model::FlagsA) & ModelBit::FamilyInForce)) return 0;
  return Value(model, Model::FlagsB) & ModelBit::FamilyMask;
}

// The colour class: FlagsB bits 26-29.
inline uint32_t ColourClass(const ModelCapabilityRecord* model) {
  return (Value(model, Model::FlagsB) >> ModelBit::ColourClassShift) & ModelBit::ColourClassMask;
}

}  // namespace modelrec
