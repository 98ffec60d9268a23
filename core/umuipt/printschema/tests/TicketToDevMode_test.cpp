// The PrintTicket-to-DEVMODE frame over both sample printers: argument checks, the copy of the
// base, the walk in document order with its scope and first-success groups, the constraint
// pass and its answer, the snapshot and the copies.
#include <gtest/gtest.h>

#include "TicketToDevModeFixture.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/ModelRecordLayout.h"
#include "printschema/PTPCSupport.h"

using namespace pt2dmtest;

namespace {

// Runs whole tickets through the converter and compares the resulting DEVMODE with a base, a field
// value or a second conversion. Most tests build a fresh sample printer, edit its DEVMODE or setup
// data, and hand it with the ticket text to ToDevMode, whose Result carries the return code, the
// constraint answer and the output bytes. Two tests call Convert directly, because they need
// control over the size and output arguments. Edits must come before the conversion, since the
// printer's DEVMODE is the base it starts from.
class TicketToDevModeFrame : public SampleMachineTest {};

// Each call spoils one thing and keeps the other arguments good, so a refusal can only come from
// that one thing.
TEST_F(TicketToDevModeFrame, RefusesBadArguments) {
  SamplePrinter printer(testmachine::kMono);
  pstest::Ticket ticket(platform::Utf8ToUtf16(PrintTicket("")));
  IQvPT2DM converter(&printer);
  // Both outputs are shared by all the calls and start at zero and null, so the two checks at the
  // end cover every refusal at once: none may hand back a size or a buffer.
  uint32_t size = 0;
  DEVMODEW* out = nullptr;
  const auto bytes = static_cast<uint32_t>(printer.devmode.size());
  EXPECT_EQ(converter.Convert(ticket.doc, 0, printer.Dm(), &size, &out), E_INVALIDARG);
  EXPECT_EQ(converter.Convert(nullptr, bytes, printer.Dm(), &size, &out), E_INVALIDARG);
  EXPECT_EQ(converter.Convert(ticket.doc, bytes, nullptr, &size, &out), E_INVALIDARG);
  EXPECT_EQ(converter.Convert(ticket.doc, bytes, printer.Dm(), nullptr, &out), E_INVALIDARG);
  // The base's own sizes are believed only within the bytes the caller holds.
  EXPECT_EQ(converter.Convert(ticket.doc, bytes - 1, printer.Dm(), &size, &out), E_INVALIDARG);
  // This damage stays in the printer's DEVMODE, so it comes last; any call after it would be
  // refused for the size, whatever else it tested.
  printer.Dm()->dmSize = 0x7FFF;
  EXPECT_EQ(converter.Convert(ticket.doc, bytes, printer.Dm(), &size, &out), E_INVALIDARG);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(size, 0u);
}

TEST_F(TicketToDevModeFrame, EmptyTicketGivesTheCheckedBaseWithOneCopy) {
  for (const char16_t* model : {testmachine::kMono, testmachine::kColour}) {
    SamplePrinter printer(model);
    // A count other than 1 is needed to tell a reset from a carry-over: the ticket names no
    // copies, and the result must hold 1, not the base's 7.
    printer.Dm()->dmCopies = 7;
    std::vector<uint8_t> expected = Validated(printer);
    // Copies are the one field where the result may differ from the validated base; the comparison
    // below covers every other byte.
    reinterpret_cast<DEVMODEW*>(expected.data())->dmCopies = 1;
    // Text and comments between the elements are no failure.
    const Result r = ToDevMode(printer, PrintTicket("\n  <!-- nothing -->\n"));
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.answer, S_PT_NO_CONFLICT);
    // The whole buffer is compared, so a stray change in the private records fails here as well as
    // one in the public fields.
    EXPECT_EQ(r.devmode, expected);
  }
}

