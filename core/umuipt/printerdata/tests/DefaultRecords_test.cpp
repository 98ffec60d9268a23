// Golden bytes of the default settings record and setup data of each sample model: the
// records that a printer bound to the generated sample model builds, written as readable field
// lists ("name value", the head and unnamed bytes as "+offset hex") and compared with the lists
// kept in golden/. A field that is 0 is left out; so is every byte that no line names.
//
// To regenerate after an intended change: run the test with ZO_UPDATE_GOLDEN=1 in the
// environment (it rewrites the files and fails), then read the diff of golden/ by eye.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiModuleMgr.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "platform/settings.h"
#include "testmachine.h"
#include "zotest.h"

namespace {

enum class Kind { kUnsigned, kSigned, kFloat, kText, kWideText, kBytes };

// One named field: where it lies, its element width and count, and how to show it.
struct Named {
  const char* name;
  size_t offset;
  size_t width;
  size_t count;
  Kind kind;
};

template <class M>
constexpr Named Describe(const char* name, size_t offset) {
  using E = std::remove_all_extents_t<M>;
  const size_t count = sizeof(M) / sizeof(E);
  Kind kind = std::is_same_v<E, char> ? Kind::kText
              : std::is_same_v<E, char16_t> ? Kind::kWideText
              : std::is_floating_point_v<E> ? Kind::kFloat
              : std::is_signed_v<E> ? Kind::kSigned
              : (std::is_same_v<E, uint8_t> && count > 1) ? Kind::kBytes
                                                          : Kind::kUnsigned;
  return {name, offset, sizeof(E), count, kind};
}

#define F(Member) Describe<decltype(DriverSettingsFields::Member)>(#Member, offsetof(DriverSettingsFields, Member))
#define C(i, Member) \
  Describe<decltype(CustomPaperEntry::Member)>("CustomPaper" #i "." #Member, CUSTOM_PAPER_FIELD(i, Member).offset)
#define H(Member) Describe<decltype(DevmodePrivateRecord::Member)>("head." #Member, offsetof(DevmodePrivateRecord, Member))
const Named kSettingsFields[] = {
    H(dwTag), H(wId), H(wSubId), H(wVersion), H(wReserved), H(dwLength),
    F(SettingFlags), F(PaperMetrics), F(PaperMetricsCopy), F(Setting62), F(DuplexFlags),
    F(DuplexBinding), F(BookletFlags), F(Setting72), F(PageListFlags), F(PageListMode),
    F(PageListOptions), F(PageListPages), F(PageListValue1), F(PageListOptions2), F(PageListValue2),
    F(CoverFlags), F(CoverMediaSource), F(CoverBinSource), F(CoverOptions), F(PageInsertFlags),
    F(PageInsertPages), F(PageInsertMediaSource), F(PageInsertBinSource), F(OhpInsertFlags),
    F(OhpInsertMediaSource), F(OhpInsertBinSource), F(JobNameFlags), F(JobNameText), F(JobStorage),
    F(JobStorageCode), F(JobStorageAlt), F(JobStorageAlt2), F(SecondAccessCode), F(JobStorageOptions),
    C(0, width), C(0, length), C(0, number), C(0, flags), C(0, name),
    C(1, width), C(1, length), C(1, number), C(1, flags), C(1, name),
    F(InputBinIndex), F(MediaTypeIndex), F(PaperSizeIndex), F(PrintSizeIndex),
    F(PrintSizeFlags), F(ZoomPercent), F(ScalingPercent), F(FractionSetting), F(Setting400),
    F(MailBox), F(OutputBin), F(ModelResolutionCode), F(ColorMode), F(ColorCorrect), F(ColorOption1),
    F(ColorCorrectExtra), F(ColorOption2), F(ColorFlags), F(Staple), F(Punch), F(CopyCount), F(Setting440),
    F(VirtualMailboxEntry), F(Setting476), F(VirtualMailboxSelected), F(Setting480), F(Setting484),
    F(GrayscaleA), F(GrayscaleB), F(Factor492), F(Setting496), F(NupPages), F(CellSpacing), F(NupFlags),
    F(NupOrder), F(ScalingFactor), F(Float516), F(Float520), F(ResolutionCode), F(ResolutionFlags),
    F(ResolutionX), F(ResolutionY), F(DefaultPrintQuality), F(Setting544), F(CustomResolutionFlag),
    F(ResolutionEnhancement), F(DimPrintChoice), F(ColorAdjFlags), F(ColorAdjListId), F(ColorAdjHue),
    F(ColorAdjValues), F(ColorAdj), F(ColorProfileChoice), F(ColorProfilePrimaries), F(ImageFlags),
    F(HalftoneFlags), F(ScreenSettings), F(Setting672), F(PdlCode), F(ColorReprod), F(StatusSendFlags),
    F(StatusSendPort), F(StatusSendAddress), F(Text704), F(Text737), F(LockKeyFlags), F(GutterA),
    F(GutterB), F(Setting840), F(Setting844), F(JobSpoolFlags), F(UserBoxMode), F(UserBoxNumber),
    F(UserBoxPassword), F(UserBoxListDate), F(UserBoxListTime), F(UserBoxListPresent), F(JobNameAppFlags), F(BindingEdge),
    F(BindingWord2), F(Setting937), F(JobNameOverwrite), F(TrappingValue), F(WatermarkExtentX),
    F(WatermarkExtentY), F(HalfSpeedMode), F(UniversalPaperCode), F(Bytes956), F(Setting996),
    F(PrintPreview), F(StatusMonitor), F(Setting1004), F(LongPaperFlag), F(CentringWord),
    F(BookletFold), F(StapleCount), F(PolicyUserName), F(PolicyPassword), F(PolicyFlags),
    F(PolicyPaper), F(PolicyNupPages), F(PolicyMailPageLimit), F(PolicyChanges), F(GroupPolicyMarkers),
    F(GroupPolicyPaper), F(GroupPolicyNupPages), F(GroupPolicyMailPageLimit),
};
#undef F
#undef C
#undef H

#define S(Name) Describe<decltype(SetupField::Name)::type>(#Name, SetupField::Name.offset)
const Named kSetupFields[] = {
    S(Size), S(Version), S(Flags), S(FinisherOverride), S(UiFlags), S(AccountFixedCode),
    S(AccountCheckList), S(AccountCode), S(UserNameSource), S(InstalledOptions), S(MemorySize),
    S(RamDiskSize), S(PdlMode), S(PdlCapabilities), S(UserName), S(DepartmentName), S(ThirdText),
    S(PdlRecordNumber), S(PdlId), S(Flags196), S(Value200), S(FeatureMask), S(PclXlOptions),
    S(Options210), S(PclXlOptions212), S(Options216), S(Options220), S(Options224), S(Options228),
    S(ZpdlOptions), S(Units), S(Options236), S(Value238), S(Value240), S(Percent242),
    S(LanguageOverrideOn), S(LanguageOverride), S(BuildLanguage), S(Flags264), S(Value268),
    S(JobStorage), S(JobKey), S(Reserved408), S(PdfFlags), S(PdfValue), S(PdfSaveFlags),
    S(PdfEncryption), S(PdfSecurity), S(PdfFirstPassword), S(PdfSecondPassword), S(PdfPermissions),
    S(PdfSaveToFile), S(PdfPath), S(LoginOn), S(LoginCheckList), S(LoginAsk), S(LoginNameShort),
    S(LoginPasswordShort), S(Reserved1057), S(LegacyLoginName), S(LegacyLoginPassword), S(Flags1316), S(LockPasswordCopy), S(SecondPath),
    S(Flags1916), S(LockItems), S(LoginNameLong), S(LoginPasswordLong), S(LoginNameLongest),
    S(PolicyInstalled), S(PolicyOn), S(LoginNameWide), S(LoginPasswordWide), S(PolicyServer),
    S(PolicyPort), S(PolicyValue), S(PolicyNotify), S(PolicyNotifyKind), S(Reserved4172),
};
#undef S

uint64_t Element(const uint8_t* at, size_t width) {
  uint64_t v = 0;
  std::memcpy(&v, at, width);
  return v;
}

std::string Show(const uint8_t* record, const Named& f) {
  const uint8_t* at = record + f.offset;
  std::ostringstream out;
  if (f.kind == Kind::kText || f.kind == Kind::kWideText) {
    out << '"';
    for (size_t i = 0; i < f.count; ++i) {
      const uint64_t c = Element(at + i * f.width, f.width);
      if (!c) break;
      if (c >= 0x20 && c < 0x7F) out << static_cast<char>(c);
      else out << "\\x" << std::hex << c << std::dec;
    }
    out << '"';
    return out.str();
  }
  for (size_t i = 0; i < f.count; ++i) {
    if (i) out << ' ';
    const uint64_t raw = Element(at + i * f.width, f.width);
    if (f.kind == Kind::kFloat) {
      double v = 0;
      if (f.width == 4) {
        float x;
        std::memcpy(&x, at + i * f.width, 4);
        v = x;
      } else {
        std::memcpy(&v, at + i * f.width, 8);
      }
      char text[32];
      std::snprintf(text, sizeof text, "%.9g", v);
      out << text;
    } else if (f.kind == Kind::kBytes) {
      char text[4];
      std::snprintf(text, sizeof text, "%02x", static_cast<unsigned>(raw));
      out << text;
    } else if (f.kind == Kind::kSigned) {
      const int shift = static_cast<int>(64 - 8 * f.width);
      out << (static_cast<int64_t>(raw << shift) >> shift);
    } else {
      out << raw;
      if (raw > 9) out << " (0x" << std::hex << raw << std::dec << ')';
    }
  }
  return out.str();
}

// The field list of a record: the named fields that are not zero, then every non-zero byte
// that no field names, as "+offset hex".
template <size_t N>
std::string FieldList(const uint8_t* record, size_t size, const Named (&fields)[N], size_t from) {
  std::vector<bool> named(size, false);
  for (size_t i = 0; i < from; ++i) named[i] = true;
  std::string out;
  for (const Named& f : fields) {
    const size_t bytes = f.width * f.count;
    for (size_t i = 0; i < bytes; ++i) named[f.offset + i] = true;
    bool zero = true;
    for (size_t i = 0; i < bytes; ++i) zero = zero && record[f.offset + i] == 0;
    if (!zero) out += std::string(f.name) + " " + Show(record, f) + "\n";
  }
  for (size_t i = 0; i < size; ++i)
    if (!named[i] && record[i]) {
      char text[32];
      std::snprintf(text, sizeof text, "+%zu %02x\n", i, record[i]);
      out += text;
    }
  return out;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The file's field lines, without its comment lines.
std::string WithoutComments(const std::string& text) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') out += line + "\n";
  return out;
}

// Compares with the golden file; with ZO_UPDATE_GOLDEN set, rewrites it under its comment.
void ExpectGolden(const std::string& file, const std::string& comment, const std::string& actual) {
  const std::string path = std::string(ZO_DEVMODE_GOLDEN_DIR) + "/" + file;
  if (std::getenv("ZO_UPDATE_GOLDEN")) {
    std::ofstream(path) << comment << actual;
    ADD_FAILURE() << "rewrote " << path << "; check it by eye";
    return;
  }
  const std::string expected = WithoutComments(ReadText(path));
  EXPECT_EQ(expected, actual) << "the default record differs from " << path
                              << " (ZO_UPDATE_GOLDEN=1 rewrites it after an intended change)";
}

typedef void* (*GetClassFn)(const char*, unsigned);

class DefaultRecordsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DefaultRecordsTest, MatchTheGoldenFieldLists) {
  const std::string model = GetParam();
  const std::string dir = testmachine::Make();
  testmachine::AddPrinter(dir, "Office", std::string(ZO_MODELS_DIR) + "/" + model + ".MDX");
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  ASSERT_NE(pd.GetDevMode(), nullptr);

