// The fields of the driver's own settings record (DEVMODE private record id 1, sub-id 0,
// version 324, 2016 bytes with its head). The shared byte image DriverSettingsRecord of the
// data layer is the same bytes; this view names the fields for the basic feature set.
// Offsets count from the first byte of the record, head included; values are little-endian.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "printerdata/DataTypes.h"
#include "printerdata/RecordField.h"

constexpr uint16_t kDriverSettingsId = 1;
constexpr uint16_t kDriverSettingsSubId = 0;
constexpr uint16_t kDriverSettingsVersion = 324;
constexpr uint16_t kDriverSettingsOldestVersion = 284;
constexpr uint32_t kDriverSettingsSize = 2016;

#pragma pack(push, 1)

struct CustomPaperEntry {
  uint32_t width;     // thousandths of an inch
  uint32_t length;    // thousandths of an inch
  uint16_t number;    // custom size number
  uint16_t reserved;
  uint32_t flags;     // bits 0-3 display units: 0 inch, 2 millimetre; bit 4
  char name[32];      // NUL-terminated
};
static_assert(sizeof(CustomPaperEntry) == 48);

// The same block for the wide custom paper list (the Vietnamese user interface, whose list
// holds the 80-byte entries): the name in UTF-16. The record keeps two of them, CustomPaperW,
// in its reserved tail; they stand in for CustomPaper while the list is the wide one.
struct CustomPaperEntryW {
  uint32_t width;     // in the unit of flags bits 0-3
  uint32_t length;
  uint16_t number;    // custom size number
  uint16_t reserved;
  uint32_t flags;     // bits 0-3 display units; bit 4 of the page-size block: a custom list exists
  char16_t name[32];  // NUL-terminated
};
static_assert(sizeof(CustomPaperEntryW) == 80);
static_assert(offsetof(CustomPaperEntryW, number) == 8 && offsetof(CustomPaperEntryW, flags) == 12 &&
              offsetof(CustomPaperEntryW, name) == 16);

struct DriverSettingsFields {
  DevmodePrivateRecord head;
  uint32_t SettingFlags;          // 16
  uint8_t HostCopies;             // 20: non-zero: the copies are made before the printer
  uint8_t reserved21;
  uint16_t PaperMetrics[10];      // 22
  uint16_t PaperMetricsCopy[10];  // 42
  uint16_t Setting62;
  uint16_t DuplexFlags;           // 64
  uint16_t DuplexBinding;         // 66
  uint16_t BookletFlags;          // 68
  uint8_t reserved70[2];
  uint32_t Setting72;
  uint32_t PageListFlags;         // 76
  uint16_t PageListMode;          // 80
  uint8_t reserved82[2];
  uint32_t PageListOptions;       // 84
  uint32_t PageListPages[4];      // 88, 92, 96, 100
  uint16_t PageListValue1;        // 104
  uint8_t reserved106[2];
  uint32_t PageListOptions2;      // 108
  uint16_t PageListValue2;        // 112
  uint8_t reserved114[2];
  uint32_t CoverFlags;            // 116
  uint16_t CoverMediaSource;      // 120
  uint16_t CoverBinSource;        // 122
  uint32_t CoverOptions;          // 124
  uint32_t PageInsertFlags;       // 128
  uint32_t PageInsertPages[3];    // 132, 136, 140
  uint16_t PageInsertMediaSource; // 144
  uint16_t PageInsertBinSource;   // 146
  uint32_t OhpInsertFlags;        // 148
  uint16_t OhpInsertMediaSource;  // 152
  uint16_t OhpInsertBinSource;    // 154
  uint32_t JobNameFlags;          // 156
  char JobNameText[80];           // 160
  uint32_t JobStorage;            // 240
  char JobStorageCode[6];         // 244
  uint8_t reserved250[2];
  uint32_t JobStorageAlt;         // 252
  uint32_t JobStorageAlt2;        // 256
  char SecondAccessCode[5];       // 260
  uint8_t reserved265[3];
  uint32_t JobStorageOptions;     // 268
  CustomPaperEntry CustomPaper[2];// 272, 320
  uint16_t InputBinIndex;         // 368
  uint16_t MediaTypeIndex;        // 370
  uint16_t PaperSizeIndex;        // 372
  uint16_t reserved374;
  uint16_t PrintSizeIndex;        // 376
  uint16_t reserved378;
  uint32_t PrintSizeFlags;        // 380
  uint16_t ZoomPercent;           // 384
  uint16_t ScalingPercent;        // 386
  uint8_t reserved388[4];
  double FractionSetting;         // 392
  uint16_t Setting400;
  uint16_t MailBox;               // 402
  uint16_t OutputBin;             // 404
  uint16_t ModelResolutionCode;   // 406
  uint16_t ColorMode;             // 408
  uint16_t reserved410;
  uint32_t ColorCorrect;          // 412
  uint16_t ColorOption1;
  uint8_t reserved418[2];
  uint32_t ColorCorrectExtra;
  uint16_t ColorOption2;
  uint8_t reserved426[2];
  uint16_t ColorFlags;            // 428
  uint16_t Staple;                // 430
  uint16_t Punch;                 // 432
  uint16_t reserved434;
  uint16_t CopyCount;             // 436
  uint16_t reserved438;
  uint32_t Setting440;
  uint8_t VirtualMailboxEntry[32];// 444
  uint8_t Setting476;
  uint8_t VirtualMailboxSelected; // 477
  uint8_t reserved478[2];
  uint32_t Setting480;
  uint16_t Setting484;
  int16_t GrayscaleA;             // 486
  int16_t GrayscaleB;             // 488
  uint16_t reserved490;
  float Factor492;
  uint16_t Setting496;
  uint16_t reserved498;
  uint16_t NupPages;              // 500
  uint16_t CellSpacing;
  uint32_t NupFlags;              // 504
  uint16_t NupOrder;              // 508
  uint16_t reserved510;
  float ScalingFactor;            // 512
  float Float516;
  float Float520;
  uint16_t ResolutionCode;        // 524
  uint16_t reserved526;
  uint32_t ResolutionFlags;       // 528
  uint32_t ResolutionX;           // 532
  uint32_t ResolutionY;           // 536
  int32_t DefaultPrintQuality;    // 540
  int32_t Setting544;
  uint8_t CustomResolutionFlag;   // 548
  uint8_t ResolutionEnhancement;  // 549
  uint8_t DimPrintChoice;         // 550
  uint8_t reserved551;
  uint32_t ColorAdjFlags;         // 552
  uint32_t ColorAdjListId;        // 556
  float ColorAdjHue;              // 560
  float ColorAdjValues[12];       // 564
  int32_t ColorAdj;               // 612
  uint16_t ColorProfileChoice;    // 616
  uint16_t reserved618;
  int32_t ColorProfilePrimaries[7]; // 620
  uint16_t ImageFlags;            // 648
  uint16_t reserved650;
  uint32_t HalftoneFlags;         // 652
  uint16_t ScreenSettings[8];     // 656
  uint32_t Setting672;
  uint16_t PdlCode;               // 676
  uint16_t ColorReprod;           // 678
  uint32_t StatusSendFlags;       // 680
  uint32_t StatusSendPort;        // 684
  char StatusSendAddress[16];     // 688
  char Text704[33];
  char Text737[80];
  uint8_t reserved817[3];
  uint32_t LockKeyFlags;          // 820
  double GutterA;                 // 824
  double GutterB;                 // 832
  uint32_t Setting840;
  uint32_t Setting844;
  uint16_t JobSpoolFlags;         // 848
  uint16_t UserBoxMode;           // 850
  uint16_t UserBoxNumber;         // 852
  char UserBoxPassword[33];       // 854
  uint8_t reserved887;
  uint32_t UserBoxListDate;       // 888: the user-box list stamp (printerdata/UserBoxListLayout.h)
  uint32_t UserBoxListTime;       // 892
  uint8_t UserBoxListPresent;     // 896: 1 when the saved user-box list holds a box
  uint8_t reserved897;
  uint16_t JobNameAppFlags;       // 898
  uint16_t reserved900;
  uint16_t BindingEdge;           // 902
  uint16_t BindingWord2;
  uint8_t reserved906[31];
  uint8_t Setting937;
  uint8_t JobNameOverwrite;       // 938
  uint8_t reserved939;
  uint16_t TrappingValue;         // 940
  uint16_t reserved942;
  int32_t WatermarkExtentX;       // 944
  int32_t WatermarkExtentY;       // 948
  uint8_t HalfSpeedMode;          // 952
  uint8_t reserved953;
  uint16_t UniversalPaperCode;    // 954
  uint8_t Bytes956[40];
  uint8_t Setting996;
  uint8_t PrintPreview;           // 997
  uint16_t StatusMonitor;         // 998
  uint8_t reserved1000[4];
  uint16_t Setting1004;
  uint8_t reserved1006[22];
  uint8_t LongPaperFlag;          // 1028
  uint8_t reserved1029;
  uint16_t CentringWord;
  uint32_t BookletFold;           // 1032
  uint16_t StapleCount;           // 1036
  uint16_t reserved1038;
  char16_t PolicyUserName[322];   // 1040
  uint8_t PolicyPassword[130];    // 1684
  uint8_t reserved1814[2];
  uint32_t PolicyFlags;           // 1816
  uint16_t PolicyPaper;           // 1820
  uint8_t PolicyNupPages;         // 1822
  uint8_t reserved1823;
  uint16_t PolicyMailPageLimit;   // 1824
  uint8_t reserved1826[2];
  uint32_t PolicyChanges;         // 1828
  uint8_t reserved1832[4];
  uint8_t GroupPolicyMarkers[7];  // 1836
  uint8_t reserved1843;
  uint16_t GroupPolicyPaper;      // 1844
  uint8_t GroupPolicyNupPages;    // 1846
  uint8_t reserved1847;
  uint16_t GroupPolicyMailPageLimit; // 1848
  uint8_t reserved1850[2];
  CustomPaperEntryW CustomPaperW[2];  // 1852 the page size, 1932 the print size (wide list)
  uint8_t reserved2012[4];
};

