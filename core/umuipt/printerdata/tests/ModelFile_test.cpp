// The model file of a printer: found through the driver's data file, compiled from a source
// text when the data file is one, loaded on first use; the sample model source; the bin
// reassignment of the printer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "printerdata/PrinterData.h"
#include "testmachine.h"
#include "platform/settings.h"
#include "zotest.h"

namespace {

using modelfix::Rec;

// A test adds printers through Admin and then opens them with Bind. SetUp has to set dir first,
// because both AddPrinter and Admin build on it.
class ModelFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testmachine::Make(); }

  void Admin(std::vector<std::string> args) { testmachine::Admin(dir, args); }

  // Adds a printer whose driver names the given file (written first) as its data file.
  void AddPrinter(const std::string& name, const std::string& dataFile, const std::vector<BYTE>& bytes) {
    // The file goes into the test directory, but the tests later look for it in DriverDir() under
    // the same bare name, so they count on add-printer to have put a copy there.
    std::string path = dir + "/" + dataFile;
    modelfix::WriteBytes(path, bytes);
    Admin({"add-printer", name, "--driver", "Zembria Orlo Test", "--port", "OUT:", "--data-file", path});
  }

  static std::string DriverDir() { return platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/"; }

  // Each char becomes one UTF-16 unit, which is right for ASCII printer names only.
  static std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

  // Each call makes a fresh object, so a second Bind of the same printer has to find its model
  // again from the files instead of from an earlier object's memory. A failed Initialize is
  // reported, yet the object is still returned.
  std::unique_ptr<CPrinterData> Bind(const std::string& printer) {
    auto pd = std::make_unique<CPrinterData>();
    EXPECT_TRUE(pd->Initialize(nullptr, Wide(printer).c_str(), kEnvironmentX64, true, true, nullptr));
    return pd;
  }

  std::string dir;
};

// The field's type parameter fixes width and signedness, so callers can compare with plain numbers
// and need no casts.
template <class T>
T Get(const void* record, TypedField<T> field) {
  return ReadField(record, field);
}

// SourceBytes adds the byte-order mark and turns each byte into a UTF-16LE unit, so the sample
// text on disk has to be plain ASCII.
std::vector<BYTE> SampleSource() {
  return modelfix::SourceBytes(modelfix::ReadText(std::string(ZO_MODEL_SOURCE_DIR) + "/SampleModel.txt"));
}

