// The stored profile list, items and bindings on the sample printers: the bytes of the stored
// values, where they live (the printer's data or the user's), and what the list refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "featureset/Profil.h"
#include "platform/settings.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "printerdata/ProfileRecordsLayout.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrivateRecordChain.h"
#include "store/AppBindings.h"
#include "store/ProfileDevMode.h"
#include "store/ProfileItems.h"
#include "store/ProfileList.h"
#include "ProfileMachine.h"

namespace {

// The printer data of a printer whose data the user may not write.
class ProtectedPrinterData : public CPrinterData {
 public:
  bool IsPrinterDataWriteProtected() override { return true; }
};

// The buffer starts as zeros and the texts are copied without a terminator, so the zero fill ends
// them. Name and comment must therefore be shorter than their fields; nothing here cuts them.
std::vector<uint8_t> Record(const std::string& name, int number, const std::string& comment = "",
                            int icon = 0, uint32_t colour = 0) {
  std::vector<uint8_t> r(profilerecord::kSize);
  std::memcpy(FieldBytes(r.data(), profilerecord::Name), name.data(), name.size());
  std::memcpy(FieldBytes(r.data(), profilerecord::Comment), comment.data(), comment.size());
  WriteField(r.data(), profilerecord::IconIndex, icon);
  WriteField(r.data(), profilerecord::Colour, colour);
  WriteField(r.data(), profilerecord::Number, number);
  return r;
}

std::string NameOf(const ProfileNode* node) {
  return reinterpret_cast<const char*>(FieldBytes(node->record, profilerecord::Name));
}

// GetHead()'s own node is skipped and the walk starts at its successor, so the head is treated as
// an anchor that carries no profile. A null head gives an empty vector, as an empty list does.
std::vector<std::string> Names(CProfilLinkFromToReg& list) {
  std::vector<std::string> names;
  for (ProfileNode* n = list.GetHead() ? list.GetHead()->next : nullptr; n; n = n->next) names.push_back(NameOf(n));
  return names;
}

class ProfileStore : public ::testing::Test {
 protected:
  // Runs once for the suite, ahead of the first printer data that SetUp opens.
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    // The language is fixed because the tests compare texts taken from the resources, such as
    // "Factory Default".
    platform::SetUserLangId(0x409);
    testmachine::Make(profiletest::ProfileMachine());
    // A fatal failure here keeps the test body from running on printer data that did not open.
    ASSERT_TRUE(pd_.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    collection_.SetPrinterData(&pd_);
  }
  // Asks for the size with a null buffer, then reads that many bytes. A value that does not exist,
  // an empty one and a failed read all come back as an empty vector, so callers cannot tell them
  // apart.
  std::vector<uint8_t> Stored(const char* name) {
    uint32_t size = 0;
    pd_.GetPrinterDataValue(name, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    if (size && !pd_.GetPrinterDataValue(name, bytes.data(), &size)) bytes.clear();
    return bytes;
  }
  // The ASSERT leaves this helper alone; the calling test records the failure and goes on.
  void Put(const char* name, const std::vector<uint8_t>& bytes, uint32_t type = REG_BINARY) {
    ASSERT_TRUE(pd_.SetPrinterDataValue(name, type, bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
  // The count goes in the lowest of four bytes, the little-endian form of a DWORD: 200 is stored
  // as C8 00 00 00. Counts above 255 would be cut.
  void PutCount(uint32_t n) { Put(profilevalues::kProfileCount, {uint8_t(n), 0, 0, 0}, REG_DWORD); }

  // Declared before collection_, which holds its address, so it is destroyed after it.
  CPrinterData pd_;
  CControlSetProfil collection_{nullptr};
};

TEST_F(ProfileStore, TheListIsStoredAsItsRecordsAndReadBack) {
  CProfilLinkFromToReg list(nullptr, nullptr, &pd_, &collection_, CP_ACP);
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_FALSE(list.Load()) << "nothing stored yet";
  // Starts at 0xFF so that a stored 0 can be told from a buffer that was never written.
  uint8_t client = 0xFF;
  uint32_t size = 1;
  ASSERT_TRUE(pd_.GetUserValue(profilevalues::kClientProfile, &client, &size)) << "created by Init";
  EXPECT_EQ(client, 0);

  // Number 0 marks the factory entry, and its given name does not matter: "anything" is stored as
  // "Factory Default".
  auto factory = Record("anything", 0);
  auto duplex = Record("Duplex", 3, "both sides", 4, 0x00FF8000);
  ASSERT_NE(list.Add(factory.data(), true), nullptr);
  ASSERT_NE(list.Add(duplex.data(), true), nullptr);
  EXPECT_TRUE(list.Save());

  // Built afresh, not taken from duplex, whose buffer was handed to Add: a change made there would
  // otherwise be compared with itself.
  const auto fixture = Record("Duplex", 3, "both sides", 4, 0x00FF8000);
  // The factory entry shows the resource strings: its comment comes from string 1941.
  const std::vector<uint8_t> data = Stored(profilevalues::kProfileData);
  ASSERT_EQ(data.size(), 2 * profilerecord::kSize);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data())), "Factory Default");
  // The comparison covers the entire second record, so the unused bytes behind the texts must be
  // zero too.
  EXPECT_EQ(std::vector<uint8_t>(data.begin() + profilerecord::kSize, data.end()), fixture);
  EXPECT_EQ(Stored(profilevalues::kProfileCount), (std::vector<uint8_t>{2, 0, 0, 0}));

  // A second list over the same printer data. It answers a count of 2 before Load has read a
  // record, so the count does not depend on the loaded entries.
  CProfilLinkFromToReg again(nullptr, nullptr, &pd_, &collection_, CP_ACP);
  EXPECT_EQ(again.GetCount(), 2u);
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(Names(again), (std::vector<std::string>{"Factory Default", "Duplex"}));
  // Numbers 0 and 3 are taken, so the lowest free number from 1 upwards is 1.
  EXPECT_EQ(again.GetFreeProfileNumber(), 1);
}

TEST_F(ProfileStore, SaveStoresTheListItHoldsWhateverThePendingFlagsSay) {
  PutCount(3);
  std::vector<uint8_t> three;
  for (int i = 1; i <= 3; ++i) {
    const auto r = Record("P" + std::to_string(i), i);
    three.insert(three.end(), r.begin(), r.end());
  }
  Put(profilevalues::kProfileData, three);
  CProfilLinkFromToReg list(nullptr, nullptr, &pd_, &collection_, CP_ACP);
  ASSERT_TRUE(list.Load());
  // The replace path removes an entry and saves without a delete flag; an import counts ahead.
  ASSERT_EQ(list.RemoveByName("P2"), 1);
  // The flags now claim an added entry and a count of 3 while the list holds P1 and P3. Save has
  // to go by the entries: a count of 2 and two records.
  list.SetAddedCount(3);
  list.SetAddPending(true);
  ASSERT_TRUE(list.Save());
  EXPECT_EQ(Stored(profilevalues::kProfileCount), (std::vector<uint8_t>{2, 0, 0, 0}));
  EXPECT_EQ(Stored(profilevalues::kProfileData).size(), 2 * profilerecord::kSize) << "no zero record";

  // A stored count far beyond the data reads only the whole records there are.
  PutCount(200);
  // The stored count says 200 but the data is two records long, so loading has to stop at the end
  // of the data.
  CProfilLinkFromToReg big(nullptr, nullptr, &pd_, &collection_, CP_ACP);
  ASSERT_TRUE(big.Load());
  EXPECT_EQ(Names(big), (std::vector<std::string>{"P1", "P3"}));
}

TEST_F(ProfileStore, AddRefusesTheFactoryDefaultNameAndKeepsStoredOnesUnderANewName) {
  CProfilLinkFromToReg list(nullptr, nullptr, &pd_, &collection_, CP_ACP);
  // stored is the name the entry must carry in the list; it is null on the rows where Add must
  // refuse.
  struct Case {
    const char* name;
    int number;
    bool added;
    const char* stored;
  } cases[] = {
      {"Factory Default", 5, false, nullptr},
      {"Factory Default", 0, true, "Factory Default"},
      {"My settings", 0, true, "Factory Default"},
      {"Factory Default (0)", 6, true, "Factory Default (0)"},
      {"", 7, false, nullptr},
  };
  // The rows run against one growing list. "Factory Default" is refused with number 5 and taken
  // with 0, and "My settings" with number 0 turns into the factory default: the number decides
  // which entry is the factory's.
  for (const Case& c : cases) {
    auto r = Record(c.name, c.number);
    ProfileNode* node = list.Add(r.data(), true);
    EXPECT_EQ(node != nullptr, c.added) << c.name << " " << c.number;
    if (node) {
      EXPECT_EQ(NameOf(node), c.stored);
    }
  }
  // An older list that holds a second factory name keeps that profile under "%s (%d)".
  PutCount(2);
  std::vector<uint8_t> stored = Record("Factory Default", 0);
  const auto second = Record("Factory Default", 5, "mine");
  stored.insert(stored.end(), second.begin(), second.end());
  Put(profilevalues::kProfileData, stored);
  // Load replaces what the list held: the entries added by the loop above are not among the names
  // expected next.
  ASSERT_TRUE(list.Load());
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Factory Default", "Factory Default (0)"}));
}

TEST_F(ProfileStore, EntriesMoveAndNumbersAreHandedOutFromOne) {
  CProfilLinkFromToReg list(nullptr, nullptr, &pd_, &collection_, CP_ACP);
  // The first element spells out std::pair so that the braces after it take its type. "A" has
  // number 0 and so appears below as "Factory Default".
  for (auto [name, n] : {std::pair{"A", 0}, {"B", 1}, {"C", 2}, {"D", 4}}) {
    auto r = Record(name, n);
    list.Add(r.data(), true);
  }
  // 0, 1, 2 and 4 are taken, which leaves 3 as the lowest free number.
  EXPECT_EQ(list.GetFreeProfileNumber(), 3);
  auto d = Record("D", 4);
  // An empty target name means the front of the list, ahead of even the factory default.
  EXPECT_EQ(list.MoveAfter(d.data(), ""), 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"D", "Factory Default", "B", "C"}));
  auto b = Record("B", 1);
  // From D, Factory Default, B, C the move gives D, Factory Default, C, B. The two calls that
  // follow name a target and a record the list lacks; they return 0 and must leave this order
  // alone.
  EXPECT_EQ(list.MoveAfter(b.data(), "C"), 1);
  EXPECT_EQ(list.MoveAfter(b.data(), "nobody"), 0);
  auto x = Record("X", 9);
  EXPECT_EQ(list.MoveAfter(x.data(), ""), 0);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"D", "Factory Default", "C", "B"})) << "nothing lost";
  EXPECT_EQ(list.IndexOf("C"), 2);
  EXPECT_EQ(list.IndexOf("c"), -1) << "names compare exactly";
}