TEST_F(TicketToDevModeFrame, InPlaceGivesWhatANewBufferGives) {
  SamplePrinter printer(testmachine::kColour);
  const std::string text = PrintTicket(Pick("psk:PageOrientation", "psk:Landscape") +
                                       Pick("psk:JobDuplexAllDocumentsContiguously", "psk:TwoSidedShortEdge"));
  // The new-buffer run has to come first: the in-place run overwrites the DEVMODE that both use as
  // their base.
  const Result fresh = ToDevMode(printer, text);
  pstest::Ticket ticket(platform::Utf8ToUtf16(text));
  IQvPT2DM converter(&printer);
  uint32_t size = 0;
  // Presetting the output pointer to the base itself is what asks for an in-place conversion; the
  // null pointer in the argument test is the other form.
  DEVMODEW* out = printer.Dm();
  EXPECT_EQ(converter.Convert(ticket.doc, static_cast<uint32_t>(printer.devmode.size()), printer.Dm(), &size, &out), S_OK);
  EXPECT_EQ(out, printer.Dm());
  EXPECT_EQ(printer.devmode, fresh.devmode);
  // Equal buffers alone would also pass if neither run had applied the ticket, so one requested
  // value is checked too.
  EXPECT_EQ(printer.Dm()->dmOrientation, DMORIENT_LANDSCAPE);
}

TEST_F(TicketToDevModeFrame, ScopesAndGroupsDecideWhichVariantApplies) {
  // Serves only the last case, whose check reads the model's copy limit from it; the conversions
  // use their own printer.
  SamplePrinter printer(testmachine::kColour);
  struct Case {
    const char* what;
    std::string body;
    std::function<void(const Result&)> check;
  };
  // Where a case repeats or mixes choices, the values differ so that the result names the winner.
  // For copies, 2 for the job times 3 for the page gives 6; counting the second PageCopies would
  // give 30, and counting the private-namespace one 42.
  const Case cases[] = {
      {"the page's bin beats the job's, whatever the order",
       Pick("psk:PageInputBin", "psk:Manual") + Pick("psk:JobInputBin", "psk:Cassette") +
           Pick("psk:JobInputBin", "psk:AutoSelect"),
       [](const Result& r) { EXPECT_EQ(r.Dm()->dmDefaultSource, DMBIN_MANUAL); }},
      {"the job's bin gives way to the page's after it",
       Pick("psk:JobInputBin", "psk:Cassette") + Pick("psk:PageInputBin", "psk:Manual"),
       [](const Result& r) { EXPECT_EQ(r.Dm()->dmDefaultSource, DMBIN_MANUAL); }},
      {"the document's collation beats the job's",
       Pick("psk:DocumentCollate", "psk:Uncollated") + Pick("psk:JobCollateAllDocuments", "psk:Collated"),
       [](const Result& r) { EXPECT_EQ(r.Dm()->dmCollate, DMCOLLATE_FALSE); }},
      {"only the first PageOrientation is read",
       Pick("psk:PageOrientation", "psk:Landscape") + Pick("psk:PageOrientation", "psk:Portrait"),
       [](const Result& r) { EXPECT_EQ(r.Dm()->dmOrientation, DMORIENT_LANDSCAPE); }},
      {"a keyword feature in the private namespace is nobody's",
       Pick("zo:PageOrientation", "psk:Landscape"),
       [](const Result& r) { EXPECT_EQ(r.Dm()->dmOrientation, DMORIENT_PORTRAIT); }},
      {"the first N-up that applies wins",
       Pick("psk:DocumentNUp", "psk:Four", Scored("psk:PagesPerSheet", "integer", "4")) +
           Pick("psk:JobNUpAllDocumentsContiguously", "psk:Two", Scored("psk:PagesPerSheet", "integer", "2")),
       [](const Result& r) { EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(NupPages)), 4); }},
      {"copies of the scopes multiply, each once",
       Init("psk:JobCopiesAllDocuments", "integer", "2") + Init("psk:PageCopies", "integer", "3") +
           Init("psk:PageCopies", "integer", "5") + Init("zo:PageCopies", "integer", "7"),
       [](const Result& r) { EXPECT_EQ(r.Dm()->dmCopies, 6); }},
      {"copies that cannot be read may be given again",
       Init("psk:JobCopiesAllDocuments", "string", "many") + Init("psk:JobCopiesAllDocuments", "integer", "3"),
       [](const Result& r) { EXPECT_EQ(r.Dm()->dmCopies, 3); }},
      {"copies stay within the model's count",
       Init("psk:JobCopiesAllDocuments", "integer", "256") + Init("psk:PageCopies", "integer", "256"),
       [&](const Result& r) {
         // The request is 256 * 256 = 65536, which neither 16 bits nor the signed dmCopies can
         // hold, so a product that wrapped would show up as 0. The result must be the model's
         // limit, or 32767 where the model record gives 0.
         const uint16_t most = modelrec::Value(printer.FindCapability(modelrec::kCatModel, 0), modelrec::Model::MaxCopyCount);
         EXPECT_EQ(r.Dm()->dmCopies, most ? most : 0x7FFF);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new printer for each case keeps one case's choices from becoming the next one's base.
    SamplePrinter fresh(testmachine::kColour);
    const Result r = ToDevMode(fresh, PrintTicket(c.body));
    EXPECT_EQ(r.hr, S_OK);
    c.check(r);
  }
}

