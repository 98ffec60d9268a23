// A dialog built on the dialog base, run from the stand-in resource module's About template
// on the headless window layer and driven as a user would: the texts and fonts it puts into
// its controls, the resource module's entry points it calls, its message boxes and help, its
// pictures (checked by pixels and against a reference picture) and the layout helpers.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "controlsets/BaseDlg.h"
#include "BaseDlgFixture.h"
#include "platform/gdi_debug.h"
#include "platform/png.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "sheetdriver.h"
#include "win/dialog.h"
#include "win/help.h"
#include "zotest.h"

namespace {

// 32 x 32, a ticked check box filled with RGB(0, 0, 0xC0), on magenta.
constexpr uint16_t kBitmapBox = 230;
// 32 x 32, a storage box of RGB(0x20, 0x60, 0xC0) (its middle), transparent around.
constexpr uint16_t kPngBox = 171;
constexpr COLORREF kBoxBlue = RGB(0, 0, 0xC0);
constexpr COLORREF kPngBlue = RGB(0x20, 0x60, 0xC0);

// The About box as a dialog of the feature set writes it.
class AboutDlg : public BaseDlg {
 public:
  // Init and s_current must be set before the window exists: WM_INITDIALOG arrives inside
  // DialogBoxParamW, and its handler already uses both. The call blocks until Proc calls EndDialog
  // and returns the value given there, so OK gives IDOK.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* r, CApiCtrlSetCollection* c) {
    Init(parent, r, c);
    s_current = this;
    return DialogBoxParamW(ResourceModule(), MAKEINTRESOURCEW(kAboutDialog), parent, Proc, 0);
  }
  // Same order as in DoModal, but this returns as soon as the window is built. The caller must
  // destroy the window while this object is alive, because Proc keeps using the object.
  HWND CreateModeless(HWND parent, DriverSettingsRecord* r, CApiCtrlSetCollection* c) {
    Init(parent, r, c);
    s_current = this;
    return CreateDialogParamW(ResourceModule(), MAKEINTRESOURCEW(kAboutDialog), parent, Proc, 0);
  }
  WCHAR caption[kCaptionTextChars] = {};

 private:
  // Serves both ways of opening. The creation parameter is 0, so the object is found through
  // s_current and not through the window; with two AboutDlg windows open at once, both would work
  // on the object opened last. TRUE means the message is dealt with, FALSE leaves it to the dialog
  // manager.
  static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    AboutDlg* self = s_current;
    switch (message) {
      case WM_INITDIALOG: {
        // The About box's own caption and version-page button; the driver's version on the
        // second button, whose text the layout tests fit.
        static const ControlTextEntry texts[] = {{kAboutTitle, kVersionPageString}, {kAboutVersion, kDriverVersionString}};
        // Not static, unlike the text table: it points into this very object, and a static table
        // would keep filling the caption of the first dialog opened.
        const CaptionTextEntry captions[] = {{kAboutString, self->caption}};
        self->SetControlTexts(dialog, texts, 2, captions, 1);
        self->ReLayOutControls(dialog, kAboutDialog);
        // The picture control marks where the dialog draws its picture.
        HideItem(dialog, kAboutPicture);
        return TRUE;
      }
      case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(dialog, &ps);
        self->DrawBitmapInControl(dialog, &ps, kBitmapBox, kAboutPicture);
        EndPaint(dialog, &ps);
        return TRUE;
      }
      // For WM_HELP lParam points to a HELPINFO, while for WM_CONTEXTMENU wParam is the window
      // that was right-clicked. The dialog number goes along as the help context and shows up as
      // 1143 in the recorded calls.
      case WM_HELP: return self->CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kAboutDialog);
      case WM_CONTEXTMENU: return self->CallSmallHelp(reinterpret_cast<HWND>(wParam), kAboutDialog);
      case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
          EndDialog(dialog, LOWORD(wParam));
          return TRUE;
        }
        break;
      default: break;
    }
    return FALSE;
  }
  static inline AboutDlg* s_current = nullptr;
};

class BaseDialogWindow : public BaseDialog {
 protected:
  // The logs are emptied after the base fixture is set up, so that counts such as two boxes or two
  // help calls come from the running test alone.
  void SetUp() override {
    BaseDialog::SetUp();
    platform::ClearMessageBoxLog();
    platform::ClearHelpCallLog();
  }
  // The rectangle is in client coordinates of the dialog, so it needs an offset before it is used
  // on the screen or on a picture of the whole window.
  static RECT ClientRectOf(HWND dialog, int id) {
    RECT r{};
    BaseDlg::GetDlgItemClientRect(id, &r, dialog);
    return r;
  }
};

