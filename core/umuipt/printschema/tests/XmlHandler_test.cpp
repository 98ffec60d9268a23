// The namespace-aware DOM handler: attaching, prefixes found and declared, qualified names,
// child selection and lookup, and the document copy.
#include <gtest/gtest.h>

#include <string>

#include "TicketFixture.h"
#include "printschema/XmlHandler.h"

using pstest::AttributeOf;
using pstest::Take;
using pstest::Ticket;

namespace {

constexpr WCHAR kA[] = u"urn:a";
constexpr WCHAR kB[] = u"urn:b";

// A handler whose generated prefixes start further on.
class CountedHandler : public QvXMLHandler {
 public:
  using QvXMLHandler::SetPrefixCounter;
};

TEST(XmlHandler, AttachRefusesDocumentsWithoutElement) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  IXMLDOMDocument2* empty = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                             reinterpret_cast<void**>(&empty)),
            S_OK);
  {
    QvXMLHandler handler;
    EXPECT_EQ(handler.Attach(nullptr), E_INVALIDARG);
    EXPECT_EQ(handler.Attach(empty), S_FALSE);
    EXPECT_EQ(handler.GetEffectivePointer(), nullptr);
    EXPECT_EQ(handler.GetRoot(), nullptr);
    // Without namespace manager every prefix question answers S_FALSE.
    BSTR prefix = nullptr;
    EXPECT_EQ(handler.DeclarePrefix(empty, kA, nullptr, &prefix), S_FALSE);
  }
  empty->Release();  // the failed Attach gave its reference back
  CoUninitialize();
}

// Generated prefixes: the first is ns0000; a bound one is passed over (and counted), a
// suggested one is taken only when unbound, even when it is bound to the same namespace; the
// declaration goes on the root whatever element needed it; the default namespace needs none.
TEST(XmlHandler, PrefixesAreFoundOrDeclaredOnTheRoot) {
  Ticket t(u"<r xmlns=\"urn:d\" xmlns:ns0000=\"urn:taken\" xmlns:s=\"urn:a\"><c><d/></c></r>");
  IXMLDOMNode* deep = nullptr;
  IXMLDOMNode* c = nullptr;
  ASSERT_EQ(t.Root()->get_firstChild(&c), S_OK);
  ASSERT_EQ(c->get_firstChild(&deep), S_OK);
  BSTR q = nullptr;
  ASSERT_EQ(t.handler.MakeQName(deep, kB, u"X", &q), S_OK);
  EXPECT_EQ(Take(q), u"ns0001:X");
  EXPECT_EQ(t.handler.PrefixCounter(), 2u);
  ASSERT_EQ(t.handler.MakeQName(deep, u"urn:d", u"Y", &q), S_OK);
  EXPECT_EQ(Take(q), u"Y");
  ASSERT_EQ(t.handler.MakeQName(deep, kA, u"Z", &q), S_OK);
  EXPECT_EQ(Take(q), u"s:Z");
  BSTR declared = nullptr;
  ASSERT_EQ(t.handler.DeclarePrefix(deep, kA, u"s", &declared), S_OK);
  EXPECT_EQ(Take(declared), u"ns0002");
  ASSERT_EQ(t.handler.DeclarePrefix(deep, u"urn:e", u"e", &declared), S_OK);
  EXPECT_EQ(Take(declared), u"e");
  EXPECT_EQ(t.Xml(), u"<r xmlns=\"urn:d\" xmlns:ns0000=\"urn:taken\" xmlns:s=\"urn:a\" xmlns:ns0001=\"urn:b\" "
                     u"xmlns:ns0002=\"urn:a\" xmlns:e=\"urn:e\"><c><d/></c></r>");
  deep->Release();
  c->Release();
}

TEST(XmlHandler, PrefixesRunOutAtFFFF) {
  Ticket t(u"<r/>");
  CountedHandler handler;
  ASSERT_EQ(handler.Attach(t.doc), S_OK);
  handler.SetPrefixCounter(0xFFFE);
  BSTR prefix = nullptr;
  ASSERT_EQ(handler.DeclarePrefix(handler.GetRoot(), kA, nullptr, &prefix), S_OK);
  EXPECT_EQ(Take(prefix), u"nsFFFE");
  EXPECT_EQ(handler.DeclarePrefix(handler.GetRoot(), kB, nullptr, &prefix), E_FAIL);
  EXPECT_EQ(prefix, nullptr);
  BSTR q = nullptr;
  EXPECT_EQ(handler.MakeQName(handler.GetRoot(), kB, u"X", &q), E_FAIL);
  handler.ReleaseRoot();
  t.doc->Release();
}