// The snapshot of a DEVMODE, as the writer makes it.
std::string Snapshot(const std::vector<uint8_t>& devmode) {
  // One character more than the encoded size is allocated. The capacity goes in as the buffer's
  // length and comes back as the text's length, to which the string is then cut, so no unused null
  // characters reach the ticket's XML.
  std::u16string text(CPTPCSupport::Base64EncodedSize(devmode.size()) + 1, u'\0');
  size_t capacity = text.size();
  EXPECT_EQ(CPTPCSupport::Base64Encode(devmode.data(), devmode.size(), text.data(), &capacity), 1);
  text.resize(capacity);
  return Init("zo:PageDevmodeSnapshot", "string", platform::Utf16ToUtf8(text));
}

// Under each of the administrator's locks a snapshot changes no more than the keyword it
// replaces: the duplex lock keeps duplex as it stood, the security lock keeps the resolution,
// the black-and-white lock forces black and white (the settings' release byte, which comes with
// the application's DEVMODE, lifts nothing).
TEST_F(TicketToDevModeFrame, ASnapshotPassesTheLocksOfTheKeywordsItReplaces) {
  // Ors the lock into the setup flags, so the sample machine's other flags stay as they are.
  const auto lock = [](SamplePrinter& p, FieldBit<uint32_t> bit) {
    SetupData* setup = p.GetSetupData();
    WriteField(setup, SetupField::UiFlags, ReadField(setup, SetupField::UiFlags) | bit.mask);
    // The duplex unit is installed.
    WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::DeviceFlag.mask);
  };
  const auto duplexOn = [](const uint8_t* s) { return (ReadField(s, SETTINGS_FIELD(DuplexFlags)) & SettingsBit::DuplexOn) != 0; };
  // The field is masked because only its mode bits matter to the comparison with 2.
  const auto colourMode = [](const uint8_t* s) { return ReadField(s, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask; };
  // The base edits go to both printers, the snapshot edits only to the one that is encoded. The
  // keyword asks for the same kind of change through ordinary features, so one check can judge
  // both routes.
  struct Case {
    const char* what;
    FieldBit<uint32_t> lock;
    Edit base, snapshot;
    std::string keyword;
    std::function<void(const Result& base, const Result& r)> check;
  };
  // Duplex is tried in both directions, because a lock that simply forced one state would pass one
  // case and fail the other.
  const Case cases[] = {
      {"duplex lock: on stays on", SetupUiFlag::LockDuplex,
       All({Dm([](DEVMODEW& d) { d.dmDuplex = DMDUP_VERTICAL; }),
            Set(SETTINGS_FIELD(DuplexFlags), uint16_t(SettingsBit::DuplexOn.mask | SettingsBit::DuplexApplies.mask))}),
       All({Dm([](DEVMODEW& d) { d.dmDuplex = DMDUP_SIMPLEX; }), Set(SETTINGS_FIELD(DuplexFlags), uint16_t{0})}),
       Pick("psk:JobDuplexAllDocumentsContiguously", "psk:OneSided"),
       [&](const Result& b, const Result& r) {
         // Confirms that the base really came out with duplex on; without that, matching it would
         // prove nothing.
         EXPECT_TRUE(duplexOn(b.Settings()));
         EXPECT_TRUE(duplexOn(r.Settings()));
         EXPECT_EQ(r.Dm()->dmDuplex, b.Dm()->dmDuplex);
       }},
      {"duplex lock: off stays off", SetupUiFlag::LockDuplex,
       All({Dm([](DEVMODEW& d) { d.dmDuplex = DMDUP_SIMPLEX; }), Set(SETTINGS_FIELD(DuplexFlags), uint16_t{0})}),
       All({Dm([](DEVMODEW& d) { d.dmDuplex = DMDUP_HORIZONTAL; }),
            Set(SETTINGS_FIELD(DuplexFlags), uint16_t(SettingsBit::DuplexOn.mask | SettingsBit::DuplexApplies.mask))}),
       Pick("psk:JobDuplexAllDocumentsContiguously", "psk:TwoSidedShortEdge"),
       [&](const Result&, const Result& r) {
         EXPECT_FALSE(duplexOn(r.Settings()));
         EXPECT_EQ(r.Dm()->dmDuplex, DMDUP_SIMPLEX);
       }},
      {"black-and-white lock", SetupUiFlag::MonochromeLock,
       All({Set(SETTINGS_FIELD(ColorMode), uint16_t{2}), Set(kSettingsColourLockLifted, uint8_t{1})}),
       All({Set(SETTINGS_FIELD(ColorMode), uint16_t{3}), Set(kSettingsColourLockLifted, uint8_t{1})}),
       Pick("psk:PageOutputColor", "psk:Color") + Init("zo:PageOutputColorMode", "string", "Color"),
       [&](const Result&, const Result& r) { EXPECT_EQ(colourMode(r.Settings()), 2); }},
      {"security lock", SetupUiFlag::LockSecurityEnable, Edit([](SamplePrinter&) {}),
       All({Dm([](DEVMODEW& d) { d.dmPrintQuality = 1200; d.dmYResolution = 1200; }),
            Set(SETTINGS_FIELD(ResolutionX), uint32_t{1200}), Set(SETTINGS_FIELD(ResolutionY), uint32_t{1200})}),
       Pick("psk:PageResolution", "psk:Option1", Scored("psk:ResolutionX", "integer", "1200") +
                                                     Scored("psk:ResolutionY", "integer", "1200")),
       [&](const Result& b, const Result& r) {
         EXPECT_EQ(r.Dm()->dmPrintQuality, b.Dm()->dmPrintQuality);
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(ResolutionX)), ReadField(b.Settings(), SETTINGS_FIELD(ResolutionX)));
         // Guards the equality above: a base already at 1200 would match even if the lock had done
         // nothing.
         EXPECT_NE(ReadField(r.Settings(), SETTINGS_FIELD(ResolutionX)), 1200u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SamplePrinter source(testmachine::kColour);
    c.base(source);
    // Applied after the base edits so that its values win where both set the same field. No lock
    // is set on this printer, so the encoded DEVMODE still holds the forbidden choice.
    c.snapshot(source);
    const std::string snapshot = Snapshot(source.devmode);
    SamplePrinter printer(testmachine::kColour);
    lock(printer, c.lock);
    c.base(printer);
    // The reference is the base after a conversion with an empty ticket, so changes the converter
    // makes without any request don't count as differences.
    const Result base = ToDevMode(printer, PrintTicket(""));
    const Result byKeyword = ToDevMode(printer, PrintTicket(c.keyword));
    const Result bySnapshot = ToDevMode(printer, PrintTicket(snapshot));
    EXPECT_EQ(bySnapshot.hr, S_OK);
    {
      SCOPED_TRACE("keyword");
      c.check(base, byKeyword);
    }
    {
      SCOPED_TRACE("snapshot");
      c.check(base, bySnapshot);
    }
  }
}

TEST_F(TicketToDevModeFrame, SnapshotReplacesWhatCameBeforeIt) {
  SamplePrinter source(testmachine::kColour);
  // Four copies and four pages per sheet mark the snapshot, so the checks below can tell whether
  // it was taken.
  source.Dm()->dmCopies = 4;
  source.Dm()->dmOrientation = DMORIENT_PORTRAIT;
  WriteField(source.Settings(), SETTINGS_FIELD(NupPages), uint16_t{4});
  const std::vector<uint8_t> expected = Validated(source);
  const std::string snapshot = Snapshot(source.devmode);

  SamplePrinter printer(testmachine::kColour);
  // Byte for byte back, whatever stood before it; copies after it are ignored.
  Result r = ToDevMode(printer, PrintTicket(Pick("psk:PageOrientation", "psk:Landscape") + snapshot +
                                            Init("psk:JobCopiesAllDocuments", "integer", "5")));
  // The result is portrait with 4 copies: the landscape before the snapshot is lost and the 5
  // copies after it are not counted.
  EXPECT_EQ(r.devmode, expected);
  // A feature after it applies on top.
  r = ToDevMode(printer, PrintTicket(snapshot + Pick("psk:PageOrientation", "psk:Landscape")));
  EXPECT_EQ(r.Dm()->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(r.Dm()->dmCopies, 4);

  // A snapshot of another size, a damaged one or a cut one changes nothing.
  std::vector<uint8_t> other = source.devmode;
  // All bytes are still encoded, but the header now declares 4 fewer private bytes than the
  // printer's DEVMODE has.
  reinterpret_cast<DEVMODEW*>(other.data())->dmDriverExtra -= 4;
  std::vector<uint8_t> wrongSize = source.devmode;
  reinterpret_cast<DEVMODEW*>(wrongSize.data())->dmSize = 0x4000;
  // Half the text is dropped and the open elements are closed again, so the ticket stays
  // well-formed XML and only the snapshot's value is damaged.
  const std::string cut = snapshot.substr(0, snapshot.size() / 2) + "</psf:Value></psf:ParameterInit>";
  for (const std::string& bad : {Snapshot(other), Snapshot(wrongSize), cut}) {
    r = ToDevMode(printer, PrintTicket(bad));
    EXPECT_EQ(r.hr, S_OK);
    // One copy is what a ticket without copies gives; 4 would mean the rejected snapshot had been
    // used.
    EXPECT_EQ(r.Dm()->dmCopies, 1);
    EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(NupPages)), ReadField(printer.Settings(), SETTINGS_FIELD(NupPages)));
  }
  // One of the driver's size whose records are damaged refuses the ticket: a settings record
  // cut below its layout, or bytes behind the last sound record.
  const size_t settingsAt = static_cast<size_t>(source.Settings() - source.devmode.data());
  std::vector<uint8_t> shortSettings = source.devmode;
  // The record keeps a whole head but claims only 8 bytes after it. The offset is taken from the
  // source because the copy has the same layout.
  WriteField(shortSettings.data() + settingsAt, PrivateHead::Length, uint32_t{PrivateHead::kSize + 8});
  std::vector<uint8_t> trailing = source.devmode;
  const PrivatePart part = PrivatePartOfW(reinterpret_cast<const DEVMODEW*>(trailing.data()));
  // Makes sure the last byte lies behind the records; with no room left, the write below would
  // change a record's content instead of adding stray bytes.
  ASSERT_LT(UsedPrivateLength(part), part.size) << "the DEVMODE has room behind its records";
  trailing.back() = 0x77;
  for (const auto& damaged : {shortSettings, trailing}) {
    r = ToDevMode(printer, PrintTicket(Snapshot(damaged)));
    // Unlike the ignored snapshots above, these fail the whole conversion.
    EXPECT_EQ(r.hr, E_INVALIDARG);
  }
}

TEST_F(TicketToDevModeFrame, ConstraintPassAnswersWhetherItChangedTheTicketsDevMode) {
  struct Case {
    const char* what;
    const char16_t* model;
    std::string body;
    HRESULT answer;
  };
  // The transparency and two-sided choices are each valid but cannot stand together, so the
  // constraint pass must change the result and say so; a lone orientation gives it nothing to
  // resolve.
  const Case cases[] = {
      {"a plain choice", testmachine::kMono, Pick("psk:PageOrientation", "psk:Landscape"), S_PT_NO_CONFLICT},
      {"duplex on transparencies", testmachine::kColour,
       Pick("psk:PageMediaType", "psk:Transparency") + Pick("psk:JobDuplexAllDocumentsContiguously", "psk:TwoSidedLongEdge"),
       S_PT_CONFLICT_RESOLVED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SamplePrinter printer(c.model);
    EXPECT_EQ(ToDevMode(printer, PrintTicket(c.body)).answer, c.answer);
  }
}

}  // namespace