TEST_F(BaseDialogWindow, AboutBoxTextsHelpAndMessagesAsAUserMeetsThem) {
  pd.uiLanguage = 0x0409;
  AboutDlg about;
  // Filled while the dialog is up and checked after it has closed. By then the window handles
  // serve only as numbers to look for in the recorded calls.
  HWND seen = nullptr;
  HWND versionItem = nullptr;
  HWND list = nullptr;
  HFONT titleFont = nullptr;
  std::string title, version, caption;
  int answer = 0;
  // Answers a box at once, so ShowMessage returns without a user. IDCANCEL differs from the IDOK
  // that closes the dialog, which keeps answer and result apart.
  platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDCANCEL; });
  INT_PTR result = 0;
  // The first callable blocks in the modal loop, so the second plays the user while the dialog is
  // open. d.Ok() comes last, since it ends the dialog and with it the controls being asked.
  const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
      [&] { result = about.DoModal(nullptr, &record, &collection); },
      [&](sheetdriver::Driver& d) {
        seen = d.Window();
        title = platform::Utf16ToUtf8(d.Text(kAboutTitle));
        version = platform::Utf16ToUtf8(d.Text(kAboutVersion));
        caption = platform::Utf16ToUtf8(d.Title());
        titleFont = reinterpret_cast<HFONT>(SendMessageW(d.Control(kAboutTitle), WM_GETFONT, 0, 0));
        // Help on the version line (a static takes no focus, so no F1 reaches it: the help the
        // caption's "?" gives a click on it), then a right click on the list.
        versionItem = d.Control(kAboutVersion);
        // The context number in this structure is 0, yet the recorded call has 1143, because Proc
        // supplies it. The 1191 recorded as the control is the id given here.
        HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, kAboutVersion, versionItem, 0, {10, 10}};
        SendMessageW(seen, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        list = d.Control(kAboutList);
        SendMessageW(seen, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(20, 20));
        answer = about.ShowMessage(seen, kDriverVersionString, kDriverTitleString, MB_OKCANCEL | MB_ICONWARNING);
        about.ShowMessageW(seen, kBlackString, kDriverTitleString, MB_OK);
        d.Ok();
      });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(result, IDOK);
  platform::SetMessageBoxResponder(nullptr);

  EXPECT_EQ(title, "Version...");
  EXPECT_EQ(version, "Driver version 4.2.0.0");
  EXPECT_EQ(caption, "About");
  EXPECT_EQ(platform::Utf16ToUtf8(about.caption), "About");
  ASSERT_NE(about.TextFont(), nullptr);
  EXPECT_EQ(titleFont, about.TextFont());
  LOGFONTW font{};
  GetObjectW(about.TextFont(), sizeof font, &font);
  EXPECT_EQ(platform::Utf16ToUtf8(font.lfFaceName), "Segoe UI");
  // 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67, which MulDiv rounds to 11, so the height
  // is -11. The minus sign asks for the character height without internal leading.
  EXPECT_EQ(font.lfHeight, -MulDiv(8, 96, 72));
  EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(font.lfWeight, FW_NORMAL);

  // The whole log is compared, so order counts and one more call would fail the test: layout on
  // opening, help on the version line, then help on the list.
  EXPECT_EQ(EntryCalls(), (std::vector<std::string>{
                              "ReLayOutDlg_Controls window " + Hex(seen) + " dialog 1143 with collection",
                              "CallBigHelp item " + Hex(versionItem) + " context 1143 control 1191 with collection",
                              "CallSmallHelp window " + Hex(list) + " help 1143 with collection",
                          }));
  std::vector<platform::MessageBoxRecord> boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(platform::Utf16ToUtf8(boxes[0].text), "Driver version 4.2.0.0");
  EXPECT_EQ(platform::Utf16ToUtf8(boxes[0].caption), "Zembria Orlo printer driver");
  EXPECT_EQ(boxes[0].type, UINT{MB_OKCANCEL | MB_ICONWARNING});
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(platform::Utf16ToUtf8(boxes[1].text), "Black");
}

