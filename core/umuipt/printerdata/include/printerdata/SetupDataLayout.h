// Fields and bits of SetupData (the printer value "Setup", 4176 bytes, version 290), read and
// written with ReadField/WriteField. Every byte that no name below covers is zero in a record
// built as the default. Offsets count from the first byte; values are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/DataTypes.h"
#include "printerdata/RecordField.h"

namespace SetupField {
constexpr TypedField<uint32_t> Size{0};  // 4176
constexpr TypedField<uint32_t> Version{4};  // 290
constexpr TypedField<uint32_t> Flags{8};  // SetupFlags
constexpr TypedField<int16_t> FinisherOverride{12};
constexpr auto PunchUnitKind = FinisherOverride;  // 0 no punch unit, 1-4 its kind
// The auto-configuration's unit-combination code (0-3) of the device's finishing units.
constexpr auto UnitCombination = FinisherOverride;
constexpr TypedField<uint32_t> UiFlags{16};  // SetupUiFlags
constexpr TypedField<uint8_t> AccountFixedCode{20};  // fixed account code in use
constexpr TypedField<uint8_t> AccountCheckList{21};
constexpr TypedField<char[10]> AccountCode{22};
constexpr TypedField<uint16_t> UserNameSource{32};
constexpr TypedField<uint32_t> InstalledOptions{36};  // bit i = installable option i
constexpr TypedField<uint32_t> MemorySize{40};
constexpr TypedField<uint32_t> RamDiskSize{44};
constexpr TypedField<uint32_t> PdlMode{48};  // SetupPdlMode
constexpr TypedField<char[40]> PageFileFolder{52};  // folder of the page bitmap files, narrow, NUL-terminated
constexpr TypedField<uint32_t> PdlCapabilities{92};
constexpr TypedField<char[32]> UserName{96};
constexpr TypedField<char[32]> DepartmentName{128};
constexpr TypedField<char[32]> ThirdText{160};
constexpr TypedField<uint8_t> PdlRecordNumber{192};  // n of "PDL%d"
constexpr TypedField<uint8_t> PdlId{193};  // PDL language id, 11 none
constexpr TypedField<uint32_t> Flags196{196};
constexpr TypedField<uint8_t> Value200{200};  // n of "Render%d", the render filter; 0 counts as 1
constexpr TypedField<uint32_t> FeatureMask{204};
constexpr TypedField<uint16_t> PclXlOptions{208};
constexpr TypedField<uint16_t> Options210{210};
constexpr TypedField<uint32_t> PclXlOptions212{212};
constexpr TypedField<uint16_t> Options216{216};
constexpr TypedField<uint32_t> Options220{220};
constexpr TypedField<uint16_t> Options224{224};
constexpr TypedField<uint32_t> Options228{228};
constexpr TypedField<uint16_t> ZpdlOptions{232};  // ZpdlOption
constexpr TypedField<uint16_t> Units{234};  // 0 or 2
constexpr TypedField<uint16_t> Options236{236};
constexpr TypedField<uint16_t> Value238{238};
constexpr TypedField<uint16_t> Value240{240};
constexpr TypedField<uint8_t> Percent242{242};
constexpr TypedField<uint8_t> LanguageOverrideOn{252};
constexpr TypedField<uint32_t> LanguageOverride{256};  // LANGID in the low 16 bits
constexpr TypedField<int16_t> BuildLanguage{260};
constexpr TypedField<uint32_t> Flags264{264};
constexpr TypedField<uint32_t> Value268{268};
constexpr TypedField<uint16_t> JobStorage{368};
constexpr TypedField<uint8_t[32]> JobKey{376};  // text of the job cipher key, not always terminated; sealed when stored
constexpr TypedField<uint32_t> Reserved408{408};
constexpr TypedField<uint16_t> PdfFlags{412};
constexpr TypedField<int16_t> PdfValue{414};
constexpr TypedField<uint16_t> PdfSaveFlags{416};
constexpr TypedField<uint16_t> PdfEncryption{418};
constexpr TypedField<uint16_t> PdfSecurity{420};
constexpr TypedField<uint8_t[32]> PdfFirstPassword{422};  // sealed when stored
constexpr TypedField<uint8_t[32]> PdfSecondPassword{454};  // sealed when stored
constexpr TypedField<int32_t> PdfPermissions{488};
constexpr TypedField<uint32_t> PdfSaveToFile{492};
constexpr TypedField<char16_t[260]> PdfPath{498};
constexpr TypedField<uint8_t> LoginOn{1020};
constexpr TypedField<uint8_t> LoginCheckList{1021};
constexpr TypedField<uint8_t> LoginAsk{1022};
constexpr TypedField<char[17]> LoginNameShort{1023};
constexpr TypedField<char[17]> LoginPasswordShort{1040};  // sealed when stored
constexpr TypedField<uint8_t[129]> Reserved1057{1057};
// The long login name and password of an earlier layout (user-ID kind 1), in clear: read once
// by the user-login page, moved to LoginNameLong and LoginPasswordLong and zero-filled.
constexpr TypedField<char[65]> LegacyLoginName{1186};
constexpr TypedField<char[65]> LegacyLoginPassword{1251};
constexpr TypedField<uint32_t> Flags1316{1316};
// The settings-lock password's copy. The field holds kLockPasswordCopyMarker when a password is
// set (its verifier is the printer value kLockPasswordCopyValue) and zeros when none is; an
// older record held the password's text here (scrambled when stored), read once and replaced.
constexpr TypedField<uint8_t[33]> LockPasswordCopy{1324};
constexpr TypedField<char16_t[260]> SecondPath{1396};
constexpr TypedField<uint16_t> Flags1916{1916};
constexpr TypedField<uint32_t> LockItems{1920};
constexpr TypedField<char[129]> LoginNameLong{1924};
constexpr TypedField<char[129]> LoginPasswordLong{2053};  // sealed when stored
constexpr TypedField<char[644]> LoginNameLongest{2182};
constexpr TypedField<uint8_t> PolicyInstalled{2832};
constexpr TypedField<uint8_t> PolicyOn{2833};
constexpr TypedField<char16_t[322]> LoginNameWide{2834};
constexpr TypedField<char16_t[65]> LoginPasswordWide{3478};  // sealed when stored
constexpr TypedField<char16_t[261]> PolicyServer{3608};
constexpr TypedField<char16_t[17]> PolicyPort{4130};
constexpr TypedField<uint8_t> PolicyValue{4164};
constexpr TypedField<uint8_t> PolicyNotify{4165};
constexpr TypedField<uint32_t> PolicyNotifyKind{4168};
constexpr TypedField<uint32_t> Reserved4172{4172};
constexpr TypedField<uint32_t> PolicyWindowsLogin{4172};  // the policy manager uses Windows authentication
}  // namespace SetupField