TEST(XmlHandler, NamePartsStayBelowTenThousandCharacters) {
  Ticket t(u"<r xmlns:a=\"urn:a\"/>");
  const std::u16string longest(QvXMLHandler::kNamePartLimit - 1, u'n');
  const std::u16string tooLong(QvXMLHandler::kNamePartLimit, u'n');
  BSTR q = nullptr;
  ASSERT_EQ(t.handler.MakeQName(t.Root(), kA, longest.c_str(), &q), S_OK);
  EXPECT_EQ(SysStringLen(q), longest.size() + 2);
  SysFreeString(q);
  EXPECT_EQ(t.handler.MakeQName(t.Root(), kA, tooLong.c_str(), &q), E_INVALIDARG);
  EXPECT_EQ(q, nullptr);
  IXMLDOMElement* e = nullptr;
  EXPECT_EQ(t.handler.CreateChild(t.Root(), tooLong.c_str(), kA, &e), E_INVALIDARG);
  EXPECT_EQ(t.handler.CreateNamedElement(nullptr, kA, u"E", kA, tooLong.c_str(), nullptr, u"name", &e), E_INVALIDARG);
  EXPECT_EQ(e, nullptr);
}

TEST(XmlHandler, SelectChildCountsMatchingElements) {
  Ticket t(u"<r xmlns:a=\"urn:a\" xmlns:b=\"urn:b\"><e/>text<a:x/><b:x/><a:x n=\"2\"/></r>");
  IXMLDOMElement* e = nullptr;
  IXMLDOMElement* empty = nullptr;
  ASSERT_EQ(t.handler.SelectChild(t.Root(), u"", u"e", &empty, 0), S_OK);
  // An element without child nodes: index 0 is not below their number.
  EXPECT_EQ(t.handler.SelectChild(empty, kA, u"x", &e, 0), S_OK);
  EXPECT_EQ(e, nullptr);
  ASSERT_EQ(t.handler.SelectChild(t.Root(), kA, u"x", &e, 1), S_OK);
  EXPECT_EQ(AttributeOf(e, u"n"), u"2");
  e->Release();
  EXPECT_EQ(t.handler.SelectChild(t.Root(), kA, u"y", &e, 0), S_FALSE);
  EXPECT_EQ(t.handler.SelectChild(t.Root(), kA, u"x", &e, 2), S_FALSE);
  EXPECT_EQ(t.handler.SelectChild(t.Root(), nullptr, u"x", &e, 0), E_INVALIDARG);
  empty->Release();
}

// QName values: a prefix that is not bound resolves to nothing and keeps the local part; a
// value without prefix in a document without default namespace matches by its local part.
TEST(XmlHandler, AttributeQNamesAndFindChild) {
  Ticket t(u"<r xmlns:a=\"urn:a\"><a:x name=\"foo:Bar\"/><a:x name=\"Plain\"/><a:x name=\"a:Named\"/></r>");
  IXMLDOMElement* x = nullptr;
  ASSERT_EQ(t.handler.SelectChild(t.Root(), kA, u"x", &x, 0), S_OK);
  BSTR ns = nullptr, local = nullptr;
  ASSERT_EQ(t.handler.GetAttributeQName(x, u"name", &ns, &local), S_OK);
  EXPECT_EQ(ns, nullptr);
  EXPECT_EQ(Take(local), u"Bar");
  EXPECT_EQ(AttributeOf(x, u"name"), u"foo:Bar");
  EXPECT_EQ(t.handler.GetAttributeQName(x, u"other", &ns, &local), S_FALSE);
  x->Release();

  IXMLDOMElement* found = nullptr;
  ASSERT_EQ(t.handler.FindChild(nullptr, kA, u"x", kB, u"name", u"Plain", &found), S_OK);
  EXPECT_EQ(AttributeOf(found, u"name"), u"Plain");
  found->Release();
  ASSERT_EQ(t.handler.FindChild(nullptr, kA, u"x", kA, u"name", u"Named", &found), S_OK);
  found->Release();
  EXPECT_EQ(t.handler.FindChild(nullptr, kA, u"x", kB, u"name", u"Named", &found), S_FALSE);
  ASSERT_EQ(t.handler.FindChild(nullptr, kA, u"x", nullptr, nullptr, nullptr, &found), S_OK);
  EXPECT_EQ(AttributeOf(found, u"name"), u"foo:Bar");
  found->Release();
}

