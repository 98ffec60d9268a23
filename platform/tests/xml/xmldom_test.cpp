// The DOM documents built and changed in memory, XPath selection, the document's stream and
// the namespace manager.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "win/msxml.h"

namespace {

constexpr WCHAR kA[] = u"urn:a";
constexpr WCHAR kB[] = u"urn:b";

std::u16string Text(BSTR text) {
  std::u16string out = text ? std::u16string(text, SysStringLen(text)) : u"";
  SysFreeString(text);
  return out;
}

struct Bstr {
  explicit Bstr(const WCHAR* text) : value(SysAllocString(text)) {}
  ~Bstr() { SysFreeString(value); }
  BSTR value;
};

VARIANT Type(DOMNodeType type) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = type;
  return v;
}

VARIANT String(const WCHAR* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}

class XmlDom : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                               reinterpret_cast<void**>(&doc)),
              S_OK);
  }
  void TearDown() override {
    doc->Release();
    CoUninitialize();
  }
  IXMLDOMNode* Make(DOMNodeType type, const WCHAR* name, const WCHAR* uri) {
    Bstr n(name), u(uri);
    IXMLDOMNode* node = nullptr;
    EXPECT_EQ(doc->createNode(Type(type), n.value, u.value, &node), S_OK);
    return node;
  }
  void Append(IXMLDOMNode* parent, IXMLDOMNode* child) {
    IXMLDOMNode* out = nullptr;
    ASSERT_EQ(parent->appendChild(child, &out), S_OK);
    out->Release();
  }
  void PutAttribute(IXMLDOMNode* element, const WCHAR* name, const WCHAR* uri, const WCHAR* value) {
    IXMLDOMNode* node = Make(NODE_ATTRIBUTE, name, uri);
    IXMLDOMAttribute* attribute = nullptr;
    ASSERT_EQ(node->QueryInterface(IID_IXMLDOMAttribute, reinterpret_cast<void**>(&attribute)), S_OK);
    VARIANT v = String(value);
    ASSERT_EQ(attribute->put_value(v), S_OK);
    VariantClear(&v);
    IXMLDOMElement* e = nullptr;
    ASSERT_EQ(element->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&e)), S_OK);
    IXMLDOMAttribute* replaced = nullptr;
    ASSERT_EQ(e->setAttributeNode(attribute, &replaced), S_OK);
    if (replaced) replaced->Release();
    e->Release();
    attribute->Release();
    node->Release();
  }
  std::u16string Xml(IXMLDOMNode* node) {
    BSTR text = nullptr;
    EXPECT_EQ(node->get_xml(&text), S_OK);
    return Text(text);
  }
  IXMLDOMDocument2* doc = nullptr;
};

// A document built node by node: declarations on the root serve the elements below it, so
// no element repeats them; attributes are replaced by name, also with a namespace; the text
// keeps characters that are markup.
TEST_F(XmlDom, BuiltDocumentDeclaresEachPrefixOnce) {
  IXMLDOMNode* root = Make(NODE_ELEMENT, u"a:Root", kA);
  Append(doc, root);
  PutAttribute(root, u"xmlns:b", u"", kB);
  {
    IXMLDOMNode* node = Make(NODE_ATTRIBUTE, u"xmlns:e", u"");
    IXMLDOMAttribute* empty = nullptr;
    IXMLDOMElement* e = nullptr;
    ASSERT_EQ(node->QueryInterface(IID_IXMLDOMAttribute, reinterpret_cast<void**>(&empty)), S_OK);
    ASSERT_EQ(root->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&e)), S_OK);
    EXPECT_EQ(e->setAttributeNode(empty, nullptr), E_INVALIDARG);  // xmlns:e="" binds nothing
    e->Release();
    empty->Release();
    node->Release();
  }
  IXMLDOMNode* child = Make(NODE_ELEMENT, u"b:Child", kB);
  Append(root, child);
  PutAttribute(child, u"name", u"", u"b:One");
  PutAttribute(child, u"name", u"", u"b:Two");
  PutAttribute(child, u"a:kind", kA, u"x");
  IXMLDOMNode* text = Make(NODE_TEXT, u"", u"");
  Append(child, text);
  VARIANT v = String(u"1 < 2 & \"3\"");
  ASSERT_EQ(text->put_nodeValue(v), S_OK);
  VariantClear(&v);
  EXPECT_EQ(Xml(doc), u"<a:Root xmlns:a=\"urn:a\" xmlns:b=\"urn:b\"><b:Child name=\"b:Two\" a:kind=\"x\">1 &lt; 2 &amp; "
                      u"\"3\"</b:Child></a:Root>\r\n");
  BSTR name = nullptr;
  ASSERT_EQ(child->get_nodeName(&name), S_OK);
  EXPECT_EQ(Text(name), u"b:Child");

  // A removed node stays readable; the element of another scope declares its own namespace.
  IXMLDOMNode* removed = nullptr;
  ASSERT_EQ(root->removeChild(child, &removed), S_OK);
  removed->Release();
  BSTR base = nullptr;
  ASSERT_EQ(child->get_baseName(&base), S_OK);
  EXPECT_EQ(Text(base), u"Child");
  IXMLDOMNode* other = Make(NODE_ELEMENT, u"c:Other", u"urn:c");
  Append(root, other);
  EXPECT_EQ(Xml(other), u"<c:Other xmlns:c=\"urn:c\"/>");
  text->Release();
  child->Release();
  other->Release();
  root->Release();
}

