// The output-bin feature text of the document setup: the finisher comment, the device's
// statusdict commands that choose the tray (and the mailbox or stacker), and the face-up
// page-device key.
#include <cstdio>
#include <string>

#include "PdlZpdl.h"
#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobView.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"

namespace {

// The PDL command table's kind of the output-bin commands.
constexpr uint16_t kOutputBinCommand = 2;
// The mailbox numbers that name mailbox stackers and trays.
constexpr uint16_t kFirstStackerMailbox = 8, kLastStackerMailbox = 21;
constexpr uint16_t kFirstTrayMailbox = 8, kLastTrayMailbox = 13;
// The low 12 bits of the settings' mailbox word: the mailbox item.

bool In(int bin, std::initializer_list<int> bins) {
  for (int b : bins)
    if (b == bin) return true;
  return false;
}

}  // namespace

// Builds the whole feature text in a fixed order: the finisher comment, the command that picks the
// tray, then the face-up key. Both later parts branch on the bin number alone, apart from the
// mailbox and sorter settings, so a bin added to one chain has to be considered in the other.
std::string CPdlZpdl::TrayFeatureText(int bin) {
  jobview::JobView view(m_job);
  CApiPrinterData* data = view.Data();
  const ModelCapabilityRecord* outputBin = data ? data->GetCurrentOutputBin() : nullptr;
  char line[160];
  std::string text;
  std::snprintf(line, sizeof line, "%%%%FinisherID: %d\n", modelrec::Value(outputBin, modelrec::OutputBin::Finisher));
  text += line;

  const bool mailboxOn = view.SettingsFlag(SettingsBit::MailboxOn);
  const bool useMailbox = mailboxOn || modelrec::Value(outputBin, modelrec::OutputBin::Sorter) == 0;
  uint16_t mailbox = 0;
  // Without printer data or with the mailbox switched off, the number stays 0. That lies outside
  // both mailbox ranges above, so the branches below fall back to their default index.
  if (data && mailboxOn) {
    const uint16_t item = view.Setting(SETTINGS_FIELD(MailBox)) & SettingsBit::MailboxNumberMask;
    mailbox = modelrec::Value(data->FindCapability(modelrec::kCatMailbox, item), modelrec::Mailbox::Value);
  }
  // Both lambdas write into the shared line buffer and return a copy, so a later snprintf cannot
  // change text already built.
  auto tray = [&](int n) {
    std::snprintf(line, sizeof line, "%d & /setoutputtray g e\n", n);
    return std::string(line);
  };
  auto statusTray = [&](int n) {
    std::snprintf(line, sizeof line, "%d statusdict /setoutputtray get exec\n", n);
    return std::string(line);
  };
  std::string binText;
  if (In(bin, {1, 20, 46})) {
    binText = tray(0);
  } else if (In(bin, {2, 3, 17, 23, 24, 28, 32, 45, 72})) {
    binText = tray(1);
  } else if (In(bin, {4, 21})) {
    uint32_t number = 0;
    char commandText[256] = {};
    // The number from the command table counts only when the lookup answers exactly 1; otherwise
    // tray 3 is used.
    const bool found = data && data->FindPdlCommand(kPdlZpdl, kOutputBinCommand, bin, &number, commandText) == 1;
    binText = tray(found ? static_cast<int>(number) : 3);
  } else if (In(bin, {16, 19, 25, 29, 33, 63})) {
    binText = tray(2);
  } else if (In(bin, {18, 26, 27})) {
    if (useMailbox) {
      // Mailboxes 8 to 21 become stackers 2 to 15, and anything else becomes stacker 1. Bin 18
      // goes with tray 2, bins 26 and 27 with tray 5.
      const int index = (mailboxOn && mailbox >= kFirstStackerMailbox && mailbox <= kLastStackerMailbox) ? mailbox - 6 : 1;
      std::snprintf(line, sizeof line, "%d & /setoutputtray g e [%d] & /setmailboxstacker g e\n", bin == 18 ? 2 : 5,
                    index);
      binText = line;
    } else {
      binText = view.SettingsFlag(SettingsBit::Collate) ? "[] & /setsorterstacker g e\n" : "[] & /setcollatorstacker g e\n";
    }
  } else if (In(bin, {30, 31})) {
    binText = tray(3);
  } else if (bin >= 35 && bin <= 44) {
    // Two groups of five share the stackers: 35 to 39 and 40 to 44 both give 1 to 5, so bin 42
    // gives 3. Only the face-up key further down tells the groups apart.
    std::snprintf(line, sizeof line, "4 & /setoutputtray g e [%d] & /setmailboxstacker g e\n", (bin - 35) % 5 + 1);
    binText = line;
  } else if (bin == 47) {
    binText = "[] & /setmailboxstacker g e\n";
  } else if (bin == 48) {
    binText = statusTray(3);
  } else if (bin >= 49 && bin <= 58) {
    // Again two groups of five, 49 to 53 and 54 to 58, both on trays 4 to 8; the first is face up,
    // the second face down.
    binText = statusTray((bin - 49) % 5 + 4);
  } else if (In(bin, {59, 60})) {
    binText = statusTray(2);
  } else if (In(bin, {61, 62})) {
    // Mailboxes 8 to 13 become trays 5 to 10, others tray 4. When no mailbox is used, no tray
    // command is written, but the face-up key still follows.
    if (useMailbox)
      binText = (mailbox >= kFirstTrayMailbox && mailbox <= kLastTrayMailbox) ? statusTray(mailbox - 3) : statusTray(4);
  } else if (bin >= 64 && bin <= 68) {
    binText = statusTray(bin - 60);
  } else if (In(bin, {70, 71, 74, 75})) {
    binText = tray(12);
  } else if (bin == 73) {
    binText = tray(11);
  } else {
    // A bin without a command leaves only a PostScript comment, which selects nothing.
    std::snprintf(line, sizeof line, "%%%%PSGetPSValue OutputBin JACKPOT!!! %d\n", bin);
    binText = line;
  }
  text += binText;

  // Bins in none of these lists are face down, except those named in the last condition, which get
  // no key at all and leave the page device as it is.
  if (In(bin, {17, 24, 26, 28, 30, 32, 35, 36, 37, 38, 39, 45, 70}))
    text += "<< /OutputFaceUp t >> SP\n";
  else if ((bin >= 48 && bin <= 53) || bin == 61)
    text += "<< /OutputFaceUp true >> setpagedevice\n";
  else if ((bin >= 54 && bin <= 58) || bin == 62 || (bin >= 64 && bin <= 68))
    text += "<< /OutputFaceUp false >> setpagedevice\n";
  else if (!((bin >= 5 && bin <= 15) || In(bin, {18, 19, 22, 23, 34, 47, 59, 60, 69}) || bin < 4 || bin > 75))
    text += "<< /OutputFaceUp f >> SP\n";
  return text;
}

// Requests of another kind write nothing.
void CPdlZpdl::WriteTrayFeature(int kind, int bin, int) {
  if (kind != kTrayOutputBin) return;
  Put(TrayFeatureText(bin));
}