// The marker of LockPasswordCopy (a text no keyboard types) and the printer value beside
// "Setup" that holds the copy's verifier (printerdata/PasswordVerifier.h).
constexpr char kLockPasswordCopyMarker[] = "\x01ZPV1";
constexpr char kLockPasswordCopyValue[] = "SetupLockPassword";

// The fields in ascending order, none overlapping another.
namespace SetupField {
constexpr size_t kSpans[][2] = {
    {Size.offset, Size.end()},
    {Version.offset, Version.end()},
    {Flags.offset, Flags.end()},
    {FinisherOverride.offset, FinisherOverride.end()},
    {UiFlags.offset, UiFlags.end()},
    {AccountFixedCode.offset, AccountFixedCode.end()},
    {AccountCheckList.offset, AccountCheckList.end()},
    {AccountCode.offset, AccountCode.end()},
    {UserNameSource.offset, UserNameSource.end()},
    {InstalledOptions.offset, InstalledOptions.end()},
    {MemorySize.offset, MemorySize.end()},
    {RamDiskSize.offset, RamDiskSize.end()},
    {PdlMode.offset, PdlMode.end()},
    {PageFileFolder.offset, PageFileFolder.end()},
    {PdlCapabilities.offset, PdlCapabilities.end()},
    {UserName.offset, UserName.end()},
    {DepartmentName.offset, DepartmentName.end()},
    {ThirdText.offset, ThirdText.end()},
    {PdlRecordNumber.offset, PdlRecordNumber.end()},
    {PdlId.offset, PdlId.end()},
    {Flags196.offset, Flags196.end()},
    {Value200.offset, Value200.end()},
    {FeatureMask.offset, FeatureMask.end()},
    {PclXlOptions.offset, PclXlOptions.end()},
    {Options210.offset, Options210.end()},
    {PclXlOptions212.offset, PclXlOptions212.end()},
    {Options216.offset, Options216.end()},
    {Options220.offset, Options220.end()},
    {Options224.offset, Options224.end()},
    {Options228.offset, Options228.end()},
    {ZpdlOptions.offset, ZpdlOptions.end()},
    {Units.offset, Units.end()},
    {Options236.offset, Options236.end()},
    {Value238.offset, Value238.end()},
    {Value240.offset, Value240.end()},
    {Percent242.offset, Percent242.end()},
    {LanguageOverrideOn.offset, LanguageOverrideOn.end()},
    {LanguageOverride.offset, LanguageOverride.end()},
    {BuildLanguage.offset, BuildLanguage.end()},
    {Flags264.offset, Flags264.end()},
    {Value268.offset, Value268.end()},
    {JobStorage.offset, JobStorage.end()},
    {JobKey.offset, JobKey.end()},
    {Reserved408.offset, Reserved408.end()},
    {PdfFlags.offset, PdfFlags.end()},
    {PdfValue.offset, PdfValue.end()},
    {PdfSaveFlags.offset, PdfSaveFlags.end()},
    {PdfEncryption.offset, PdfEncryption.end()},
    {PdfSecurity.offset, PdfSecurity.end()},
    {PdfFirstPassword.offset, PdfFirstPassword.end()},
    {PdfSecondPassword.offset, PdfSecondPassword.end()},
    {PdfPermissions.offset, PdfPermissions.end()},
    {PdfSaveToFile.offset, PdfSaveToFile.end()},
    {PdfPath.offset, PdfPath.end()},
    {LoginOn.offset, LoginOn.end()},
    {LoginCheckList.offset, LoginCheckList.end()},
    {LoginAsk.offset, LoginAsk.end()},
    {LoginNameShort.offset, LoginNameShort.end()},
    {LoginPasswordShort.offset, LoginPasswordShort.end()},
    {Reserved1057.offset, Reserved1057.end()},
    {LegacyLoginName.offset, LegacyLoginName.end()},
    {LegacyLoginPassword.offset, LegacyLoginPassword.end()},
    {Flags1316.offset, Flags1316.end()},
    {LockPasswordCopy.offset, LockPasswordCopy.end()},
    {SecondPath.offset, SecondPath.end()},
    {Flags1916.offset, Flags1916.end()},
    {LockItems.offset, LockItems.end()},
    {LoginNameLong.offset, LoginNameLong.end()},
    {LoginPasswordLong.offset, LoginPasswordLong.end()},
    {LoginNameLongest.offset, LoginNameLongest.end()},
    {PolicyInstalled.offset, PolicyInstalled.end()},
    {PolicyOn.offset, PolicyOn.end()},
    {LoginNameWide.offset, LoginNameWide.end()},
    {LoginPasswordWide.offset, LoginPasswordWide.end()},
    {PolicyServer.offset, PolicyServer.end()},
    {PolicyPort.offset, PolicyPort.end()},
    {PolicyValue.offset, PolicyValue.end()},
    {PolicyNotify.offset, PolicyNotify.end()},
    {PolicyNotifyKind.offset, PolicyNotifyKind.end()},
    {Reserved4172.offset, Reserved4172.end()},
};
}  // namespace SetupField
static_assert(FieldsAscendApart(SetupField::kSpans));
constexpr uint32_t kSetupDataSize = 4176;
constexpr uint32_t kSetupDataVersion = 290;
static_assert(sizeof(SetupData) == kSetupDataSize);
static_assert(SetupField::Reserved4172.end() == kSetupDataSize);

