// The print-schema element handler: features, options, parameter inits and properties
// written and read back by qualified name; names of the wrong namespace; replacements;
// parameter definitions; scored values; ranges; element kinds; tree copies; selection.
#include <gtest/gtest.h>

#include <string>

#include "TicketFixture.h"
#include "printschema/PTXmlHandler.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;
using pstest::AttributeOf;
using pstest::kPsfPsk;
using pstest::Take;
using pstest::Ticket;

namespace {

// version is written as the last attribute of the root, so the first `">` in a ticket built here
// closes the root's start tag. ReplacementsRemoveTheFirstAndAppend relies on this to cut off the
// root and compare only the body.
std::u16string TicketText(const std::u16string& body) {
  return u"<psf:PrintTicket " + kPsfPsk + u" version=\"1\">" + body + u"</psf:PrintTicket>";
}

// Renders the name attribute as "namespace local", so a comparison does not depend on the prefix a
// document happens to use. A name whose namespace comes back null reads "(unbound) local", and an
// element for which the handler does not return S_OK reads "(none)".
std::u16string NameOf(QvPTXMLHandler& handler, IXMLDOMElement* element) {
  BSTR ns = nullptr, local = nullptr;
  if (handler.GetNameAttribute(element, &ns, &local) != S_OK) return u"(none)";
  return (ns ? Take(ns) : u"(unbound)") + u" " + Take(local);
}

// Written by namespace and local name, in the document's own prefixes, and found again.
TEST(PTXmlHandler, WritesAndReadsByQualifiedName) {
  // The document binds the keywords namespace to k instead of the usual psk. Expecting k: in the
  // output shows that the writer looks the prefix up in the document and does not use a fixed one.
  Ticket t(u"<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
           u"xmlns:k=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" version=\"1\"/>");
  QvPTXMLHandler& h = t.handler;
  // A null parent stands for the root element: the expected text has this feature directly under
  // psf:PrintTicket.
  ASSERT_EQ(h.SetFeatureOption(nullptr, kKeywordsNamespace, u"PageMediaSize", kKeywordsNamespace, u"ISOA4"), S_OK);
  // The private namespace has no prefix yet, so this call makes the handler declare ns0000 on the
  // root. The first typed value below then needs two more, ns0001 for the XML Schema namespace and
  // ns0002 for its instance namespace. The last property reuses all three, so the numbers follow
  // the order of first need, and reordering these calls changes the expected text.
  ASSERT_EQ(h.SetFeatureOption(nullptr, kPrivateNamespace, u"JobDimPrint", kKeywordsNamespace, u"Off"), S_OK);
  ASSERT_EQ(h.SetParameterInit(kKeywordsNamespace, u"JobCopiesAllDocuments", kXmlSchemaNamespace, u"integer", u"2"), S_OK);
  ASSERT_EQ(h.SetProperty(nullptr, kPrivateNamespace, u"JobUserName", kXmlSchemaNamespace, u"string", u"Ann"), S_OK);
  // The whole serialized text is compared, so attribute order counts as well: the generated
  // declarations stand after the existing ones and before version.
  EXPECT_EQ(t.Xml(),
            u"<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
            u"xmlns:k=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
            u"xmlns:ns0000=\"http://schemas.zembria-orlo.com/printers/QvDriver/v_1_0_\" "
            u"xmlns:ns0001=\"http://www.w3.org/2001/XMLSchema\" xmlns:ns0002=\"http://www.w3.org/2001/XMLSchema-instance\" "
            u"version=\"1\">"
            u"<psf:Feature name=\"k:PageMediaSize\"><psf:Option name=\"k:ISOA4\"/></psf:Feature>"
            u"<psf:Feature name=\"ns0000:JobDimPrint\"><psf:Option name=\"k:Off\"/></psf:Feature>"
            u"<psf:ParameterInit name=\"k:JobCopiesAllDocuments\"><psf:Value ns0002:type=\"ns0001:integer\">2</psf:Value>"
            u"</psf:ParameterInit><psf:Property name=\"ns0000:JobUserName\"><psf:Value ns0002:type=\"ns0001:string\">Ann"
            u"</psf:Value></psf:Property></psf:PrintTicket>");

  IXMLDOMElement* feature = nullptr;
  IXMLDOMElement* option = nullptr;
  // The search goes by namespace and local name, so the generated prefix ns0000 need not be known
  // here. The 0 passed to FindOption picks the first option of the feature.
  ASSERT_EQ(h.FindFeature(nullptr, kPrivateNamespace, u"JobDimPrint", &feature), S_OK);
  ASSERT_EQ(h.FindOption(feature, &option, 0), S_OK);
  EXPECT_EQ(NameOf(h, option), std::u16string(kKeywordsNamespace) + u" Off");
  option->Release();
  feature->Release();
  IXMLDOMElement* init = nullptr;
  ASSERT_EQ(h.FindParameterInit(nullptr, kKeywordsNamespace, u"JobCopiesAllDocuments", &init), S_OK);
  WCHAR text[32];
  ASSERT_EQ(h.GetValueText(init, text, 32), S_OK);
  EXPECT_EQ(std::u16string(text), u"2");
  init->Release();
  IXMLDOMElement* property = nullptr;
  ASSERT_EQ(h.FindProperty(nullptr, kPrivateNamespace, u"JobUserName", &property), S_OK);
  // The size counts the terminating zero. With room for 3 characters "Ann" is cut to "An", and the
  // call still returns S_OK, so a caller cannot tell a shortened text by the result.
  ASSERT_EQ(h.GetValueText(property, text, 3), S_OK);
  EXPECT_EQ(std::u16string(text), u"An");
  property->Release();
}

// A keyword's local name in another namespace is another name: a private "PageMediaSize",
// one under a prefix the document does not declare, or a feature element outside the
// framework namespace is not the keyword feature.
TEST(PTXmlHandler, KnownKeywordInAnotherNamespaceIsNotFound) {
  // Each text differs from the real keyword feature in one respect: another namespace behind the
  // prefix, an undeclared prefix, no prefix at all, a Feature element outside the framework
  // namespace, and a name in lower case. The third shows that an unprefixed name does not fall
  // into the keywords namespace by default, the last that names are case-sensitive.
  const std::u16string foreign[] = {
      TicketText(u"<psf:Feature name=\"p:PageMediaSize\" xmlns:p=\"http://schemas.zembria-orlo.com/printers/QvDriver/"
                 u"v_1_0_\"/>"),
      TicketText(u"<psf:Feature name=\"undeclared:PageMediaSize\"/>"),
      TicketText(u"<psf:Feature name=\"PageMediaSize\"/>"),
      TicketText(u"<f:Feature xmlns:f=\"urn:not-the-framework\" name=\"psk:PageMediaSize\"/>"),
      TicketText(u"<psf:Feature name=\"psk:pagemediasize\"/>"),
  };
  for (const std::u16string& text : foreign) {
    Ticket t(text);
    IXMLDOMElement* feature = nullptr;
    // Not found is S_FALSE, which SUCCEEDED accepts, so callers have to compare with S_OK before
    // they use the element. The out pointer stays null.
    EXPECT_EQ(t.handler.FindFeature(nullptr, kKeywordsNamespace, u"PageMediaSize", &feature), S_FALSE) << t.Utf8();
    EXPECT_EQ(feature, nullptr);
  }
  // The counterpart with the right namespace, without which the loop above would also pass for a
  // search that never finds anything.
  Ticket t(TicketText(u"<psf:Feature name=\"psk:PageMediaSize\"/>"));
  IXMLDOMElement* feature = nullptr;
  ASSERT_EQ(t.handler.FindFeature(nullptr, kKeywordsNamespace, u"PageMediaSize", &feature), S_OK);
  feature->Release();
  EXPECT_EQ(t.handler.FindFeature(nullptr, kPrivateNamespace, u"PageMediaSize", &feature), S_FALSE);
  // A null namespace is an argument error and not a wildcard: the feature is present, yet the
  // answer is E_INVALIDARG rather than S_OK or S_FALSE.
  EXPECT_EQ(t.handler.FindFeature(nullptr, nullptr, u"PageMediaSize", &feature), E_INVALIDARG);
}

TEST(PTXmlHandler, ReplacementsRemoveTheFirstAndAppend) {
  // Two features share the name psk:A, to show that a replacement takes out one of them only. The
  // property, the parameter init and psk:B mark positions, so that the expected text also tells
  // where the replacements land.
  Ticket t(TicketText(u"<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:One\"/></psf:Feature>"
                      u"<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:Two\"/></psf:Feature>"
                      u"<psf:Property name=\"psk:P\"/><psf:ParameterInit name=\"psk:I\"/><psf:Feature name=\"psk:B\"/>"));
  QvPTXMLHandler& h = t.handler;
  IXMLDOMElement* option = nullptr;
  // The first psk:A, with option One, goes and a new one with option Three is appended at the end
  // of the root. The second, with option Two, stays, so the result holds two features of that name
  // and a search by name meets the older option Two first.
  ASSERT_EQ(h.SetFeatureOption(nullptr, kKeywordsNamespace, u"A", kKeywordsNamespace, u"Three", &option), S_OK);
  EXPECT_EQ(AttributeOf(option, u"name"), u"psk:Three");
  option->Release();
  // A null value text gives a property without a Value child, even though a type is passed. The
  // old psk:P is still replaced, which moves it behind the new feature.
  ASSERT_EQ(h.SetProperty(nullptr, kKeywordsNamespace, u"P", kXmlSchemaNamespace, u"string", nullptr), S_OK);
  ASSERT_EQ(h.SetParameterInit(kKeywordsNamespace, u"I", kXmlSchemaNamespace, u"integer", u"5"), S_OK);
  // An option name without namespace: the option stays without name.
  EXPECT_EQ(h.SetFeatureOption(nullptr, kKeywordsNamespace, u"C", nullptr, u"Lost"), E_INVALIDARG);
  // A null feature name is accepted with S_OK but writes nothing: neither a nameless feature nor
  // option X appears in the expected text. S_OK therefore does not prove that a feature was added.
  EXPECT_EQ(h.SetFeatureOption(nullptr, kKeywordsNamespace, nullptr, kKeywordsNamespace, u"X"), S_OK);
  IXMLDOMElement* root = t.Root();
  // Without a type name the value is left out: S is expected as an empty ScoredProperty, and the
  // text "1" is dropped although the call returns S_OK.
  ASSERT_EQ(h.AddScoredPropertyValue(root, kKeywordsNamespace, u"S", kXmlSchemaNamespace, nullptr, u"1"), S_OK);
  // One namespace argument serves both names: the scored property and the ParameterRef inside it
  // are both written with psk.
  ASSERT_EQ(h.AddScoredPropertyRef(root, kKeywordsNamespace, u"R", u"RefName"), S_OK);
  const std::u16string xml = t.Xml();
  // Skips the root's start tag by searching for the first `">`, so the generated declarations in
  // it are not compared. Their numbers still show in the body, where ns0000 is the XML Schema
  // namespace and ns0001 the instance namespace.
  const std::u16string body = xml.substr(xml.find(u"\">") + 2);
  EXPECT_EQ(body,
            u"<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:Two\"/></psf:Feature><psf:Feature name=\"psk:B\"/>"
            u"<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:Three\"/></psf:Feature><psf:Property name=\"psk:P\"/>"
            u"<psf:ParameterInit name=\"psk:I\"><psf:Value ns0001:type=\"ns0000:integer\">5</psf:Value></psf:ParameterInit>"
            u"<psf:Feature name=\"psk:C\"><psf:Option/></psf:Feature><psf:ScoredProperty name=\"psk:S\"/>"
            u"<psf:ScoredProperty name=\"psk:R\"><psf:ParameterRef name=\"psk:RefName\"/></psf:ScoredProperty>"
            u"</psf:PrintTicket>");
  // Null again means the root. The property psk:P written above was found under the root before,
  // so S_FALSE afterwards shows that it was removed.
  ASSERT_EQ(h.RemoveProperties(nullptr), S_OK);
  IXMLDOMElement* property = nullptr;
  EXPECT_EQ(h.FindProperty(nullptr, kKeywordsNamespace, u"P", &property), S_FALSE);
}

// Parameter definitions: the properties by data type, in their order; the QNames of their
// texts use prefixes the document binds.
TEST(PTXmlHandler, ParameterDefinitionsByDataType) {
  // xsd and xsi are bound beforehand, so the definitions are expected to use these prefixes and
  // only the private namespace gets a generated one.
  const std::u16string capabilities =
      u"<psf:PrintCapabilities " + kPsfPsk +
      u" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      u"version=\"1\"/>";
  Ticket t(capabilities);
  QvPTXMLHandler& h = t.handler;
  // The arguments after the type are default, maximum, minimum, multiple, maximum length, minimum
  // length, mandatory and unit. No maximum is given here, and neither MaxValue nor MinValue is
  // expected, although a minimum of 1 is passed. Multiple is written as 1 and Mandatory as
  // psk:Conditional, though both are null.
  ASSERT_EQ(h.CreateParameterDef(nullptr, kKeywordsNamespace, u"JobCopiesAllDocuments", u"integer", u"1", nullptr, u"1",
                                 nullptr, nullptr, nullptr, nullptr, u"copies"),
            S_OK);
  // A string definition has lengths in place of a range. MinLength and UnitType are null and are
  // still written, as properties without a Value, while a default is not written at all. The given
  // "Unconditional" is a bare local name that becomes psk:Unconditional.
  ASSERT_EQ(h.CreateParameterDef(nullptr, kPrivateNamespace, u"JobUserLoginID", u"string", nullptr, nullptr, nullptr,
                                 nullptr, u"32", nullptr, u"Unconditional", nullptr),
            S_OK);
  // All four numbers are given, so default 100, maximum 500, minimum 20 and multiple 10 each get
  // their property, in that order. ClampToParameterRange reads this definition further down.
  ASSERT_EQ(h.CreateParameterDef(nullptr, kKeywordsNamespace, u"PageScalingScale", u"integer", u"100", u"500", u"20",
                                 u"10", nullptr, nullptr, nullptr, u"percent"),
            S_OK);
  const std::u16string xml = t.Xml();
  // The searched text is 19 characters long with its closing quote, so the body starts right
  // behind the xsi declaration. That keeps the generated ns0000 declaration and version within the
  // comparison.
  const std::u16string body = xml.substr(xml.find(u"XMLSchema-instance\"") + 19);
  const std::u16string v = u"<psf:Value xsi:type=\"xsd:";
  EXPECT_EQ(body,
            u" xmlns:ns0000=\"http://schemas.zembria-orlo.com/printers/QvDriver/v_1_0_\" version=\"1\">"
            u"<psf:ParameterDef name=\"psk:JobCopiesAllDocuments\">"
            u"<psf:Property name=\"psf:DataType\">" + v + u"QName\">xsd:integer</psf:Value></psf:Property>"
            u"<psf:Property name=\"psf:DefaultValue\">" + v + u"integer\">1</psf:Value></psf:Property>"
            u"<psf:Property name=\"psf:Multiple\">" + v + u"integer\">1</psf:Value></psf:Property>"
            u"<psf:Property name=\"psf:Mandatory\">" + v + u"QName\">psk:Conditional</psf:Value></psf:Property>"
            u"<psf:Property name=\"psf:UnitType\">" + v + u"string\">copies</psf:Value></psf:Property>"
            u"</psf:ParameterDef><psf:ParameterDef name=\"ns0000:JobUserLoginID\">"
            u"<psf:Property name=\"psf:DataType\">" + v + u"QName\">xsd:string</psf:Value></psf:Property>"
            u"<psf:Property name=\"psf:MaxLength\">" + v + u"integer\">32</psf:Value></psf:Property>"
            u"<psf:Property name=\"psf:MinLength\"/>"
            u"<psf:Property name=\"psf:Mandatory\">" + v + u"QName\">psk:Unconditional</psf:Value></psf:Property>"
            u"<psf:Property name=\"psf:UnitType\"/></psf:ParameterDef>"
            u"<psf:ParameterDef name=\"psk:PageScalingScale\">"
            u"<psf:Property name=\"psf:DataType\">" + v + u"QName\">xsd:integer</psf:Value></psf:Property>"
            u"<psf:Property name=\"psf:DefaultValue\">" + v + u"integer\">100</psf:Value></psf:Property>"
            u"<psf:Property name=\"psf:MaxValue\">" + v + u"integer\">500</psf:Value></psf:Property>"
            u"<psf:Property name=\"psf:MinValue\">" + v + u"integer\">20</psf:Value></psf:Property>"
            u"<psf:Property name=\"psf:Multiple\">" + v + u"integer\">10</psf:Value></psf:Property>"
            u"<psf:Property name=\"psf:Mandatory\">" + v + u"QName\">psk:Conditional</psf:Value></psf:Property>"
            u"<psf:Property name=\"psf:UnitType\">" + v + u"string\">percent</psf:Value></psf:Property>"
            u"</psf:ParameterDef></psf:PrintCapabilities>");

  // The range of a definition: clamped from above and below, unchanged without a maximum.
  uint32_t n = 700;
  // The limits are read from the definition in the document: 700 is above MaxValue 500 and becomes
  // 500, and 5 is below MinValue 20 and becomes 20. Both calls return S_OK.
  ASSERT_EQ(h.ClampToParameterRange(kKeywordsNamespace, u"PageScalingScale", &n), S_OK);
  EXPECT_EQ(n, 500u);
  n = 5;
  ASSERT_EQ(h.ClampToParameterRange(kKeywordsNamespace, u"PageScalingScale", &n), S_OK);
  EXPECT_EQ(n, 20u);
  n = 700;
  // This definition exists but has no MaxValue, and the next one does not exist at all. Both give
  // S_FALSE and leave n at 700, so a caller cannot tell the two cases apart.
  EXPECT_EQ(h.ClampToParameterRange(kKeywordsNamespace, u"JobCopiesAllDocuments", &n), S_FALSE);
  EXPECT_EQ(h.ClampToParameterRange(kKeywordsNamespace, u"Missing", &n), S_FALSE);
  EXPECT_EQ(n, 700u);
}

// Without a prefix for the XML Schema or keywords namespace the definition declares one, so
// the QName texts name a bound prefix (the document stays valid).
TEST(PTXmlHandler, ParameterDefinitionDeclaresPrefixesItNames) {
  Ticket t(u"<psf:PrintCapabilities xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/"
           u"printschemaframework\" version=\"1\"/>");
  // The name needs the keywords namespace first, which becomes ns0000, and the data type then
  // needs XML Schema, which becomes ns0001. A prefix inside element text is plain characters to
  // the XML parser, so nothing but an explicit declaration makes it resolvable.
  ASSERT_EQ(t.handler.CreateParameterDef(nullptr, kKeywordsNamespace, u"PageCopies", u"integer", nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            S_OK);
  const std::u16string xml = t.Xml();
  EXPECT_NE(xml.find(u"xmlns:ns0001=\"http://www.w3.org/2001/XMLSchema\""), std::u16string::npos) << t.Utf8();
  EXPECT_NE(xml.find(u">ns0001:integer</psf:Value>"), std::u16string::npos) << t.Utf8();
  EXPECT_NE(xml.find(u">ns0000:Conditional</psf:Value>"), std::u16string::npos) << t.Utf8();
}

TEST(PTXmlHandler, ScoredValuesAndValueTexts) {
  // The four values cover the forms a number may take in the text: none at all, leading blanks, a
  // decimal part and a trailing unit. Each option holds a different one, so the option name tells
  // which text matched.
  Ticket t(TicketText(
      u"<psf:Feature name=\"psk:PageResolution\">"
      u"<psf:Option name=\"psk:A\"><psf:ScoredProperty name=\"psk:ResolutionX\"><psf:Value>abc</psf:Value>"
      u"</psf:ScoredProperty></psf:Option>"
      u"<psf:Option name=\"psk:B\"><psf:ScoredProperty name=\"psk:ResolutionX\"><psf:Value>  600</psf:Value>"
      u"</psf:ScoredProperty></psf:Option>"
      u"<psf:Option name=\"psk:C\"><psf:ScoredProperty name=\"psk:ResolutionX\"><psf:Value>1200.0</psf:Value>"
      u"</psf:ScoredProperty></psf:Option>"
      u"<psf:Option name=\"psk:D\"><psf:ScoredProperty name=\"psk:ResolutionX\"><psf:Value>300dpi</psf:Value>"
      u"</psf:ScoredProperty></psf:Option></psf:Feature>"
      u"<psf:Property name=\"psk:Empty\"/><psf:Property name=\"psk:Other\"><psf:Property name=\"psk:In\"/>"
      u"</psf:Property>"));
  QvPTXMLHandler& h = t.handler;
  IXMLDOMElement* feature = nullptr;
  ASSERT_EQ(h.FindFeature(nullptr, kKeywordsNamespace, u"PageResolution", &feature), S_OK);
  // Blanks in front are skipped and reading stops at the first character that is not a digit: "
  // 600" is 600, "1200.0" is 1200 and "300dpi" is 300. "abc" has no digits and counts as 0, so a
  // search for 0 returns option A.
  const struct {
    uint16_t number;
    const WCHAR* option;
  } cases[] = {{600, u"psk:B"}, {1200, u"psk:C"}, {300, u"psk:D"}, {0, u"psk:A"}};
  for (const auto& c : cases) {
    IXMLDOMElement* option = nullptr;
    ASSERT_EQ(h.FindOptionByScoredValue(feature, kKeywordsNamespace, u"ResolutionX", c.number, &option), S_OK);
    EXPECT_EQ(AttributeOf(option, u"name"), c.option);
    option->Release();
  }
  IXMLDOMElement* option = nullptr;
  // The match is exact and no nearest value is taken: 601 does not settle for the option with 600.
  EXPECT_EQ(h.FindOptionByScoredValue(feature, kKeywordsNamespace, u"ResolutionX", 601, &option), S_FALSE);
  // The text search compares the characters as they stand, so it takes "300dpi" with its unit,
  // where the number search above took 300.
  ASSERT_EQ(h.FindOptionByScoredText(feature, kKeywordsNamespace, u"ResolutionX", u"300dpi", &option), S_OK);
  EXPECT_EQ(AttributeOf(option, u"name"), u"psk:D");
  option->Release();
  feature->Release();

  // The buffer starts with "x", so the check for a zero at its start shows that GetValueText wrote
  // the empty string itself.
  WCHAR text[8] = u"x";
  IXMLDOMElement* empty = nullptr;
  IXMLDOMElement* other = nullptr;
  ASSERT_EQ(h.FindProperty(nullptr, kKeywordsNamespace, u"Empty", &empty), S_OK);
  ASSERT_EQ(h.FindProperty(nullptr, kKeywordsNamespace, u"Other", &other), S_OK);
  // A property without children counts as an empty value with S_OK. One whose child is another
  // property has no value to give and returns S_FALSE, as does a null element.
  EXPECT_EQ(h.GetValueText(empty, text, 8), S_OK);
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(h.GetValueText(other, text, 8), S_FALSE);
  EXPECT_EQ(h.GetValueText(nullptr, text, 8), S_FALSE);
  empty->Release();
  other->Release();
}

TEST(PTXmlHandler, ElementKindsAndTheirNesting) {
  // The kinds run from 1 to 10, and 0 stands for a name that is not an element of the vocabulary.
  // The lower-case "feature" gives 0, so the comparison is case-sensitive.
  const struct {
    const WCHAR* name;
    int kind;
  } kinds[] = {{u"Feature", 1},       {u"Option", 2},      {u"ParameterDef", 3}, {u"ParameterInit", 4},
               {u"ParameterRef", 5},  {u"PrintCapabilities", 6}, {u"PrintTicket", 7}, {u"Property", 8},
               {u"ScoredProperty", 9}, {u"Value", 10},    {u"feature", 0},      {u"Foo", 0}};
  for (const auto& k : kinds) {
    // The function is handed a BSTR, which carries its length in front of the text. A plain
    // literal has no such length, hence the allocation and the matching free.
    BSTR name = SysAllocString(k.name);
    EXPECT_EQ(QvPTXMLHandler::GetElementKind(name), k.kind);
    SysFreeString(name);
  }
  // Allowed pairs, written out from the table of which element may stand under which.
  const char* allowed[11] = {"", "128", "89", "8", "A", "0", "138", "148", "8A", "589A", "0"};
  // Each string lists the kinds of children for the parent of its index, with A for 10. Row 7 is
  // "148": a PrintTicket takes Feature, ParameterInit and Property. Rows 5 and 10 hold only '0',
  // so ParameterRef and Value accept no known element. Both loops run to 11, one past the last
  // kind, to cover numbers outside the table.
  for (int parent = 0; parent <= 11; ++parent) {
    for (int child = 0; child <= 11; ++child) {
      const std::string list = parent <= 10 ? allowed[parent] : "";
      // Kind 11 becomes '?', which stands in no row, so S_FALSE is expected for it under each
      // parent.
      const char digit = child < 10 ? static_cast<char>('0' + child) : child == 10 ? 'A' : '?';
      const HRESULT expected = list.find(digit) != std::string::npos ? S_OK : S_FALSE;
      EXPECT_EQ(QvPTXMLHandler::CheckChildKind(parent, child), expected) << parent << " " << child;
    }
  }
}

// The copy of an option into another document: its name, scored properties, properties and
// typed values in the destination's prefixes, no other attribute.
TEST(PTXmlHandler, CopyElementTreeIntoAnotherDocument) {
  // Besides what has to be copied, the option carries a constrained attribute, a line break and a
  // comment, none of which may reach the destination. The Untyped property has a Value without
  // xsi:type.
  Ticket source(u"<psf:PrintCapabilities " + kPsfPsk +
                u" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                u" version=\"1\"><psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\" "
                u"constrained=\"psk:None\">\n<psf:ScoredProperty name=\"psk:MediaSizeWidth\">"
                u"<psf:Value xsi:type=\"xsd:integer\">210000</psf:Value></psf:ScoredProperty><!-- note -->"
                u"<psf:Property name=\"psk:DisplayName\"><psf:Value xsi:type=\"xsd:string\">A4</psf:Value></psf:Property>"
                u"<psf:Property name=\"psk:Untyped\"><psf:Value>x</psf:Value></psf:Property>"
                u"</psf:Option></psf:Feature></psf:PrintCapabilities>");
  // The framework has prefix t here, and k is declared on the Feature and not on the root. The
  // copy has to look prefixes up from the element it is placed under, or it would not find k.
  Ticket destination(u"<t:PrintTicket xmlns:t=\"http://schemas.microsoft.com/windows/2003/08/printing/"
                     u"printschemaframework\" version=\"1\"><t:Feature xmlns:k=\"http://schemas.microsoft.com/windows/"
                     u"2003/08/printing/printschemakeywords\" name=\"k:PageMediaSize\"/></t:PrintTicket>");
  IXMLDOMElement* feature = nullptr;
  IXMLDOMElement* option = nullptr;
  IXMLDOMElement* target = nullptr;
  ASSERT_EQ(source.handler.FindFeature(nullptr, kKeywordsNamespace, u"PageMediaSize", &feature), S_OK);
  ASSERT_EQ(source.handler.FindOption(feature, &option, 0), S_OK);
  ASSERT_EQ(destination.handler.FindFeature(nullptr, kKeywordsNamespace, u"PageMediaSize", &target), S_OK);
  IXMLDOMNode* copy = nullptr;
  // The method is called on the source's handler, which reads the option, and is given the
  // destination's handler for writing. The copy is attached below target, so the destination's
  // text changes at once.
  source.handler.CopyElementTree(&destination.handler, option, target, &copy);
  ASSERT_NE(copy, nullptr);
  // psk: becomes k: and xsd: becomes ns0000:, also inside the type attribute, whose value is a
  // qualified name too. The untyped value x arrives with the string type.
  EXPECT_EQ(destination.Xml(),
            u"<t:PrintTicket xmlns:t=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
            u"xmlns:ns0000=\"http://www.w3.org/2001/XMLSchema\" "
            u"xmlns:ns0001=\"http://www.w3.org/2001/XMLSchema-instance\" version=\"1\">"
            u"<t:Feature xmlns:k=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
            u"name=\"k:PageMediaSize\"><t:Option name=\"k:ISOA4\"><t:ScoredProperty name=\"k:MediaSizeWidth\">"
            u"<t:Value ns0001:type=\"ns0000:integer\">210000</t:Value></t:ScoredProperty>"
            u"<t:Property name=\"k:DisplayName\"><t:Value ns0001:type=\"ns0000:string\">A4</t:Value></t:Property>"
            u"<t:Property name=\"k:Untyped\"><t:Value ns0001:type=\"ns0000:string\">x</t:Value></t:Property>"
            u"</t:Option></t:Feature></t:PrintTicket>");
  copy->Release();
  target->Release();
  option->Release();
  feature->Release();
}

TEST(PTXmlHandler, SelectionNamespacesServeXPath) {
  Ticket t(TicketText(u"<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Landscape\"/></psf:Feature>"));
  BSTR f = SysAllocString(u"f"), k = SysAllocString(u"k");
  // In XPath 1.0 a name without prefix matches only elements in no namespace, so a query needs
  // prefixes of its own. Here f selects elements the document writes with psf, so the two prefixes
  // need not agree.
  t.handler.SetSelectionNamespaces(f, k, nullptr);
  // The predicate compares the attribute as plain text, so it has to use the document's prefix psk
  // and not the selection prefix k.
  BSTR path = SysAllocString(u"f:PrintTicket/f:Feature[@name='psk:PageOrientation']/f:Option");
  IXMLDOMNode* found = nullptr;
  ASSERT_EQ(t.handler.SelectSingle(path, &found), S_OK);
  BSTR name = nullptr;
  // The node name keeps the document's prefix, so the expected name is psf:Option although the
  // path said f:Option.
  ASSERT_EQ(found->get_nodeName(&name), S_OK);
  EXPECT_EQ(Take(name), u"psf:Option");
  found->Release();
  BSTR none = SysAllocString(u"");
  EXPECT_EQ(t.handler.SelectSingle(none, &found), S_FALSE);
  for (BSTR b : {f, k, path, none}) SysFreeString(b);
}

}  // namespace
