/*
 * Checks what the constraint checker answers about finishing, separation, job storage, mailboxes
 * and ports, and how its job-storage rule rewrites a DEVMODE. The tests are tables: a row opens a
 * fresh sample printer, edits its model records, setup data, printer values or port, and only then
 * builds a checker over it. That order matters because the checker keeps its output-bin and
 * finisher lists after the first load. The availability tests pass no DEVMODE, so their answers
 * come from the printer data alone; the last test edits the printer's DEVMODE copy and reads the
 * settings record back.
 */
#include <cstring>
#include <functional>

#include "CheckerMachine.h"
#include "printcaps/DMConstraint.h"

using namespace checkermachine;
namespace mr = modelrec;
namespace mb = modelrec::ModelBit;
namespace sb = SettingsBit;

namespace {

// C750MF: output bins 1 and 2 lead to finisher 1, which staples, punches and offsets; they
// are installed with installed option 2 (InstalledOptions 4). Bin 0 leads to finisher 0,
// which does none of it.
constexpr uint32_t kFinisherBinsInstalled = 4;

// The member order is a contract: Ask and the table rows fill this by position, and since all
// members are bool, a swapped pair would still compile.
struct Answers {
  bool stapling, punching, offset, offsetInstalled, rotate, rotateInstalled, separation;
};

// One checker gives all seven answers, so the later ones work from the bin and finisher lists the
// earlier ones loaded. Edits to the printer must therefore be finished before the call.
Answers Ask(Printer& p) {
  CDMConstraint c(&p.data);
  return {c.HasStaplingOutputBin(),   c.HasPunchingOutputBin(),       c.CanUseOffsetSeparation(),
          c.IsOffsetSeparationInstalled(), c.CanUseRotateSeparation(), c.IsRotateSeparationInstalled(),
          c.HasSeparationBin()};
}

}  // namespace