// PDL language ids: the setup data's PdlId (offset 193), the settings record's PdlCode and the
// model's PDL id lists.
namespace PdlLanguage {
constexpr uint8_t PclXl = 0;
constexpr uint8_t Pcl = 1;
constexpr uint8_t Pcl5e = 2;
constexpr uint8_t Zpdl = 3;
constexpr uint8_t Zorbitalk = 4;
constexpr uint8_t Pdf = 7;
constexpr uint8_t RasterPdl8 = 8;  // like Oakt, chosen only in raster mode
constexpr uint8_t Oakt = 9;
constexpr uint8_t None = 11;
}  // namespace PdlLanguage

// The 32-bit word at offset 1316.
namespace SetupFlag1316 {
// The universal driver's printer chooser may be offered (set by default).
constexpr FieldBit<uint32_t> ChooserOffered{SetupField::Flags1316, 1u << 0};
}  // namespace SetupFlag1316

// SetupFlags (offset 8).
namespace SetupFlag {
using Bit = FieldBit<uint32_t>;
constexpr Bit DeviceFlag{SetupField::Flags, 1u << 0};
constexpr Bit StorageDevice{SetupField::Flags, 1u << 1};
constexpr Bit RamDisk{SetupField::Flags, 1u << 2};
constexpr Bit DefaultBit4{SetupField::Flags, 1u << 4};       // set by default
constexpr Bit PrimaryJobStorage{SetupField::Flags, 1u << 5};  // copy of model FlagsA PrimaryJobStorage
constexpr Bit BuiltInStorage{SetupField::Flags, 1u << 6};     // the model has a built-in storage device
constexpr Bit TandemUnit{SetupField::Flags, 1u << 7};         // a tandem unit is installed (clear by default)
constexpr Bit BinReassignment{SetupField::Flags, 1u << 8};    // the printer value "BinReassign" renames the bins
constexpr Bit FaceUpReverseOff{SetupField::Flags, 1u << 9};   // face-up output is not reversed by the driver
constexpr Bit MonochromeDevice{SetupField::Flags, 1u << 10};  // the device prints black and white only
constexpr Bit FaceDownReverseOff{SetupField::Flags, 1u << 11}; // face-down output is not reversed (set by default)
constexpr Bit AppCollateIgnored{SetupField::Flags, 1u << 12}; // the settings, not the application, decide collation
constexpr Bit ClearedBit13{SetupField::Flags, 1u << 13};      // clear by default and after upgrades
constexpr Bit NetworkPortDuplex = ClearedBit13;                // duplex allowed on a network port (models whose duplex depends on the port)
constexpr Bit PdlChanged{SetupField::Flags, 1u << 14};
constexpr Bit MediaTypeSources{SetupField::Flags, 1u << 15};  // media types are offered as paper sources
constexpr Bit SecurityWatermark{SetupField::Flags, 1u << 16};  // the security watermark module is installed
// Windows Vista or later with model FlagsF bit 20: device option auto-configuration on.
constexpr Bit AutoConfiguration{SetupField::Flags, 1u << 17};
constexpr Bit PclXlOption{SetupField::Flags, 1u << 18};
constexpr Bit PclXlSmartDuplex{SetupField::Flags, 1u << 19};
constexpr Bit NoAutoMediaType{SetupField::PclXlOptions212, 1u << 2};  // leave out an "Auto" media type
constexpr Bit ZpdlSmartDuplex{SetupField::Flags, 1u << 20};
constexpr Bit SecondStorage{SetupField::Flags, 1u << 21};
constexpr Bit DuplexUnitMark = FaceDownReverseOff;  // the tab rules set the same bit when duplex printing is chosen
constexpr Bit LocalDuplexAllowed = ClearedBit13;    // a manual duplex is offered on a port that is not local
constexpr Bit AboutPlugInsOff = PdlChanged;         // the About box offers no plug-in page
}  // namespace SetupFlag