TEST_F(ModelFileTest, TheSampleSourceIsCompiledAndLoaded) {
  AddPrinter("Sample", "sample.mds", SampleSource());
  auto pd = Bind("Sample");

  struct Count {
    uint16_t category;
    int count;
  };
  // No LoadModelData call comes before this loop, so the first count also has to trigger compiling
  // and loading. The zero rows matter as well: category 1 is the model record, and its count of 0
  // agrees with the null GetModelInfo at the end.
  for (const Count& c : {Count{1, 0}, Count{3, 0}, Count{4, 4}, Count{5, 0}, Count{6, 3}, Count{7, 3}, Count{13, 3},
                         Count{14, 2}, Count{15, 1}, Count{17, 2}, Count{19, 2}, Count{22, 1}})
    EXPECT_EQ(pd->CountCapabilities(c.category), c.count) << "category " << c.category;
  EXPECT_TRUE(std::filesystem::exists(DriverDir() + "sample.mdx")) << "compiled beside the source";

  // The offset counts from the start of the record, head included. A width of 1 or 2 reads
  // unsigned and -2 reads a signed 16-bit value: {7, 1, 20, -2, -3} would come out as 65533 if it
  // were read with width 2.
  struct Value {
    uint16_t category, item;
    size_t offset;
    int width;
    int32_t value;
  };
  const Value values[] = {
      {4, 0, 14, 2, 284}, {4, 1, 14, 2, 285}, {4, 3, 14, 2, 287}, {4, 0, 18, 1, 1},  {4, 1, 18, 1, 0},
      {4, 2, 17, 1, 0},   {4, 2, 20, 2, 2},   {6, 1, 14, 2, 69},  {6, 1, 16, 2, 2},  {6, 1, 20, 1, 1},
      {6, 2, 22, 2, 1},   {7, 0, 16, 2, 300}, {7, 0, 28, 1, 2},   {7, 1, 18, -2, 12}, {7, 1, 20, -2, -3},
      {7, 1, 22, -2, -1}, {7, 1, 26, -2, 127}, {7, 2, 14, 2, 1200}, {7, 2, 28, 1, 1}, {19, 0, 18, 2, 1200},
      {19, 0, 32, 2, 7},  {19, 0, 34, 2, 3},  {19, 1, 12, 2, 3},  {19, 1, 20, 2, 2}, {17, 1, 14, 2, 102},
      {15, 0, 18, 2, 1024}, {22, 0, 12, 2, 2}, {14, 1, 14, 2, 0x8020},
  };
  for (const Value& v : values) {
    ModelCapabilityRecord* r = pd->FindCapability(v.category, v.item);
    // This must stop the test, because the next statement reads through the pointer.
    ASSERT_NE(r, nullptr) << v.category << "/" << v.item;
    int32_t got = v.width == 1 ? reinterpret_cast<BYTE*>(r)[v.offset]
                  : v.width == 2 ? FieldAt<uint16_t>(r, v.offset)
                                 : FieldAt<int16_t>(r, v.offset);
    EXPECT_EQ(got, v.value) << v.category << "/" << v.item << " at " << v.offset;
  }
  ModelCapabilityRecord* order = pd->GetCommandOrder();
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(Get(order, modelrec::CountedList::Count), 3);
  EXPECT_EQ(Get(order, modelrec::CountedList::Entries), 0x800A);
  // FieldElement with index 1 names the second u16 of the list, the one right after Entries.
  EXPECT_EQ(Get(order, FieldElement(modelrec::CountedList::Entries, 1)), 0x000B);
  EXPECT_EQ(Get(pd->GetMaxRamSizes(), FieldElement(modelrec::CountedList::Entries, 1)), 128);

  uint32_t number = 0;
  char text[128] = {};
  // The return value tells which output was filled: 1 for the number, 2 for the text, 0 when there
  // is no match.
  EXPECT_EQ(pd->FindPdlCommand(2, 1, 1, &number, text), 1);
  EXPECT_EQ(number, 4u);
  EXPECT_EQ(pd->FindPdlCommand(3, 1, 1, &number, text), 1);
  EXPECT_EQ(number, 2u);
  EXPECT_EQ(pd->FindPdlCommand(2, 2, 11, &number, text), 2);
  EXPECT_STREQ(text, "@PJL SET ECONOMODE=OFF @PJL SET DENSITY=3");
  // The buffer still holds the longer text of the call before, so the comparison below also fails
  // if the terminator is not written.
  EXPECT_EQ(pd->FindPdlCommand(2, 2, 12, &number, text), 2);
  EXPECT_STREQ(text, "@PJL ENTER LANGUAGE=PCL");
  EXPECT_EQ(pd->FindPdlCommand(0, 1, 7, &number, text), 0) << "no table for PCL XL";
  EXPECT_EQ(pd->GetModelInfo(), nullptr) << "a source text holds no model record";
}