// English takes an 8-point font (height -11) and Japanese a 9-point one (9 * 96 / 72 = 12, height
// -12). The same template is opened in both and the heights are compared.
TEST_F(BaseDialogWindow, NinePointLanguagesMakeTheTextControlsTwoPixelsTaller) {
  int heights[2] = {};
  int untouched[2] = {};
  uint16_t languages[2] = {0x0409, 0x0411};
  for (int i = 0; i < 2; ++i) {
    pd.uiLanguage = languages[i];
    AboutDlg about;
    HWND dialog = about.CreateModeless(nullptr, &record, &collection);
    ASSERT_NE(dialog, nullptr);
    RECT title = ClientRectOf(dialog, kAboutTitle);
    // Control 1192 is not in the text table of Proc, so it stands for the controls that must keep
    // their size.
    RECT other = ClientRectOf(dialog, 1192);
    heights[i] = title.bottom - title.top;
    untouched[i] = other.bottom - other.top;
    LOGFONTW font{};
    GetObjectW(about.TextFont(), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -MulDiv(about.PointSize(), 96, 72));
    DestroyWindow(dialog);
  }
  EXPECT_EQ(heights[1], heights[0] + 2);
  EXPECT_EQ(untouched[1], untouched[0]) << "only the controls of the text table grow";
}

TEST_F(BaseDialogWindow, HelpFileByItsName) {
  AboutDlg about;
  about.Init(nullptr, &record, &collection);
  const std::string directory = platform::Utf16ToUtf8(pd.GetDriverDirectory());
  HWND window = reinterpret_cast<HWND>(0x10);
  HWND item = reinterpret_cast<HWND>(0x20);
  HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, 5, item, 0, {}};
  // Pairs of control id and help context, closed by a pair of zeros: control 5 has context 500.
  // The recorded data must be this very address, not that of a copy.
  static const DWORD map[] = {5, 500, 0, 0};
  about.ShowHelpFile(window, &help, WM_HELP, map);
  about.ShowHelpFile(window, &help, WM_CONTEXTMENU, map);
  std::vector<platform::HelpCallRecord> calls = platform::HelpCallLog();
  ASSERT_EQ(calls.size(), 2u);
  const std::string name = platform::Utf16ToUtf8(pd.GetHelpFileName());
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const bool english = upper.find("EN") != std::string::npos;
  // A help file name with EN anywhere in it, in either case, is replaced by the fixed name; other
  // names are used as they are. The fixed name does not end in chm, so the WinHelp branch is then
  // expected below.
  const std::string file = english ? "DUDADU29.ZOR" : name;
  const bool chm = file.size() > 3 && (file.ends_with("chm") || file.ends_with("CHM"));
  EXPECT_EQ(calls[0].api, chm ? "HtmlHelp" : "WinHelp");
  // Directory and file are joined without a separator, so the directory has to bring its own. For
  // a chm file the text file inside it follows after the double colon.
  EXPECT_EQ(platform::Utf16ToUtf8(calls[0].file), directory + file + (chm ? "::/context.txt" : ""));
  EXPECT_EQ(calls[0].command, chm ? UINT{HH_TP_HELP_CONTEXTMENU} : UINT{HELP_CONTEXTMENU});
  EXPECT_EQ(calls[0].window, item) << "WM_HELP: the help information's item";
  EXPECT_EQ(calls[0].data, reinterpret_cast<uintptr_t>(map));
  EXPECT_EQ(calls[1].window, window);
}

