// The administrator settings dialog's frame: its tab labels' rules, the tabs it shows by the
// model's capabilities when the Device tab opens it on both sample printers, the pages made on
// first selection, a page that refuses to be left, OK decided by the pages in their order,
// every page saving once at the end, and its pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdminSheetSupport.h"
#include "BaseDlgFixture.h"
#include "admin/AdminDlg2.h"
#include "platform/storereads.h"
#include "platform/text.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "zotest.h"

namespace {

using A = CAdminDlg2;
namespace M = modelrec::Model;
namespace MB = modelrec::ModelBit;
using devicesheet::D;
using adminsheet::AdminSheet;
using adminsheet::SetCapabilities;

constexpr uint16_t kEnglishUs = 0x0409, kHebrew = 0x040D, kJapanese = 0x0411;

TEST(AdminLabels, KeyLettersAndColonsLeaveTheTabLabels) {
  struct Row {
    const char16_t* text;
    uint32_t language;
    std::u16string shown;
  } rows[] = {
      {u"User &Login", kEnglishUs, u"User Login"},
      {u"Save && Login", kEnglishUs, u"Save && Login"},
      {u"User Login", kEnglishUs, u"User Login"},
      {u"ユーザー ログイン(&L)", kJapanese, u"ユーザー ログイン"},
      {u"ユーザー &ログイン", kJapanese, u"ユーザー ログイン"},
      {u"Login (&L) && more", kHebrew, u"Login  && more"},
      {u"A&&B", kHebrew, u"A&B"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(row.text));
    EXPECT_EQ(A::WithoutMnemonic(row.text, row.language), row.shown);
  }
  struct ColonRow {
    const char16_t* text;
    char16_t colon;
    uint32_t language;
    std::u16string shown;
  } colons[] = {
      {u"Job Accounting:", u':', kEnglishUs, u"Job Accounting"},
      {u"Job Accounting", u':', kEnglishUs, u"Job Accounting"},
      {u"会計：", u'：', kJapanese, u"会計"},
      {u"会計:", u'：', kJapanese, u"会計"},
      {u"Ke toan:", u'：', 0x042A, u"Ke toan:"},  // Vietnamese: only the language's colon goes
      {u"Ke toan：", u'：', 0x042A, u"Ke toan"},
      {u"", u':', kEnglishUs, u""},
  };
  for (const ColonRow& row : colons) {
    SCOPED_TRACE(platform::Utf16ToUtf8(row.text));
    EXPECT_EQ(A::WithoutTrailingColon(row.text, row.colon, row.language), row.shown);
  }
}

// Two tabs always; user login and job accounting where the model has them, in that order.
TEST_F(AdminSheet, TheTabsFollowTheModelsCapabilities) {
  struct Row {
    const char* name;
    bool login, accountingA, accountingCode;
    std::vector<std::u16string> tabs;
  } rows[] = {
      {"neither", false, false, false, {u"General", u"Settings Lock"}},
      {"user login", true, false, false, {u"General", u"Settings Lock", u"User Login"}},
      {"job accounting by the code word", false, false, true, {u"General", u"Settings Lock", u"Job Accounting"}},
      {"job accounting by the code check", false, true, false, {u"General", u"Settings Lock", u"Job Accounting"}},
      {"both", true, true, true, {u"General", u"Settings Lock", u"User Login", u"Job Accounting"}},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(devicesheet::Name(printer) + " " + row.name);
      SetCapabilities(machine, printer, row.login, row.accountingA, row.accountingCode);
      std::vector<std::u16string> tabs;
      std::u16string title;
      int selected = -2;
      EXPECT_EQ(Administrator(printer,
                              [&](sheetdriver::Driver& d) {
                                tabs = d.Items(A::kTabControl);
                                title = d.Title();
                                selected = d.Selection(A::kTabControl);
                                // Each tab can be chosen; with no pages of their own they show nothing.
                                for (int i = static_cast<int>(tabs.size()) - 1; i >= 0; --i) d.Select(A::kTabControl, i);
                                EXPECT_EQ(d.Selection(A::kTabControl), 0);
                                d.Cancel();
                              }),
                "");
      EXPECT_EQ(tabs, row.tabs);
      EXPECT_EQ(title, u"Administrator Settings");
      EXPECT_EQ(selected, 0);
    }
  }
}