TEST_F(ProfileStore, ClientProfilesOfAWriteProtectedPrinterLiveWithTheUser) {
  // Opened on the same printer as pd_, so Stored, which reads through pd_, sees what a list over
  // this object writes to the printer.
  ProtectedPrinterData protectedPd;
  ASSERT_TRUE(protectedPd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
  CControlSetProfil host(nullptr);
  host.SetPrinterData(&protectedPd);
  // The order matters: round 0 puts "Shared" in the printer's data, and round 1 then shows that
  // saving "Mine" leaves it there.
  for (uint8_t client : {uint8_t{0}, uint8_t{1}}) {
    ASSERT_TRUE(protectedPd.SetUserValue(profilevalues::kClientProfile, &client, REG_BINARY, 1));
    // No printer data is passed here; the list has to reach protectedPd through host.
    CProfilLinkFromToReg list(nullptr, nullptr, nullptr, &host, CP_ACP);
    auto r = Record(client ? "Mine" : "Shared", 2);
    list.Add(r.data(), true);
    ASSERT_TRUE(list.Save());
    uint32_t size = 0;
    // True only when the user's store has the value and it is not empty, so a zero-length value
    // does not count as a list.
    const bool perUser = protectedPd.GetUserValue(profilevalues::kProfileData, nullptr, &size) && size;
    EXPECT_EQ(perUser, client == 1);
    const std::vector<uint8_t> shared = Stored(profilevalues::kProfileData);
    ASSERT_FALSE(shared.empty());
    EXPECT_STREQ(reinterpret_cast<const char*>(shared.data()), "Shared") << "the printer's list untouched";
  }
}

TEST_F(ProfileStore, ItemsAreIndexedAndNeverNameAnotherProfilesValues) {
  JWPROFQVP store;
  store.Init(nullptr, testmachine::kMono, INVALID_HANDLE_VALUE, &collection_);
  PutCount(1);
  // Number 7 is what ties the items to the profile: their value names below start with QVP_0007,
  // not with "Draft".
  Put(profilevalues::kProfileData, Record("Draft", 7));
  const std::vector<uint8_t> first(40, 1), second(12, 2);
  // With -1 the profile is found by its name; a real number can be given in its place together
  // with a null name.
  EXPECT_TRUE(store.WriteItem("Draft", -1, "JwCPSData", first.data(), 40, REG_BINARY));
  EXPECT_TRUE(store.WriteItem("Draft", -1, "JwCPSCount", second.data(), 4, REG_DWORD));
  // The second write of the same item shrinks it from 40 to 12 bytes and passes another type. The
  // index entry takes the new size, keeps REG_BINARY and stays in first place.
  EXPECT_TRUE(store.WriteItem("Draft", -1, "JwCPSData", second.data(), 12, REG_DWORD));
  // The index: one 268-byte entry per item in first-written order, the first type kept.
  std::vector<uint8_t> index(2 * profileindex::kSize);
  std::memcpy(FieldBytes(index.data(), profileindex::Name), "JwCPSData", 9);
  WriteField(index.data(), profileindex::Type, REG_BINARY);
  WriteField(index.data(), profileindex::Size, 12);
  uint8_t* next = index.data() + profileindex::kSize;
  std::memcpy(FieldBytes(next, profileindex::Name), "JwCPSCount", 10);
  WriteField(next, profileindex::Type, REG_DWORD);
  WriteField(next, profileindex::Size, 4);
  EXPECT_EQ(Stored("QVP_0007"), index);
  EXPECT_EQ(Stored("QVP_0007_JwCPSData"), second);

  // Three kinds of name are refused: one that itself begins like a stored value's name, the empty
  // one, and one of 32 characters.
  for (const char* refused : {"QVP_0000_Default DevMode", "", "an item name of thirty-two chars"})
    EXPECT_FALSE(store.WriteItem("Draft", -1, refused, first.data(), 4, REG_BINARY)) << refused;
  EXPECT_TRUE(Stored("QVP_0007_QVP_0000_Default DevMode").empty());

  // The 9s and the 77 below are marks: they must survive the size query and the read into a buffer
  // that is too small.
  uint8_t buffer[4] = {9, 9, 9, 9};
  uint32_t type = 77;
  EXPECT_EQ(store.ReadItem("Draft", -1, "JwCPSData", nullptr, 0, &type), 12u);
  EXPECT_EQ(type, 77u) << "a size query writes nothing";
  EXPECT_EQ(store.ReadItem("Draft", -1, "JwCPSData", buffer, sizeof buffer, &type), 0u) << "larger than the buffer";
  EXPECT_EQ(buffer[0], 9);
  // An unknown name answers 0, which is also the factory default's number, so 0 alone does not
  // prove that the profile exists.
  EXPECT_EQ(store.GetProfileNumber("Nobody"), 0);
  EXPECT_EQ(store.GetFreeProfileNumber(), 1);

  // Deleting goes through the spooler, on this printer alone.
  CPrinterData colour;
  ASSERT_TRUE(colour.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
  // A value of the same name is planted on the second printer; it must outlive the deletion on the
  // first.
  ASSERT_TRUE(colour.SetPrinterDataValue("QVP_0007_JwCPSData", REG_BINARY, first.data(), 4));
  EXPECT_TRUE(store.DeleteProfileItems("Draft", -1));
  EXPECT_TRUE(store.EnumProfileItems("Draft", -1).empty());
  EXPECT_TRUE(Stored("QVP_0007_JwCPSData").empty());
  EXPECT_TRUE(Stored("QVP_0007").empty());
  uint32_t size = 0;
  colour.GetPrinterDataValue("QVP_0007_JwCPSData", nullptr, &size);
  EXPECT_EQ(size, 4u) << "the other printer's value stays";
}

TEST_F(ProfileStore, BindingsAreReadAsWholeRecordsWithinTheirCount) {
  std::vector<AppBinding> bindings = {{"Duplex", "both sides", "Editor", "editor.exe", 3, 1},
                                      {"Factory Default", "", "Sheets", "sheets.exe", 0, 0}};
  ASSERT_TRUE(WriteAppBindings(&pd_, bindings));
  std::vector<uint8_t> first(profilebinding::kSize);
  std::memcpy(FieldBytes(first.data(), profilebinding::ProfileName), "Duplex", 6);
  std::memcpy(FieldBytes(first.data(), profilebinding::ProfileComment), "both sides", 10);
  std::memcpy(FieldBytes(first.data(), profilebinding::AppName), "Editor", 6);
  std::memcpy(FieldBytes(first.data(), profilebinding::AppFile), "editor.exe", 10);
  // Together with the texts above this is the first binding laid out by hand; the remaining bytes
  // stay zero and are compared as well.
  WriteField(first.data(), profilebinding::Number, 3);
  WriteField(first.data(), profilebinding::Flags, 1);
  const std::vector<uint8_t> data = Stored(profilevalues::kAppData);
  ASSERT_EQ(data.size(), 2 * profilebinding::kSize);
  EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + profilebinding::kSize), first);

  // A count beyond the data, and data beyond the count.
  Put(profilevalues::kAppCount, {5, 0, 0, 0}, REG_DWORD);
  // The count claims five and the data holds two records, so two are read. With the count at 1 the
  // second record is left out.
  EXPECT_EQ(ReadAppBindings(&pd_).size(), 2u);
  Put(profilevalues::kAppCount, {1, 0, 0, 0}, REG_DWORD);
  const auto one = ReadAppBindings(&pd_);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].programFile, "editor.exe");
  EXPECT_EQ(one[0].number, 3);
  // 26 bindings are one more than a printer keeps, and the write is refused as a whole.
  EXPECT_FALSE(WriteAppBindings(&pd_, std::vector<AppBinding>(26)));
}

}  // namespace

