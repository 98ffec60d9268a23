// Printing preferences of the sample printers in the languages the resource module carries:
// each page opens with its own controls under a title in the user's language, the sheet-wide
// button and the panel's summary read in it too, and no page leaves an error; texts the
// language lacks come in English.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "testmachine.h"
#include "sheetdriver.h"
#include "win/commctrl.h"
#include "win/compstui.h"
#include "win/dialog.h"

namespace {

// The controls only one tab's templates hold, in every language's form of the tab.
constexpr int kBasicOwn = 1093;      // the duplex group
constexpr int kLayoutOwn = 1342;     // the pages-per-sheet label
constexpr int kFinishingOwn = 1258;  // the offset box
constexpr int kImagingOwn = 1523;    // the text-in-black box
constexpr int kPublishingOwn = 1989; // the covers' frame
constexpr int kPluginsOwn = 5139;    // the line above the plug-in buttons
constexpr int kWatermarkOwn = 1057;  // the watermark page's add button
constexpr int kPosterOwn = 1086;     // the poster page's proof-sheet button

struct Language {
  LANGID id;
  const char* name;
  std::u16string basic, layout, finishing, imaging, publishing, profile;
  // The panel's first summary line under the Basic heading, as the panel cleans its label.
  std::u16string paperSource;
};

const Language kLanguages[] = {
    {0x0409, "English", u"Basic", u"Layout", u"Finishing", u"Imaging", u"Publishing", u"Profile...", u"Paper Source"},
    {0x0407, "German", u"Allgemein", u"Layout", u"Endverarbeitung", u"Bildqualität", u"Publishing", u"Profil...", u"Papierzufuhr"},
    // French writes a blank before its colon; only the colon goes.
    {0x040C, "French", u"Général", u"Disposition", u"Finition", u"Image", u"Publishing", u"Profil...", u"Source "},
    {0x0C0A, "Spanish", u"Básico", u"Diseño", u"Acabado", u"Imagen", u"Publishing", u"Perfil...", u"Origen del papel"},
    {0x0411, "Japanese", u"基本", u"レイアウト", u"フィニッシング", u"画質", u"Publishing", u"プロファイル...", u"給紙方法"},
    {0x0804, "Simplified Chinese", u"基本", u"版面", u"装订", u"图像", u"Publishing", u"配置文件...", u"纸张来源"},
    // Right-to-left languages put the dots first, and have a paper-source label of their own.
    {0x040D, "Hebrew", u"בסיסי", u"פריסה", u"גימור", u"תמונה", u"פרסום", u"...פרופיל", u"מקור נייר"},
    {0x0401, "Arabic", u"أساسي", u"التخطيط", u"التشطيب", u"الصورة", u"Publishing", u"...ملف التعريف", u"مصدر الورق"},
};

// The ids of the visible windows under a window, at any depth.
void VisibleIds(HWND window, std::set<int>& ids) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    ids.insert(GetDlgCtrlID(child));
    VisibleIds(child, ids);
  }
}

// The labels of the summary list (1192) of the panel the sheet owns, in list order.
std::vector<std::u16string> PanelLabels(HWND sheet) {
  struct Search {
    HWND sheet, list;
  } search{sheet, nullptr};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (GetWindow(window, GW_OWNER) != s->sheet || !GetDlgItem(window, 1192)) return TRUE;
        s->list = GetDlgItem(window, 1192);
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  std::vector<std::u16string> labels;
  const int count = search.list ? static_cast<int>(SendMessageW(search.list, LVM_GETITEMCOUNT, 0, 0)) : 0;
  for (int i = 0; i < count; ++i) {
    WCHAR text[260] = {};
    LVITEMW cell{};
    cell.pszText = text;
    cell.cchTextMax = 260;
    SendMessageW(search.list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&cell));
    labels.push_back(text);
  }
  return labels;
}

std::u16string Text(HWND window) {
  WCHAR text[128] = {};
  GetWindowTextW(window, text, 128);
  return text;
}

class SheetLanguagesTest : public ::testing::Test {
 protected:
  void SetUp() override { testmachine::Make(testmachine::SamplePrinters()); }
  void TearDown() override { platform::SetUserLangId(0); }
};

TEST_F(SheetLanguagesTest, EveryPageOpensWithItsOwnControlsAndTitle) {
  for (const Language& language : kLanguages) {
    platform::SetUserLangId(language.id);
    for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
      const bool colour = std::u16string(printer) == testmachine::kColour;
      SCOPED_TRACE(std::string(language.name) + " on " + platform::Utf16ToUtf8(printer));
      // The pages of the sample printers: Finishing on the colour one only.
      std::vector<std::pair<std::u16string, int>> pages = {{language.basic, kBasicOwn}, {language.layout, kLayoutOwn}};
      if (colour) pages.push_back({language.finishing, kFinishingOwn});
      pages.push_back({language.imaging, kImagingOwn});
      pages.push_back({language.publishing, kPublishingOwn});
      // The Plug-ins tab, titled in English where the language has no title of it.
      pages.push_back({language.id == 0x040D ? u"\u05EA\u05D5\u05E1\u05E4\u05D9\u05DD" : u"Plug-ins", kPluginsOwn});
      // The watermark module's page, titled in English where the language has no title of it.
      pages.push_back({language.id == 0x040D ? u"\u05E1\u05D9\u05DE\u05DF \u05DE\u05D9\u05DD" : u"Watermark", kWatermarkOwn});
      // The poster module's page, likewise.
      pages.push_back({language.id == 0x040D ? u"\u05E4\u05D5\u05E1\u05D8\u05E8" : u"Poster", kPosterOwn});

      sheetdriver::SheetRequest request;
      request.printer = printer;
      platform::ClearMessageBoxLog();
      std::vector<std::u16string> titles;
      std::u16string profile;
      std::vector<std::set<int>> shown;
      std::vector<std::u16string> labels;
      const sheetdriver::SheetOutcome outcome = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
        titles = d.PageTitles();
        profile = Text(GetDlgItem(d.Window(), 30001));
        labels = PanelLabels(d.Window());
        for (size_t i = 0; i < titles.size(); ++i) {
          shown.emplace_back();
          if (d.Page(static_cast<int>(i))) VisibleIds(d.CurrentPageWindow(), shown.back());
        }
        d.Cancel();
      });
      ASSERT_EQ(outcome.why, "");
      EXPECT_EQ(outcome.failures, "");
      EXPECT_EQ(outcome.answer, CPSUI_CANCEL);
      std::vector<std::u16string> expected;
      for (const auto& page : pages) expected.push_back(page.first);
      EXPECT_EQ(titles, expected);
      EXPECT_EQ(profile, language.profile);
      // The summary's labels in the language, without their access keys.
      ASSERT_GT(labels.size(), 1u);
      EXPECT_EQ(platform::Utf16ToUtf8(labels[1]), platform::Utf16ToUtf8(language.paperSource));
      for (const std::u16string& label : labels)
        EXPECT_EQ(label.find(u'&'), std::u16string::npos) << platform::Utf16ToUtf8(label);
      for (size_t i = 0; i < pages.size() && i < shown.size(); ++i)
        for (const auto& other : pages) {
          const bool own = other.second == pages[i].second;
          EXPECT_EQ(shown[i].count(other.second), own ? 1u : 0u)
              << "page " << i << ", control " << other.second << (own ? " of its own" : " of another page");
        }
      for (const platform::MessageBoxRecord& box : platform::MessageBoxLog())
        ADD_FAILURE() << "a box: " << platform::Utf16ToUtf8(box.text);
    }
  }
}

}  // namespace