#pragma pack(pop)

#define ZO_AT(field, offset) static_assert(offsetof(DriverSettingsFields, field) == (offset))
static_assert(sizeof(DriverSettingsFields) == kDriverSettingsSize);
static_assert(sizeof(DriverSettingsFields) == sizeof(DriverSettingsRecord));
ZO_AT(SettingFlags, 16); ZO_AT(HostCopies, 20); ZO_AT(PaperMetrics, 22); ZO_AT(PaperMetricsCopy, 42); ZO_AT(Setting62, 62);
ZO_AT(DuplexFlags, 64); ZO_AT(DuplexBinding, 66); ZO_AT(BookletFlags, 68); ZO_AT(Setting72, 72);
ZO_AT(PageListFlags, 76); ZO_AT(PageListMode, 80); ZO_AT(PageListOptions, 84); ZO_AT(PageListPages, 88);
ZO_AT(PageListValue1, 104); ZO_AT(PageListOptions2, 108); ZO_AT(PageListValue2, 112);
ZO_AT(CoverFlags, 116); ZO_AT(CoverMediaSource, 120); ZO_AT(CoverBinSource, 122); ZO_AT(CoverOptions, 124);
ZO_AT(PageInsertFlags, 128); ZO_AT(PageInsertPages, 132); ZO_AT(PageInsertMediaSource, 144);
ZO_AT(PageInsertBinSource, 146); ZO_AT(OhpInsertFlags, 148); ZO_AT(OhpInsertMediaSource, 152);
ZO_AT(OhpInsertBinSource, 154); ZO_AT(JobNameFlags, 156); ZO_AT(JobNameText, 160); ZO_AT(JobStorage, 240);
ZO_AT(JobStorageCode, 244); ZO_AT(JobStorageAlt, 252); ZO_AT(JobStorageAlt2, 256); ZO_AT(SecondAccessCode, 260);
ZO_AT(JobStorageOptions, 268); ZO_AT(CustomPaper, 272); ZO_AT(InputBinIndex, 368); ZO_AT(MediaTypeIndex, 370);
ZO_AT(PaperSizeIndex, 372); ZO_AT(PrintSizeIndex, 376); ZO_AT(PrintSizeFlags, 380); ZO_AT(ZoomPercent, 384);
ZO_AT(ScalingPercent, 386); ZO_AT(FractionSetting, 392); ZO_AT(Setting400, 400); ZO_AT(MailBox, 402);
ZO_AT(OutputBin, 404); ZO_AT(ModelResolutionCode, 406); ZO_AT(ColorMode, 408); ZO_AT(ColorCorrect, 412);
ZO_AT(ColorOption1, 416); ZO_AT(ColorCorrectExtra, 420); ZO_AT(ColorOption2, 424); ZO_AT(ColorFlags, 428);
ZO_AT(Staple, 430); ZO_AT(Punch, 432); ZO_AT(CopyCount, 436); ZO_AT(Setting440, 440);
ZO_AT(VirtualMailboxEntry, 444); ZO_AT(Setting476, 476); ZO_AT(VirtualMailboxSelected, 477);
ZO_AT(Setting480, 480); ZO_AT(Setting484, 484); ZO_AT(GrayscaleA, 486); ZO_AT(GrayscaleB, 488);
ZO_AT(Factor492, 492); ZO_AT(Setting496, 496); ZO_AT(NupPages, 500); ZO_AT(CellSpacing, 502);
ZO_AT(NupFlags, 504); ZO_AT(NupOrder, 508); ZO_AT(ScalingFactor, 512); ZO_AT(Float516, 516);
ZO_AT(Float520, 520); ZO_AT(ResolutionCode, 524); ZO_AT(ResolutionFlags, 528); ZO_AT(ResolutionX, 532);
ZO_AT(ResolutionY, 536); ZO_AT(DefaultPrintQuality, 540); ZO_AT(Setting544, 544);
ZO_AT(CustomResolutionFlag, 548); ZO_AT(ResolutionEnhancement, 549); ZO_AT(DimPrintChoice, 550);
ZO_AT(ColorAdjFlags, 552); ZO_AT(ColorAdjListId, 556); ZO_AT(ColorAdjHue, 560); ZO_AT(ColorAdjValues, 564);
ZO_AT(ColorAdj, 612); ZO_AT(ColorProfileChoice, 616); ZO_AT(ColorProfilePrimaries, 620);
ZO_AT(ImageFlags, 648); ZO_AT(HalftoneFlags, 652); ZO_AT(ScreenSettings, 656); ZO_AT(Setting672, 672);
ZO_AT(PdlCode, 676); ZO_AT(ColorReprod, 678); ZO_AT(StatusSendFlags, 680); ZO_AT(StatusSendPort, 684);
ZO_AT(StatusSendAddress, 688); ZO_AT(Text704, 704); ZO_AT(Text737, 737); ZO_AT(LockKeyFlags, 820);
ZO_AT(GutterA, 824); ZO_AT(GutterB, 832); ZO_AT(Setting840, 840); ZO_AT(Setting844, 844);
ZO_AT(JobSpoolFlags, 848); ZO_AT(UserBoxMode, 850); ZO_AT(UserBoxNumber, 852); ZO_AT(UserBoxPassword, 854);
ZO_AT(UserBoxListDate, 888); ZO_AT(UserBoxListTime, 892); ZO_AT(UserBoxListPresent, 896); ZO_AT(JobNameAppFlags, 898); ZO_AT(BindingEdge, 902);
ZO_AT(BindingWord2, 904); ZO_AT(Setting937, 937); ZO_AT(JobNameOverwrite, 938); ZO_AT(TrappingValue, 940);
ZO_AT(WatermarkExtentX, 944); ZO_AT(WatermarkExtentY, 948); ZO_AT(HalfSpeedMode, 952);
ZO_AT(UniversalPaperCode, 954); ZO_AT(Bytes956, 956); ZO_AT(Setting996, 996); ZO_AT(PrintPreview, 997);
ZO_AT(StatusMonitor, 998); ZO_AT(Setting1004, 1004); ZO_AT(LongPaperFlag, 1028); ZO_AT(CentringWord, 1030);
ZO_AT(BookletFold, 1032); ZO_AT(StapleCount, 1036); ZO_AT(PolicyUserName, 1040); ZO_AT(PolicyPassword, 1684);
ZO_AT(PolicyFlags, 1816); ZO_AT(PolicyPaper, 1820); ZO_AT(PolicyNupPages, 1822);
ZO_AT(PolicyMailPageLimit, 1824); ZO_AT(PolicyChanges, 1828); ZO_AT(GroupPolicyMarkers, 1836);
ZO_AT(GroupPolicyPaper, 1844); ZO_AT(GroupPolicyNupPages, 1846); ZO_AT(GroupPolicyMailPageLimit, 1848);
ZO_AT(CustomPaperW, 1852);
static_assert(offsetof(DriverSettingsFields, CustomPaperW) + sizeof(CustomPaperEntryW) == 1932);
#undef ZO_AT

