// The GUI description reader over good and damaged descriptions, from files of the test
// machine and from the "XML" resources of a resource library, and the path of the external
// description of a stored printer.
#include <gtest/gtest.h>

#include <string>

#include "testmachine.h"
#include "xmlgui/XmlGuiHandler.h"

namespace {

// SelectChild compares namespace URIs exactly, so this must be the very string that the
// descriptions bind to their prefix. The prefix itself plays no part.
constexpr const char16_t* kNs = u"urn:zembria-orlo:quickprint";

// Writes a file of the test machine (a Windows path under C:\gui).
std::u16string WriteMachineFile(const std::u16string& name, const std::string& bytes) {
  // The result is left unchecked because from the second call in a test on, the folder exists
  // already and the call fails harmlessly.
  CreateDirectoryW(u"C:\\gui", nullptr);
  const std::u16string path = u"C:\\gui\\" + name;
  // CREATE_ALWAYS empties a file left by an earlier case, so a shorter description has no remains
  // of a longer one behind it.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
  // returning a string can't do.
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return path;
}

// Builds depth elements inside one another around a text: Nested(2) is <a><a>x</a></a>. The
// innermost text doesn't count as a level, so Nested(64) is still within kGuiXmlMaxDepth.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  text += "x";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text;
}

class GuiXml : public ::testing::Test {
 protected:
  void SetUp() override { dir = testmachine::Make(); }
  std::string dir;
};

TEST_F(GuiXml, GoodAndDamagedDescriptionsFromFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    HRESULT result;
  };
  const std::string good = "<?xml version=\"1.0\"?><gui:Q xmlns:gui=\"urn:zembria-orlo:quickprint\"><gui:Version>3</gui:Version></gui:Q>";
  // S_FALSE is the 1 of a refused load. The oversized text has 1024 * 1024 characters, so its
  // seven tag characters take it past the limit. In the entity case b holds 10 characters and each
  // later entity ten times the one before, so &g; stands for 1,000,000 characters while the file
  // itself stays far below the size limit.
  const Case cases[] = {
      {"good", good, S_OK},
      {"not well-formed: unclosed element", "<gui:Q xmlns:gui=\"urn:x\"><gui:Version>3</gui:Q>", S_FALSE},
      {"not well-formed: text after the root", good + "<more/>", S_FALSE},
      {"not well-formed: undeclared prefix", "<gui:Q><gui:Version>3</gui:Version></gui:Q>", S_FALSE},
      {"empty file", "", S_FALSE},
      {"truncated", good.substr(0, good.size() / 2), S_FALSE},
      {"nesting at the limit", Nested(kGuiXmlMaxDepth), S_OK},
      {"nesting past the limit", Nested(kGuiXmlMaxDepth + 1), S_FALSE},
      {"nesting far past the limit", Nested(5000), S_FALSE},
      {"larger than allowed", "<a>" + std::string(kGuiXmlMaxKilobytes * 1024, 'x') + "</a>", S_FALSE},
      {"entity expansion bomb",
       "<!DOCTYPE a [<!ENTITY b \"bbbbbbbbbb\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
       "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
       "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]><a>&g;</a>",
       S_FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string path = WriteMachineFile(u"case.xml", c.bytes);
    // Each case needs a new reader, since one with a document attached answers S_OK without
    // looking at the next file.
    CXMLGUIHandler reader;
    EXPECT_EQ(reader.LoadFromFile(path.c_str()), c.result);
    EXPECT_EQ(reader.GetEffectivePointer() != nullptr, c.result == S_OK);
    if (c.result != S_OK) {
      // Starts at 99 so that the 0 below proves the getter wrote it. After a refusal GetRoot is
      // null, which the getter answers with E_INVALIDARG.
      int32_t value = 99;
      EXPECT_EQ(reader.GetChildInt(reader.GetRoot(), kNs, u"Version", &value), E_INVALIDARG);
      EXPECT_EQ(value, 0);
    }
  }
  CXMLGUIHandler missing;
  EXPECT_EQ(missing.LoadFromFile(u"C:\\gui\\none.xml"), S_FALSE);
}

TEST_F(GuiXml, EntitiesAreNotExpandedAndNothingOutsideIsRead) {
  // Lies in the same folder as the description, where the relative name in the entity declaration
  // would lead.
  WriteMachineFile(u"secret.txt", "secret");
  const std::u16string path = WriteMachineFile(
      u"entity.xml",
      "<!DOCTYPE gui:Q [<!ENTITY s SYSTEM \"secret.txt\">]><gui:Q xmlns:gui=\"urn:zembria-orlo:quickprint\">"
      "<gui:Title>&s;</gui:Title></gui:Q>");
  CXMLGUIHandler reader;
  // The declaration alone doesn't refuse the description. Only the absence of the file's text is
  // checked below, not what the title holds instead.
  ASSERT_EQ(reader.LoadFromFile(path.c_str()), S_OK);
  WCHAR title[32] = u"?";
  EXPECT_EQ(reader.GetChildText(reader.GetRoot(), kNs, u"Title", title, 32), S_OK);
  EXPECT_EQ(std::u16string(title).find(u"secret"), std::u16string::npos);
}

