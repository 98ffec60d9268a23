// The settings model's operations on the locks and the policy's fixed values: what each reads
// and what each writes, on settings records, a model record and setup data made by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

#include "fsmain/SettingsModelJobStorage.h"
#include "fsmain/SettingsModelLocks.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrivateEscapeLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace lockstest {
namespace {

namespace sm = settingsmodel;
using namespace SettingsBit;
namespace MB = modelrec::ModelBit;

// Runs the policy, lock and login operations on zeroed or pattern-filled settings records and
// checks both what they write and what they leave. Most policy values exist twice, as the value in
// force and as the group policy's copy with a marker; plain operations write the first, group ones
// both. Model supplies the printer's side: a zeroed 512-byte buffer with a header, into which With
// and ColourClass put capability bits in a chain. Together with setup data it decides which group
// markers can turn into policy flags.
struct Model {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(512, 0);
  // The header's length is taken from the buffer itself, so the two agree if the size is changed.
  Model() {
    auto* head = reinterpret_cast<ModelCapabilityRecord*>(bytes.data());
    head->wCategory = 1;
    head->dwLength = static_cast<uint32_t>(bytes.size());
  }
  // The pointer leads into the vector's storage and is good only as long as this Model lives and
  // its buffer is not resized.
  const ModelCapabilityRecord* get() const { return reinterpret_cast<const ModelCapabilityRecord*>(bytes.data()); }
  // Existing bits are read and kept, so calls add up. The result refers to the object itself; a
  // chain begun on a temporary has to be copied into a Model, as the tests do, since a reference
  // to it would dangle.
  Model& With(FieldBit<uint32_t> bit) {
    WriteField(bytes.data(), bit.field, ReadField(bytes.data(), bit.field) | bit.mask);
    return *this;
  }
  // The value is merged with what the field holds, not put in its place: 4 followed by 1 would
  // give 5. Call it once for a model.
  Model& ColourClass(uint32_t colourClass) {
    const auto field = modelrec::Model::FlagsB;
    WriteField(bytes.data(), field, ReadField(bytes.data(), field) | (colourClass << MB::ColourClassShift));
    return *this;
  }
};

TEST(Locks, PolicyFlagsAreWrittenOnlyInTheirFields) {
  DriverSettingsFields s{};
  // The flag's own field picks the word: DuplexForced goes to PolicyFlags and MailPageLimitApplied
  // to PolicyChanges. A flag of some other field, like LockKeyOn, is ignored and needs its own
  // setter.
  sm::SetPolicyFlag(&s, DuplexForced, true);
  sm::SetPolicyFlag(&s, MailPageLimitApplied, true);
  sm::SetPolicyFlag(&s, LockKeyOn, true);  // not a policy's bit
  EXPECT_EQ(s.PolicyFlags, DuplexForced.mask);
  EXPECT_EQ(s.PolicyChanges, MailPageLimitApplied.mask);
  EXPECT_EQ(s.LockKeyFlags, 0u);
  sm::SetPolicyFlag(&s, DuplexForced, false);
  EXPECT_EQ(s.PolicyFlags, 0u);

  s.PolicyFlags = 0xF0F0;
  // The last argument masks what is taken: 0xF0F0 keeps its upper 0xF000 and receives 0xFF from
  // 0x0FFF, which gives 0xF0FF. The bits 0xF00 of the source stay out.
  sm::TakePolicyFlags(&s, 0x0FFF, 0xFF);
  EXPECT_EQ(s.PolicyFlags, 0xF0FFu);

  sm::SetLockKey(&s, true);
  EXPECT_EQ(s.LockKeyFlags, LockKeyOn.mask);
  sm::SetLockKey(&s, false);
  EXPECT_EQ(s.LockKeyFlags, 0u);

  sm::SetGroupPolicyMarker(&s, GroupMarkerMailPageLimit, 1);
  // An index past the last marker must be dropped without a write; GroupPolicyPaper is checked as
  // a witness that nothing ran over.
  sm::SetGroupPolicyMarker(&s, GroupMarkerMailPageLimit + 1, 1);  // past the markers
  EXPECT_EQ(s.GroupPolicyMarkers[GroupMarkerMailPageLimit], 1);
  EXPECT_EQ(s.GroupPolicyPaper, 0);
}

TEST(Locks, PaperAndPagesPerSheetOfAPolicy) {
  struct {
    uint32_t pages;
    bool forced;
    uint8_t value, groupValue, marker;
  } cases[] = {
      {0, false, 1, 1, 0},  // no policy: one page
      {1, false, 9, 9, 0},  // one page asked: the values stay
      {4, true, 4, 4, 1},
      {16, true, 16, 16, 1},
  };
  // Both page values start at 9, which no row asks for, so a kept value differs from a written
  // one. PaperForced is set beforehand to show that the pages flag is added beside it.
  for (const auto& c : cases) {
    DriverSettingsFields s{};
    s.PolicyNupPages = s.GroupPolicyNupPages = 9;
    s.PolicyFlags = PaperForced.mask;
    // Asking for 0 stores 1, asking for 1 changes nothing, and only a count above 1 stores the
    // count and sets the flag.
    sm::ApplyPolicyNupPages(&s, c.pages);
    EXPECT_EQ(s.PolicyFlags, PaperForced.mask | (c.forced ? PagesPerSheetForced.mask : 0)) << c.pages;
    EXPECT_EQ(s.PolicyNupPages, c.value) << c.pages;
    EXPECT_EQ(s.GroupPolicyNupPages, 9) << c.pages;

    DriverSettingsFields g{};
    g.PolicyNupPages = g.GroupPolicyNupPages = 9;
    // The group form follows the same three cases but writes the group's copy too, and sets the
    // marker only when pages are forced.
    sm::ApplyGroupPolicyNupPages(&g, c.pages);
    EXPECT_EQ(g.PolicyFlags, c.forced ? PagesPerSheetForced.mask : 0) << c.pages;
    EXPECT_EQ(g.PolicyNupPages, c.value) << c.pages;
    EXPECT_EQ(g.GroupPolicyNupPages, c.groupValue) << c.pages;
    EXPECT_EQ(g.GroupPolicyMarkers[GroupMarkerPagesPerSheet], c.marker) << c.pages;
  }

  DriverSettingsFields s{};
  s.PolicyPaper = 7;
  // With false the paper argument is not taken: 9 is offered and 7 stays.
  sm::ApplyPolicyPaper(&s, false, 9);
  EXPECT_EQ(s.PolicyPaper, 7);
  EXPECT_EQ(s.PolicyFlags, 0u);
  sm::ApplyPolicyPaper(&s, true, 9);
  EXPECT_EQ(s.PolicyPaper, 9);
  EXPECT_EQ(s.PolicyFlags, PaperForced.mask);
  // The group form with false does more than skip the value: it drops the PaperForced flag set
  // just above. The old paper 9 stays in its field, so the flag and not the value tells whether a
  // paper is forced.
  sm::ApplyGroupPolicyPaper(&s, false, 11);
  EXPECT_EQ(s.PolicyFlags, 0u);
  EXPECT_EQ(s.PolicyPaper, 9);
  EXPECT_EQ(s.GroupPolicyPaper, 0);
  EXPECT_EQ(s.GroupPolicyMarkers[GroupMarkerPaper], 0);
  sm::ApplyGroupPolicyPaper(&s, true, 11);
  EXPECT_EQ(s.PolicyFlags, PaperForced.mask);
  EXPECT_EQ(s.PolicyPaper, 11);
  EXPECT_EQ(s.GroupPolicyPaper, 11);
  EXPECT_EQ(s.GroupPolicyMarkers[GroupMarkerPaper], 1);
}

TEST(Locks, MailLimitCountsTheSheetsBothSidesAndTheSeparatorTake) {
  // The three duplex sources, forced by policy, on, or manual, each double the count, and so does
  // the transparency insert. The separator adds one sheet after doubling: 10 pages in manual
  // duplex give 20, then 21.
  struct {
    uint32_t policy;
    uint16_t duplex, ohp;
    uint32_t pages;
    uint16_t sheets;
  } cases[] = {
      {0, 0, 0, 10, 10},
      {DuplexForced.mask, 0, 0, 10, 20},
      {0, DuplexOn.mask, 0, 10, 20},
      {0, ManualDuplex.mask, 0, 10, 20},
      {0, uint16_t(ManualDuplex.mask | DuplexSeparator.mask), 0, 10, 21},
      {0, DuplexSeparator.mask, 0, 10, 10},  // a separator without manual duplex is none
      {0, 0, uint16_t(OhpInsertOn.mask), 10, 20},
      {0, DuplexOn.mask, 0, 40000, 0xFFFF},  // beyond the field: its largest value, not a wrap
      {0, 0, 0, 70000, 0xFFFF},
  };
  // The limit is kept in 16 bits. 40000 pages on both sides are 80000 sheets, which would wrap to
  // 14464, so the result is held at 65535.
  for (const auto& c : cases) {
    DriverSettingsFields s{};
    s.PolicyFlags = c.policy;
    s.DuplexFlags = c.duplex;
    // Writing through the flag's own field, with the value cast to its mask type, keeps the test
    // free of that field's width and place.
    WriteField(&s, OhpInsertOn.field, static_cast<decltype(OhpInsertOn.mask)>(c.ohp));
    EXPECT_EQ(sm::MailSheetLimit(&s, c.pages), c.sheets) << c.pages << " " << c.duplex;
    // The plain form runs first because the group form writes the same PolicyMailPageLimit and the
    // group's copy besides; after it, the check that the group's copy is still 0 could not hold.
    sm::ApplyMailPageLimit(&s, c.pages);
    EXPECT_EQ(s.PolicyMailPageLimit, c.sheets) << c.pages << " " << c.duplex;
    EXPECT_EQ(s.GroupPolicyMailPageLimit, 0) << c.pages;
    sm::ApplyGroupMailPageLimit(&s, c.pages);
    EXPECT_EQ(s.PolicyMailPageLimit, c.sheets) << c.pages;
    EXPECT_EQ(s.GroupPolicyMailPageLimit, c.sheets) << c.pages;
    EXPECT_EQ(s.GroupPolicyMarkers[GroupMarkerMailPageLimit], 1) << c.pages;
  }
}

TEST(Locks, GroupMarkersBecomeThePolicysFlagsAndValues) {
  SetupData setup{};
  // Changes the one setup record that later apply calls read, so the state lasts until the next
  // call and must be set before each case that depends on it.
  const auto unit = [&](bool on) {
    WriteField(setup.bytes, SetupFlag::DeviceFlag.field, on ? SetupFlag::DeviceFlag.mask : 0u);
  };
  // The group's paper, pages and limit are filled in whether or not a marker is given, so a policy
  // value that appears without its marker would show. Each call starts from an empty record.
  const auto apply = [&](const Model& model, std::initializer_list<size_t> markers) {
    DriverSettingsFields s{};
    for (size_t m : markers) s.GroupPolicyMarkers[m] = 1;
    s.GroupPolicyPaper = 9;
    s.GroupPolicyNupPages = 4;
    s.GroupPolicyMailPageLimit = 30;
    sm::ApplyGroupPolicyMarkers(&s, model.get(), &setup);
    return s;
  };
  const Model colour = Model().With(MB::ColourDevice).With(MB::DuplexBuiltIn);

  // No marker means no policy: the group's paper 9 is present but PolicyPaper stays 0.
  DriverSettingsFields s = apply(colour, {});
  EXPECT_EQ(s.PolicyFlags, 0u);
  EXPECT_EQ(s.PolicyPaper, 0);
  s = apply(Model(), {});  // a monochrome model prints monochrome
  EXPECT_EQ(s.PolicyFlags, MonochromeForced.mask);

  // Four markers yield five flags. The run without markers gave this colour model none, so
  // MonochromeForced comes from a marker here and not from the model.
  s = apply(colour, {GroupMarkerPaper, GroupMarkerPagesPerSheet, GroupMarkerMailPageLimit, GroupMarkerQuickPrint});
  EXPECT_EQ(s.PolicyFlags,
            PaperForced.mask | PagesPerSheetForced.mask | MailPageLimit.mask | MonochromeForced.mask | QuickPrintTabOnly.mask);
  EXPECT_EQ(s.PolicyPaper, 9);
  EXPECT_EQ(s.PolicyNupPages, 4);
  EXPECT_EQ(s.PolicyMailPageLimit, 30);

  // Duplex is forced where the unit is built in, or optional and installed; the third row lacks
  // the installed unit and so lacks the flag. A manual duplex model gets none even with both.
  // Toner saving falls away for colour class 4 alone in this table.
  struct {
    Model model;
    bool unitInstalled;
    uint32_t flags;
  } limits[] = {
      {colour, false, DuplexForced.mask | TonerSaveForced.mask},
      {Model().With(MB::ColourDevice).ColourClass(4).With(MB::DuplexBuiltIn), false, DuplexForced.mask},
      {Model().With(MB::ColourDevice).With(MB::DuplexOption), false, TonerSaveForced.mask},
      {Model().With(MB::ColourDevice).With(MB::DuplexOption), true, DuplexForced.mask | TonerSaveForced.mask},
      {Model().With(MB::ColourDevice).With(MB::DuplexBuiltIn).With(MB::ManualDuplex), true, TonerSaveForced.mask},
  };
  for (const auto& c : limits) {
    unit(c.unitInstalled);
    s = apply(c.model, {GroupMarkerDuplex, GroupMarkerTonerSave});
    EXPECT_EQ(s.PolicyFlags, c.flags) << c.unitInstalled;
  }
  // Toner saving on a model whose colour depends on the language, printing another.
  unit(false);
  WriteField(setup.bytes, SetupField::PdlId, PdlLanguage::Zpdl);
  const Model optional = Model().With(MB::ColourDevice).With(MB::MonochromeOption);
  EXPECT_EQ(apply(optional, {GroupMarkerTonerSave}).PolicyFlags, TonerSaveForced.mask);
  // Only the language changes between the two checks, so it alone decides here: the same model and
  // marker give the flag under Zpdl and none under Pcl5e.
  WriteField(setup.bytes, SetupField::PdlId, PdlLanguage::Pcl5e);
  EXPECT_EQ(apply(optional, {GroupMarkerTonerSave}).PolicyFlags, 0u);
}

TEST(Locks, ForgettingClearingAndCopyingThePolicy) {
  // The fill runs from PolicyUserName through the two bytes of GroupPolicyMailPageLimit and relies
  // on those being the first and last policy fields. A byte field then reads 0x5A, a 16-bit one
  // 0x5A5A and a 32-bit one 0x5A5A5A5A, so whatever was left alone can be recognised.
  const auto filled = [] {
    DriverSettingsFields s{};
    std::memset(&s.PolicyUserName, 0x5A, offsetof(DriverSettingsFields, GroupPolicyMailPageLimit) + 2 -
                                             offsetof(DriverSettingsFields, PolicyUserName));
    s.LockKeyFlags = 1;
    return s;
  };
  DriverSettingsFields s = filled();
  // The second argument keeps the record of changes; the login, flags and values go either way.
  // Pages per sheet returns to 1, its no-policy value, not to 0.
  sm::ForgetPolicyLogin(&s, true);
  EXPECT_EQ(s.PolicyUserName[0], 0);
  EXPECT_EQ(s.PolicyPassword[0], 0);
  EXPECT_EQ(s.PolicyFlags, 0u);
  EXPECT_EQ(s.PolicyNupPages, 1);
  EXPECT_EQ(s.PolicyChanges, 0x5A5A5A5Au);
  EXPECT_EQ(s.GroupPolicyMarkers[0], 0x5A);  // the group's policy stays
  EXPECT_EQ(s.GroupPolicyMailPageLimit, 0x5A5A);
  s = filled();
  sm::ForgetPolicyLogin(&s, false);
  EXPECT_EQ(s.PolicyChanges, 0u);
  EXPECT_EQ(s.GroupPolicyPaper, 0x5A5A);

  s = filled();
  // This form zeroes the login's values without putting first values back, so pages per sheet ends
  // at 0, where ForgetPolicyLogin leaves 1. The group's part stays in both.
  sm::ClearPolicyLogin(&s);
  EXPECT_EQ(s.PolicyPassword[129], 0);
  EXPECT_EQ(s.PolicyChanges, 0u);
  EXPECT_EQ(s.PolicyNupPages, 0);  // nothing else set
  EXPECT_EQ(s.GroupPolicyMarkers[0], 0x5A);

  s = filled();
  // The group's markers and values go too, up to the last marker at index 6. The lock key is no
  // part of the policy and stays on.
  sm::ClearPolicies(&s);
  EXPECT_EQ(s.GroupPolicyMarkers[6], 0);
  EXPECT_EQ(s.GroupPolicyMailPageLimit, 0);
  EXPECT_EQ(s.PolicyNupPages, 0);
  EXPECT_EQ(s.LockKeyFlags, 1u);
  s = filled();
  // Only the record of changes is cleared; the policy's flags stay in force.
  sm::ForgetPolicyChanges(&s);
  EXPECT_EQ(s.PolicyChanges, 0u);
  EXPECT_EQ(s.PolicyFlags, 0x5A5A5A5Au);

  // The values differ from field to field, so a copy that mixed up two fields would fail.
  DriverSettingsFields from{}, to{};
  from.PolicyFlags = 0xFF;
  from.PolicyPaper = 3;
  from.PolicyNupPages = 4;
  from.PolicyMailPageLimit = 5;
  from.PolicyChanges = 6;
  from.GroupPolicyMarkers[2] = 1;
  from.GroupPolicyPaper = 7;
  from.GroupPolicyNupPages = 9;
  from.GroupPolicyMailPageLimit = 8;
  from.PolicyUserName[0] = u'k';
  from.PolicyPassword[129] = 0xA5;
  to.PolicyFlags = 0xF00;
  // The mask limits the flags: 0xF00 in the target stays and 0x0F comes from the source, together
  // 0xF0F. The plain values are copied regardless, while the false holds back the login and the
  // changes.
  sm::CopyPolicyValues(&to, &from, 0x0F, false);
  EXPECT_EQ(to.PolicyFlags, 0xF0Fu);
  EXPECT_EQ(to.PolicyPaper, 3);
  EXPECT_EQ(to.PolicyNupPages, 4);
  EXPECT_EQ(to.PolicyMailPageLimit, 5);
  EXPECT_EQ(to.PolicyChanges, 0u);
  EXPECT_EQ(to.PolicyUserName[0], 0);
  EXPECT_EQ(to.GroupPolicyPaper, 0);
  // With a full mask the target's own 0xF00 is lost, since the flags are replaced and not merged.
  sm::CopyPolicyValues(&to, &from, ~0u, true);
  EXPECT_EQ(to.PolicyFlags, 0xFFu);
  EXPECT_EQ(to.PolicyChanges, 6u);
  EXPECT_EQ(to.PolicyUserName[0], u'k');
  EXPECT_EQ(to.PolicyPassword[129], 0xA5);
  // The group's part needs this separate call; after the first copy above, GroupPolicyPaper was
  // still 0.
  sm::CopyGroupPolicies(&to, &from);
  EXPECT_EQ(to.GroupPolicyMarkers[2], 1);
  EXPECT_EQ(to.GroupPolicyPaper, 7);
  EXPECT_EQ(to.GroupPolicyNupPages, 9);
  EXPECT_EQ(to.GroupPolicyMailPageLimit, 8);
}

TEST(Locks, AJobInformationBlockCarriesThePolicyAndEightFlags) {
  privesc::JobInfoBlock block{};
  // Eight bytes are three characters and their terminator. The fill that follows begins at index 3
  // and overwrites that terminator, so the name runs to the end of its field.
  std::memcpy(block.PolicyUserName, u"kim", 8);
  std::fill(std::begin(block.PolicyUserName) + 3, std::end(block.PolicyUserName), u'x');  // unterminated
  block.PolicyPassword[0] = 0xA5;
  // The password is bytes, not text: the first and the last of its 130 must arrive as they are,
  // with no terminator put over the last one.
  block.PolicyPassword[129] = 0x5A;
  block.PolicyFlags = 0x1FF;
  block.PolicyPaper = 3;
  block.PolicyNupPages = 4;
  block.PolicyMailPageLimit = 5;
  block.PolicyChanges = 6;
  block.GroupPolicyMarkers[6] = 1;
  block.GroupPolicyPaper = 7;
  block.GroupPolicyNupPages = 9;
  block.GroupPolicyMailPageLimit = 8;
  DriverSettingsFields s{};
  s.PolicyFlags = 0xF00;
  sm::TakeJobInfoPolicy(&s, &block);
  EXPECT_EQ(s.PolicyUserName[2], u'm');
  EXPECT_EQ(s.PolicyUserName[3], u'x');
  EXPECT_EQ(s.PolicyUserName[321], 0);  // always terminated
  EXPECT_EQ(s.PolicyPassword[0], 0xA5);
  EXPECT_EQ(s.PolicyPassword[129], 0x5A);
  EXPECT_EQ(s.PolicyFlags, 0xFFFu);  // bits 0-7 from the block, the others kept
  EXPECT_EQ(s.PolicyPaper, 3);
  EXPECT_EQ(s.PolicyNupPages, 4);
  EXPECT_EQ(s.PolicyMailPageLimit, 5);
  EXPECT_EQ(s.PolicyChanges, 6u);
  EXPECT_EQ(s.GroupPolicyMarkers[6], 1);
  EXPECT_EQ(s.GroupPolicyPaper, 7);
  EXPECT_EQ(s.GroupPolicyNupPages, 9);
  EXPECT_EQ(s.GroupPolicyMailPageLimit, 8);
}

TEST(Locks, StoredPolicyValuesAreRepaired) {
  struct {
    uint8_t policy, group, policyAfter, groupAfter;
  } cases[] = {
      {1, 2, 1, 2}, {4, 25, 4, 25}, {3, 1, 1, 2}, {0, 0, 1, 2}, {26, 16, 1, 16},
  };
  // A count that isn't accepted falls back to 1 for the policy but to 2 for the group: 3 and 26
  // become 1, while the group's 1 and 0 become 2.
  for (const auto& c : cases) {
    DriverSettingsFields s{};
    s.PolicyNupPages = c.policy;
    s.GroupPolicyNupPages = c.group;
    sm::RepairPolicyValues(&s);
    EXPECT_EQ(s.PolicyNupPages, c.policyAfter) << int(c.policy);
    EXPECT_EQ(s.GroupPolicyNupPages, c.groupAfter) << int(c.group);
  }
  DriverSettingsFields s{};
  std::fill(std::begin(s.PolicyUserName), std::end(s.PolicyUserName), u'u');
  std::fill(std::begin(s.PolicyPassword), std::end(s.PolicyPassword), uint8_t{0x77});
  s.PolicyNupPages = s.GroupPolicyNupPages = 4;
  // The name gives up only its last 16-bit unit, index 321, while the password gives up its last
  // two bytes, 128 and 129. An accepted count of 4 is not touched.
  sm::RepairPolicyValues(&s);
  EXPECT_EQ(s.PolicyUserName[320], u'u');
  EXPECT_EQ(s.PolicyUserName[321], 0);
  EXPECT_EQ(s.PolicyPassword[127], 0x77);
  EXPECT_EQ(s.PolicyPassword[128], 0);
  EXPECT_EQ(s.PolicyPassword[129], 0);
  EXPECT_EQ(s.PolicyNupPages, 4);
  // A reset puts both counts to 1, although the repair would turn a group count of 1 into 2;
  // running the repair after a reset therefore changes the group's value.
  sm::ResetPolicyValues(&s);
  EXPECT_EQ(s.PolicyNupPages, 1);
  EXPECT_EQ(s.GroupPolicyNupPages, 1);

  // A null settings record ends the call before the other arguments matter, as the valid source
  // two lines below shows too. The reader answers 0 sheets.
  sm::ApplyGroupPolicyMarkers(nullptr, nullptr, nullptr);
  sm::ForgetPolicyLogin(nullptr, true);
  sm::CopyPolicyValues(nullptr, &s, ~0u, true);
  EXPECT_EQ(sm::MailSheetLimit(nullptr, 4), 0);
}

TEST(Locks, TheLoginsBytesArePutWithinTheirFieldsAndKeptWhole) {
  DriverSettingsFields s{};
  std::memset(&s, 0x5A, sizeof s);
  // The size is in bytes while the field holds 16-bit units, so each pair of 0x11 bytes reads back
  // as 0x1111. The eight extra bytes must be cut, or they would run into the password.
  std::vector<uint8_t> user(sizeof s.PolicyUserName + 8, 0x11);  // longer than the field
  sm::SetPolicyUserName(&s, user.data(), user.size());
  EXPECT_TRUE(std::all_of(std::begin(s.PolicyUserName), std::end(s.PolicyUserName), [](char16_t c) { return c == 0x1111; }));
  EXPECT_EQ(s.PolicyPassword[0], 0x5A);  // the field after stays
  const uint8_t shortPassword[4] = {1, 2, 3, 4};
  // A short block overwrites just its own four bytes. Old bytes behind it remain, so a caller that
  // wants none left has to clear the password first.
  sm::SetPolicyPassword(&s, shortPassword, sizeof shortPassword);
  EXPECT_EQ(s.PolicyPassword[3], 4);
  EXPECT_EQ(s.PolicyPassword[4], 0x5A);  // the rest of the field as it was
  // Clearing covers the whole field and stops at its end; the reserved bytes are the witness.
  sm::ClearPolicyPassword(&s);
  EXPECT_TRUE(std::all_of(std::begin(s.PolicyPassword), std::end(s.PolicyPassword), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(s.reserved1814[0], 0x5A);

  // The saved block is one run of bytes from PolicyUserName to the end of PolicyChanges. A field
  // added or moved between them changes its size and meaning.
  const std::vector<uint8_t> kept = sm::PolicyLoginAndValues(&s);
  ASSERT_EQ(kept.size(), offsetof(DriverSettingsFields, PolicyChanges) + sizeof s.PolicyChanges -
                             offsetof(DriverSettingsFields, PolicyUserName));
  DriverSettingsFields other{};
  other.GroupPolicyPaper = 7;
  sm::RestorePolicyLoginAndValues(&other, kept);
  // The comparison starts at the name but spans the whole block, so it covers the password, flags
  // and values after it as well.
  EXPECT_EQ(std::memcmp(other.PolicyUserName, s.PolicyUserName, kept.size()), 0);
  EXPECT_EQ(other.GroupPolicyPaper, 7);  // the group policy's part is not the login's
  DriverSettingsFields untouched{};
  // One byte too few is enough for refusal, and then nothing is written, not even the part that
  // would fit.
  sm::RestorePolicyLoginAndValues(&untouched, std::vector<uint8_t>(kept.begin(), kept.end() - 1));
  EXPECT_EQ(untouched.PolicyFlags, 0u);  // a block of another size is refused

  uint8_t box[sizeof s.UserBoxPassword + 4];
  std::memset(box, 'p', sizeof box);
  // Four bytes too many are cut at the field's end. The last byte holds a p and not a zero, so
  // this setter does not terminate the password.
  sm::SetUserBoxPassword(&s, box, sizeof box);
  EXPECT_EQ(s.UserBoxPassword[sizeof s.UserBoxPassword - 1], 'p');
  EXPECT_EQ(s.reserved887, 0x5A);
}

}  // namespace
}  // namespace lockstest