namespace {

// A DEVMODE saved under an older layout (a shorter private part, without the watermark
// record) comes back in this driver's form, its settings kept, and reading it writes nothing.
TEST_F(ProfileStore, AnOlderDevModeIsBroughtToThisDriversForm) {
  JWPROFQVP store;
  store.Init(nullptr, testmachine::kMono, INVALID_HANDLE_VALUE, &collection_);
  const DEVMODEW* current = pd_.GetDevMode();
  // A DEVMODE is its public part of dmSize bytes followed by dmDriverExtra private bytes; both are
  // copied.
  std::vector<uint8_t> old(reinterpret_cast<const uint8_t*>(current),
                           reinterpret_cast<const uint8_t*>(current) + current->dmSize + current->dmDriverExtra);
  auto* dm = reinterpret_cast<DEVMODEW*>(old.data());
  dm->dmDuplex = DMDUP_HORIZONTAL;
  // The private part ends after the settings record: the records behind it are of a later layout.
  const PrivatePart part = PrivatePartOfW(dm);
  DriverSettingsRecord* settings = FindSettingsRecord(part);
  ASSERT_NE(settings, nullptr);
  // The new private length is the settings record's offset in the private part plus its own
  // length, so the cut falls exactly on a record's end.
  const uint32_t kept = static_cast<uint32_t>(reinterpret_cast<uint8_t*>(settings) - part.base) + settings->head.dwLength;
  // Makes sure something is really cut off; otherwise the test would store a DEVMODE in the
  // current form.
  ASSERT_LT(kept, dm->dmDriverExtra);
  dm->dmDriverExtra = static_cast<WORD>(kept);
  // Shrinking a vector does not move its bytes, so dm stays valid for the size taken from it.
  old.resize(dm->dmSize + kept);
  PutCount(1);
  Put(profilevalues::kProfileData, Record("Old", 4));
  ASSERT_TRUE(store.WriteItem(nullptr, 4, profileitems::kDefaultDevMode, old.data(), static_cast<uint32_t>(old.size()),
                              REG_BINARY));

  std::vector<uint8_t> now = profiledevmode::Load(store, "Old", -1);
  ASSERT_EQ(now.size(), size_t{current->dmSize} + current->dmDriverExtra);
  auto* back = reinterpret_cast<DEVMODEW*>(now.data());
  EXPECT_EQ(back->dmDuplex, DMDUP_HORIZONTAL);
  EXPECT_NE(FindPrivateRecord(PrivatePartOfW(back), watermarkblock::kId, 0).record, nullptr)
      << "the later record in its current form";
  EXPECT_EQ(Stored("QVP_0004_Default DevMode"), old) << "viewing never rewrites the profile";

  // Stored position codes become positions of this model.
  DriverSettingsRecord* s = FindSettingsRecord(PrivatePartOfW(back));
  // The code stands for the custom paper at index 3. Custom papers follow the model's own, so the
  // position expected below is 3 plus the number of model papers.
  WriteField(s, SETTINGS_FIELD(PrintSizeIndex), uint16_t{profiledevmode::kCustomPaperBase + 3});
  // 99 has to give way to the value of the model's first input bin.
  back->dmDefaultSource = 99;
  profiledevmode::ResolvePositionCodes(now, &pd_);
  // Looked up again because the call was given the vector itself; the pointer taken before it is
  // not relied on.
  s = FindSettingsRecord(PrivatePartOfW(reinterpret_cast<DEVMODEW*>(now.data())));
  EXPECT_EQ(ReadField(s, SETTINGS_FIELD(PrintSizeIndex)), 3 + pd_.CountCapabilities(modelrec::kCatPaper));
  const auto* firstBin = pd_.FindCapability(modelrec::kCatInputBin, 0);
  ASSERT_NE(firstBin, nullptr);
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(now.data())->dmDefaultSource,
            static_cast<int16_t>(ReadField(firstBin, modelrec::InputBin::Value)));
}

}  // namespace