// PolicyPassword holds the policy manager's stored login password as that module stores it
// (the value kPolicyPasswordValue of the user's policy key): a blob sealed for the user and
// bound to the value's name (printerdata/SealedSecret.h). A blob longer than the field leaves
// the field holding sealedsecret::kElsewhereMarker, and the job reads the value itself. A
// DEVMODE of an older installation holds the stored-string cipher's form.
constexpr char kPolicyPasswordValue[] = "QvVzpmPassLogin";

// Values of the layout fields that tools outside the sheets set by name (their flag bits are
// in SettingsBit below).
namespace settingsbit {
constexpr uint16_t DuplexBindingEdge = 0x3FFF;  // DuplexBinding bits 0-13: the binding edge
constexpr uint16_t BindingLongEdge = 2;
constexpr uint16_t BindingShortEdge = 3;
constexpr int32_t QualityPdlMost = 3;  // Setting544 holds -1 to 3; a larger value makes the record invalid
}  // namespace settingsbit

// Typed names of the record's fields, for ReadField/WriteField on a record given as bytes.
#define SETTINGS_FIELD(Member) RECORD_FIELD(DriverSettingsFields, Member)
#define SETTINGS_ELEMENT(Member, i) RECORD_ELEMENT(DriverSettingsFields, Member, i)