TEST_F(BaseDialogWindow, LayoutHelpers) {
  AboutDlg about;
  HWND dialog = about.CreateModeless(nullptr, &record, &collection);
  ASSERT_NE(dialog, nullptr);
  RECT before = ClientRectOf(dialog, kAboutVersion);
  BaseDlg::GrowItem(dialog, kAboutVersion, 10, 4);
  RECT grown = ClientRectOf(dialog, kAboutVersion);
  EXPECT_EQ(grown.left, before.left);
  EXPECT_EQ(grown.top, before.top);
  EXPECT_EQ(grown.right, before.right + 10);
  EXPECT_EQ(grown.bottom, before.bottom + 4);
  BaseDlg::MoveItem(dialog, kAboutVersion, -3, 7);
  RECT moved = ClientRectOf(dialog, kAboutVersion);
  EXPECT_EQ(moved.left, grown.left - 3);
  EXPECT_EQ(moved.top, grown.top + 7);
  EXPECT_EQ(moved.right - moved.left, grown.right - grown.left);

  // Hit tests in screen coordinates, edges included.
  RECT screen{};
  GetWindowRect(GetDlgItem(dialog, kAboutVersion), &screen);
  // Packs a point the way mouse messages do, x in the low word and y in the high word: (300, 200)
  // gives 0x00C8012C. The masks keep the sign bits of a negative x out of the y half.
  auto packed = [](LONG x, LONG y) { return static_cast<uint32_t>(x & 0xFFFF) | static_cast<uint32_t>(y & 0xFFFF) << 16; };
  // The right and bottom edges count as inside, unlike with PtInRect, so this corner hits and one
  // pixel further right misses. An id with no control behind it gives 0 too.
  EXPECT_EQ(BaseDlg::HitTestItem(kAboutVersion, packed(screen.right, screen.bottom), dialog), kAboutVersion);
  EXPECT_EQ(BaseDlg::HitTestItem(kAboutVersion, packed(screen.left, screen.top), dialog), kAboutVersion);
  EXPECT_EQ(BaseDlg::HitTestItem(kAboutVersion, packed(screen.right + 1, screen.bottom), dialog), 0);
  EXPECT_EQ(BaseDlg::HitTestItem(4711, packed(screen.left, screen.top), dialog), 0);

  // Fitted to its text, the control keeps its left edge, top and height.
  SetDlgItemTextW(dialog, kAboutVersion, u"Wide text of the version");
  BaseDlg::AutoSizeDlgItem(dialog, kAboutVersion, 12);
  RECT sized = ClientRectOf(dialog, kAboutVersion);
  EXPECT_EQ(sized.left, moved.left);
  EXPECT_EQ(sized.top, moved.top);
  EXPECT_EQ(sized.bottom - sized.top, moved.bottom - moved.top);

  // A drop-down list as wide as its widest item, its scroll bar and 2.
  HWND combo = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 5, 5, 40, 100, dialog,
                               reinterpret_cast<HMENU>(77), nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A4"));
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A very long paper size name"));
  BaseDlg::FitComboDropWidth(dialog, 77);
  SIZE extent{};
  HDC comboDc = GetDC(combo);
  // A DC from GetDC starts with the system font, so the list's own font must be selected before
  // measuring. If the list has no font set, the message returns null and the system font stays
  // selected.
  SelectObject(comboDc, reinterpret_cast<HGDIOBJ>(SendMessageW(combo, WM_GETFONT, 0, 0)));
  GetTextExtentPoint32W(comboDc, u"A very long paper size name", 27, &extent);
  ReleaseDC(combo, comboDc);
  // Makes sure the text is wider than the 40 pixels of the control, so the next check cannot pass
  // on the control's own width.
  EXPECT_GT(extent.cx, 40);
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0), extent.cx + 2 + GetSystemMetrics(SM_CXVSCROLL));

  BaseDlg::DisableItem(dialog, IDOK);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
  BaseDlg::EnableItem(dialog, IDOK);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
  BaseDlg::ShowItem(dialog, kAboutPicture);
  // Proc hid this control on opening. The style bit is read because IsWindowVisible would also
  // depend on the dialog itself being shown.
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(dialog, kAboutPicture), GWL_STYLE) & WS_VISIBLE);

  RECT window{};
  GetWindowRect(dialog, &window);
  BaseDlg::GrowWindow(dialog, 20, 10);
  RECT bigger{};
  GetWindowRect(dialog, &bigger);
  EXPECT_EQ(bigger.right - bigger.left, window.right - window.left + 20);
  EXPECT_EQ(bigger.bottom - bigger.top, window.bottom - window.top + 10);
  DestroyWindow(dialog);
}

// A caption fitted to its text shows all of it in the control's own font, whatever the
// language: the helper measures in the system font of the dialog's device context, of which
// three quarters covers the dialog font's text. Measured in the dialog font, three quarters
// would cut every caption.
TEST_F(BaseDialogWindow, FittedCaptionsShowTheirWholeTextInTheControlsFont) {
  const struct {
    const char* name;
    UINT codePage;
    std::u16string text;
  } cases[] = {
      {"short", 1252, u"Off"},
      {"a word", 1252, u"Toner Save"},
      {"long", 1252, u"Print with less toner to save toner for drafts"},
      {"wide letters", 1252, u"WMWMWMWMWMWMWMWMWMWM"},
      {"narrow letters", 1252, u"Illicit lilt of little lilies"},
      {"Hebrew", 1255, u"\u05d4\u05d3\u05e4\u05e1\u05d4 \u05d7\u05e1\u05db\u05d5\u05e0\u05d9\u05ea \u05d1\u05d8\u05d5\u05e0\u05e8"},
      {"Greek", 1253, u"\u0395\u03be\u03bf\u03b9\u03ba\u03bf\u03bd\u03cc\u03bc\u03b7\u03c3\u03b7 \u03b3\u03c1\u03b1\u03c6\u03af\u03c4\u03b7"},
  };
  AboutDlg about;
  HWND dialog = about.CreateModeless(nullptr, &record, &collection);
  ASSERT_NE(dialog, nullptr);
  HWND control = GetDlgItem(dialog, kAboutVersion);
  const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::SetAnsiCodePage(c.codePage);
    SetWindowTextW(control, reinterpret_cast<LPCWSTR>(c.text.c_str()));
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE shown{};
    GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(c.text.c_str()), static_cast<int>(c.text.size()), &shown);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    BaseDlg::AutoSizeDlgItem(dialog, kAboutVersion, 0);
    const RECT fitted = ClientRectOf(dialog, kAboutVersion);
    // A text 80 pixels wide may give a control of 80 to 100 pixels. One control serves all the
    // cases in turn, so it has to shrink as well as grow.
    EXPECT_GE(fitted.right - fitted.left, shown.cx);
    // And not much more: the fit follows the text, it is no fixed width.
    EXPECT_LE(fitted.right - fitted.left, shown.cx + shown.cx / 4);
  }
  platform::SetAnsiCodePage(0);
  DestroyWindow(dialog);
}

