// The job stamp page: the instruction sheet of a manual-duplex job (title, boxed main
// instruction, sub-line, six arrows showing which way the printed stack goes back in, boxed
// note of four lines), as ZORBITALK drawing commands. The texts come from the driver's string
// resources in the user's language.
#include <memory>
#include <string>

#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/PjlValue.h"
#include "jobcontrol/StampPageTexts.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

using jobview::JobView;

namespace stamp {

uint32_t PrimaryLanguage(const JobView& view) {
  uint32_t language = 0;
  if (view.Setup(SetupField::LanguageOverrideOn) == 1)
    language = view.Setup(SetupField::LanguageOverride);
  else if (view.Data())
    language = view.Data()->GetUILanguage();
  return language & 0xFF;
}

bool IsShortEdgeBinding(const JobView& view) { return (view.Setting(SETTINGS_FIELD(DuplexBinding)) & 0x3FFF) == 3; }

std::u16string LoadText(const JobView& view, uint32_t id) {
  WCHAR text[kTextUnits] = {};
  if (view.Data()) {
    uint8_t form = 0;
    (void)view.Data()->LoadString(id, text, kTextUnits, &form, false);  // English when missing in the language
  }
  text[kTextUnits - 1] = 0;
  return std::u16string(reinterpret_cast<const char16_t*>(text));
}

}  // namespace stamp

namespace {

constexpr size_t kPageConversionBytes = 16384;

bool IsWestern(uint32_t l) { return l == 7 || l == 10 || l == 12 || l == 16 || l == 19 || l == 22; }

int TitleSize(uint32_t l) {
  switch (l) {
    case 7: return 20;
    case 10: return 24;
    case 12: case 16: case 22: return 28;
    case 19: return 26;
    default: return 30;
  }
}

int MainSize(uint32_t l) {
  switch (l) {
    case 10: return 27;
    case 12: case 16: return 40;
    case 19: return 35;
    case 22: return 37;
    default: return 45;
  }
}

int SubSize(uint32_t l) { return l == 10 ? 19 : l == 22 ? 18 : 20; }

int NoteSize(uint32_t l) {
  switch (l) {
    case 7: return 20;
    case 10: return 22;
    case 12: case 16: case 22: return 18;
    case 19: return 21;
    default: return 24;
  }
}

std::string Font(int size) { return "SFNT 'Arial', " + std::to_string(size) + ";"; }

}  // namespace

// The resource texts are translated strings from outside the driver: inside the quoted TEXT
// parameter they lose the quotation mark and control bytes, so no text can end the string and
// start a command of its own. The text is built in a string that grows with long translations.
bool CPDLInit::WriteZorbitalkStamp(CApiPrintJob* job) {
  const JobView view(job);
  const uint32_t l = stamp::PrimaryLanguage(view);
  const bool shortEdge = stamp::IsShortEdgeBinding(view);
  const bool western = IsWestern(l);
  std::unique_ptr<char[]> converted(new char[kPageConversionBytes]);
  auto text = [&](uint32_t id, const char* beforeClose) {
    const std::u16string wide = stamp::LoadText(view, id);
    ToMultiByte(converted.get(), reinterpret_cast<const WCHAR*>(wide.c_str()), false);
    return "TEXT \"" + pjl::QuotedValueText(converted.get()) + beforeClose + "\";";
  };

  std::string page = "!R! RES; UNIT C;CSET  9U;MZP 3.5, 3;";
  page += Font(TitleSize(l));
  page += text(western ? 2200 : 8920, " ");
  page += "MZP 1, 3.25;BOX 18.5, 0.3; BLK 18.5, 0.5; PAT 9;MZP 1, 4.5;BOX 18.5, 4;MZP 1.1, 8.5; SPD 0.15; "
          "DRP 18.5, 0, 0, -3.9;MZP 3, 6.5; ";
  page += Font(MainSize(l));
  page += text(western ? (shortEdge ? 2209 : 2201) : (shortEdge ? 8929 : 8921), "");
  page += "MZP 6, 7.5;";
  page += Font(SubSize(l));
  page += text(western ? (shortEdge ? 2207 : 2208) : (shortEdge ? 8927 : 8928), "");

  static const char* const kUpPositions[6] = {"PMZP 10.5, 9;", "PMZP 7, 12;",  "PMZP 14, 12;",
                                              "PMZP 4, 15;",   "PMZP 10.5, 15;", "PMZP 16.5, 15;"};
  static const char* const kDownPositions[6] = {"PMZP 10.5, 12.5;", "PMZP 7, 15;",    "PMZP 14, 15;",
                                                "PMZP 4, 18;",      "PMZP 10.5, 18;", "PMZP 16.5, 18;"};
  static const char* const kGreys[6] = {"GPAT 0.875; FILL;", "GPAT 0.625; FILL;", "GPAT 0.625; FILL;",
                                        "GPAT 0.375; FILL;", "GPAT 0.375; FILL;", "GPAT 0.375; FILL;"};
  for (int i = 0; i < 6; ++i) {
    page += "NEWP;";
    if (shortEdge) {
      page += kUpPositions[i];
      page += "PDRP 1,  1.5,  -0.5, 0,0,  1.5,    -1, 0,0, -1.5,  -0.5, 0,1, -1.5;";
      page += kGreys[i];
    } else {
      page += kDownPositions[i];
      page += "PDRP 1.25,  -1.5, -0.75, 0,0,  -1.5, -1,    0,0,   1.5, -0.75, 0,1.25,   1.5;";
      page += i == 3 ? "GPAT 0.375;  FILL;" : kGreys[i];
    }
  }

  page += "SLS 0.8;";
  page += Font(NoteSize(l));
  page += "MZP 1.1, 25; SPD 0.15;DRP 18.45, 0, 0, -4.9;";
  for (int k = 0; k < 4; ++k) {
    page += "MZP 1.8, " + std::to_string(21 + k) + "; ";
    page += text(static_cast<uint32_t>((western ? 2202 : 8922) + k), "");
  }
  page += "PAGE; EXIT; ";
  return job->Write(page.data(), page.size()) != 0;
}