TEST_F(GuiXml, TypedChildValues) {
  HMODULE module = LoadLibraryA(ZO_GUIXML_LIBRARY);
  ASSERT_NE(module, nullptr);
  CXMLGUIHandler reader;
  ASSERT_EQ(reader.LoadFromResource(module, kGuiXmlResource), S_OK);
  // Borrowed from the reader, which keeps the reference, so it isn't released here.
  IXMLDOMElement* root = reader.GetRoot();
  ASSERT_NE(root, nullptr);

  struct IntCase {
    const char16_t* ns;
    const char16_t* name;
    HRESULT result;
    int32_t value;
  };
  // Three Version elements differ only in namespace and give 3, 9 and 8; the empty URI selects the
  // one in no namespace. Empty and Title hold no number and give 0 with S_OK, so only the result
  // tells them from a missing child. Names are case-sensitive.
  const IntCase ints[] = {
      {kNs, u"Version", S_OK, 3},   {kNs, u"Width", S_OK, 42},      {kNs, u"Height", S_OK, 12},
      {kNs, u"Offset", S_OK, -17},  {kNs, u"Empty", S_OK, 0},       {kNs, u"Title", S_OK, 0},
      {u"urn:other", u"Version", S_OK, 9},  {u"", u"Version", S_OK, 8},  {kNs, u"Missing", S_FALSE, 0},
      {kNs, u"version", S_FALSE, 0},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    int32_t value = 99;
    EXPECT_EQ(reader.GetChildInt(root, c.ns, c.name, &value), c.result);
    EXPECT_EQ(value, c.value);
  }
  for (auto [name, expected] : {std::pair{u"Shown", true}, {u"Hidden", false}, {u"Upper", false}, {u"Missing", false}}) {
    // Starts as the opposite of the expected value, so a getter that wrote nothing would fail.
    bool value = !expected;
    reader.GetChildBool(root, kNs, name, &value);
    EXPECT_EQ(value, expected);
  }
  WCHAR title[32];
  EXPECT_EQ(reader.GetChildText(root, kNs, u"Title", title, 32), S_OK);
  // A capacity of 32 leaves room for 31 characters and the terminator, which cuts the 40-character
  // title after "characte".
  EXPECT_EQ(std::u16string(title), std::u16string(u"Quick Print: the forty-character title..").substr(0, 31));
  WCHAR untouched[1] = {u'x'};
  EXPECT_EQ(reader.GetChildText(root, kNs, u"Title", untouched, 0), S_OK);
  EXPECT_EQ(untouched[0], u'x');
  // A missing output gives S_FALSE although the child exists, whereas a null parent gives
  // E_INVALIDARG and still sets the output to 0.
  EXPECT_EQ(reader.GetChildInt(root, kNs, u"Version", nullptr), S_FALSE);
  int32_t unused = 5;
  EXPECT_EQ(reader.GetChildInt(nullptr, kNs, u"Version", &unused), E_INVALIDARG);
  EXPECT_EQ(unused, 0);

  // A second load keeps the first document, whatever it names.
  EXPECT_EQ(reader.LoadFromResource(module, kGuiXmlResourceKorean), S_OK);
  EXPECT_EQ(reader.GetRoot(), root);

  // The damaged description, a missing resource and no module.
  CXMLGUIHandler damaged;
  // One reader can serve all three failing loads because a failed load attaches nothing.
  EXPECT_EQ(damaged.LoadFromResource(module, kGuiXmlResourceKorean), S_FALSE);
  EXPECT_EQ(damaged.GetEffectivePointer(), nullptr);
  EXPECT_EQ(damaged.LoadFromResource(module, kGuiXmlResourceRightToLeft), S_FALSE);
  EXPECT_EQ(damaged.LoadFromResource(nullptr, kGuiXmlResource), S_FALSE);
  FreeLibrary(module);
}

TEST_F(GuiXml, ExternalDescriptionPathByLanguage) {
  testmachine::AddPrinter(dir, "Mono", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(u"Mono"), &printer, nullptr));
  struct Case {
    LANGID language;
    const char16_t* ending;
  };
  // Korean, Farsi, Arabic and Hebrew, then German and English, which share the plain ending. Every
  // name carries "DG" as its third and fourth characters.
  const Case cases[] = {{0x0412, u"VZDGQX64_K.xml"}, {0x0429, u"VZDGQX64_RTL.xml"}, {0x0401, u"VZDGQX64_RTL.xml"},
                        {0x040D, u"VZDGQX64_RTL.xml"}, {0x0407, u"VZDGQX64.xml"}, {0x0409, u"VZDGQX64.xml"}};
  for (const Case& c : cases) {
    WCHAR path[MAX_PATH] = {};
    EXPECT_EQ(CXMLGUIHandler::GetGuiXmlPath(printer, path, c.language), 1);  // no such file yet
    const std::u16string text(path);
    const std::u16string ending(c.ending);
    // Without this check the unsigned subtraction below would wrap for a short path and substr
    // would throw.
    ASSERT_GE(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
  }
  // Once the file exists beside the driver's configuration file, it is found.
  WCHAR path[MAX_PATH] = {};
  // Only the path is wanted here; the answer is still 1.
  CXMLGUIHandler::GetGuiXmlPath(printer, path, 0x0409);
  // An empty file is enough, as GetGuiXmlPath asks only whether it exists.
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_EQ(CXMLGUIHandler::GetGuiXmlPath(printer, path, 0x0409), 0);
  ClosePrinter(printer);
}

}  // namespace