// With the policy manager installed its module's page comes last, under its own title, in a
// container of the frame; without it there is no such tab.
TEST_F(AdminSheet, ThePolicyManagersPageComesLast) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(devicesheet::Name(printer));
    SetCapabilities(machine, printer, true, true, true);
    devicesheet::Store(printer, [](SetupData* s) { WriteField(s, SetupField::PolicyInstalled, uint8_t{1}); });
    std::vector<std::u16string> tabs;
    bool containerShown = false, otherShown = true;
    std::string difference;
    EXPECT_EQ(Administrator(printer,
                            [&](sheetdriver::Driver& d) {
                              tabs = d.Items(A::kTabControl);
                              d.Select(A::kTabControl, 4);
                              const auto* frame = dynamic_cast<const CAdminDlg2*>(CBoundDialog::BoundTo(d.Window()));
                              HWND container = frame ? frame->PageWindow(AdminTab::Policy) : nullptr;
                              containerShown = container && IsWindowVisible(container);
                              otherShown = false;
                              for (AdminTab t : {AdminTab::General, AdminTab::Lock, AdminTab::UserLogin,
                                                 AdminTab::JobAccounting})
                                if (HWND page = frame ? frame->PageWindow(t) : nullptr) otherShown |= IsWindowVisible(page) != 0;
                              if (printer == testmachine::kColour)
                                difference = zotest::CompareWithReference(d.Window(), REFERENCE_DIR "/admin_frame_policy.png");
                              d.Cancel();
                            }),
              "");
    devicesheet::Store(printer, [](SetupData* s) { WriteField(s, SetupField::PolicyInstalled, uint8_t{0}); });
    ASSERT_EQ(tabs.size(), 5u);
    EXPECT_EQ(std::vector<std::u16string>(tabs.begin(), tabs.begin() + 4),
              (std::vector<std::u16string>{u"General", u"Settings Lock", u"User Login", u"Job Accounting"}));
    EXPECT_FALSE(tabs[4].empty());
    EXPECT_TRUE(containerShown);
    EXPECT_FALSE(otherShown);
    EXPECT_EQ(difference, "");
  }
}

// Opening the dialog from the Device tab reads each stored value once.
TEST_F(AdminSheet, OpeningReadsNoValueTwice) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(devicesheet::Name(printer));
    std::vector<platform::StoreRead> reads;
    const sheetdriver::SheetOutcome r = devicesheet::OnDevicePage(devicesheet::Properties(printer), [&](sheetdriver::Driver& d) {
      d.OnNextDialog([&](sheetdriver::Driver& admin) {
        reads = platform::StopStoreReadLog();
        admin.Cancel();
      });
      platform::StartStoreReadLog();
      d.Click(D::kAdministrator);
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_FALSE(reads.empty());
    // "Password" has two readers: the Device tab before its prompt, and the general page for
    // its box (the prompt may have replaced an older form in between).
    for (const platform::StoreRead& read : reads) {
      const std::string name(read.name.begin(), read.name.end());
      const bool password = name.size() >= 9 && name.compare(name.size() - 9, 9, "\\Password") == 0;
      EXPECT_EQ(read.count, password ? 2u : 1u) << name;
    }
  }
}

// And each page made as the administrator selects it, on models with user login and job
// accounting: opening the dialog and every page reads each stored value once, but for these
// with two readers (at most twice): "Password" as above; the lock password, read by the
// general page for its mark and by the lock page for its box, each as it is made (the lock
// settings dialog may change it in between); and the two lists' counts, which set the pages'
// mode buttons before the list is loaded, then the list's own load reads them.
TEST_F(AdminSheet, EveryPageReadsNoValueTwice) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(devicesheet::Name(printer));
    SetCapabilities(machine, printer, true, true, true);
    std::vector<platform::StoreRead> reads;
    int tabs = 0;
    const sheetdriver::SheetOutcome r = devicesheet::OnDevicePage(devicesheet::Properties(printer), [&](sheetdriver::Driver& d) {
      d.OnNextDialog([&](sheetdriver::Driver& admin) {
        tabs = static_cast<int>(SendMessageW(admin.Control(A::kTabControl), TCM_GETITEMCOUNT, 0, 0));
        for (int tab = 1; tab < tabs; ++tab) admin.Select(A::kTabControl, tab);
        reads = platform::StopStoreReadLog();
        admin.Cancel();
      });
      platform::StartStoreReadLog();
      d.Click(D::kAdministrator);
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(tabs, 4) << "general, lock, user login and job accounting";
    const std::vector<std::string> twoReaders = {"\\Password", "\\IDTPassword", "\\JwManageListCount",
                                                 "\\ManageListCount", "\\JwManageUserIDListCount"};
    for (const platform::StoreRead& read : reads) {
      const std::string name(read.name.begin(), read.name.end());
      bool two = false;
      for (const std::string& end : twoReaders)
        two = two || (name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0);
      EXPECT_LE(read.count, two ? 2u : 1u) << name;
    }
  }
}