TEST_F(ModelFileTest, CompiledAgainOnlyAfterTheSourceChanged) {
  AddPrinter("Sample", "sample.mds", modelfix::SourceBytes("[MEDIA_TYPE 0]\nValueID = 284\n"));
  const std::string source = DriverDir() + "sample.mds", compiled = DriverDir() + "sample.mdx";
  // The record is read while the temporary CPrinterData still exists, since a temporary lives
  // until the end of the full expression. Keeping the record pointer for a later statement would
  // outlast its owner.
  EXPECT_EQ(Get(Bind("Sample")->FindCapability(modelrec::kCatMediaType, 0), modelrec::MediaType::Value), 284);
  // The time shows that the second Bind writes nothing, and the bytes show that the third one
  // does.
  auto compiledAt = std::filesystem::last_write_time(compiled);
  const std::vector<BYTE> first = modelfix::ReadBytes(compiled);

  EXPECT_EQ(Get(Bind("Sample")->FindCapability(modelrec::kCatMediaType, 0), modelrec::MediaType::Value), 284);
  EXPECT_EQ(std::filesystem::last_write_time(compiled), compiledAt) << "a current file is not written again";

  // The old time is taken before the rewrite, and the new one is set five seconds after it. Two
  // writes in quick succession could otherwise carry the same time and the change would go
  // unnoticed.
  auto sourceAt = std::filesystem::last_write_time(source);
  modelfix::WriteBytes(source, modelfix::SourceBytes("[MEDIA_TYPE 0]\nValueID = 290\n"));
  std::filesystem::last_write_time(source, sourceAt + std::chrono::seconds(5));
  auto pd = Bind("Sample");
  EXPECT_EQ(Get(pd->FindCapability(modelrec::kCatMediaType, 0), modelrec::MediaType::Value), 290);
  EXPECT_NE(modelfix::ReadBytes(compiled), first);

  // LoadModelData reloads: records handed out before belong to the old chain.
  EXPECT_TRUE(pd->LoadModelData());
  // Still 1 and not 2: the reload replaces the chain loaded above and does not append to it.
  EXPECT_EQ(pd->CountCapabilities(modelrec::kCatMediaType), 1);
}

TEST_F(ModelFileTest, ConvertedFilesWithTheirHeadsAndTheFallbackName) {
  using namespace modelfix;
  std::vector<BYTE> chain = Chain({Model({0, 2}).set(modelrec::Model::PrintRate, 42).set(modelrec::Model::FlagsA, modelrec::ModelBit::ColourDevice).set(modelrec::Model::DefaultMediaTypeItem, 1).set(modelrec::Model::DefaultResolutionItem, 0), Media(0, 1, 284),
                                   Media(1, 2, 285), Resolution(0, 3, 600, 600)});
  // Two language heads of 32 bytes and two times of 8 bytes stand before the records, so the chain
  // starts at byte 80 and the loader has to step over the heads to find it.
  AddPrinter("Converted", "conv.mdx", File(chain, 2));
  auto pd = Bind("Converted");
  EXPECT_TRUE(pd->LoadModelData());
  EXPECT_EQ(pd->CountCapabilities(modelrec::kCatMediaType), 2);
  EXPECT_EQ(pd->GetPrintRate(), 42u);
  EXPECT_TRUE(pd->IsColorDevice());
  // ColourDevice is the only bit set in flags A.
  EXPECT_FALSE(pd->IsStapleCapable());

  // Without the "x" file the same name ending in "f" is loaded.
  AddPrinter("Fallback", "fall.mdx", File(chain, 1));
  // Removed only after add-printer, which needs the file. The printer still names fall.mdx, and
  // the value 333 exists in the "f" file alone, so it proves which file was read.
  std::filesystem::remove(DriverDir() + "fall.mdx");
  WriteBytes(DriverDir() + "fall.mdf", File(Chain({Media(0, 1, 333)})));
  EXPECT_EQ(Get(Bind("Fallback")->FindCapability(modelrec::kCatMediaType, 0), modelrec::MediaType::Value), 333);

  // A source that cannot be compiled leaves the "f" file to be loaded.
  std::vector<BYTE> noMark = SourceBytes("[MEDIA_TYPE 0]\nValueID = 1\n");
  // Drops the two bytes FF FE of the byte-order mark. The text behind them stays whole, so the
  // missing mark alone makes the compilation fail.
  noMark.erase(noMark.begin(), noMark.begin() + 2);
  AddPrinter("Shipped", "ship.mds", noMark);
  WriteBytes(DriverDir() + "ship.mdf", File(Chain({Media(0, 1, 444)})));
  EXPECT_EQ(Get(Bind("Shipped")->FindCapability(modelrec::kCatMediaType, 0), modelrec::MediaType::Value), 444);
  // A failed compilation leaves no output behind that a later load could pick up.
  EXPECT_FALSE(std::filesystem::exists(DriverDir() + "ship.mdx"));
}