// InstalledOptions (offset 36): bit i is installable option i. The printer picture's feeder
// rule reads options 1, 3 and 4; the capabilities tests install option 2 (a finisher). The
// universal driver configures a device it knows nothing of with option 0 alone.
namespace SetupInstalledOption {
using Bit = FieldBit<uint32_t>;
constexpr Bit Option0{SetupField::InstalledOptions, 1u << 0};
constexpr Bit Option1{SetupField::InstalledOptions, 1u << 1};
constexpr Bit Option2{SetupField::InstalledOptions, 1u << 2};
constexpr Bit Option3{SetupField::InstalledOptions, 1u << 3};
constexpr Bit Option4{SetupField::InstalledOptions, 1u << 4};
}  // namespace SetupInstalledOption

// SetupUiFlags (offset 16).
namespace SetupUiFlag {
using Bit = FieldBit<uint32_t>;
constexpr Bit SourceFixed{SetupField::UiFlags, 1u << 0};  // the paper source is not offered for a change
constexpr Bit FewerMediaTypes{SetupField::UiFlags, 1u << 1};  // the model's last eight media types are left out
constexpr Bit JobAccounting{SetupField::UiFlags, 1u << 2};
constexpr Bit SendUserName{SetupField::UiFlags, 1u << 3};  // a user name chosen by UserNameSource goes with jobs
constexpr Bit JobAccountingVariant{SetupField::UiFlags, 1u << 4};  // second variant: the client code is used once
constexpr Bit AccountCodeTyped = JobAccountingVariant;  // the print-time prompt asks for a typed code
// Set by default: JPEG sources are not passed through. The PDF module counts colour pages only
// while this bit of the stored value (read afresh) and ColorCounting of the cached one are set.
constexpr Bit JpegPassThroughOff{SetupField::UiFlags, 1u << 5};
constexpr Bit ColorCounting{SetupField::UiFlags, 1u << 6};
constexpr uint32_t TabLayoutShift = 8;
constexpr uint32_t TabLayoutMask = 3u << 8;
constexpr Bit MonochromeLock{SetupField::UiFlags, 1u << 7};       // the administrator locked black and white
constexpr Bit QuickPrintStart{SetupField::UiFlags, 1u << 10};
constexpr Bit AssociateProfiles{SetupField::UiFlags, 1u << 11};
constexpr Bit ProfileBound{SetupField::UiFlags, 1u << 12};       // the application profile state
constexpr Bit CompactLayout{SetupField::UiFlags, 1u << 13};      // the tabs' compact layout
constexpr Bit QuickPrintOption = CompactLayout;                // the administrator's Quick Print option
constexpr Bit LockDuplex{SetupField::UiFlags, 1u << 14};         // the settings locks, each in force with its item
constexpr Bit LockPagesPerSheet{SetupField::UiFlags, 1u << 15};  // bit at LockItems
constexpr Bit LockJobTab{SetupField::UiFlags, 1u << 16};
constexpr Bit LockProfileBinding{SetupField::UiFlags, 1u << 17};
constexpr Bit LockTonerSave{SetupField::UiFlags, 1u << 19};
constexpr Bit LockSecurityEnable{SetupField::UiFlags, 1u << 18};  // the security-settings lock
constexpr Bit DevModeLoaded{SetupField::UiFlags, 1u << 20};       // set whenever a DEVMODE is loaded
constexpr Bit SendAppName{SetupField::UiFlags, 1u << 21};
constexpr Bit LockStateTaken{SetupField::UiFlags, 1u << 22};
// The settings lock is in force: the tabs offer their unlock button and keep the locked
// settings greyed (DevModeLoaded, set by every DEVMODE load, cannot tell it).
constexpr Bit SettingsLockInForce{SetupField::UiFlags, 1u << 23};
// The capabilities' constraint marking reads these bits under its own names.
constexpr Bit DeviceAccounting = JobAccounting;            // the device's job accounting is on
constexpr Bit AccountingPrompt = JobAccountingVariant;     // the account ID is asked at print time
constexpr Bit ColourPageCountByDevice = JpegPassThroughOff;  // the device sets the colour page counting
constexpr Bit ColourRestricted = MonochromeLock;           // colour only where a document permits it
constexpr Bit ResolutionHeld = LockSecurityEnable;         // the device fixes the resolution at 600 dpi
constexpr Bit CancelRestoresSetup = LockSecurityEnable;    // the Device tab's cancel puts the setup data back
}  // namespace SetupUiFlag