  // The settings record as the basic feature set builds it when the host binds it.
  const std::string hostDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
  zotest::ReplaceWithCopy(zotest::DriverBuildDir() + "/VZFSQX64.dll", hostDir + "VZFSQX64.dll");
  HMODULE module = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZFSQX64.dll");
  ASSERT_NE(module, nullptr);
  auto getClass = reinterpret_cast<GetClassFn>(GetProcAddress(module, "GetClass"));
  ASSERT_NE(getClass, nullptr);
  auto* collection = static_cast<CApiCtrlSetCollection*>(getClass("cmaincontrolsets", kModuleHostVersion));
  ASSERT_NE(collection, nullptr);
  pd.SetPrivateRecordsEditable(true);
  pd.DeleteDevModeRecord(1, 0);
  collection->SetPrinterData(&pd);
  EXPECT_NE(collection->PreparePrivateBlock(&pd), nullptr);
  const DevmodePrivateRecord* settings = pd.FindDevModeRecord(1, 0);
  ASSERT_NE(settings, nullptr);
  ASSERT_EQ(settings->dwLength, sizeof(DriverSettingsFields));
  const std::string settingsList =
      FieldList(reinterpret_cast<const uint8_t*>(settings), sizeof(DriverSettingsFields), kSettingsFields, 0);
  delete collection;
  FreeLibrary(module);

  const SetupData* setup = pd.GetSetupData();
  ASSERT_NE(setup, nullptr);
  const std::string setupList = FieldList(setup->bytes, sizeof(SetupData), kSetupFields, 0);

  const std::string about = "# " + model + ".MDX, printer \"Office\" of the test machine (user-interface language\n"
                            "# 1033, US English). One field a line, name and value; fields that are 0 are left out,\n"
                            "# and so is every byte no line names. Regenerate with ZO_UPDATE_GOLDEN=1 and check by eye.\n";
  ExpectGolden("DefaultSettings_" + model + ".txt",
               "# The default driver settings record (private record 1, 0; head included) of\n" + about, settingsList);
  ExpectGolden("DefaultSetup_" + model + ".txt", "# The default setup data (printer value \"Setup\") of\n" + about,
               setupList);
}

INSTANTIATE_TEST_SUITE_P(Samples, DefaultRecordsTest, ::testing::Values("M420DN", "C750MF"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