TEST_F(ModelFileTest, ADataFileThatIsNoModelLoadsNothing) {
  Admin({"add-printer", "Plain", "--driver", "Zembria Orlo Test", "--port", "OUT:"});
  auto pd = Bind("Plain");
  EXPECT_FALSE(pd->LoadModelData()) << "the data file is the user-interface library";
  // After a failed load the queries give their empty answers: 0, null and 0.
  EXPECT_EQ(pd->CountCapabilities(modelrec::kCatMediaType), 0);
  EXPECT_EQ(pd->GetModelInfo(), nullptr);
  EXPECT_EQ(pd->FindPdlCommand(0, 1, 7, nullptr, nullptr), 0);

  // A file with an empty chain is just the 16 bytes of the two times. No "f" file is written for
  // this printer, so once the "x" file is removed neither name can be loaded.
  AddPrinter("Gone", "gone.mdx", modelfix::File({}));
  std::filesystem::remove(DriverDir() + "gone.mdx");
  EXPECT_FALSE(Bind("Gone")->LoadModelData());
}

TEST_F(ModelFileTest, BinReassignment) {
  using namespace modelfix;
  // Input-bin items 0, 1 and 2 carry the values 7, 4 and 1; family3 has the same bins and differs
  // only in its model record.
  std::vector<BYTE> plain = Chain({Model({0}), InputBin(0, 1, 7), InputBin(1, 2, 4), InputBin(2, 3, 1)});
  std::vector<BYTE> family3 =
      Chain({Model({0}).set(modelrec::Model::FlagsA, modelrec::ModelBit::FamilyInForce).set(modelrec::Model::FlagsB, 3), InputBin(0, 1, 7), InputBin(1, 2, 4), InputBin(2, 3, 1)});
  AddPrinter("Plain", "plain.mdx", File(plain));
  AddPrinter("Family", "family.mdx", File(family3));
  EXPECT_EQ(Bind("Plain")->GetBinReassignment(7), -1) << "no table";
  // Entry i: u16 not read, u16 the bin value that input-bin item i answers to.
  for (const char* printer : {"Plain", "Family"})
    Admin({"set-data", printer, "BinReassign", "binary-hex", "0000 0100 0000 0700 0000 0E00"});
  struct Case {
    const char* printer;
    int16_t asked, answer;
  };
  // The table's little-endian entries hold 1, 7 and 14. Asking Plain for 14 matches entry 2 and
  // gives item 2's value, 1; asking for 3 matches nothing and gives 3 back. On Family a request
  // for 1 is looked up as 14, so it ends at item 2 and gives 1 instead of 7.
  const Case cases[] = {{"Plain", 1, 7},  {"Plain", 7, 4},  {"Plain", 14, 1}, {"Plain", 3, 3},
                        {"Family", 1, 1}, {"Family", 7, 4}, {"Family", 2, 2}};
  for (const Case& c : cases) EXPECT_EQ(Bind(c.printer)->GetBinReassignment(c.asked), c.answer) << c.printer << " " << c.asked;

  // On a family-3 model a request for bin 1 asks for bin 14; unmatched, it stays 1.
  Admin({"set-data", "Family", "BinReassign", "binary-hex", "0000 0700"});
  EXPECT_EQ(Bind("Family")->GetBinReassignment(1), 1);
  // Now 14 stands in entry 1, so the request for 1 reaches input-bin item 1 and gives its value 4.
  Admin({"set-data", "Family", "BinReassign", "binary-hex", "0000 0200 0000 0E00"});
  EXPECT_EQ(Bind("Family")->GetBinReassignment(1), 4);
}

}  // namespace