TEST_F(BaseDialogWindow, PicturesDrawnWithTheirTransparentColourLeftOut) {
  pd.uiLanguage = 0x0409;
  AboutDlg about;
  HWND dialog = about.CreateModeless(nullptr, &record, &collection);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  RECT place = ClientRectOf(dialog, kAboutPicture);

  // The bitmap centred in the control, through the dialog's own painting.
  HBITMAP picture = platform::RenderWindow(dialog);
  ASSERT_NE(picture, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  POINT client{0, 0};
  ClientToScreen(dialog, &client);
  RECT frame{};
  GetWindowRect(dialog, &frame);
  // The picture shows the whole window with its frame, while the control's rectangle counts from
  // the client area. ox and oy bridge the two: a frame at 100 with its client area at 103 gives ox
  // = 3.
  const int ox = client.x - frame.left, oy = client.y - frame.top;
  const int cx = ox + (place.left + place.right) / 2, cy = oy + (place.top + place.bottom) / 2;
  // The bitmap starts after half of the room left over, but at least 1 pixel in. A control 50 wide
  // gives (50 - 32) >> 1 = 9; one 30 wide gives -1, raised to 1.
  const int left = ox + place.left + std::max<int>((place.right - place.left - 32) >> 1, 1);
  const int top = oy + place.top + std::max<int>((place.bottom - place.top - 32) >> 1, 1);
  EXPECT_EQ(GetPixel(dc, cx, cy), kBoxBlue);
  EXPECT_EQ(GetPixel(dc, left, top), GetSysColor(COLOR_BTNFACE)) << "magenta corners are left out";
  EXPECT_EQ(GetPixel(dc, left + 31, top + 31), GetSysColor(COLOR_BTNFACE));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(picture);

  // The PNG at the control's corner at its own size, over what the DC holds.
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateCompatibleBitmap(GetDC(nullptr), 400, 300);
  HGDIOBJ oldCanvas = SelectObject(memory, canvas);
  RECT all{0, 0, 400, 300};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  PAINTSTRUCT ps{};
  // Filled by hand, without BeginPaint, so the drawing lands on the canvas, where white marks the
  // pixels left alone.
  ps.hdc = memory;
  EXPECT_TRUE(about.DrawPngInControl(dialog, &ps, kPngBox, kAboutPicture));
  // 16 pixels in from the corner is the middle of the 32-pixel picture, so it starts at the
  // control's corner and is not centred like the bitmap. At 40 it has already ended.
  EXPECT_EQ(GetPixel(memory, place.left + 16, place.top + 16), kPngBlue);
  EXPECT_EQ(GetPixel(memory, place.left, place.top), RGB(255, 255, 255)) << "transparent pixels leave the background";
  EXPECT_EQ(GetPixel(memory, place.left + 40, place.top + 16), RGB(255, 255, 255)) << "drawn at its own size";
  EXPECT_TRUE(about.DrawPngInControl(dialog, &ps, 9, kAboutPicture)) << "a missing picture draws nothing";

  // For the same unknown id the PNG helper reports success and the bitmap helper failure, so
  // callers cannot treat the two results alike.
  EXPECT_FALSE(about.DrawBitmapInControl(dialog, &ps, 9, kAboutPicture)) << "a missing bitmap is a failure";
  SelectObject(memory, oldCanvas);
  DeleteObject(canvas);
  DeleteDC(memory);

  // An empty string means the pictures match. The dialog must still be open for this.
  EXPECT_EQ(zotest::CompareWithReference(dialog, std::string(ZO_DIALOG_REFERENCE_DIR) + "/about-box.png"), "");
  DestroyWindow(dialog);
}

}  // namespace