// The PdfPermissions values (offset 488); the PDF flag bits are in SetupPdfBit below.
namespace SetupPdfFlag {
// PdfPermissions: every permission withheld (only the reserved bits 7 and 8) while a
// permissions password is set, else every permission granted.
constexpr int32_t PermissionsWithheld = 192;
constexpr int32_t PermissionsGranted = -4;
}  // namespace SetupPdfFlag

// FeatureMask (offset 204): the value of a fresh record, and the bits it lacks when the PDL
// mode draws through the raster path.
namespace SetupFeatureMask {
constexpr uint32_t kDefault = 0x240007FF;
constexpr uint32_t kRasterCleared = (1u << 0) | (1u << 1) | (1u << 9) | (1u << 26);
}  // namespace SetupFeatureMask

// SetupPdlMode (offset 48).
namespace SetupPdlMode {
constexpr FieldBit<uint32_t> RasterMode{SetupField::PdlMode, 1u << 0};  // GDI-compatible mode: every page an image
constexpr FieldBit<uint32_t> RenderOption{SetupField::PdlMode, 1u << 1};  // the render filter's option (Render tab)
constexpr FieldBit<uint32_t> PageFiles{SetupField::PdlMode, 1u << 2};   // raster pages also saved as BMP files
}  // namespace SetupPdlMode

// The PCL XL option words (offsets 208 and 212).
namespace PclXlOption {
constexpr FieldBit<uint16_t> PrintArea{SetupField::PclXlOptions, 1u << 4};        // the print-area option
// The same switch (automatic media type switching off) as the ZORBITALK jobs read it: no media
// type command for media number 0, as the PCL XL jobs leave out the "Auto" media type.
constexpr FieldBit<uint32_t> NoMediaTypeZero = SetupFlag::NoAutoMediaType;
}  // namespace PclXlOption