// The dialog as the administrator first sees it, over the Device tab, in English and Hebrew.
TEST_F(AdminSheet, Pictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    bool login;
    const char* reference;
  } rows[] = {
      {testmachine::kMono, kEnglishUs, false, "admin_frame_mono.png"},
      {testmachine::kColour, kEnglishUs, true, "admin_frame_colour.png"},
      {testmachine::kColour, kHebrew, true, "admin_frame_colour_hebrew.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reference);
    platform::SetUserLangId(row.language);
    SetCapabilities(machine, row.printer, row.login, row.login, false);
    std::string difference;
    EXPECT_EQ(Administrator(row.printer,
                            [&](sheetdriver::Driver& d) {
                              difference = zotest::CompareWithReference(d.Window(),
                                                                        std::string(REFERENCE_DIR "/") + row.reference);
                              d.Cancel();
                            }),
              "");
    EXPECT_EQ(difference, "");
  }
}

// The frame takes its right-to-left form, tab row and buttons mirrored with the pages, in the
// dialog's language: the setup data's override language when set, else the user interface's.
TEST_F(AdminSheet, RightToLeftLanguagesMirrorTheWholeFrame) {
  constexpr uint16_t kArabic = 0x0401, kFarsi = 0x0429;
  struct Row {
    const char* name;
    uint16_t userLanguage, override;  // 0: no override
    bool mirrored;
  } rows[] = {
      {"English", kEnglishUs, 0, false},
      {"Hebrew user interface", kHebrew, 0, true},
      {"Hebrew override in English", kEnglishUs, kHebrew, true},
      {"Arabic override", kEnglishUs, kArabic, true},
      {"Farsi override", kEnglishUs, kFarsi, true},
      {"Japanese override", kEnglishUs, kJapanese, false},
  };
  const char16_t* printer = testmachine::kColour;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform::SetUserLangId(row.userLanguage);
    devicesheet::Store(printer, [&](SetupData* s) {
      WriteField(s, SetupField::LanguageOverrideOn, uint8_t{row.override != 0});
      WriteField(s, SetupField::LanguageOverride, uint32_t{row.override});
    });
    bool mirrored = !row.mirrored, okRightOfCancel = !row.mirrored, pageInsideTab = false;
    EXPECT_EQ(Administrator(printer,
                            [&](sheetdriver::Driver& d) {
                              mirrored = (GetWindowLongW(d.Window(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
                              RECT ok{}, cancel{}, tab{};
                              GetWindowRect(GetDlgItem(d.Window(), IDOK), &ok);
                              GetWindowRect(GetDlgItem(d.Window(), IDCANCEL), &cancel);
                              GetWindowRect(GetDlgItem(d.Window(), A::kTabControl), &tab);
                              okRightOfCancel = ok.left > cancel.left;
                              // The pages sit inside the tab control whichever way it is laid out.
                              const auto* frame = dynamic_cast<const CAdminDlg2*>(CBoundDialog::BoundTo(d.Window()));
                              RECT page{};
                              if (HWND w = frame ? frame->PageWindow(AdminTab::General) : nullptr) GetWindowRect(w, &page);
                              pageInsideTab = page.left >= tab.left && page.right <= tab.right && page.right > page.left;
                              d.Cancel();
                            }),
              "");
    EXPECT_EQ(mirrored, row.mirrored);
    EXPECT_EQ(okRightOfCancel, row.mirrored);
    EXPECT_TRUE(pageInsideTab);
  }
  devicesheet::Store(printer, [](SetupData* s) {
    WriteField(s, SetupField::LanguageOverrideOn, uint8_t{0});
    WriteField(s, SetupField::LanguageOverride, uint32_t{0});
  });
}

// Pages of the test's own on the test tab's child template: what the frame asks of each.
struct Log {
  std::vector<std::string> calls;
  void Add(const std::string& s) { calls.push_back(s); }
};

class RecordingPage : public CAdminPage {
 public:
  RecordingPage(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  uint16_t TemplateId(bool) const override { return 9130; }
  INT_PTR OnMessage(CAdminDlg2&, HWND, UINT message, WPARAM, LPARAM) override {
    if (message == WM_INITDIALOG) m_log.Add(m_name + " made");
    return FALSE;
  }
  bool CanLeave(CAdminDlg2&, HWND) override {
    m_log.Add(m_name + " leave");
    return leave;
  }
  Vote OnOk(CAdminDlg2&, HWND) override {
    m_log.Add(m_name + " ok");
    return vote;
  }
  void Save(CAdminDlg2& frame, HWND page, bool accepted) override {
    m_log.Add(m_name + (accepted ? " save" : " cancel") + (page ? "" : " (no window)") +
              (frame.Answer() == (accepted ? 1 : 0) ? "" : " answer differs"));
  }
  bool leave = true;
  Vote vote = Vote::Pass;

 private:
  Log& m_log;
  std::string m_name;
};

struct RecordingPages : CAdminPages {
  explicit RecordingPages(Log& log) : log(log) {}
  std::unique_ptr<CAdminPage> Make(AdminTab tab) override {
    static const char* const names[] = {"general", "lock", "login", "accounting", "policy"};
    auto page = std::make_unique<RecordingPage>(log, names[static_cast<int>(tab)]);
    made[static_cast<int>(tab)] = page.get();
    return page;
  }
  Log& log;
  RecordingPage* made[kAdminTabCount] = {};
};

class AdminFrame : public BaseDialog {
 protected:
  static const CAdminDlg2* Frame(sheetdriver::Driver& d) {
    return dynamic_cast<const CAdminDlg2*>(CBoundDialog::BoundTo(d.Window()));
  }
  void SetUp() override {
    BaseDialog::SetUp();
    pd.uiLanguage = kEnglishUs;
  }
  // The dialog over this printer data with the model's capability words as the row gives.
  void Capabilities(bool login, bool accounting) {
    uint8_t* model = reinterpret_cast<uint8_t*>(pd.GetModelInfo());
    auto set = [&](size_t offset, uint32_t mask, bool on) {
      uint32_t word = 0;
      std::memcpy(&word, model + offset, 4);
      word = on ? (word | mask) : (word & ~mask);
      std::memcpy(model + offset, &word, 4);
    };
    set(M::FlagsE.offset, MB::UserLoginSupported.mask, login);
    set(M::FlagsA.offset, MB::JobAccountingOffered.mask, false);
    set(M::CodeWord.offset, MB::JobAccountingSupported.mask, accounting);
  }
  INT_PTR Run(CAdminPages& pages, const std::function<void(sheetdriver::Driver&)>& user) {
    INT_PTR answer = -2;
    const sheetdriver::DialogOutcome r = sheetdriver::RunDialog(
        [&] {
          CAdminDlg2 dialog(&pages);
          answer = dialog.DoModal(nullptr, &record, &collection);
        },
        user);
    EXPECT_EQ(r.failures, "");
    return answer;
  }
};

// The general page is made at once, the lock page on its first selection, the login and
// accounting pages together on the first selection of either; a page shown again is not made
// again, and the page shown is the selected tab's.
TEST_F(AdminFrame, PagesAreMadeOnFirstSelection) {
  Capabilities(true, true);
  Log log;
  RecordingPages pages(log);
  std::vector<std::string> afterStart, afterLock, afterAccounting;
  std::vector<bool> shownOnAccounting;
  const INT_PTR answer = Run(pages, [&](sheetdriver::Driver& d) {
    afterStart = log.calls;
    d.Select(A::kTabControl, 1);
    afterLock = log.calls;
    log.calls.clear();
    d.Select(A::kTabControl, 3);
    afterAccounting = log.calls;
    const CAdminDlg2* frame = Frame(d);
    for (int t = 0; t < kAdminTabCount; ++t) {
      HWND page = frame->PageWindow(static_cast<AdminTab>(t));
      shownOnAccounting.push_back(page && IsWindowVisible(page));
    }
    log.calls.clear();
    d.Select(A::kTabControl, 0);
    d.Select(A::kTabControl, 1);
    d.Cancel();
  });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(afterStart, (std::vector<std::string>{"general made"}));
  EXPECT_EQ(afterLock, (std::vector<std::string>{"general made", "general leave", "lock made"}));
  EXPECT_EQ(afterAccounting, (std::vector<std::string>{"lock leave", "login made", "accounting made"}));
  EXPECT_EQ(shownOnAccounting, (std::vector<bool>{false, false, false, true, false}));
  // Each page shown is asked before it is left; at Cancel every page cleans up once.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"accounting leave", "general leave", "general cancel", "lock cancel",
                                                 "login cancel", "accounting cancel"}));
}