// Flag bits of the record's fields, each with the field it lives in.
namespace SettingsBit {
using Bit = FieldBit<uint32_t>;
using Bit16 = FieldBit<uint16_t>;
// SettingFlags (+16).
constexpr Bit Rotated{SETTINGS_FIELD(SettingFlags), 1u << 2};           // pages turned by 180 degrees
constexpr Bit ReverseOrder{SETTINGS_FIELD(SettingFlags), 1u << 3};      // third finishing flag: pages in reverse order
constexpr Bit QualityFlag{SETTINGS_FIELD(SettingFlags), 1u << 4};       // the print-quality setting's flag
constexpr Bit SeparationByRotation{SETTINGS_FIELD(SettingFlags), 1u << 6};
constexpr Bit Collate{SETTINGS_FIELD(SettingFlags), 1u << 7};           // finishing on: collated copies
constexpr Bit SeparationByOffset{SETTINGS_FIELD(SettingFlags), 1u << 10};  // job offset (jog)
constexpr Bit OutputBinFlag1{SETTINGS_FIELD(SettingFlags), 1u << 11};   // copy of bit 1 of the output bin's flags
constexpr Bit OutputBinFlag5{SETTINGS_FIELD(SettingFlags), 1u << 12};   // copy of bit 5 of the output bin's flags
constexpr Bit MarkEmptyPages{SETTINGS_FIELD(SettingFlags), 1u << 14};
constexpr Bit SettingFlag15{SETTINGS_FIELD(SettingFlags), 1u << 15};  // set with Collate by the pages-per-sheet rule
constexpr Bit JobBuffered{SETTINGS_FIELD(SettingFlags), 1u << 16};
constexpr Bit GutterNoReduce{SETTINGS_FIELD(SettingFlags), 1u << 17};   // gutters move pages; clear: reduce them
constexpr Bit TrueTypeHandling{SETTINGS_FIELD(SettingFlags), 1u << 18}; // device fonts for PCL only
constexpr Bit BinWithoutReverse{SETTINGS_FIELD(SettingFlags), 1u << 19};
constexpr uint32_t DimPrintShift = 20;                                  // bits 20-23: the DimPrint level
constexpr uint32_t DimPrintMask = 0xF;
constexpr uint16_t DimPrintRememberedMask = 0xF;                       // Setting1004 bits 0-3: the DimPrint level last chosen
constexpr Bit SystemInfo{SETTINGS_FIELD(SettingFlags), 1u << 24};       // the system information line
constexpr Bit LightMode{SETTINGS_FIELD(SettingFlags), 1u << 25};
constexpr Bit VirtualMailbox{SETTINGS_FIELD(SettingFlags), 1u << 26};
constexpr Bit EMFSpooling{SETTINGS_FIELD(SettingFlags), 1u << 27};
constexpr Bit PosterOn{SETTINGS_FIELD(SettingFlags), 1u << 28};
constexpr Bit PaperListOption{SETTINGS_FIELD(SettingFlags), 1u << 29};  // the custom paper size dialog's option
constexpr Bit PrintGreys{SETTINGS_FIELD(SettingFlags), 1u << 30};       // with model FlagsDWord bit 12
// The Finishing tab's names of SettingFlags bits named above for their other readers.
constexpr Bit SeparationOffered = OutputBinFlag1;  // set while the tab offers the separation group
constexpr Bit FaceUpDelivery = OutputBinFlag5;     // the bin (or its finisher) delivers face up
constexpr Bit CollateForced = SettingFlag15;       // collation forced by the finishing choice
// DuplexFlags (+64).
constexpr Bit16 DuplexOn{SETTINGS_FIELD(DuplexFlags), 1u << 0};
constexpr Bit16 ManualDuplex{SETTINGS_FIELD(DuplexFlags), 1u << 1};     // the model's manual duplex: two passes
constexpr Bit16 DuplexSeparator{SETTINGS_FIELD(DuplexFlags), 1u << 2};  // a separator sheet between the passes
constexpr Bit16 DuplexApplies{SETTINGS_FIELD(DuplexFlags), 1u << 3};    // set together with DuplexOn
// BookletFlags (+68).
constexpr Bit16 BookletOn{SETTINGS_FIELD(BookletFlags), 1u << 0};
constexpr Bit16 BookletBit1{SETTINGS_FIELD(BookletFlags), 1u << 1};  // cleared with BookletOn by the pages-per-sheet rule
constexpr Bit16 BookletAvailable = BookletBit1;                      // the Layout tab's name: the print size allows a booklet
constexpr uint32_t BookletBindingShift = 2;  // bits 2-3: the booklet's binding (0: left edge)
constexpr uint32_t BookletBindingMask = 0x3;
constexpr uint32_t FoldCountShift = 4;  // bits 4-11: sheets per saddle fold (non-zero: saddle fold wanted)
constexpr uint32_t FoldCountMask = 0xFF;
// PageListFlags (+76): the first cover word of the older finishing terms.
constexpr Bit PageListFlag0{SETTINGS_FIELD(PageListFlags), 1u << 0};      // cover insert on
constexpr Bit PageListFrontCover{SETTINGS_FIELD(PageListFlags), 1u << 1};  // set by default
constexpr Bit PageListBackCover{SETTINGS_FIELD(PageListFlags), 1u << 2};
constexpr Bit PageListPrintedCover{SETTINGS_FIELD(PageListFlags), 1u << 3};
// PageListOptions (+84): the cover choice with a booklet.
constexpr Bit PageListBookletCover2{SETTINGS_FIELD(PageListOptions), 1u << 0};
constexpr Bit PageListBookletCover5{SETTINGS_FIELD(PageListOptions), 1u << 1};
// PageListPages (+88, first word): the first page-insert word of the older finishing terms.
constexpr Bit PageListInsertOn{SETTINGS_ELEMENT(PageListPages, 0), 1u << 0};
constexpr Bit PageListInsertPages{SETTINGS_ELEMENT(PageListPages, 0), 1u << 1};  // insert type pages (else interleaved)
// PageListOptions2 (+108): the first transparency word of the older finishing terms.
constexpr Bit PageListInterleaveOn{SETTINGS_FIELD(PageListOptions2), 1u << 0};
constexpr Bit PageListInterleaveCopy{SETTINGS_FIELD(PageListOptions2), 1u << 1};  // the interleave sheets are printed
constexpr Bit FinishingBlocked = PageListInterleaveOn;  // the constraint checker's name: no duplex, booklet, stapling
                                                        // or punching
// CoverFlags (+116).
constexpr Bit CoverOn{SETTINGS_FIELD(CoverFlags), 1u << 0};
constexpr Bit CoverFrontOnly{SETTINGS_FIELD(CoverFlags), 1u << 1};
constexpr Bit CoverBack{SETTINGS_FIELD(CoverFlags), 1u << 2};
constexpr Bit CoverBit3{SETTINGS_FIELD(CoverFlags), 1u << 3};
// CoverOptions (+124).
constexpr Bit CoverOption1{SETTINGS_FIELD(CoverOptions), 1u << 1};   // cleared when the cover is printed alone
constexpr Bit FrontCoverPrintFront{SETTINGS_FIELD(CoverOptions), 1u << 2};
constexpr Bit FrontCoverPrintBack{SETTINGS_FIELD(CoverOptions), 1u << 3};
constexpr Bit BackCoverPrintBack{SETTINGS_FIELD(CoverOptions), 1u << 4};
constexpr Bit BackCoverPrintFront{SETTINGS_FIELD(CoverOptions), 1u << 5};
constexpr Bit CoverInsidePrinted{SETTINGS_FIELD(CoverOptions), 1u << 6};  // derived: the cover's inside is printed
constexpr uint32_t CoverChoicesMask = 0x7F;                                // bits 0-6: every cover option
// PageInsertFlags (+128), OhpInsertFlags (+148).
constexpr Bit PageInsertsOn{SETTINGS_FIELD(PageInsertFlags), 1u << 0};
constexpr Bit OhpInsertOn{SETTINGS_FIELD(OhpInsertFlags), 1u << 0};      // transparency interleaving on
constexpr Bit PageInsertOption1{SETTINGS_FIELD(PageInsertFlags), 1u << 1};
constexpr Bit PageInsertPrinted{SETTINGS_FIELD(PageInsertFlags), 1u << 2};  // the insert sheets carry page content
constexpr Bit OhpInsertOption{SETTINGS_FIELD(OhpInsertFlags), 1u << 1};  // a copy of the page behind each transparency
// The insert pages: ten 9-bit page numbers, three in PageInsertFlags from bit 3, three in each
// of the first two PageInsertPages words from bit 0, one in the third.
constexpr uint32_t InsertPageMask = 0x1FF;
constexpr uint32_t InsertPageBits = 9;
constexpr uint32_t InsertPagesFirstShift = 3;
// PageInsertMediaSource (+144), OhpInsertMediaSource (+152).
constexpr Bit16 InsertSourcePrinted{SETTINGS_FIELD(PageInsertMediaSource), 1u << 0};  // copy of PageInsertPrinted in duplex
constexpr Bit16 OhpSourceByMediaType{SETTINGS_FIELD(OhpInsertMediaSource), 1u << 0};
constexpr uint32_t OhpMediaTypeShift = 1;                                  // bits 1-15: the media type
constexpr Bit16 InsertSourceByMediaType{SETTINGS_FIELD(PageInsertMediaSource), 1u << 1};
constexpr uint32_t InsertMediaTypeShift = 2;                               // bits 2-15: the media type
// CoverMediaSource (+120).
constexpr Bit16 CoverSourceByMediaType{SETTINGS_FIELD(CoverMediaSource), 1u << 0};
constexpr uint32_t CoverMediaTypeShift = 1;                                // bits 1-15: the media type
// CoverBinSource (+122), PageInsertBinSource (+146), OhpInsertBinSource (+154).
constexpr Bit16 CoverSourceIsBin{SETTINGS_FIELD(CoverBinSource), 1u << 0};  // bits 1-15 name the paper source
constexpr Bit16 InsertSourceIsBin{SETTINGS_FIELD(PageInsertBinSource), 1u << 0};
constexpr Bit16 OhpSourceIsBin{SETTINGS_FIELD(OhpInsertBinSource), 1u << 0};
constexpr uint32_t BinSourceShift = 1;                                       // bits 1-15: the paper source
// JobNameFlags (+156), JobNameAppFlags (+898).
constexpr Bit CustomJobName{SETTINGS_FIELD(JobNameFlags), 1u << 0};       // JobNameText names the job
constexpr Bit16 JobNameFromApplication{SETTINGS_FIELD(JobNameAppFlags), 1u << 0};
// JobStorage (+240).
constexpr uint32_t JobStorageModeMask = 0xFFFFF;                        // bits 0-19: the job storage mode
constexpr uint32_t JobStorageModePrintBox = 8;  // the mode whose storage text is a box's selection, not a code
constexpr Bit JobStorageOn{SETTINGS_FIELD(JobStorage), 1u << 20};
constexpr Bit JobStoragePrivate{SETTINGS_FIELD(JobStorage), 1u << 21};  // the access code is used
constexpr Bit JobStorageAltUser{SETTINGS_FIELD(JobStorage), 1u << 22};  // the job goes under the alternate user name
constexpr uint32_t JobStorageModeLowMask = 0xFFFF;                     // bits 0-15: the mode a locked job tab keeps
// JobStorageAlt (+252).
constexpr uint32_t JobStorageAltModeMask = 0x3FFFFFFF;                  // bits 0-29: the second job storage mode
constexpr Bit JobStorageAltOn{SETTINGS_FIELD(JobStorageAlt), 1u << 30};
constexpr uint32_t JobStorageAltValueMask = 0xFFFF;                    // bits 0-15: the mode ZPDL's job storage block names
// JobStorageAlt2 (+256): the job process.
constexpr uint32_t JobProcessKindMask = 0x3FFFFFFF;                     // bits 0-29: the process kind
constexpr Bit JobProcessOn{SETTINGS_FIELD(JobStorageAlt2), 1u << 30};
// JobStorageOptions (+268).
constexpr Bit TandemPrint{SETTINGS_FIELD(JobStorageOptions), 1u << 0};
constexpr Bit JobReserveOff{SETTINGS_FIELD(JobStorageOptions), 1u << 1};
// PrintSizeFlags (+380).
constexpr Bit PrintSizeIsPaper{SETTINGS_FIELD(PrintSizeFlags), 1u << 31};  // the print size follows the paper size
constexpr Bit PrintSizeBit6{SETTINGS_FIELD(PrintSizeFlags), 1u << 6};       // cleared with the poster and the mark option
constexpr uint32_t FitPercentXShift = 7;   // bits 7-18: the horizontal fit percent
constexpr uint32_t FitPercentYShift = 19;  // bits 19-30: the vertical fit percent
constexpr uint32_t FitPercentMask = 0xFFF;
constexpr uint32_t PrintSizePercentMask = 0xFFF;  // two 12-bit percentages of the print size:
constexpr uint32_t PrintSizeXShift = 7;           // bits 7-18 horizontal
constexpr uint32_t PrintSizeYShift = 19;          // bits 19-30 vertical
// MailBox (+402).
constexpr Bit16 MailboxOn{SETTINGS_FIELD(MailBox), 1u << 12};
constexpr Bit16 BinHasMailboxes{SETTINGS_FIELD(MailBox), 1u << 13};  // the selected output bin has mailboxes
constexpr uint16_t MailboxNumberMask = 0xFFF;  // bits 0-11: the mailbox (the output bin item of the mailbox)
// ColorCorrect (+412), ResolutionFlags (+528).
constexpr Bit CorrectionDriver{SETTINGS_FIELD(ColorCorrect), 1u << 0};
constexpr Bit CorrectionOff{SETTINGS_FIELD(ColorCorrect), 1u << 1};
constexpr Bit CorrectionInkSimulation{SETTINGS_FIELD(ColorCorrect), 1u << 2};  // no colour-matching command
constexpr Bit CorrectionSystem{SETTINGS_FIELD(ColorCorrect), 1u << 3};
constexpr uint32_t CorrectionBitsMask = 0xF;  // bits 0-3: the four correction bits above
constexpr Bit ColourMatchPreset{SETTINGS_FIELD(ColorCorrectExtra), 1u << 0};  // the preset of ColorMatchChoice is in force
constexpr uint32_t InkSimulationMask = 0x7;      // ColorOption1 (+416) bits 0-2: the ZPDL ink simulation choice
constexpr uint32_t MonitorSimulationMask = 0xF;  // ColorOption2 (+424) bits 0-3: the ZPDL monitor simulation choice
// ColorProfileChoice (+616).
constexpr uint32_t ColourTemperatureShift = 4;      // ColorProfileChoice bits 4-7: the colour temperature
constexpr uint32_t ColourTemperatureMask = 0xF;
constexpr uint32_t MonitorPresetMask = 0xF;         // ColorProfileChoice bits 0-3: the monitor definition
constexpr uint16_t ColourProfileOtherBits = 0xFF00; // ColorProfileChoice bits 8-15: other settings' bits
// ColorReprod (+678): the colour reproduction choice; this one is printed as the document's
// colours stand, so the colour previews show them unadjusted.
constexpr uint16_t ColourReproductionUnadjusted = 14;
constexpr Bit ResolutionFine{SETTINGS_FIELD(ResolutionFlags), 1u << 0};
// CustomResolutionFlag (+548) and ResolutionEnhancement (+549) are bytes, each on when it is
// not 0: the custom quality's fine mode and its quality flag (the settings' QualityFlag of the
// custom quality).
// A default's bytes carry the choice in bit 0 when they are given back.
constexpr FieldBit<uint8_t> CustomResolutionFine{SETTINGS_FIELD(CustomResolutionFlag), 1u << 0};
constexpr FieldBit<uint8_t> CustomQualityFlag{SETTINGS_FIELD(ResolutionEnhancement), 1u << 0};
// ColorMode (+408): bits 0-2 the colour mode.
constexpr uint16_t ColourModeMask = 0x7;
constexpr Bit16 ColourModeInvalid{SETTINGS_FIELD(ColorMode), 1u << 2};  // no accepted mode has bit 2
// ColorAdjFlags (+552): bits 0-1 the colour adjustment method, bits 2-4 the hue it moves;
// ColorAdjListId (+556) holds the preview's sample kind, ColorAdjHue (+560) to +611 the
// adjustment block of a colour preset (its first word is the hue rotation in degrees as a
// float; a stored preset keeps whole degrees and is converted when it is copied in and out)
// and ColorAdj (+612) the selected preset's id.
constexpr uint32_t ColourAdjMethodMask = 0x3;
constexpr uint32_t ColourAdjHueTargetShift = 2;
constexpr uint32_t ColourAdjHueTargetMask = 0x7;
// ColorFlags (+428).
constexpr uint16_t ColourFlagsLowMask = 0x7;  // bits 0-2, restored with the colour mode
constexpr Bit16 ColourOptionGrey{SETTINGS_FIELD(ColorFlags), 1u << 3};
constexpr Bit16 ColourOptionFourBits{SETTINGS_FIELD(ColorFlags), 1u << 4};  // four bits per pixel (clear: two)
constexpr Bit16 ColourOptionGloss{SETTINGS_FIELD(ColorFlags), 1u << 5};
constexpr Bit16 ColourOptionMono{SETTINGS_FIELD(ColorFlags), 1u << 6};
constexpr Bit16 ColourOptionMclr2{SETTINGS_FIELD(ColorFlags), 1u << 7};
// Bits 11-13 hold the Imaging tab's choices of its three check boxes beside their working bits
// 3-5: the tab writes each pair together and checks its boxes from 11-13; rules that take a
// working bit away (the PDF and language rules, toner save) clear its partner with it.
constexpr Bit16 ColourOption11{SETTINGS_FIELD(ColorFlags), 1u << 11};  // set and cleared with ColourOptionGrey
constexpr Bit16 ColourOption12{SETTINGS_FIELD(ColorFlags), 1u << 12};
constexpr Bit16 ColourOption13{SETTINGS_FIELD(ColorFlags), 1u << 13};  // set and cleared with ColourOptionGloss
constexpr Bit16 ColourOption14{SETTINGS_FIELD(ColorFlags), 1u << 14};  // cleared by the custom colour mode
// Setting480 (+480): the barcode (job separator) word.
constexpr Bit BarcodeOn{SETTINGS_FIELD(Setting480), 1u << 0};        // the long form, with its position
constexpr Bit BarcodeEveryPage{SETTINGS_FIELD(Setting480), 1u << 1};  // on every page (else the first)
// Bit 2 (BarcodeWithId, below) prints the barcode's identifier; the job commands send it as
// the position plus 128.
constexpr uint32_t BarcodePositionShift = 3;                          // bits 3-6: the position
constexpr uint32_t BarcodePositionMask = 0xF;
// Staple (+430), Punch (+432).
constexpr Bit16 BinCanStaple{SETTINGS_FIELD(Staple), 1u << 8};
constexpr Bit16 StapleOn{SETTINGS_FIELD(Staple), 1u << 9};
constexpr Bit16 BinCanPunch{SETTINGS_FIELD(Punch), 1u << 14};
constexpr Bit16 PunchOn{SETTINGS_FIELD(Punch), 1u << 15};
constexpr uint16_t StaplePositionMask = 0xFF;                           // Staple bits 0-7: the position
constexpr uint16_t PunchKindMask = 0x3FFF;                              // Punch bits 0-13: the punch kind
constexpr uint32_t StapleCountShift = 10;                                // Staple bits 10-15: the staple count
constexpr uint32_t StapleCountMask = 0x3F;
constexpr uint16_t StapleCountLowMask = 0xFF;  // StapleCount (+1036) bits 0-7: the count on models with StapleCountLimit
// CustomPaperEntry::flags bits 0-3: the display units.
constexpr uint32_t CustomPaperUnitsMask = 0xF;
constexpr uint32_t CustomPaperUnitInch = 0;
constexpr uint32_t CustomPaperUnitMillimetre = 2;
// CustomPaperEntry::flags bit 4 of the page-size block: the printer has a custom paper list.
constexpr uint32_t CustomPaperListExists = 1u << 4;
// NupFlags (+504).
constexpr Bit NupBorders{SETTINGS_FIELD(NupFlags), 1u << 0};
constexpr Bit CellsTurned{SETTINGS_FIELD(NupFlags), 1u << 3};           // set for 2, 6 and 12 pages per sheet
constexpr Bit NupFlag1{SETTINGS_FIELD(NupFlags), 1u << 1};              // cleared when a PrintTicket sets the layout
constexpr Bit NupFlag2{SETTINGS_FIELD(NupFlags), 1u << 2};
constexpr uint16_t kTicketCellSpacing = 30;                              // CellSpacing after a PrintTicket's layout
constexpr uint32_t NupLayoutBits = 0xF;  // bits 0-3: borders, the two cell bits and CellsTurned, cleared together
// ColorAdjFlags (+552): bits 0-1 the adjustment kind (3 hue, lightness, contrast and
// saturation; 1 the colour balance of the red, green and blue channels; 0 and 2 none), bits 2-4
// the hue detail; the adjustment holds only while ColorAdj (+612) is not 0.
constexpr uint32_t ColourAdjustKindMask = 0x3;
constexpr uint32_t ColourAdjustHueSaturation = 3;
constexpr uint32_t ColourAdjustColourBalance = 1;
constexpr uint32_t ColourAdjustDetailShift = 2;
constexpr uint32_t ColourAdjustDetailMask = 0x7;
constexpr uint32_t ColourAdjustDetailHue = 0;
constexpr uint32_t ColourAdjustDetailOnOff = 7;
// ColorAdjValues indexes: the hue shifts of the six sectors (details 1-6: red, yellow, green,
// cyan, blue, magenta) from +564, lightness (+588), contrast (+592), saturation (+596) and the
// red, green and blue channels of the colour balance from +600.
constexpr size_t ColourAdjustDetailValuesFirst = 0;
constexpr size_t ColourAdjustLightness = 6;
constexpr size_t ColourAdjustContrast = 7;
constexpr size_t ColourAdjustSaturation = 8;
constexpr size_t ColourAdjustChannelsFirst = 9;
// ImageFlags (+648).
constexpr Bit16 ImageTextBlack{SETTINGS_FIELD(ImageFlags), 1u << 0};
constexpr Bit16 ImageReverse{SETTINGS_FIELD(ImageFlags), 1u << 1};
constexpr Bit16 ImageMirror{SETTINGS_FIELD(ImageFlags), 1u << 2};
constexpr Bit16 ImageCad{SETTINGS_FIELD(ImageFlags), 1u << 10};         // CAD lines in black
constexpr Bit16 ImageBit3{SETTINGS_FIELD(ImageFlags), 1u << 3};         // shown by the profile settings list
constexpr Bit16 ImageBit13{SETTINGS_FIELD(ImageFlags), 1u << 13};       // never set in a valid record
constexpr uint32_t ImagePatternScaleShift = 11;                         // bits 11-13: PCL5e pattern scale (1: x4, 2: x2, 3: x1)
constexpr uint32_t CmykModeShift = 14;                                  // bits 14-15: the CMYK processing mode
constexpr uint32_t HatchScaleShift = 11;                                // bits 11-13: the hatch pattern scale choice
constexpr uint32_t HatchScaleMask = 0x7;
constexpr uint32_t CmykModeMask = 0x3;
constexpr uint32_t ImageOptimisationShift = 6;                          // bits 6-9: the image optimisation (0, 1)
constexpr uint32_t ImageOptimisationMask = 0xF;
// reserved1038 (+1038): bits 0-3 the PCL XL option (0-3) of the graphics settings.
constexpr uint16_t PclXlGraphicsOptionMask = 0xF;
// Setting996 (+996): the 24-bit image choice of the graphics settings (1 or 0).
// HalftoneFlags (+652).
constexpr Bit HalftoneDefault{SETTINGS_FIELD(HalftoneFlags), 1u << 0};
constexpr Bit HalftoneSameShape{SETTINGS_FIELD(HalftoneFlags), 1u << 2};
constexpr Bit HalftonePerInch{SETTINGS_FIELD(HalftoneFlags), 1u << 3};  // screen frequencies per inch (else per cm)
constexpr Bit HalftoneAccurate{SETTINGS_FIELD(HalftoneFlags), 1u << 1};  // accurate screens
constexpr uint32_t HalftoneBitsMask = 0xFFFFF;  // bits 0-19: the four flags and the four spot functions
constexpr uint32_t HalftoneSpotShift = 4;  // bits 4-7, 8-11, 12-15, 16-19: the spot function of screens 0-3
constexpr uint32_t HalftoneSpotMask = 0xF;
// StatusSendFlags (+680), LockKeyFlags (+820), JobSpoolFlags (+848).
constexpr Bit StatusSendOn{SETTINGS_FIELD(StatusSendFlags), 1u << 0};
constexpr Bit LockKeyOn{SETTINGS_FIELD(LockKeyFlags), 1u << 0};           // the lock-key command with the status
constexpr Bit16 RejectCieColour{SETTINGS_FIELD(JobSpoolFlags), 1u << 0};  // ZPDL: the device rejects CIE colour
constexpr Bit16 JobSpoolPrint{SETTINGS_FIELD(JobSpoolFlags), 1u << 1};
// BindingWord2 (+904): the binding edges of large papers.
constexpr uint16_t LargePaperPortraitEdgeMask = 0x3;  // bits 0-1: the edge in portrait
constexpr uint32_t LargePaperLandscapeEdgeShift = 2;  // bits 2-3: the edge in landscape
constexpr Bit16 LargePaperLandscapeEdgeSet{SETTINGS_FIELD(BindingWord2), 1u << 3};
constexpr uint16_t LargePaperEdgesMask = 0xF;  // bits 0-3: both edges
// Setting672 (+672) bits 0-3: kept with the gutters (restored with them from the defaults).
constexpr uint32_t GutterGroupBitsMask = 0xF;
// BindingEdge (+902), CentringWord (+1030).
constexpr Bit16 BindingInForce{SETTINGS_FIELD(BindingEdge), 1u << 9};
constexpr Bit16 BindingBit8{SETTINGS_FIELD(BindingEdge), 1u << 8};    // cleared with BindingInForce for PDF
constexpr uint16_t BindingEdgeMask = 0xFF;                               // bits 0-7: the edge choice
constexpr uint32_t BindingClass1EdgeShift = 12;                         // bits 12-13: edge 4 in class 1
constexpr uint32_t BindingClass2EdgeShift = 14;                         // bits 14-15: edge 4 in class 2
constexpr uint32_t BindingClassShift = 10;                              // bits 10-11: the orientation class 1 or 2
constexpr uint16_t BindingAutoEdgeMask = 0x3;                           // each of bits 10-11, 12-13, 14-15
constexpr uint16_t BindingAutomatic = 4;                                // the edge choice that takes the class's edge
constexpr Bit16 Centred{SETTINGS_FIELD(CentringWord), 1u << 0};
constexpr Bit16 MarkOptionOn = Centred;  // the Layout tab's mark option: the print size centred on the paper
constexpr uint32_t MarkKindShift = 1;    // bits 1-4: the marks around it (0 none, 1 corner marks, 2 frame lines)
constexpr uint32_t MarkKindMask = 0xF;
// StatusMonitor (+998): bits 0-1 the status monitor's mode.
constexpr uint16_t StatusMonitorModeMask = 0x3;
// BookletFold (+1032).
constexpr Bit BiFold{SETTINGS_FIELD(BookletFold), 1u << 0};
constexpr Bit TriFold{SETTINGS_FIELD(BookletFold), 1u << 1};             // bi-fold wins when both are set
constexpr uint32_t BiFoldCountShift = 2;                                 // bits 2-7: sheets per bi-fold set
constexpr uint32_t TriFoldCountShift = 8;                                // bits 8-13: sheets per tri-fold set
constexpr uint32_t FoldSheetCountMask = 0x3F;                            // each of the two sheet counts
constexpr Bit TriFoldLeftUp{SETTINGS_FIELD(BookletFold), 1u << 14};      // clear: right side up
constexpr Bit TriFoldOutside{SETTINGS_FIELD(BookletFold), 1u << 15};     // clear: inside
// PolicyFlags (+1816), PolicyChanges (+1828).
constexpr Bit PrintingRefused{SETTINGS_FIELD(PolicyFlags), 1u << 0};
constexpr Bit MonochromeForced{SETTINGS_FIELD(PolicyFlags), 1u << 1};
constexpr Bit PaperForced{SETTINGS_FIELD(PolicyFlags), 1u << 2};        // PolicyPaper; no large papers
constexpr Bit PagesPerSheetForced{SETTINGS_FIELD(PolicyFlags), 1u << 3};  // PolicyNupPages; so no long paper
constexpr Bit QuickPrintTabOnly{SETTINGS_FIELD(PolicyFlags), 1u << 4};  // tab layout 2
constexpr Bit TonerSaveForced{SETTINGS_FIELD(PolicyFlags), 1u << 5};
constexpr Bit DuplexForced{SETTINGS_FIELD(PolicyFlags), 1u << 6};
constexpr Bit MailPageLimit{SETTINGS_FIELD(PolicyFlags), 1u << 7};      // PolicyMailPageLimit
constexpr Bit PolicyChangedColour{SETTINGS_FIELD(PolicyChanges), 1u << 0};
constexpr Bit PolicyChangedTonerSave{SETTINGS_FIELD(PolicyChanges), 1u << 1};
constexpr Bit PolicyChangedDuplex{SETTINGS_FIELD(PolicyChanges), 1u << 2};
constexpr Bit PolicyChangedPaper{SETTINGS_FIELD(PolicyChanges), 1u << 3};
constexpr Bit MailPageLimitApplied{SETTINGS_FIELD(PolicyChanges), 1u << 4};
constexpr Bit PolicyChangedPagesPerSheet{SETTINGS_FIELD(PolicyChanges), 1u << 5};
// GroupPolicyMarkers (+1836): one byte a policy, 1 where the group's policy forces it; each
// names the policy flag it sets.
constexpr size_t GroupMarkerDuplex = 0;         // DuplexForced
constexpr size_t GroupMarkerTonerSave = 1;      // TonerSaveForced
constexpr size_t GroupMarkerMonochrome = 2;     // MonochromeForced
constexpr size_t GroupMarkerPagesPerSheet = 3;  // PagesPerSheetForced, GroupPolicyNupPages
constexpr size_t GroupMarkerPaper = 4;          // PaperForced, GroupPolicyPaper
constexpr size_t GroupMarkerQuickPrint = 5;     // QuickPrintTabOnly
constexpr size_t GroupMarkerMailPageLimit = 6;  // MailPageLimit, GroupPolicyMailPageLimit
// The PrintTicket converters' names and readings of bits named above for other readers.
constexpr Bit EdgeSmoothing = QualityFlag;                 // SettingFlags bit 4
constexpr Bit AskVirtualMailbox = VirtualMailbox;          // SettingFlags bit 26: the mailbox is asked at print time
constexpr Bit PageInsertPrintFront = PageInsertOption1;    // PageInsertFlags bit 1
constexpr Bit PageInsertPrintBack = PageInsertPrinted;     // PageInsertFlags bit 2
constexpr Bit OhpPrintBacking = OhpInsertOption;           // OhpInsertFlags bit 1
constexpr Bit MonitorSimulationOn = ColourMatchPreset;     // ColorCorrectExtra bit 0: ColorOption2 is in force
constexpr uint32_t OutputOptimizationShift = 6;            // ImageFlags bits 6-9: the output optimisation
constexpr uint32_t OutputOptimizationMask = 0xF;
// The barcode word (Setting480) as the PrintTicket reads it: bit 2 the barcode's identifier is
// printed, bits 7-8 its corner, bit 9 vertical.
constexpr Bit BarcodeWithId{SETTINGS_FIELD(Setting480), 1u << 2};
constexpr uint32_t BarcodeCornerShift = 7;
constexpr uint32_t BarcodeCornerMask = 0x3;
constexpr Bit BarcodeTurned{SETTINGS_FIELD(Setting480), 1u << 9};
}  // namespace SettingsBit