// The PCL5e dialog's "Print Text As Black" (offset 224 bit 3) and its mirror (offset 196 bit 1).
namespace Pcl5eOption {
constexpr FieldBit<uint16_t> PrintTextAsBlack{SetupField::Options224, 1u << 3};
constexpr FieldBit<uint32_t> PrintTextAsBlackMirror{SetupField::Flags196, 1u << 1};
}  // namespace Pcl5eOption
// The PDL settings dialog's option bit (offset 48 bit 0) and the bit of UiFlags that starts its
// PDL list disabled.
constexpr FieldBit<uint32_t> kSetupPdlOption = SetupPdlMode::RasterMode;
constexpr auto kSetupPdlListFixed = SetupUiFlag::LockSecurityEnable;

// Job storage flags (offset 368).
namespace SetupJobStorage {
constexpr FieldBit<uint16_t> Flag0{SetupField::JobStorage, 1u << 0};             // clear by default
constexpr FieldBit<uint16_t> StorageInstalled{SetupField::JobStorage, 1u << 1};  // a storage device is installed
constexpr FieldBit<uint16_t> NoStorage{SetupField::JobStorage, 1u << 2};         // no storage device
constexpr FieldBit<uint16_t> Flag3{SetupField::JobStorage, 1u << 3};             // set by default
constexpr FieldBit<uint16_t> Flag4{SetupField::JobStorage, 1u << 4};             // clear by default
constexpr FieldBit<uint16_t> Flag5{SetupField::JobStorage, 1u << 5};             // clear by default
}  // namespace SetupJobStorage

// ZpdlOptions (offset 232).
namespace ZpdlOption {
constexpr FieldBit<uint16_t> JobEncryption{SetupField::ZpdlOptions, 1u << 1};  // the job travels enciphered under JobKey
constexpr FieldBit<uint16_t> ZpdlOutput{SetupField::ZpdlOptions, 1u << 2};     // the ZPDL option (set by default)
constexpr FieldBit<uint16_t> InsertsLeftNup{SetupField::ZpdlOptions, 1u << 15};  // covers or inserts turned pages per sheet off
// The PrintTicket writer's pages-per-sheet policy sets the same bit in the cached copy while the
// policy puts more than one page on a sheet.
constexpr FieldBit<uint16_t> PagesPerSheetPolicy = InsertsLeftNup;
// The Layout tab keeps it equal to pages per sheet other than 1 after each change it makes.
constexpr FieldBit<uint16_t> PagesPerSheetOn = InsertsLeftNup;
}  // namespace ZpdlOption

// The PDF words (offsets 412, 416, 492) and the flags at 1916.
namespace SetupPdfBit {
constexpr FieldBit<uint16_t> EmbedFonts{SetupField::PdfFlags, 1u << 0};
constexpr FieldBit<uint16_t> Security{SetupField::PdfFlags, 1u << 1};      // encrypted at the level PdfEncryption
constexpr FieldBit<uint16_t> Compress{SetupField::PdfFlags, 1u << 2};
constexpr FieldBit<uint16_t> SaveToFile{SetupField::PdfSaveFlags, 1u << 0};  // save-to-file settings present
// PdfSecurity (offset 420): which passwords are set.
constexpr FieldBit<uint16_t> UserPasswordRequired{SetupField::PdfSecurity, 1u << 0};   // open password, PdfSecondPassword
constexpr FieldBit<uint16_t> OwnerPasswordRequired{SetupField::PdfSecurity, 1u << 1};  // permissions password, PdfFirstPassword
constexpr FieldBit<uint32_t> SavePathGiven{SetupField::PdfSaveToFile, 1u << 16};  // a file path (or default name) is given
// PdfSecurity bits 2-5: further flags the security dialog keeps as it found them.
constexpr uint16_t SecurityFurtherFlags = 0x3C;
// PdfSaveToFile: the save mode (bits 0-7: 0 save to file only, 2 save and print) and the naming
// of the default file (bits 8-15: 0 replace it, 1 add date and time), with SavePathGiven the
// bits the save-to-file dialog writes.
constexpr uint32_t SaveModeMask = 0xFF;
constexpr uint32_t SaveNamingShift = 8;
constexpr uint32_t SaveNamingMask = 0xFF;
constexpr uint32_t SaveToFileDialogBits = 0x1FFFF;
constexpr FieldBit<uint16_t> ApplicationOutputFile{SetupField::Flags1916, 1u << 0};
}  // namespace SetupPdfBit