// The offset and rotate answers come in pairs: the first tells whether the device could do it at
// all, the second whether it can with the bins and storage installed now. With the finisher bins
// missing, offset is still true while offsetInstalled is false. Stapling and punching have no such
// pair and need an installed bin.
TEST_F(CheckerTest, FinishingAndSeparationByTheOutputBins) {
  struct Row {
    const char* what;
    // Runs on a newly opened printer before any checker exists; an empty lambda tests the stored
    // state.
    std::function<void(Printer&)> edit;
    Answers answers;
  } rows[] = {
      {"finisher bins not installed", [](Printer&) {}, {false, false, true, false, false, false, true}},
      {"finisher bins installed, model without punching",
       [](Printer& p) {
         // Replaces the whole option word, so option 2 (1 << 2 = 4) is the one option left
         // installed.
         WriteField(p.data.GetSetupData(), SetupField::InstalledOptions, kFinisherBinsInstalled);
         // Finisher 1 can still punch here; clearing the model's bit alone turns punching false,
         // as the next row shows by leaving the bit as stored.
         p.data.SetModelBit(mb::PunchOffered, false);
       },
       {true, false, true, true, false, false, true}},
      {"finisher bins installed, the model punching as stored",
       [](Printer& p) { WriteField(p.data.GetSetupData(), SetupField::InstalledOptions, kFinisherBinsInstalled); },
       {true, true, true, true, false, false, true}},
      {"every bin on finisher 0, which can do everything",
       [](Printer& p) {
         // The bins are installed and their finisher gets every ability, yet stapling, punching
         // and both offset answers are expected false: a bin that leads to finisher 0 counts as
         // having no finisher. Separation stays true all the same.
         WriteField(p.data.GetSetupData(), SetupField::InstalledOptions, kFinisherBinsInstalled);
         // Set explicitly so that the false punching answer can come only from the finisher
         // number, not from the model.
         p.data.SetModelBit(mb::PunchOffered, true);
         // Bin 0 already leads to finisher 0, so redirecting bins 1 and 2 is enough.
         for (uint16_t bin : {1, 2}) WriteField(p.data.Record(mr::kCatOutputBin, bin).data(), mr::OutputBin::Finisher, uint16_t{0});
         uint8_t* f0 = p.data.Record(mr::kCatFinisher, 0).data();
         WriteField(f0, mr::Finisher::Staple, uint8_t{1});
         WriteField(f0, mr::Finisher::PunchKind, uint16_t{2});
         WriteField(f0, mr::Finisher::OffsetStacks, uint8_t{1});
       },
       {false, false, false, false, false, false, true}},
      {"rotate pair on an uninstalled bin, no rotation storage",
       [](Printer& p) {
         p.data.SetModelBit(mb::RotatedCollation, true);
         // Bin 1 needs option 2, which this row leaves uninstalled. Direction 1 with value 20
         // makes it a bin that rotate separation can use, so rotate becomes true and
         // rotateInstalled stays false.
         WriteField(p.data.Record(mr::kCatOutputBin, 1).data(), mr::OutputBin::Direction, uint16_t{1});
         WriteField(p.data.Record(mr::kCatOutputBin, 1).data(), mr::OutputBin::Value, uint16_t{20});
       },
       {false, false, true, false, true, false, true}},
      {"rotate pair on the installed bin 0 with a hard disk",
       [](Printer& p) {
         p.data.SetModelBit(mb::RotatedCollation, true);
         p.data.SetSetupBit(SetupFlag::StorageDevice, true);
         // Only the direction is written: the stored value of bin 0 already forms a rotate pair
         // with direction 1. Bin 0 needs no installed option, so with the storage device present
         // rotateInstalled becomes true too.
         WriteField(p.data.Record(mr::kCatOutputBin, 0).data(), mr::OutputBin::Direction, uint16_t{1});
       },
       {false, false, true, false, true, true, true}},
      {"rotate pair with a RAM disk below the model's minimum",
       [](Printer& p) {
         p.data.SetModelBit(mb::RotatedCollation, true);
         p.data.SetModel(mr::Model::RamDiskMinimum, uint16_t{64});
         p.data.SetSetupBit(SetupFlag::RamDisk, true);
         // 32 is below the minimum of 64, so the RAM disk does not count as rotation storage;
         // rotate itself does not depend on the size and stays true.
         WriteField(p.data.GetSetupData(), SetupField::RamDiskSize, 32u);
         WriteField(p.data.Record(mr::kCatOutputBin, 0).data(), mr::OutputBin::Direction, uint16_t{1});
       },
       {false, false, true, false, true, false, true}},
      {"rotate pair with a RAM disk at the model's minimum",
       [](Printer& p) {
         p.data.SetModelBit(mb::RotatedCollation, true);
         p.data.SetModel(mr::Model::RamDiskMinimum, uint16_t{64});
         p.data.SetSetupBit(SetupFlag::RamDisk, true);
         // 64 against a minimum of 64 is enough: the limit is inclusive.
         WriteField(p.data.GetSetupData(), SetupField::RamDiskSize, 64u);
         WriteField(p.data.Record(mr::kCatOutputBin, 0).data(), mr::OutputBin::Direction, uint16_t{1});
       },
       {false, false, true, false, true, true, true}},
      {"no finisher records", [](Printer& p) { p.data.Remove(mr::kCatFinisher); },
       {false, false, false, false, false, false, false}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Printer p(testmachine::kColour);
    r.edit(p);
    const Answers a = Ask(p);
    EXPECT_EQ(a.stapling, r.answers.stapling);
    EXPECT_EQ(a.punching, r.answers.punching);
    EXPECT_EQ(a.offset, r.answers.offset);
    EXPECT_EQ(a.offsetInstalled, r.answers.offsetInstalled);
    EXPECT_EQ(a.rotate, r.answers.rotate);
    EXPECT_EQ(a.rotateInstalled, r.answers.rotateInstalled);
    EXPECT_EQ(a.separation, r.answers.separation);
  }
  // The monochrome model has neither finishers nor rotation.
  Printer mono(testmachine::kMono);
  const Answers a = Ask(mono);
  EXPECT_FALSE(a.stapling || a.punching || a.offset || a.rotate || a.separation);
}

// The answers do not simply follow JobStorageOffered. Without it, a hard disk still gives
// temporary/permanent, quick copy and proof hold, while the group and the job name are false. The
// language PDF takes away the group alone. CollatesItself without any device denies
// temporary/permanent in finisher class 3 but not in class 0.
TEST_F(CheckerTest, JobStorageByModelAndStorage) {
  // Model words: A JobStorageOffered (0x40), SorterCopiesOff (0x80), StorageNeedsHardDisk
  // (0x10), CollatesItself (hard disk standard); C NormalJobStorage (RAM-disk storage); the
  // finisher class 3 or 5. Setup: hard disk, RAM disk, second storage device.
  struct Row {
    const char* what;
    bool offered, sorter, needsDisk, diskStandard, ramDiskStorage;
    uint16_t finisherClass;
    bool disk, ramDisk, second;
    uint8_t pdl;
    // group, temporary/permanent, quick copy, proof hold, job name
    bool group, temporary, quickCopy, proofHold, jobName;
  } rows[] = {
      {"no job storage", false, false, false, false, false, 0, true, false, false, PdlLanguage::PclXl,
       false, true, true, true, false},
      {"storage with a hard disk", true, false, false, false, false, 0, true, false, false, PdlLanguage::PclXl,
       true, true, true, true, true},
      {"storage, the printer language PDF", true, false, false, false, false, 0, true, false, false, PdlLanguage::Pdf,
       false, true, true, true, true},
      {"storage without any device", true, false, false, false, false, 0, false, false, false, PdlLanguage::PclXl,
       false, true, false, false, true},
      {"storage that needs the hard disk, without it", true, false, true, false, false, 0, false, false, true,
       PdlLanguage::PclXl, true, false, true, true, true},
      {"RAM-disk storage on a model without the Job tab", false, true, false, false, true, 0, false, true, false,
       PdlLanguage::PclXl, true, true, false, true, true},
      {"finisher class with its own disk, no device", true, false, false, true, false, 3, false, false, false,
       PdlLanguage::PclXl, true, false, false, false, true},
      {"finisher class with a RAM disk only, RAM-disk storage", true, false, false, true, true, 5, false, true, false,
       PdlLanguage::PclXl, true, false, false, true, true},
      {"finisher class with a RAM disk only", true, false, false, true, false, 5, false, true, false,
       PdlLanguage::PclXl, true, false, false, false, true},
      {"hard disk standard outside the finisher classes", true, false, false, true, false, 0, false, false, false,
       PdlLanguage::PclXl, true, true, false, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Printer p(testmachine::kMono);
    // Every input is written on or off, so the result does not depend on what the sample model
    // happens to store for it.
    p.data.SetModelBit(mb::JobStorageOffered, r.offered);
    p.data.SetModelBit(mb::SorterCopiesOff, r.sorter);
    p.data.SetModelBit(mb::StorageNeedsHardDisk, r.needsDisk);
    p.data.SetModelBit(mb::CollatesItself, r.diskStandard);
    p.data.SetModelBit(mb::NormalJobStorage, r.ramDiskStorage);
    p.data.SetModel(mr::Model::FinisherClass, r.finisherClass);
    p.data.SetSetupBit(SetupFlag::StorageDevice, r.disk);
    p.data.SetSetupBit(SetupFlag::RamDisk, r.ramDisk);
    p.data.SetSetupBit(SetupFlag::SecondStorage, r.second);
    WriteField(p.data.GetSetupData(), SetupField::PdlId, r.pdl);
    CDMConstraint c(&p.data);
    EXPECT_EQ(c.CanUseJobStorageGroup(), r.group);
    EXPECT_EQ(c.CanUseTemporaryPermanent(), r.temporary);
    EXPECT_EQ(c.CanUseQuickCopy(), r.quickCopy);
    // Job storage has no column of its own: it must agree with quick copy in every row, as private
    // print must agree with proof hold.
    EXPECT_EQ(c.CanUseJobStorage(), r.quickCopy);
    EXPECT_EQ(c.CanUseProofHold(), r.proofHold);
    EXPECT_EQ(c.CanUsePrivatePrint(), r.proofHold);
    EXPECT_EQ(c.CanUseJobName(), r.jobName);
  }
}

// UserBoxes decides which of the two kinds a model has. Mailboxes then need a count above 0 and
// suitable storage. User boxes work with a hard disk, and also without one when
// StorageNeedsHardDisk is set, unless a second storage device is present.
TEST_F(CheckerTest, MailboxesAndUserBoxes) {
  struct Row {
    const char* what;
    bool userBoxes, needsDisk, disk, second;
    int vmbCount;  // -1: no value
    uint8_t pdl;
    bool mailbox, userBox;
  } rows[] = {
      {"mailboxes listed, hard disk", false, true, true, false, 2, PdlLanguage::PclXl, true, false},
      {"mailbox count 0", false, true, true, false, 0, PdlLanguage::PclXl, false, false},
      {"no mailbox count", false, true, true, false, -1, PdlLanguage::PclXl, false, false},
      {"mailboxes that need the disk, without it", false, true, false, false, 2, PdlLanguage::PclXl, false, false},
      {"mailboxes in ZPDL without its mailbox storage", false, false, false, false, 2, PdlLanguage::Zpdl, false, false},
      {"user boxes with a hard disk", true, true, true, false, -1, PdlLanguage::PclXl, false, true},
      {"user boxes without a disk on a model with the storage flag", true, true, false, false, -1, PdlLanguage::PclXl, false, true},
      {"user boxes without a disk and storage that needs none", true, false, false, false, -1, PdlLanguage::PclXl,
       false, false},
      {"user boxes on a second storage device only", true, true, false, true, -1, PdlLanguage::PclXl, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Printer p(testmachine::kMono);
    p.data.SetModelBit(mb::UserBoxes, r.userBoxes);
    p.data.SetModelBit(mb::StorageNeedsHardDisk, r.needsDisk);
    p.data.SetSetupBit(SetupFlag::StorageDevice, r.disk);
    p.data.SetSetupBit(SetupFlag::SecondStorage, r.second);
    WriteField(p.data.GetSetupData(), SetupField::PdlId, r.pdl);
    if (r.vmbCount >= 0) {
      p.data.SetDword("JwVMBCount", static_cast<uint32_t>(r.vmbCount));
    } else {
      // An empty value makes the printer data answer the name as absent, hiding any stored count.
      // A count of 0 is a different input, a value that reads successfully, but leads to the same
      // answer.
      p.data.SetValue("JwVMBCount", {});
    }
    CDMConstraint c(&p.data);
    // Expected from the model bit alone: a model without user boxes uses mailboxes even in the row
    // where the count is 0 and CanUseVirtualMailbox is false.
    EXPECT_EQ(c.ModelUsesVirtualMailbox(), !r.userBoxes);
    EXPECT_EQ(c.ModelUsesUserBox(), r.userBoxes);
    EXPECT_EQ(c.CanUseVirtualMailbox(), r.mailbox);
    EXPECT_EQ(c.CanUseUserBox(), r.userBox);
  }
}

TEST_F(CheckerTest, LocalPorts) {
  struct Row {
    const char16_t* port;  // empty: the printer's own file port
    bool local;
  } rows[] = {
      {u"LPT1:", true},
      {u"FILE:", true},
      {u"lpt1:", false},  // not a fixed name and not a port of the machine
      {u"", true},        // the machine's file port is a "Local Port"
  };
  for (const Row& r : rows) {
    Printer p(testmachine::kMono);
    // An empty name leaves the stored port in place, which is how the last row reaches the
    // machine's own file port.
    p.data.SetPort(r.port);
    CDMConstraint c(&p.data);
    EXPECT_EQ(c.IsLocalPort(), r.local) << std::string(r.port, r.port + std::char_traits<char16_t>::length(r.port));
  }
  // A checker may be built without printer data; the port then counts as local.
  CDMConstraint without(nullptr);
  EXPECT_TRUE(without.IsLocalPort());
}

// Resolution codes 0, 2 and 3 stand for 1200, 600 and 300 dpi. In the finisher class without
// storage, mode 1 at code 0 moves to mode 8 with text "001", but mode 9 stays as it is; at code 2
// even mode 9 becomes 8. With a hard disk, code 2 turns mode 9 into 5, while code 0 keeps it.
TEST_F(CheckerTest, JobStorageModeFollowsTheQualityAndTheStorage) {
  struct Case {
    const char* what;
    bool finisherClass, disk, ramDisk, ramDiskStorage, second, kind300;
    uint16_t code;
    uint32_t mode;
    uint32_t modeAfter;
    const char* text;  // the storage code text after, null: unchanged
    bool storageOn;
  } cases[] = {
      {"finisher class, no storage, 1200 dpi", true, false, false, false, false, false, 0, 1, 8, "001", true},
      {"the same already in a box", true, false, false, false, false, false, 0, 9, 9, nullptr, true},
      {"finisher class, no storage, 600 dpi", true, false, false, false, false, false, 2, 9, 8, "001", true},
      {"no storage, 300 dpi on kind 2 sub-kind 20", true, false, false, false, false, true, 3, 1, 8, "001", true},
      {"no storage, 300 dpi elsewhere", true, false, false, false, false, false, 3, 1, 1, nullptr, false},
      {"RAM disk without its storage, 300 dpi on kind 2", true, false, true, false, false, true, 3, 1, 1, nullptr, false},
      {"RAM-disk storage keeps proof and hold", true, false, true, true, false, false, 0, 1, 1, nullptr, true},
      {"RAM-disk storage, 1200 dpi stored job", true, false, true, true, false, false, 0, 5, 8, "001", true},
      {"RAM-disk storage, 300 dpi", true, false, true, true, false, false, 3, 5, 1, nullptr, true},
      {"hard disk, 600 dpi private box", true, true, false, false, false, false, 2, 9, 5, nullptr, true},
      {"hard disk, 300 dpi box", true, true, false, false, false, false, 3, 8, 5, nullptr, true},
      {"hard disk, 1200 dpi box", true, true, false, false, false, false, 0, 9, 9, nullptr, true},
      {"other class without RAM-disk storage, a box: its number is dropped", false, false, false, false, false, false, 0, 8, 4, "", false},
      {"other class with RAM-disk storage", false, false, true, true, false, false, 0, 5, 1, nullptr, true},
      {"other class with a second storage device, a user box", false, false, false, false, true, false, 0, 10, 1, nullptr,
       true},
      {"the same, a stored job", false, false, false, false, true, false, 0, 5, 5, nullptr, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Printer p(testmachine::kMono);
    p.data.SetModel(mr::Model::FinisherClass, static_cast<uint16_t>(k.finisherClass ? 3 : 0));
    // On in every row, so the finisher class, 3 or 0, is what separates the two groups of cases.
    p.data.SetModelBit(mb::CollatesItself, true);
    p.data.SetModelBit(mb::NormalJobStorage, k.ramDiskStorage);
    // The kind is a number of several bits, so it is shifted into place and the whole word
    // replaced. The bits set just before are kept because they lie in other model words.
    p.data.SetModel(mr::Model::FlagsB, k.kind300 ? 2u << mb::KindShift : 0u);
    p.data.SetModel(mr::Model::SubKind, static_cast<uint16_t>(k.kind300 ? 20 : 0));
    p.data.SetSetupBit(SetupFlag::StorageDevice, k.disk);
    p.data.SetSetupBit(SetupFlag::RamDisk, k.ramDisk);
    p.data.SetSetupBit(SetupFlag::SecondStorage, k.second);
    WriteField(p.S(), SETTINGS_FIELD(ResolutionCode), k.code);
    // Storage starts switched on in every case, so a false storageOn proves that the rule cleared
    // the bit.
    WriteField(p.S(), SETTINGS_FIELD(JobStorage), sb::JobStorageOn | k.mode);
    // Five bytes include the terminator. The known text shows whether the rule left it alone
    // ("1234"), replaced it ("001") or emptied it.
    std::memcpy(FieldText(p.S(), kSettingsStorageText), "1234", 5);
    CDMConstraint c(&p.data);
    c.ResolveJobStorageQuality(p.Dm());
    const uint32_t word = ReadField(p.S(), SETTINGS_FIELD(JobStorage));
    EXPECT_EQ(word & sb::JobStorageModeMask, k.modeAfter);
    EXPECT_EQ((word & sb::JobStorageOn) != 0, k.storageOn);
    EXPECT_STREQ(FieldText(p.S(), kSettingsStorageText), k.text ? k.text : "1234");
  }
}