// The hue rotation of ColorAdjHue (+560) in whole degrees, as the summaries, the PrintTicket
// and a stored preset show it: rounded to the nearest degree, clamped to one turn either way
// (the record's checks allow -180 to 180), and 0 for a value that is not a number.
inline int32_t HueRotationDegrees(const void* settings) {
  const float hue = ReadField(settings, SETTINGS_FIELD(ColorAdjHue));
  if (!std::isfinite(hue)) return 0;
  return static_cast<int32_t>(std::lround(hue < -360.0f ? -360.0f : hue > 360.0f ? 360.0f : hue));
}

// HalfSpeedMode (+952), a byte: any value other than 0 is printing at half speed.
inline bool HalfSpeedOn(const void* settings) { return ReadField(settings, SETTINGS_FIELD(HalfSpeedMode)) != 0; }

// The virtual-mailbox selection's references (printerdata/MailboxList.h): whether the list the
// virtual-mailbox dialog last saved holds a mailbox (1) or not (0), and the date and time of the
// selection in the MailboxStamp encoding (UTC).
constexpr TypedField<uint8_t> kSettingsMailboxListPresent = SETTINGS_FIELD(Setting476);
constexpr TypedField<uint32_t> kSettingsMailboxSelectionDate = SETTINGS_FIELD(Setting840);
constexpr TypedField<uint32_t> kSettingsMailboxSelectionTime = SETTINGS_FIELD(Setting844);