// PdlCapabilities (offset 92): what the PDF module's sheet offers.
constexpr FieldBit<uint32_t> kSetupPdfCapabilities{SetupField::PdlCapabilities, 1u << 0};
// The whole word the PCL XL module sets: bits 0 and 1.
constexpr uint32_t kSetupPclXlCapabilities = 0x3;
// The word the ZPDL module sets: bit 0, or bits 0-5 with the ZPDL option (ZpdlOptions bit 2).
constexpr uint32_t kSetupZpdlCapabilities = 0x1;
constexpr uint32_t kSetupZpdlCapabilitiesAll = 0x3F;
// The whole word the PCL5e module sets: bit 1.
constexpr uint32_t kSetupPcl5eCapabilities = 0x2;

// The override language word (offset 256): bit 3 of it.
constexpr FieldBit<uint32_t> kSetupSymbolFontsShareGlyphSet{SetupField::LanguageOverride, 1u << 3};

// Settings-lock items (offset 1920).
constexpr uint32_t kLockItemSecurity = 1u << 6;
constexpr FieldBit<uint32_t> kLockItemMonochrome{SetupField::LockItems, 1u << 0};  // the black-and-white item
constexpr FieldBit<uint32_t> kLockItemSecuritySettings{SetupField::LockItems, kLockItemSecurity};
constexpr FieldBit<uint32_t> kLockItemFurther{SetupField::LockItems, 1u << 1};  // cleared when the lock is opened
constexpr FieldBit<uint32_t> kLockItemDuplex{SetupField::LockItems, 1u << 2};
// A long paper's put-aside settings come back with a normal paper: pages per sheet, job storage.
constexpr FieldBit<uint32_t> kLockItemRestoreNup{SetupField::LockItems, 1u << 3};
constexpr FieldBit<uint32_t> kLockItemRestoreJobStorage{SetupField::LockItems, 1u << 5};
// The settings-lock editor's configured items, one per lock in its order (black and white,
// DimPrint, duplex, pages per sheet, profile association, Job tab, security settings: bits 0-6),
// and bit 7, a further flag the lock settings dialog carries unchanged.
constexpr FieldBit<uint32_t> kLockItemDimPrint = kLockItemFurther;
constexpr FieldBit<uint32_t> kLockItemPagesPerSheet = kLockItemRestoreNup;
constexpr FieldBit<uint32_t> kLockItemProfile{SetupField::LockItems, 1u << 4};
constexpr FieldBit<uint32_t> kLockItemJobTab = kLockItemRestoreJobStorage;
constexpr FieldBit<uint32_t> kLockItemCarried{SetupField::LockItems, 1u << 7};

// The secret fields of the setup data: offset, width in bytes, whether the text is UTF-16,
// whether the field's last character is always a terminator (the job key may fill its field),
// and the printer value that keeps the sealed text.
//
// The cached record holds each text plain. The stored "Setup" value holds, in a field with a
// sealed value, the marker sealedsecret::kElsewhereMarker (zeros after it) while a text is set and zeros while none
// is; the text itself (its characters without a terminator) is then sealed in the value named
// here, beside "Setup" (printerdata/SealedSecret.h: the machine's key for the printer's value,
// the user's key for a user's own copy, bound to the value's name). Older values held the
// text scrambled (printerdata/StoredStringCipher.h) or in clear: such a field is read once and
// replaced by the sealed form. The settings-lock copy has no sealed value: it holds its
// marker (kLockPasswordCopyMarker), scrambled when stored, and its verifier is its own value.
struct SetupPasswordField {
  size_t offset;
  int width;
  bool wide;
  bool terminated;
  const char* sealedValue;
};
template <class T>
constexpr SetupPasswordField PasswordField(TypedField<T> field, bool wide, const char* sealedValue,
                                           bool terminated = true) {
  return {field.offset, static_cast<int>(sizeof(T)), wide, terminated, sealedValue};
}
constexpr SetupPasswordField kSetupPasswordFields[] = {
    PasswordField(SetupField::JobKey, false, "SetupJobKey", false),
    PasswordField(SetupField::PdfFirstPassword, false, "SetupPdfOwnerPassword"),
    PasswordField(SetupField::PdfSecondPassword, false, "SetupPdfUserPassword"),
    PasswordField(SetupField::LoginPasswordShort, false, "SetupLoginPasswordShort"),
    PasswordField(SetupField::LockPasswordCopy, false, nullptr),
    PasswordField(SetupField::LoginPasswordLong, false, "SetupLoginPasswordLong"),
    PasswordField(SetupField::LoginPasswordWide, true, "SetupLoginPasswordWide"),
};

