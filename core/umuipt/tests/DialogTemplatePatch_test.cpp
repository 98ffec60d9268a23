// Dialog templates as the "Advanced Settings" stretch and the window layer read them: each
// fixture gives one answer through the patcher, the template reader the window layer builds
// dialogs with, and (for the templates both accept) the dialog that layer makes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "DialogTemplatePatch.h"
#include "platform/dlgtemplate.h"
#include "win/dialog.h"

namespace {

namespace dt = platform::dlgtemplate;

// The bytes of a template, written field by field as the format lays them out.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& W(uint16_t v) { return Raw(&v, 2); }
  Bytes& D(uint32_t v) { return Raw(&v, 4); }
  Bytes& Raw(const void* p, size_t n) {
    b.insert(b.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    return *this;
  }
  Bytes& Text(const std::u16string& s, bool terminated = true) {
    for (char16_t c : s) W(c);
    return terminated ? W(0) : *this;
  }
  Bytes& Align4() {
    while (b.size() % 4) b.push_back(0);
    return *this;
  }
};

// An sz_Or_Ord field: none, an ordinal, or a text.
struct Field {
  enum Kind { kNone, kOrdinal, kName } kind = kNone;
  uint16_t ordinal = 0;
  std::u16string name;
  void Put(Bytes& out) const {
    if (kind == kNone) out.W(0);
    if (kind == kOrdinal) out.W(dt::kOrdinalMark).W(ordinal);
    if (kind == kName) out.Text(name);
  }
};
Field Ord(uint16_t n) { return {Field::kOrdinal, n, {}}; }
Field Name(std::u16string s) { return {Field::kName, 0, std::move(s)}; }

struct ItemLayout {
  Field cls = Ord(0x80);
  Field title = Name(u"OK");
  std::vector<uint8_t> creation;
  int16_t x = 10, y = 50;
  uint16_t id = IDOK;
};

struct TemplateLayout {
  bool extended = false;
  uint16_t versionWord = 1;  // an extended template's first word
  Field menu, cls;
  std::u16string title = u"Advanced";
  bool font = true;
  std::u16string face = u"MS Shell Dlg";
  std::vector<ItemLayout> items = {ItemLayout{}, ItemLayout{Ord(0x80), Name(u"Cancel"), {}, 60, 50, IDCANCEL}};
  int count = -1;  // the item count written, when not the number of items
};

constexpr uint32_t kDialogStyle = WS_POPUP | WS_CAPTION | DS_NOFAILCREATE;
constexpr int16_t kCx = 120, kCy = 70;

std::vector<uint8_t> Build(const TemplateLayout& s) {
  Bytes t;
  const uint32_t style = kDialogStyle | (s.font ? DS_SETFONT : 0);
  const uint16_t count = static_cast<uint16_t>(s.count < 0 ? s.items.size() : s.count);
  if (s.extended)
    t.W(s.versionWord).W(dt::kExtendedSignature).D(0).D(0).D(style);
  else
    t.D(style).D(0);
  t.W(count).W(0).W(0).W(kCx).W(kCy);
  s.menu.Put(t);
  s.cls.Put(t);
  t.Text(s.title);
  if (s.font) {
    t.W(8);
    if (s.extended) t.W(FW_NORMAL).W(0);
    t.Text(s.face);
  }
  for (const ItemLayout& item : s.items) {
    t.Align4();
    if (s.extended) t.D(0).D(0);
    t.D(WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON);
    if (!s.extended) t.D(0);
    t.W(item.x).W(item.y).W(45).W(14);
    if (s.extended) t.D(item.id); else t.W(item.id);
    item.cls.Put(t);
    item.title.Put(t);
    if (item.creation.empty()) {
      t.W(0);
    } else {
      t.W(static_cast<uint16_t>(item.creation.size() + (s.extended ? 0 : 2)));
      t.Raw(item.creation.data(), item.creation.size());
    }
  }
  return t.b;
}

TemplateLayout Extended() {
  TemplateLayout s;
  s.extended = true;
  return s;
}

template <class F>
TemplateLayout With(TemplateLayout s, F change) {
  change(s);
  return s;
}

std::u16string ClassOf(HWND h) {
  WCHAR name[64] = {};
  GetClassNameW(h, name, 64);
  return reinterpret_cast<const char16_t*>(name);
}

constexpr int16_t kWidth = 170, kHeight = 123;

// A template both readers accept: the reader's fields are those written, the patch moves
// both items, and the dialog the window layer makes of the patched bytes shows them there.
void ExpectAcceptedAlike(const TemplateLayout& layout, const std::vector<uint8_t>& bytes) {
  dt::Template t;
  ASSERT_TRUE(dt::Read(bytes.data(), bytes.size(), &t));
  EXPECT_EQ(t.extended, layout.extended);
  EXPECT_EQ(t.size, bytes.size()) << "the reader ends where the last item ends";
  EXPECT_EQ(t.title, layout.title);
  EXPECT_EQ(t.face, layout.font ? layout.face : u"");
  EXPECT_EQ(t.menu.isOrdinal, layout.menu.kind == Field::kOrdinal);
  EXPECT_EQ(t.menu.name, layout.menu.name);
  ASSERT_EQ(t.items.size(), layout.items.size());
  for (size_t i = 0; i < layout.items.size(); ++i) {
    EXPECT_EQ(t.items[i].cls.isOrdinal, layout.items[i].cls.kind == Field::kOrdinal) << i;
    EXPECT_EQ(t.items[i].cls.name, layout.items[i].cls.name) << i;
    EXPECT_EQ(t.items[i].title.isOrdinal, layout.items[i].title.kind == Field::kOrdinal) << i;
    EXPECT_EQ(t.items[i].title.ordinal, layout.items[i].title.ordinal) << i;
    EXPECT_EQ(t.items[i].creationData, layout.items[i].creation) << i;
  }

  std::vector<uint8_t> patched = bytes;
  ASSERT_TRUE(dlgpatch::StretchTwoButtonTemplate(patched.data(), patched.size(), kWidth, kHeight));
  ASSERT_TRUE(dt::Read(patched.data(), patched.size(), &t));
  EXPECT_EQ(t.cx, kWidth);
  EXPECT_EQ(t.cy, kHeight);
  for (size_t i = 0; i < layout.items.size(); ++i) {
    EXPECT_EQ(t.items[i].x, layout.items[i].x + kWidth - kCx) << i;
    EXPECT_EQ(t.items[i].y, layout.items[i].y + kHeight - kCy) << i;
  }

  HWND dialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(patched.data()), nullptr,
                                           [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0);
  ASSERT_NE(dialog, nullptr);
  for (const ItemLayout& item : layout.items) {
    HWND control = GetDlgItem(dialog, item.id);
    if (item.cls.kind == Field::kName) {
      // A class given by name is that class, whatever its text looks like; no class of
      // these names is registered, so the control is left out (DS_NOFAILCREATE).
      if (control) {
        const std::u16string made = ClassOf(control);
        ADD_FAILURE() << "a control of class " << std::string(made.begin(), made.end()) << " made for class "
                      << std::string(item.cls.name.begin(), item.cls.name.end());
      }
      continue;
    }
    ASSERT_NE(control, nullptr) << item.id;
    EXPECT_EQ(ClassOf(control), u"BUTTON");
    RECT r{}, expect{item.x + kWidth - kCx, item.y + kHeight - kCy, 0, 0};
    MapDialogRect(dialog, &expect);
    GetWindowRect(control, &r);
    POINT p{r.left, r.top};
    ScreenToClient(dialog, &p);
    EXPECT_EQ(p.x, expect.left) << item.id;
    EXPECT_EQ(p.y, expect.top) << item.id;
  }
  DestroyWindow(dialog);
}

// A template both refuse: the reader says no, and the patcher leaves every byte as it was.
void ExpectRefusedAlike(const std::vector<uint8_t>& bytes) {
  dt::Template t;
  EXPECT_FALSE(dt::Read(bytes.data(), bytes.size(), &t));
  std::vector<uint8_t> patched = bytes;
  EXPECT_FALSE(dlgpatch::StretchTwoButtonTemplate(patched.data(), patched.size(), kWidth, kHeight));
  EXPECT_EQ(patched, bytes);
}

TEST(DialogTemplateReaders, WellFormedTemplatesReadAlikeAndEveryCutIsRefused) {
  const std::u16string twentyDigits = u"#10000000001981284480";  // wraps to 128 in a 32-bit count
  const struct {
    const char* name;
    TemplateLayout layout;
  } cases[] = {
      {"plain, no menu or class, ordinal button classes", TemplateLayout{}},
      {"plain, ordinal menu, no font", With(TemplateLayout{}, [](TemplateLayout& s) { s.menu = Ord(5); s.font = false; })},
      {"plain, named menu, a title and a face starting with 0xFFFF",
       With(TemplateLayout{}, [](TemplateLayout& s) { s.menu = Name(u"MENU1"); s.title = u"\xFFFF" u"AB"; s.face = u"\xFFFF" u"X"; })},
      {"plain, an ordinal title and creation data",
       With(TemplateLayout{}, [](TemplateLayout& s) { s.items[0].title = Ord(7); s.items[1].creation = {1, 2, 3, 4}; })},
      {"plain, an empty title", With(TemplateLayout{}, [](TemplateLayout& s) { s.title.clear(); })},
      {"extended, ordinal menu and face", With(Extended(), [](TemplateLayout& s) { s.menu = Ord(3); })},
      {"extended, named menu, a title starting with 0xFFFF, creation data",
       With(Extended(), [](TemplateLayout& s) {
         s.menu = Name(u"M");
         s.title = u"\xFFFF";
         s.items[0].creation = {9, 8, 7};
       })},
      {"extended, an item of a named class", With(Extended(), [](TemplateLayout& s) { s.items[1].cls = Name(u"ZoNoSuchClass"); })},
      {"plain, a '#' class of 20 digits", With(TemplateLayout{}, [&](TemplateLayout& s) { s.items[1].cls = Name(twentyDigits); })},
      {"plain, a '#12a' class", With(TemplateLayout{}, [](TemplateLayout& s) { s.items[1].cls = Name(u"#12a"); })},
      {"extended, a '#11B' class", With(Extended(), [](TemplateLayout& s) { s.items[1].cls = Name(u"#11B"); })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = Build(c.layout);
    ExpectAcceptedAlike(c.layout, bytes);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      SCOPED_TRACE("cut to " + std::to_string(cut) + " bytes");
      ExpectRefusedAlike(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    }
  }
}

TEST(DialogTemplateReaders, MalformedTemplatesAreRefusedAlike) {
  std::vector<uint8_t> noTerminator = Build(With(TemplateLayout{}, [](TemplateLayout& s) { s.items.clear(); s.font = false; }));
  noTerminator.resize(noTerminator.size() - 2);  // the title's NUL
  std::vector<uint8_t> plainCountOne = Build(With(TemplateLayout{}, [](TemplateLayout& s) { s.items[1].creation = {0}; }));
  plainCountOne[plainCountOne.size() - 3] = 1;  // the count, which includes its own word
  plainCountOne.resize(plainCountOne.size() - 1);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"a count one past the items", Build(With(TemplateLayout{}, [](TemplateLayout& s) { s.count = 3; }))},
      {"a count of 65535", Build(With(Extended(), [](TemplateLayout& s) { s.count = 0xFFFF; }))},
      {"a title without its terminator", noTerminator},
      {"a second word 0xFFFF with a first word that is not 1", Build(With(Extended(), [](TemplateLayout& s) { s.versionWord = 0; }))},
      {"a second word 0xFFFF with a first word of 2", Build(With(Extended(), [](TemplateLayout& s) { s.versionWord = 2; }))},
      {"a plain creation data count of 1", plainCountOne},
      {"creation data past the end",
       [] {
         std::vector<uint8_t> b = Build(With(Extended(), [](TemplateLayout& s) { s.items[1].creation = {1, 2}; }));
         b[b.size() - 4] = 40;
         return b;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefusedAlike(c.bytes);
  }
}

}  // namespace
