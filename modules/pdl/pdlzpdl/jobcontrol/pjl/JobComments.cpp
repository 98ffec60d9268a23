// The job's own description in the PJL header: the INFO comment (pages per sheet, duplex,
// copies, colour mode), the ISPM comment (pages per sheet, copies, covers, inserted pages,
// transparency interleave) and the ZPJRI job reference.
#include <string>

#include "fsmain/SettingsModel.h"
#include "jobcontrol/JobRecords.h"
#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

using jobview::Format;
using jobview::JobView;
using jobview::Put;

namespace {

constexpr int kCommentEnvironmentWin9x = 3;
constexpr uint32_t kColourClassFirst = 4;

// " QTY " when a storage device collates, " SQTY " when the printer collates copies it makes
// of each page itself, " COPY " otherwise; then the copy count and ";".
std::string CopyItem(CPDLInit* self, const JobView& view) {
  const bool storage = view.DeviceFlag(SetupFlag::StorageDevice) || view.DeviceFlag(SetupFlag::RamDisk) || view.DeviceFlag(SetupFlag::SecondStorage) || view.ModelBit(modelrec::ModelBit::StorageDevice);
  const bool collated = view.DeviceFlag(SetupFlag::AppCollateIgnored) ? view.SettingsFlag(SettingsBit::Collate) : view.DevModeCollate();
  const int count = view.Data() && view.Data()->GetEnvironmentKind() == kCommentEnvironmentWin9x
                        ? view.Job()->GetReservedWord()
                        : view.Setting(SETTINGS_FIELD(CopyCount));
  const char* keyword = " COPY ";
  if (storage && collated)
    keyword = " QTY ";
  else if (!storage && collated && count > 1 && self->GetPageCopies(view.Job()) == 1)
    keyword = " SQTY ";
  return Format("%s%d;", keyword, count);
}

const char* ColourWord(const JobView& view) {
  if (view.ColourClass() < kColourClassFirst) return "MONO;";
  switch (view.Setting(SETTINGS_FIELD(ColorMode)) & 0x7) {
    case 2: return "MONO;";
    case 3: return view.SettingsFlag(SettingsBit::ColourOptionMono) ? "MONO;" : "COLOR;";
    default: return "COLOR;";
  }
}

// The ten insert page numbers: three in the page-insert word, three in each of the next two
// words and one in the last.
void InsertPages(const JobView& view, int (&pages)[10]) {
  const uint32_t first = view.Setting(SETTINGS_FIELD(PageInsertFlags));
  const uint32_t second = view.Setting(SETTINGS_ELEMENT(PageInsertPages, 0));
  const uint32_t third = view.Setting(SETTINGS_ELEMENT(PageInsertPages, 1));
  const uint32_t last = view.Setting(SETTINGS_ELEMENT(PageInsertPages, 2));
  const uint32_t nine = 0x1FF;
  const int values[10] = {
      static_cast<int>((first >> 3) & nine),  static_cast<int>((first >> 12) & nine),
      static_cast<int>((first >> 21) & nine), static_cast<int>(second & nine),
      static_cast<int>((second >> 9) & nine), static_cast<int>((second >> 18) & nine),
      static_cast<int>(third & nine),         static_cast<int>((third >> 9) & nine),
      static_cast<int>((third >> 18) & nine), static_cast<int>(last & nine)};
  for (int i = 0; i < 10; ++i) pages[i] = values[i];
}

}  // namespace

void CPDLInit::WriteJobInfoComment(CApiPrintJob* job) {
  const JobView view(job);
  std::string text = Format("NUP %d;", view.Setting(SETTINGS_FIELD(NupPages)));
  // Two-sided as the pages' duplex attribute says it, or as a manual duplex's two passes.
  const jobrec::JobRecords records = jobrec::Read(job);
  text += settingsmodel::PrintsTwoSided(records.settings, records.devmode) ? " DUPLEX ON;" : " DUPLEX OFF;";
  text += CopyItem(this, view);
  text += " COLORMODE ";
  text += ColourWord(view);
  Put(job, "@PJL COMMENT=\"INFO:");
  Put(job, text);
  Put(job, "\"\r\n");
}

void CPDLInit::WriteIspmComment(CApiPrintJob* job) {
  const JobView view(job);
  std::string text = Format("UP %d;", view.Setting(SETTINGS_FIELD(NupPages)));
  text += CopyItem(this, view);
  const uint32_t coverA = view.Setting(SETTINGS_FIELD(PageListFlags));
  const uint32_t cover = view.Setting(SETTINGS_FIELD(CoverFlags));
  if ((coverA | cover) & 1u) text += ((coverA | cover) & 4u) ? " CVR 2;" : " CVR 1;";
  const uint32_t insertA = view.Setting(SETTINGS_ELEMENT(PageListPages, 0));
  const uint32_t insert = view.Setting(SETTINGS_FIELD(PageInsertFlags));
  if ((insertA | insert) & 1u) {
    int pages[10];
    InsertPages(view, pages);
    text += Format(" PGIS %d", pages[0]);
    for (int i = 1; i < 10; ++i)
      if (pages[i] >= 3 && pages[i] <= 255) text += Format(",%d", pages[i]);
    text += ";";
  }
  const uint32_t interleaveA = view.Setting(SETTINGS_FIELD(PageListOptions2));
  const uint32_t interleave = view.Setting(SETTINGS_FIELD(OhpInsertFlags));
  if ((interleaveA | interleave) & 1u) text += " TSIS 1;";
  Put(job, "@PJL COMMENT=\"ISPM:");
  Put(job, text);
  Put(job, "\"\r\n");
}