// A page that refuses to be left keeps its tab selected and its window shown.
TEST_F(AdminFrame, ARefusedLeaveKeepsThePage) {
  Capabilities(true, true);
  Log log;
  RecordingPages pages(log);
  int selected = -1;
  bool loginShown = false;
  Run(pages, [&](sheetdriver::Driver& d) {
    d.Select(A::kTabControl, 2);
    pages.made[static_cast<int>(AdminTab::UserLogin)]->leave = false;
    d.Select(A::kTabControl, 0);
    selected = d.Selection(A::kTabControl);
    HWND login = Frame(d)->PageWindow(AdminTab::UserLogin);
    loginShown = login && IsWindowVisible(login);
    pages.made[static_cast<int>(AdminTab::UserLogin)]->leave = true;
    d.Select(A::kTabControl, 3);
    EXPECT_EQ(d.Selection(A::kTabControl), 3);
    d.Cancel();
  });
  EXPECT_EQ(selected, 2);
  EXPECT_TRUE(loginShown);
}

// OK asks job accounting first, then user login; the first page that decides ends the
// question; a refusal keeps the dialog open with the answer 1 until Cancel.
TEST_F(AdminFrame, OkIsDecidedByThePagesInOrder) {
  using V = CAdminPage::Vote;
  struct Row {
    const char* name;
    V accounting, login;
    INT_PTR answer;
    std::vector<std::string> asked;
  } rows[] = {
      {"both pass", V::Pass, V::Pass, 1, {"accounting ok", "login ok"}},
      {"accounting closes", V::Close, V::Refuse, 1, {"accounting ok"}},
      {"accounting refuses", V::Refuse, V::Close, 0, {"accounting ok"}},
      {"login refuses", V::Pass, V::Refuse, 0, {"accounting ok", "login ok"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Capabilities(true, true);
    Log log;
    RecordingPages pages(log);
    std::vector<std::string> asked;
    bool openAfterOk = false;
    const INT_PTR answer = Run(pages, [&](sheetdriver::Driver& d) {
      pages.made[static_cast<int>(AdminTab::JobAccounting)]->vote = row.accounting;
      pages.made[static_cast<int>(AdminTab::UserLogin)]->vote = row.login;
      log.calls.clear();
      d.Ok();
      asked = log.calls;
      openAfterOk = d.Open();
      if (openAfterOk) d.Cancel();
    });
    EXPECT_EQ(answer, row.answer);
    EXPECT_EQ(asked, row.asked);
    EXPECT_EQ(openAfterOk, row.answer == 0);
    // After OK every page saves; the pages never shown have no window.
    const std::vector<std::string> end(log.calls.end() - 4, log.calls.end());
    if (row.answer == 1)
      EXPECT_EQ(end, (std::vector<std::string>{"general save", "lock save (no window)", "login save (no window)",
                                               "accounting save (no window)"}));
    else
      EXPECT_EQ(end, (std::vector<std::string>{"general cancel", "lock cancel (no window)", "login cancel (no window)",
                                               "accounting cancel (no window)"}));
  }
}

// A model without either capability makes no login or accounting page at all.
TEST_F(AdminFrame, NoPageForATabTheModelLacks) {
  Capabilities(false, false);
  Log log;
  RecordingPages pages(log);
  std::vector<std::u16string> tabs;
  EXPECT_EQ(Run(pages,
                [&](sheetdriver::Driver& d) {
                  tabs = d.Items(A::kTabControl);
                  d.Ok();
                }),
            1);
  EXPECT_EQ(tabs, (std::vector<std::u16string>{u"General", u"Settings Lock"}));
  EXPECT_EQ(pages.made[static_cast<int>(AdminTab::UserLogin)], nullptr);
  EXPECT_EQ(pages.made[static_cast<int>(AdminTab::JobAccounting)], nullptr);
}

}  // namespace
