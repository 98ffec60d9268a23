// The job-storage, accounting, colour and naming features: what both sample printers' built
// capabilities offer, and each writer on models edited to the cases that decide its options.
#include <functional>

#include "MarkingFixture.h"
#include "printerdata/SetupDataLayout.h"

namespace markingtest {
namespace {

using Names = std::vector<std::string>;
namespace mb = modelrec::ModelBit;

class JobFeatures : public MarkingTest {};

// The sample printers' own model data: a monochrome printer without storage, accounting or
// login, and a colour printer of colour class 1 (no preset corrections, the simulations).
TEST_F(JobFeatures, BothPrintersOfferWhatTheirModelsHave) {
  const Names off_on = {"psk:Off", "psk:On"};
  // An empty list means that the printer has no such feature or no options in it. The two printers
  // differ in the correction, the grays with black toner and the colour adjustments; the other
  // rows are the same for both.
  struct Row {
    std::vector<std::string> path;
    Names mono;
    Names colour;
  } rows[] = {
      {{"zo:JobDimPrint"}, off_on, off_on},
      {{"zo:JobPageInsert"},
       {"zo:NoPageInsert", "zo:BlankPageInsert", "zo:PrintFront", "zo:PrintBack", "zo:PrintBoth"},
       {"zo:NoPageInsert", "zo:BlankPageInsert", "zo:PrintFront", "zo:PrintBack", "zo:PrintBoth"}},
      {{"zo:JobTransparencyInterleaving"},
       {"zo:NoInterleaving", "zo:BlankInterleaving", "zo:PrintBacking"},
       {"zo:NoInterleaving", "zo:BlankInterleaving", "zo:PrintBacking"}},
      {{"zo:JobStorage"}, {}, {}},
      {{"zo:JobJobName"}, {}, {}},
      {{"zo:JobAccounting"}, {}, {}},
      {{"zo:JobUserLogin"}, {}, {}},
      {{"zo:JobGlossMode"}, off_on, off_on},
      {{"zo:JobBlackText"}, off_on, off_on},
      {{"zo:JobBlackGraphics"}, off_on, off_on},
      {{"zo:JobPrintGraysWithBlackToner"}, {}, off_on},
      {{"zo:JobEdgeSmoothing"}, off_on, off_on},
      {{"zo:JobColorCorrection"},
       {},
       {"psk:None", "zo:ICM", "zo:MonitorSimulationRGBHDTV", "zo:MonitorSimulationSMPTE240M",
        "zo:MonitorSimulationSonyTrinitron", "zo:MonitorSimulationAppleRGB", "zo:MonitorSimulationNTSC",
        "zo:MonitorSimulationCustom", "zo:InkSimulationEuroscalePress", "zo:InkSimulationSWOPPress",
        "zo:InkSimulationTOYO", "zo:InkSimulationDIC"}},
      {{"zo:JobColorAdjustment"}, {"psk:None", "zo:Monochrome"}, {"psk:None", "zo:Monochrome", "zo:RGB", "zo:HSL"}},
      {{"zo:JobColorPageCount"}, off_on, off_on},
      {{"psk:JobOutputOptimization"},
       {"psk:OptimizeForSpeed", "psk:OptimizeForPortability"},
       {"psk:OptimizeForSpeed", "psk:OptimizeForPortability"}},
  };
  // Index 0 is the monochrome printer and 1 the colour one. Each is built once, and the rows then
  // read from the two texts, so this table costs two builds and not one for each row.
  std::string xml[2];
  for (int i = 0; i < 2; ++i) {
    capstest::SamplePrinter printer(i ? testmachine::kColour : testmachine::kMono);
    // The sample setup's printer language is not ZPDL: no Pantone (checked, not assumed).
    ASSERT_NE(ReadField(printer.GetSetupData(), SetupField::PdlId), PdlLanguage::Zpdl);
    // A new builder for each printer, so nothing that one build leaves in it can reach the other.
    IQvPrintCapabilities builder;
    const capstest::Built built = capstest::Build(builder, printer);
    // Stops the test on a failed build, since the empty or partial text would make each row below
    // fail as well.
    ASSERT_EQ(built.result, S_OK);
    xml[i] = built.xml;
  }
  for (const Row& row : rows) {
    EXPECT_EQ(OptionsOf(xml[0], row.path), row.mono) << row.path[0] << " mono";
    EXPECT_EQ(OptionsOf(xml[1], row.path), row.colour) << row.path[0] << " colour";
  }
  // These values are the same on both printers because neither sample has the device or the model
  // bit behind them. The later test on root properties switches them one at a time.
  for (const std::string& doc : xml) {
    EXPECT_EQ(RootProperty(doc, "JobPagesPerSheet"), "1");
    EXPECT_EQ(RootProperty(doc, "JobHardDiskSupport"), "Off");
    EXPECT_EQ(RootProperty(doc, "JobRamSupport"), "Off");
    EXPECT_EQ(RootProperty(doc, "JobDisableFaceupReverse"), "Off");
    EXPECT_EQ(RootProperty(doc, "JobUserName"), "No UserName");
    // No toner-saving levels: the level's definition is still written, with the maximum 0.
    EXPECT_EQ(ParameterProperty(doc, "zo:JobDimPrintLevel", "MaxValue"), "0");
    EXPECT_EQ(ParameterProperty(doc, "zo:JobPageInsertMedia", "DefaultValue"), "Plain");
  }
  // The reader gives "(none)" for a definition that is not there. The monochrome printer has no
  // colour correction, so the chromaticities that belong to it are missing too.
  EXPECT_EQ(ParameterProperty(xml[0], "zo:JobCIEChromatocityRedY", "DefaultValue"), "(none)");
  EXPECT_EQ(ParameterProperty(xml[1], "zo:JobCIEChromatocityRedY", "DefaultValue"), "330");
  // Compared as text, so the two decimals are part of what is expected. The monochrome printer
  // offers neither the RGB nor the HSL adjustment and has no red level.
  EXPECT_EQ(ParameterProperty(xml[1], "zo:JobRedLevel", "MinValue"), "-10.00");
  EXPECT_EQ(ParameterProperty(xml[0], "zo:JobRedLevel", "MinValue"), "(none)");
}

using Edit = std::function<void(checkermachine::Printer&)>;
using Writer = HRESULT (IQvPrintCapabilities::*)(QvPTXMLHandler*, CApiPrinterData*);

// One writer on an empty document over the colour printer with the row's edits.
std::string WriteOne(Writer writer, const Edit& edit) {
  checkermachine::Printer p(testmachine::kColour);
  edit(p);
  pstest::Ticket doc(platform::Utf8ToUtf16(EmptyCapabilities()));
  IQvPrintCapabilities builder;
  (void)(builder.*writer)(&doc.handler, &p.data);
  return TextOf(doc);
}

// Passing false clears the bit, which is how a row takes a property away from the colour printer,
// for example to make it a monochrome model.
Edit Model(FieldBit<uint32_t> bit, bool on = true) {
  return [=](checkermachine::Printer& p) { p.data.SetModelBit(bit, on); };
}
// The class shares its word with other flags, so the old class is masked out and the new one put
// in its place. The shift binds tighter than the bitwise or, so the class is moved into position
// first. The argument must fit the mask, since it is not cut here. The word is read when the edit
// runs and not when it is made, so changes by earlier edits in the same All are kept.
Edit ColourClass(uint32_t colourClass) {
  return [=](checkermachine::Printer& p) {
    const uint32_t b = ReadField(p.data.Record(modelrec::kCatModel, 0).data(), modelrec::Model::FlagsB);
    p.data.SetModel(modelrec::Model::FlagsB, (b & ~(mb::ColourClassMask << mb::ColourClassShift)) |
                                                 colourClass << mb::ColourClassShift);
  };
}
// T is deduced from the field and from the value, and both must agree. That is why the rows write
// uint16_t{5}: a plain 5 is an int and would not compile for a field of another type.
template <class T>
Edit ModelField(TypedField<T> field, T value) {
  return [=](checkermachine::Printer& p) { p.data.SetModel(field, value); };
}
// Copies the edits into a vector, because the array behind an initializer list is gone once the
// calling expression ends, while the returned function runs later. The edits are applied in the
// order given, so a later one wins where two write the same field.
Edit All(std::initializer_list<Edit> edits) {
  std::vector<Edit> list(edits);
  return [=](checkermachine::Printer& p) {
    for (const Edit& e : list) e(p);
  };
}
// The condition for the storage feature: the row that sets PrimaryJobStorage without this bit
// expects no options at all. The job name appears with it as well.
const Edit kStorage = Model(mb::JobStorageOffered);

// Each row changes the colour sample just enough to reach one decision of one writer. Several rows
// repeat the same model and look at different nested features, since a row can check one path
// only.
TEST_F(JobFeatures, OptionsFollowTheModel) {
  // The storage rows build on one another. The primary modes bring QuickCopy to PrivatePrint; the
  // hard disk brings Temporary, Permanent and the mailbox; user boxes replace the mailbox and its
  // prompt. Disk and user boxes without the primary modes therefore give None, Temporary,
  // Permanent and UserBox. The barcode hangs on its own refusal bit and not on the list of modes.
  struct Row {
    const char* what;
    Writer writer;
    // Starts from the colour sample, which is of colour class 1, so a row that does not set the
    // class gets that one. For the correction, class 2 gives simulations, class 5 presets, and
    // class 3 neither; a custom table and Pantone are added at the end of the list.
    Edit edit;
    // Up to three steps deep: the corners lie in the barcode, which lies in the storage feature.
    std::vector<std::string> path;
    // Empty where the writer must leave the feature out. Toner saving has one such case that is
    // easy to miss: steps alone or levels alone give options, but a model with both gets none.
    // Edge smoothing depends on two facts together, as class 4 removes it from a colour model and
    // leaves it on a monochrome one.
    Names options;
  } rows[] = {
      {"storage with disk modes and mailboxes", &IQvPrintCapabilities::WriteJobStorage,
       All({kStorage, Model(mb::PrimaryJobStorage), Model(mb::StorageNeedsHardDisk)}), {"zo:JobStorage"},
       {"psk:None", "zo:QuickCopy", "zo:ProofHold", "zo:JobStorage", "zo:PrivatePrint", "zo:Temporary", "zo:Permanent",
        "zo:VirtualMailBox"}},
      {"the mailbox prompt", &IQvPrintCapabilities::WriteJobStorage,
       All({kStorage, Model(mb::StorageNeedsHardDisk)}), {"zo:JobStorage", "zo:JobStorageVMBPrompt"},
       {"psk:Off", "psk:On"}},
      {"the barcode", &IQvPrintCapabilities::WriteJobStorage, All({kStorage, Model(mb::StorageNeedsHardDisk)}),
       {"zo:JobStorage", "zo:JobBarcode"}, {"psk:None", "zo:FirstPageOnly", "zo:AllPages"}},
      {"the barcode's corners", &IQvPrintCapabilities::WriteJobStorage,
       All({kStorage, Model(mb::StorageNeedsHardDisk)}), {"zo:JobStorage", "zo:JobBarcode", "zo:BarcodePosition"},
       {"zo:UpperLeft", "zo:UpperRight", "zo:LowerLeft", "zo:LowerRight"}},
      {"a model that refuses barcodes", &IQvPrintCapabilities::WriteJobStorage,
       All({kStorage, Model(mb::StorageNeedsHardDisk), Model(mb::BarcodesRefused)}), {"zo:JobStorage", "zo:JobBarcode"},
       {}},
      {"user boxes in place of mailboxes", &IQvPrintCapabilities::WriteJobStorage,
       All({kStorage, Model(mb::StorageNeedsHardDisk), Model(mb::UserBoxes)}), {"zo:JobStorage"},
       {"psk:None", "zo:Temporary", "zo:Permanent", "zo:UserBox"}},
      {"no mailbox prompt with user boxes", &IQvPrintCapabilities::WriteJobStorage,
       All({kStorage, Model(mb::StorageNeedsHardDisk), Model(mb::UserBoxes)}),
       {"zo:JobStorage", "zo:JobStorageVMBPrompt"}, {}},
      {"the user box modes", &IQvPrintCapabilities::WriteJobStorage, All({kStorage, Model(mb::UserBoxes)}),
       {"zo:JobStorage", "zo:JobUserBox"},
       {"psk:Off", "zo:UseSpecificBox", "zo:PromptOnly", "zo:DisplayList", "zo:VerifyUsername"}},
      {"print box on a fold finisher class", &IQvPrintCapabilities::WriteJobStorage,
       All({kStorage, Model(mb::PrintBoxStorage), ModelField(modelrec::Model::FinisherClass, uint16_t{5}),
            Model(mb::SharedDataBoxOffered)}),
       {"zo:JobStorage"}, {"psk:None", "zo:TandrilPrintBox", "zo:FormGallery", "zo:SharedDataBox"}},
      {"no storage on the model", &IQvPrintCapabilities::WriteJobStorage, Model(mb::PrimaryJobStorage),
       {"zo:JobStorage"}, {}},
      {"toner saving with levels", &IQvPrintCapabilities::WriteJobDimPrint,
       ModelField(modelrec::Model::DimPrintLevels, uint16_t{5}), {"zo:JobDimPrint"}, {"psk:Off", "psk:On"}},
      {"toner saving in steps", &IQvPrintCapabilities::WriteJobDimPrint, Model(mb::DimPrintSteps), {"zo:JobDimPrint"},
       {"psk:Off", "zo:DimPrint75", "zo:DimPrint50"}},
      {"steps and levels together", &IQvPrintCapabilities::WriteJobDimPrint,
       All({Model(mb::DimPrintSteps), ModelField(modelrec::Model::DimPrintLevels, uint16_t{5})}), {"zo:JobDimPrint"},
       {}},
      {"colour class 2: simulations, no presets", &IQvPrintCapabilities::WriteJobColorCorrection, ColourClass(2),
       {"zo:JobColorCorrection"},
       {"psk:None", "zo:ICM", "zo:MonitorSimulationRGBHDTV", "zo:MonitorSimulationSMPTE240M",
        "zo:MonitorSimulationSonyTrinitron", "zo:MonitorSimulationAppleRGB", "zo:MonitorSimulationNTSC",
        "zo:MonitorSimulationCustom", "zo:InkSimulationEuroscalePress", "zo:InkSimulationSWOPPress",
        "zo:InkSimulationTOYO", "zo:InkSimulationDIC"}},
      {"colour class 5: presets, no simulations", &IQvPrintCapabilities::WriteJobColorCorrection, ColourClass(5),
       {"zo:JobColorCorrection"},
       {"psk:None", "zo:PrinterSettings", "zo:TextGraphics", "zo:TextPhotos", "zo:VividColors", "zo:Publications",
        "zo:LineArt", "zo:Graph", "zo:ICM"}},
      {"colour class 5 without Graph, with a custom table", &IQvPrintCapabilities::WriteJobColorCorrection,
       All({ColourClass(5), Model(mb::NoGraphCorrection), ModelField(modelrec::Model::CustomCorrectionTables, uint16_t{1})}),
       {"zo:JobColorCorrection"},
       {"psk:None", "zo:PrinterSettings", "zo:TextGraphics", "zo:TextPhotos", "zo:VividColors", "zo:Publications",
        "zo:LineArt", "zo:ICM", "zo:CustomTable"}},
      {"colour class 3", &IQvPrintCapabilities::WriteJobColorCorrection, ColourClass(3), {"zo:JobColorCorrection"},
       {"psk:None", "zo:ICM"}},
      {"ZPDL: Pantone", &IQvPrintCapabilities::WriteJobColorCorrection,
       All({ColourClass(3),
            [](checkermachine::Printer& p) { WriteField(p.data.GetSetupData(), SetupField::PdlId, PdlLanguage::Zpdl); }}),
       {"zo:JobColorCorrection"}, {"psk:None", "zo:ICM", "zo:Pantone"}},
      {"a colour model of class 4: no edge smoothing", &IQvPrintCapabilities::WriteJobEdgeSmoothing, ColourClass(4),
       {"zo:JobEdgeSmoothing"}, {}},
      {"a monochrome model of class 4: edge smoothing", &IQvPrintCapabilities::WriteJobEdgeSmoothing,
       All({ColourClass(4), Model(mb::ColourDevice, false)}), {"zo:JobEdgeSmoothing"}, {"psk:Off", "psk:On"}},
      {"no gloss mode", &IQvPrintCapabilities::WriteJobGlossMode, Model(mb::NoGlossMode), {"zo:JobGlossMode"}, {}},
      {"accounting by the other model bit", &IQvPrintCapabilities::WriteJobAccounting, Model(mb::JobAccountingOffered),
       {"zo:JobAccounting"}, {"psk:Off", "zo:UseSpecificID", "zo:PromptOnly", "zo:PromptAndValidate", "zo:DisplayList"}},
      {"user login", &IQvPrintCapabilities::WriteJobUserLogin, Model(mb::UserLoginSupported), {"zo:JobUserLogin"},
       {"psk:Off", "zo:UseSpecificUserID", "zo:PromptOnly", "zo:PromptAndValidate", "zo:VerifyUsername"}},
      {"the job name with storage", &IQvPrintCapabilities::WriteJobJobName, kStorage, {"zo:JobJobName"},
       {"zo:ApplicationDefined", "zo:CustomJobName"}},
      {"no interleaving without media types", &IQvPrintCapabilities::WriteJobTransparencyInterleaving,
       Model(mb::MediaTypesOffered, false), {"zo:JobTransparencyInterleaving"}, {}},
  };
  for (const Row& row : rows) {
    // The text is kept in a variable because a whole document is written for each row, and only
    // one feature of it is compared.
    const std::string xml = WriteOne(row.writer, row.edit);
    EXPECT_EQ(OptionsOf(xml, row.path), row.options) << row.what;
  }
}

// Looks at the parameter definitions that the writers add beside their options. Rows come in pairs
// where a condition matters: the access code is there with the primary modes and missing without
// them, and account IDs grow from 7 to 8 characters with LongAccountIds.
TEST_F(JobFeatures, ParametersFollowTheModel) {
  struct Row {
    const char* what;
    Writer writer;
    Edit edit;
    // The name with its prefix, as it is written in the document. It need not resemble the
    // writer's name: the storage writer also defines the box number and the box password.
    const char* parameter;
    const char* property;
    // Text, even for numbers. An empty string and "(none)" differ: the access code is defined with
    // an empty default, while "(none)" says that the definition or the property is missing. For
    // the login, a model length of 20 limits the ID to 20 but leaves the password at 16, and text
    // kind 1 raises the ID's limit to 64.
    const char* value;
  } rows[] = {
      {"access code with the primary modes", &IQvPrintCapabilities::WriteJobStorage,
       All({kStorage, Model(mb::PrimaryJobStorage)}), "zo:JobStorageAccessCode", "DefaultValue", ""},
      {"use of the access code", &IQvPrintCapabilities::WriteJobStorage, All({kStorage, Model(mb::PrimaryJobStorage)}),
       "zo:JobStorageUseAccessCode", "MaxLength", "3"},
      {"no print box selection without a print box", &IQvPrintCapabilities::WriteJobStorage,
       All({kStorage, Model(mb::PrimaryJobStorage)}), "zo:JobStorageTPBSelection", "DefaultValue", "(none)"},
      {"no access code without the primary modes", &IQvPrintCapabilities::WriteJobStorage, kStorage,
       "zo:JobStorageAccessCode", "DefaultValue", "(none)"},
      {"the box number", &IQvPrintCapabilities::WriteJobStorage, All({kStorage, Model(mb::UserBoxes)}),
       "zo:JobUserBoxNumber", "MaxValue", "1000"},
      {"the box password", &IQvPrintCapabilities::WriteJobStorage, All({kStorage, Model(mb::UserBoxes)}),
       "zo:JobUserBoxPassword", "MaxLength", "16"},
      {"the toner-saving level", &IQvPrintCapabilities::WriteJobDimPrintLevel,
       ModelField(modelrec::Model::DimPrintLevels, uint16_t{5}), "zo:JobDimPrintLevel", "MaxValue", "5"},
      {"account IDs of 7", &IQvPrintCapabilities::WriteJobAccounting, Model(mb::JobAccountingOffered), "zo:JobAccountID",
       "MaxLength", "7"},
      {"account IDs of 8", &IQvPrintCapabilities::WriteJobAccounting,
       All({Model(mb::JobAccountingOffered), Model(mb::LongAccountIds)}), "zo:JobAccountID", "MaxLength", "8"},
      {"a login ID of the model's length", &IQvPrintCapabilities::WriteJobUserLogin,
       All({Model(mb::UserLoginSupported), ModelField(modelrec::Model::LoginNameLength, uint16_t{20})}),
       "zo:JobUserLoginID", "MaxLength", "20"},
      {"the short password", &IQvPrintCapabilities::WriteJobUserLogin,
       All({Model(mb::UserLoginSupported), ModelField(modelrec::Model::LoginNameLength, uint16_t{20})}),
       "zo:JobUserLoginPassword", "MaxLength", "16"},
      {"the long login texts", &IQvPrintCapabilities::WriteJobUserLogin,
       All({Model(mb::UserLoginSupported), ModelField(modelrec::Model::LoginTextKind, uint16_t{1})}),
       "zo:JobUserLoginID", "MaxLength", "64"},
      {"the job name's overwrite mode", &IQvPrintCapabilities::WriteJobJobName, kStorage, "zo:JobNameOverwriteMode",
       "DefaultValue", "AppendDateTime"},
      {"a monochrome adjustment has its two parameters", &IQvPrintCapabilities::WriteJobColorAdjustment,
       Model(mb::ColourDevice, false), "zo:JobMonochromeContrast", "MinValue", "-100"},
      {"and no colour ones", &IQvPrintCapabilities::WriteJobColorAdjustment, Model(mb::ColourDevice, false),
       "zo:JobHueRed", "MaxValue", "(none)"},
      {"the gamma", &IQvPrintCapabilities::WriteJobColorCorrection, ColourClass(5), "zo:JobGammaAdjustment",
       "Multiple", "100"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(ParameterProperty(WriteOne(row.writer, row.edit), row.parameter, row.property), row.value) << row.what;
}

// These writers put single properties at the root of the document. Some read the setup, such as
// the installed storage device and the user name; others read the model, such as the RAM disk and
// the job name size.
TEST_F(JobFeatures, RootPropertiesFollowTheSetup) {
  // Makes an edit that replaces the setup's user name. The inner function keeps the pointer and
  // not a copy of the text, so it suits string literals, which live as long as the program.
  auto setupText = [](const char* text) {
    return [=](checkermachine::Printer& p) {
      char* field = FieldText(p.data.GetSetupData(), SetupField::UserName);
      // Clears the whole field first, so no rest of a longer old name is left behind a short new
      // one.
      std::memset(field, 0, sizeof(decltype(SetupField::UserName)::type));
      // The length is cut to the field's size, which keeps the copy inside the field. A text that
      // fills it completely has no terminating zero, so a reader must stop at the field's end by
      // itself.
      std::memcpy(field, text, std::min(std::strlen(text), sizeof(decltype(SetupField::UserName)::type)));
    };
  };
  // The user name of 40 characters comes back as the 26 letters and "01234", which makes 31. A
  // name with a quote in it is dropped as a whole, and not just the quote.
  struct Row {
    const char* what;
    Writer writer;
    Edit edit;
    const char* property;
    // The samples give "Off" for the three switches when built unedited, so "On" can only come
    // from the row's edit.
    const char* value;
  } rows[] = {
      {"a storage device installed", &IQvPrintCapabilities::WriteJobHardDiskSupport,
       [](checkermachine::Printer& p) { p.data.SetSetupBit(SetupFlag::StorageDevice, true); }, "JobHardDiskSupport",
       "On"},
      {"a RAM disk model", &IQvPrintCapabilities::WriteJobRamSupport, Model(mb::RamDiskSupported), "JobRamSupport", "On"},
      {"face-up reversal off", &IQvPrintCapabilities::WriteJobDisableFaceupReverse,
       [](checkermachine::Printer& p) { p.data.SetSetupBit(SetupFlag::FaceUpReverseOff, true); },
       "JobDisableFaceupReverse", "On"},
      {"the setup's user name, 31 characters at most", &IQvPrintCapabilities::WriteJobUserName,
       setupText("abcdefghijklmnopqrstuvwxyz0123456789ABCD"), "JobUserName", "abcdefghijklmnopqrstuvwxyz01234"},
      {"a name with a quote goes empty", &IQvPrintCapabilities::WriteJobUserName, setupText("ann \"a\""), "JobUserName",
       ""},
      {"the model's job name size", &IQvPrintCapabilities::WriteJobNameSize,
       ModelField(modelrec::Model::JobNameLimit, uint16_t{80}), "JobNameSize", "80"},
  };
  // Each row gets a new printer and an empty document, so the property read here was written by
  // this row's writer.
  for (const Row& row : rows)
    EXPECT_EQ(RootProperty(WriteOne(row.writer, row.edit), row.property), row.value) << row.what;
}

}  // namespace
}  // namespace markingtest
