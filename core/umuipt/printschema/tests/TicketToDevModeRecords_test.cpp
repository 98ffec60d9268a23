// The PrintTicket-to-DEVMODE converter over an application's DEVMODE whose private records
// are shorter than their layouts, at the end of the DEVMODE: the output is the DEVMODE's size
// and nothing is written past it (the sanitizers' build sees any write there), the short
// records stay as they came and the ticket's poster and watermark choices are not taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DamagedChains.h"
#include "TicketToDevModeFixture.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printschema/PTPCSupport.h"

using namespace pt2dmtest;

namespace {

class TicketToDevModeRecords : public SampleMachineTest {};

// A ticket that asks for every field of the poster and the watermark records.
std::string PosterAndWatermarkTicket() {
  return PrintTicket("<psf:Feature name=\"psk:PagePoster\">" + Option("psk:Four", Scored("psk:SheetsPerPage", "integer", "4")) +
                     Pick("zo:PrintFormat", "zo:PosterAndProof") + Pick("zo:OverlapEdges", "psk:On") +
                     Pick("zo:CropMarks", "psk:On") + Pick("zo:AssemblyMarks", "psk:On") + "</psf:Feature>" +
                     Init("zo:PagePosterOverlapEdgesSize", "integer", "120") +
                     "<psf:Feature name=\"psk:PageWatermark\">" + Option("psk:Text") + Pick("zo:PrintOnCover", "psk:On") +
                     "</psf:Feature>" + Pick("zo:PageWatermarkPageSelection", "zo:FirstPageOnly"));
}

TEST_F(TicketToDevModeRecords, ShortRecordsAtTheEndAreNeitherReadNorWritten) {
  struct Case {
    const char* what;
    uint16_t id;
    uint32_t length;
  };
  const Case cases[] = {
      {"a poster record of 32 bytes", posterblock::kId, 32},
      {"a poster record one byte short", posterblock::kId, posterblock::kSize - 1},
      {"a watermark record of 24 bytes", watermarkblock::kId, 24},
      {"a security watermark record of its head only", securityblock::kId, PrivateHead::kSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SamplePrinter printer(testmachine::kMono);
    uint8_t* record = damagedchains::RecordAtTheEnd(printer.devmode, c.id, 0, c.length);
    ASSERT_NE(record, nullptr);
    if (c.length >= posterblock::Layout.end()) WriteField(record, posterblock::Layout, 0x00020002u);
    const std::vector<uint8_t> before(record, record + c.length);
    const Result r = ToDevMode(printer, PosterAndWatermarkTicket());
    EXPECT_EQ(r.hr, S_OK);
    ASSERT_EQ(r.devmode.size(), printer.devmode.size());
    const size_t at = static_cast<size_t>(record - printer.devmode.data());
    EXPECT_EQ(std::vector<uint8_t>(r.devmode.begin() + static_cast<std::ptrdiff_t>(at), r.devmode.end()), before);
    EXPECT_EQ(CPTPCSupport::FindDevModeRecord(r.Dm(), c.id, 0), nullptr) << "refused as a record of its kind";
    EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(SettingFlags)) & SettingsBit::PosterOn, 0u);
  }
}

TEST_F(TicketToDevModeRecords, WholeRecordsAtTheEndTakeTheTicket) {
  SamplePrinter printer(testmachine::kMono);
  uint8_t* poster = damagedchains::RecordAtTheEnd(printer.devmode, posterblock::kId, 0, posterblock::kSize);
  ASSERT_NE(poster, nullptr);
  WriteField(poster, posterblock::Layout, posterblock::kOneByOne);
  const Result r = ToDevMode(printer, PosterAndWatermarkTicket());
  EXPECT_EQ(r.hr, S_OK);
  const DevmodePrivateRecord* out = CPTPCSupport::FindDevModeRecord(r.Dm(), posterblock::kId, 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(ReadField(out, posterblock::Layout), 0x00020002u);
  EXPECT_EQ(ReadField(out, posterblock::TileCount), 4u);
  EXPECT_EQ(ReadField(out, posterblock::PrintFormat), 2);
  EXPECT_NE(ReadField(r.Settings(), SETTINGS_FIELD(SettingFlags)) & SettingsBit::PosterOn, 0u);
}

}  // namespace