// The name of the profile bound to the application: 31 characters over reserved906 and their
// terminator in Setting937, which validation keeps 0.
constexpr TypedField<char[32]> kSettingsBoundProfileName{offsetof(DriverSettingsFields, reserved906)};
static_assert(kSettingsBoundProfileName.end() == offsetof(DriverSettingsFields, Setting937) + 1);

// The job storage text: the access code of the stored and private hold modes (four places,
// each a number 0-9 or its digit character) or the document box name; JobStorageCode, 6
// bytes, not always terminated. The two reserved bytes after it are never read or written.
constexpr auto kSettingsStorageText = SETTINGS_FIELD(JobStorageCode);
// The virtual mailbox selection's UTC date (year << 16, month << 8, day) and time (hour << 24,
// minute << 16, second << 8), which a newer stored mailbox list makes stale.
constexpr auto kSettingsVmbSelectDate = SETTINGS_FIELD(Setting840);
constexpr auto kSettingsVmbSelectTime = SETTINGS_FIELD(Setting844);
static_assert(sizeof(decltype(kSettingsStorageText)::type) == 6);
// The box of the job process kind 2: SecondAccessCode, 5 bytes, not always terminated. The
// three reserved bytes after it are never read or written.
constexpr auto kSettingsJobProcessBox = SETTINGS_FIELD(SecondAccessCode);
static_assert(sizeof(decltype(kSettingsJobProcessBox)::type) == 5);