// Created elements and attributes: names in the document's own prefixes, unprefixed
// attribute names kept, a replaced attribute of the same name.
TEST(XmlHandler, CreatedElementsUseTheDocumentsPrefixes) {
  Ticket t(u"<r xmlns:p=\"urn:a\"/>");
  IXMLDOMElement* e = nullptr;
  ASSERT_EQ(t.handler.CreateNamedElement(nullptr, kA, u"E", kB, u"N", nullptr, u"name", &e), S_OK);
  ASSERT_EQ(t.handler.SetAttribute(e, nullptr, u"constrained", kA, u"None"), S_OK);
  ASSERT_EQ(t.handler.SetAttribute(e, nullptr, u"constrained", kA, u"Device"), S_OK);
  ASSERT_EQ(t.handler.CreateText(e, u"a<b"), S_OK);
  EXPECT_EQ(t.handler.RemoveAttribute(nullptr, u"x"), S_FALSE);
  ASSERT_EQ(t.handler.CreateNamedElement(nullptr, kA, u"F", u"", u"N", nullptr, u"name"), S_OK);
  // A name in no namespace takes no prefix, and none is declared for it.
  IXMLDOMElement* plain = nullptr;
  ASSERT_EQ(t.handler.CreateChild(t.Root(), u"plain", u"", &plain), S_OK);
  plain->Release();
  BSTR declared = nullptr;
  EXPECT_EQ(t.handler.DeclarePrefix(t.Root(), u"", nullptr, &declared), E_INVALIDARG);
  EXPECT_EQ(t.Xml(), u"<r xmlns:p=\"urn:a\" xmlns:ns0000=\"urn:b\"><p:E name=\"ns0000:N\" constrained=\"p:Device\">"
                     u"a&lt;b</p:E><p:F/><plain/></r>");
  ASSERT_EQ(t.handler.RemoveChild(nullptr, e), S_OK);
  EXPECT_EQ(t.Xml(), u"<r xmlns:p=\"urn:a\" xmlns:ns0000=\"urn:b\"><p:F/><plain/></r>");
  e->Release();
}

TEST(XmlHandler, CopyBstrTruncatesAndTerminates) {
  BSTR text = SysAllocString(u"abcdef");
  WCHAR buffer[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
  QvXMLHandler::CopyBstr(&text, buffer, 4);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  buffer[0] = u'x';
  QvXMLHandler::CopyBstr(&text, buffer, 0);
  EXPECT_EQ(buffer[0], u'x');
  BSTR none = nullptr;
  QvXMLHandler::CopyBstr(&none, buffer, 8);
  EXPECT_EQ(buffer[0], 0);
  SysFreeString(text);
}

// The copy is a document of its own; a document the new document refuses (nesting deeper
// than its limit) gives S_FALSE and nothing.
TEST(XmlHandler, CloneDocumentIsIndependent) {
  Ticket t(u"<r xmlns:a=\"urn:a\"><a:x/></r>");
  IXMLDOMDocument2* copy = nullptr;
  ASSERT_EQ(t.handler.CloneDocument(&copy), S_OK);
  {
    QvXMLHandler other;
    ASSERT_EQ(other.Attach(copy), S_OK);
    IXMLDOMElement* e = nullptr;
    ASSERT_EQ(other.CreateChild(other.GetRoot(), u"y", kA, &e), S_OK);
    e->Release();
    other.ReleaseRoot();
    copy->Release();
  }
  BSTR text = nullptr;
  ASSERT_EQ(copy->get_xml(&text), S_OK);
  EXPECT_EQ(Take(text), u"<r xmlns:a=\"urn:a\"><a:x/><a:y/></r>\r\n");
  EXPECT_EQ(t.Xml(), u"<r xmlns:a=\"urn:a\"><a:x/></r>");
  copy->Release();

  IXMLDOMNode* parent = t.Root();
  parent->AddRef();
  for (int depth = 0; depth < 300; ++depth) {
    IXMLDOMElement* e = nullptr;
    ASSERT_EQ(t.handler.CreateChild(parent, u"d", kA, &e), S_OK);
    parent->Release();
    parent = e;
  }
  parent->Release();
  EXPECT_EQ(t.handler.CloneDocument(&copy), S_FALSE);
  EXPECT_EQ(copy, nullptr);
}

}  // namespace