// The earlier package's layout of the setup data, as blocks copied into the current layout:
// bytes (whole), bits (a u16 kept through a mask, same offset) or text (units up to the
// first zero unit; the field's last unit stays a terminator). The earlier layout fills the
// first 1916 bytes; its PDF path and the blocks after it lie 520 bytes further on.
struct EarlierSetupBlock {
  enum Kind { kBytes, kBits, kText };
  Kind kind;
  size_t to;
  size_t from;
  size_t bytes;
  uint16_t mask;
  size_t unit;
};
constexpr uint32_t kEarlierSetupExtent = 1916;
// How much further on the earlier layout keeps the blocks from its PDF path onward.
constexpr size_t kEarlierSetupShift = 520;
namespace earliersetup {
template <class T>
constexpr EarlierSetupBlock Same(TypedField<T> field, size_t bytes = sizeof(T)) {
  return {EarlierSetupBlock::kBytes, field.offset, field.offset, bytes, 0, 0};
}
template <class T>
constexpr EarlierSetupBlock Text(TypedField<T> field, size_t from, size_t unit) {
  return {EarlierSetupBlock::kText, field.offset, from, sizeof(T), 0, unit};
}
constexpr EarlierSetupBlock Bits(TypedField<uint16_t> field, uint16_t mask) {
  return {EarlierSetupBlock::kBits, field.offset, field.offset, sizeof(uint16_t), mask, 0};
}
constexpr EarlierSetupBlock Moved(size_t to, size_t from, size_t bytes) {
  return {EarlierSetupBlock::kBytes, to, from, bytes, 0, 0};
}
}  // namespace earliersetup
constexpr EarlierSetupBlock kEarlierSetupBlocks[] = {
    earliersetup::Same(SetupField::Size, 12),
    earliersetup::Same(SetupField::UiFlags, 20),
    earliersetup::Same(SetupField::InstalledOptions),
    earliersetup::Same(SetupField::MemorySize),
    earliersetup::Same(SetupField::RamDiskSize),
    earliersetup::Same(SetupField::PdlMode, 44),
    earliersetup::Same(SetupField::PdlCapabilities),
    earliersetup::Text(SetupField::UserName, SetupField::UserName.offset, 1),
    earliersetup::Text(SetupField::DepartmentName, SetupField::DepartmentName.offset, 1),
    earliersetup::Text(SetupField::ThirdText, SetupField::ThirdText.offset, 1),
    earliersetup::Same(SetupField::PdlRecordNumber, 8),
    earliersetup::Same(SetupField::Value200),
    earliersetup::Same(SetupField::FeatureMask),
    earliersetup::Same(SetupField::PclXlOptions, 8),
    earliersetup::Same(SetupField::Options216, 8),
    earliersetup::Same(SetupField::Options224, 8),
    earliersetup::Same(SetupField::ZpdlOptions),
    earliersetup::Same(SetupField::Units),
    earliersetup::Same(SetupField::Options236, 16),
    earliersetup::Same(SetupField::LanguageOverrideOn),
    earliersetup::Same(SetupField::LanguageOverride),
    earliersetup::Same(SetupField::BuildLanguage),
    earliersetup::Same(SetupField::Flags264, 104),
    earliersetup::Same(SetupField::JobStorage, 8),
    earliersetup::Same(SetupField::JobKey, 36),
    earliersetup::Bits(SetupField::PdfFlags, 0x0007),
    earliersetup::Same(SetupField::PdfValue),
    earliersetup::Bits(SetupField::PdfSaveFlags, 0x0001),
    earliersetup::Same(SetupField::PdfEncryption),
    earliersetup::Bits(SetupField::PdfSecurity, 0x003F),
    // The two PDF passwords are taken whole: a scrambled field may hold zero bytes.
    earliersetup::Same(SetupField::PdfFirstPassword),
    earliersetup::Same(SetupField::PdfSecondPassword),
    earliersetup::Same(SetupField::PdfPermissions),
    earliersetup::Moved(SetupField::PdfSaveToFile, SetupField::PdfSaveToFile + kEarlierSetupShift, 528),
    earliersetup::Moved(SetupField::LoginOn, SetupField::LoginOn + kEarlierSetupShift, 304),
    earliersetup::Moved(SetupField::LockPasswordCopy, SetupField::LockPasswordCopy + kEarlierSetupShift, 72),
    earliersetup::Text(SetupField::SecondPath, SetupField::PdfSaveToFile, 2),
};