// The byte that lifts the printer's black-and-white lock for the document: the first of the
// reserved bytes at +1000, read by the watermark colour repair.
constexpr auto kSettingsColourLockLifted = SETTINGS_ELEMENT(reserved1000, 0);
// The Imaging tab's PCL XL option word (+1038): bits 0-3 are compared with and copied from the
// printer's defaults.
constexpr auto kSettingsPclXlOption = SETTINGS_FIELD(reserved1038);
constexpr uint16_t kSettingsPclXlOptionMask = 0xF;
// The last toner-save level other than 0 the Imaging tab's level list chose.
constexpr auto kSettingsLastTonerSaveLevel = SETTINGS_FIELD(Setting1004);
// Duplex to be switched on again when it becomes available (a byte), and the binding edge kept
// while it is not (14 bits): the second reserved byte at +1000 and the two after it.
constexpr auto kSettingsDuplexToRestore = SETTINGS_ELEMENT(reserved1000, 1);
constexpr TypedField<uint16_t> kSettingsSavedDuplexBinding{offsetof(DriverSettingsFields, reserved1000) + 2};
// The byte set when the settings lock was opened in a sheet an application opened: the second
// byte of the reserved word at +900.
constexpr TypedField<uint8_t> kSettingsLockOpenedInApplication{offsetof(DriverSettingsFields, reserved900) + 1};
// The first byte of that word: 0 in the settings a security watermark imposes.
constexpr TypedField<uint8_t> kSettingsLockByte900{offsetof(DriverSettingsFields, reserved900)};