TEST_F(XmlDom, CreateNodeRefusesMalformedNames) {
  const struct {
    DOMNodeType type;
    const WCHAR* name;
    const WCHAR* uri;
  } cases[] = {{NODE_ELEMENT, u"", u""},        {NODE_ELEMENT, u"a:b:c", kA}, {NODE_ELEMENT, u"1x", u""},
               {NODE_ELEMENT, u"p:x", u""},     {NODE_ATTRIBUTE, u"x", kA},   {NODE_COMMENT, u"x", u""}};
  for (const auto& c : cases) {
    Bstr n(c.name), u(c.uri);
    IXMLDOMNode* node = nullptr;
    EXPECT_EQ(doc->createNode(Type(c.type), n.value, u.value, &node), E_INVALIDARG);
    EXPECT_EQ(node, nullptr);
  }
}

// The document's stream reads its XML: a second document loads it, and XPath finds elements
// by the prefixes of the selection namespaces (not the document's own).
TEST_F(XmlDom, StreamCopyAndSelection) {
  Bstr source(u"<p:r xmlns:p=\"urn:a\"><p:x n=\"1\"/><p:x n=\"2\"/></p:r>");
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(doc->loadXML(source.value, &ok), S_OK);
  IStream* stream = nullptr;
  ASSERT_EQ(doc->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream)), S_OK);
  IXMLDOMDocument2* copy = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                             reinterpret_cast<void**>(&copy)),
            S_OK);
  VARIANT from;
  VariantInit(&from);
  from.vt = VT_UNKNOWN;
  from.punkVal = stream;
  ASSERT_EQ(copy->load(from, &ok), S_OK);
  stream->Release();
  EXPECT_EQ(Xml(copy), Xml(doc));

  Bstr language(u"SelectionNamespaces");
  VARIANT namespaces = String(u"xmlns:q='urn:a'");
  ASSERT_EQ(copy->setProperty(language.value, namespaces), S_OK);
  VariantClear(&namespaces);
  Bstr path(u"/q:r/q:x[@n='2']"), bad(u"/q:r/[");
  IXMLDOMNode* found = nullptr;
  ASSERT_EQ(copy->selectSingleNode(path.value, &found), S_OK);
  EXPECT_EQ(Xml(found), u"<p:x n=\"2\"/>");
  found->Release();
  EXPECT_EQ(copy->selectSingleNode(bad.value, &found), E_FAIL);
  VARIANT malformed = String(u"xmlns:q=urn:a");
  EXPECT_EQ(copy->setProperty(language.value, malformed), E_INVALIDARG);
  VariantClear(&malformed);
  copy->Release();
}

// The namespace manager answers in the scope of a node: the inner binding of a prefix hides
// the outer one, a prefix bound twice counts once, and the base context cannot be popped.
TEST_F(XmlDom, NamespaceManagerScopes) {
  Bstr source(u"<r xmlns=\"urn:d\" xmlns:p=\"urn:a\" xmlns:q=\"urn:a\"><c xmlns:p=\"urn:b\"/></r>");
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(doc->loadXML(source.value, &ok), S_OK);
  IXMLDOMElement* root = nullptr;
  ASSERT_EQ(doc->get_documentElement(&root), S_OK);
  IXMLDOMNode* inner = nullptr;
  ASSERT_EQ(root->get_firstChild(&inner), S_OK);
  IMXNamespaceManager* manager = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_MXNamespaceManager60, nullptr, CLSCTX_INPROC_SERVER, IID_IMXNamespaceManager,
                             reinterpret_cast<void**>(&manager)),
            S_OK);
  ASSERT_EQ(manager->pushNodeContext(inner, VARIANT_TRUE), S_OK);
  WCHAR buffer[32];
  int length = 32;
  ASSERT_EQ(manager->getPrefix(kA, 0, buffer, &length), S_OK);
  EXPECT_EQ(std::u16string(buffer), u"q");  // p is bound to urn:b here
  length = 0;
  EXPECT_EQ(manager->getPrefix(kA, 1, nullptr, &length), E_FAIL);
  ASSERT_EQ(manager->getPrefix(u"urn:d", 0, nullptr, &length), S_OK);
  EXPECT_EQ(length, 0);  // the default namespace
  length = 32;
  ASSERT_EQ(manager->getURI(u"p", nullptr, buffer, &length), S_OK);
  EXPECT_EQ(std::u16string(buffer), kB);
  length = 32;
  ASSERT_EQ(manager->getURI(u"p", root, buffer, &length), S_OK);
  EXPECT_EQ(std::u16string(buffer), kA);
  length = 2;
  EXPECT_EQ(manager->getURI(u"p", root, buffer, &length), E_INVALIDARG);
  EXPECT_EQ(manager->getURI(u"z", nullptr, nullptr, &length), S_FALSE);
  ASSERT_EQ(manager->declarePrefix(u"z", u"urn:z"), S_OK);
  EXPECT_EQ(manager->getURI(u"z", nullptr, nullptr, &length), S_OK);
  EXPECT_EQ(manager->declarePrefix(u"xml", u"urn:z"), E_INVALIDARG);
  EXPECT_EQ(manager->popContext(), S_OK);
  EXPECT_EQ(manager->getURI(u"z", nullptr, nullptr, &length), S_FALSE);
  EXPECT_EQ(manager->popContext(), E_FAIL);
  manager->Release();
  inner->Release();
  root->Release();
}

}  // namespace