// The Quick Print icon bar's order (the 40 bytes at +956): twenty 16-bit StringIDs of the items
// in bar order, 0xFFFF after the last; a first entry of 0 means no order was stored.
constexpr int kSettingsIconBarOrderEntries = 20;
inline TypedField<uint16_t> SettingsIconBarOrder(int i) {
  return TypedField<uint16_t>{offsetof(DriverSettingsFields, Bytes956) + 2 * static_cast<size_t>(i)};
}

// The paper kind of the current paper source (Setting400): 0 sheets, 1 envelopes.
constexpr auto kSettingsPaperKind = SETTINGS_FIELD(Setting400);
constexpr uint16_t kPaperKindSheets = 0;
constexpr uint16_t kPaperKindEnvelopes = 1;
// What the long-paper rule puts aside while a long paper is the print size (reserved1006 to
// LongPaperFlag): the pages per sheet, the borders bit of NupFlags and the cell order; the
// job storage's on bit, the alternate storage's on bit and the storage mode.
constexpr TypedField<uint16_t> kSettingsSavedNupPages{offsetof(DriverSettingsFields, reserved1006)};
constexpr TypedField<uint32_t> kSettingsSavedNupBorders{offsetof(DriverSettingsFields, reserved1006) + 2};
constexpr TypedField<uint16_t> kSettingsSavedNupOrder{offsetof(DriverSettingsFields, reserved1006) + 6};
constexpr TypedField<uint32_t> kSettingsSavedStorageOn{offsetof(DriverSettingsFields, reserved1006) + 10};
constexpr TypedField<uint32_t> kSettingsSavedStorageAltOn{offsetof(DriverSettingsFields, reserved1006) + 14};
constexpr TypedField<uint32_t> kSettingsSavedStorageMode{offsetof(DriverSettingsFields, reserved1006) + 18};
static_assert(kSettingsSavedStorageMode.end() == offsetof(DriverSettingsFields, LongPaperFlag));
// JobStorage (+240) bits 0-19: the storage mode.
constexpr uint32_t kJobStorageModeMask = 0xFFFFF;

// Custom paper entry i (0 the page size, 1 the print size) and its fields.
constexpr size_t CustomPaperAt(size_t i) {
  return offsetof(DriverSettingsFields, CustomPaper) + i * sizeof(CustomPaperEntry);
}
#define CUSTOM_PAPER_FIELD(i, Member) FieldWithin(CustomPaperAt(i), RECORD_FIELD(CustomPaperEntry, Member))
// The wide form's entry i and its fields.
constexpr size_t CustomPaperWideAt(size_t i) {
  return offsetof(DriverSettingsFields, CustomPaperW) + i * sizeof(CustomPaperEntryW);
}
#define CUSTOM_PAPER_WIDE_FIELD(i, Member) FieldWithin(CustomPaperWideAt(i), RECORD_FIELD(CustomPaperEntryW, Member))
