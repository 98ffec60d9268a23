// The documents the handler writes and hand-written ones as the Print Schema's published
// examples write them, checked by libxml2's validator against the print-schema framework schema; the
// schema's own refusals; and ticket texts refused before the handler sees them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "SchemaCheck.h"
#include "platform/text.h"
#include "TicketFixture.h"
#include "printschema/PTXmlHandler.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;
using pstest::SchemaErrors;
using pstest::Take;
using pstest::Ticket;

namespace {

// Runs libxml2's validator over two kinds of text: fixtures and strings written by hand, and
// documents built through QvPTXMLHandler, which the Ticket fixture loads, attaches and serialises
// again with Utf8(). An empty string from SchemaErrors means valid, so the tests compare with ""
// both to accept and to refuse. Elements handed out by the handler are released by the test before
// the Ticket that owns the document goes out of scope. The last test stops earlier, at loadXML,
// and checks what the handler finds when nothing or only part of a text came through.
std::string ReadFixture(const char* name) {
  std::ifstream in(std::string(ZO_PRINTSCHEMA_TICKETS_DIR) + "/" + name, std::ios::binary);
  // A file that cannot be opened gives an empty string, which SchemaErrors then reports as not
  // well-formed, so a missing fixture fails the test instead of passing unseen.
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Hand-written documents: valid, read by name whatever prefixes they chose, and extended in
// their own prefixes.
TEST(PrintSchemaDocuments, HandWrittenDocumentsValidateAndRead) {
  const std::string capabilities = ReadFixture("capabilities.xml");
  EXPECT_EQ(SchemaErrors(capabilities), "");
  const std::string text = ReadFixture("ticket.xml");
  // Asserted, unlike the capabilities above, because the rest of the test works on this text.
  ASSERT_EQ(SchemaErrors(text), "");
  Ticket t(platform::Utf8ToUtf16(text));
  QvPTXMLHandler& h = t.handler;
  IXMLDOMElement* punch = nullptr;
  IXMLDOMElement* count = nullptr;
  ASSERT_EQ(h.FindFeature(nullptr, kKeywordsNamespace, u"JobHolePunch", &punch), S_OK);
  // The search starts at the element found before, so HoleCount must be nested in JobHolePunch; a
  // null parent searches from the document's top.
  ASSERT_EQ(h.FindFeature(punch, kPrivateNamespace, u"HoleCount", &count), S_OK);
  count->Release();
  punch->Release();
  IXMLDOMElement* font = nullptr;
  ASSERT_EQ(h.FindParameterInit(nullptr, kPrivateNamespace, u"PageWatermarkTextFontName", &font), S_OK);
  WCHAR value[32];
  ASSERT_EQ(h.GetValueText(font, value, 32), S_OK);
  // An ampersand has to be escaped in XML, so this also shows that the handler returns decoded
  // text.
  EXPECT_EQ(std::u16string(value), u"Arial & Co");
  font->Release();
  // Neither call names a prefix: the handler gets namespace and local name, and has to find the zo
  // and psk bindings the ticket already declares.
  ASSERT_EQ(h.SetFeatureOption(nullptr, kPrivateNamespace, u"JobDimPrint", kKeywordsNamespace, u"On"), S_OK);
  ASSERT_EQ(h.SetParameterInit(kKeywordsNamespace, u"JobCopiesAllDocuments", kXmlSchemaNamespace, u"integer", u"4"), S_OK);
  const std::u16string xml = t.Xml();
  EXPECT_NE(xml.find(u"<psf:Feature name=\"zo:JobDimPrint\"><psf:Option name=\"psk:On\"/></psf:Feature>"),
            std::u16string::npos);
  EXPECT_NE(xml.find(u"<psf:Value xsi:type=\"xsd:integer\">4</psf:Value>"), std::u16string::npos);
  EXPECT_EQ(xml.find(u"ns0000"), std::u16string::npos);  // every namespace had a prefix already
  // The searches above prove only that the text occurs somewhere; validating again proves that the
  // additions stand where the schema allows them.
  EXPECT_EQ(SchemaErrors(t.Utf8()), "");
}

// The schema refuses what a print-schema reader would: it sees the faults it is there for.
TEST(PrintSchemaDocuments, SchemaRefusesBrokenDocuments) {
  // The start tag is left open and without a version, so that each text below can add, or leave
  // out, the rest of it.
  const std::string head =
      "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
      "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";
  const std::string good = "<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\">"
                           "<psf:Value xsi:type=\"xsd:integer\">2</psf:Value></psf:ParameterInit>";
  // The same skeleton is accepted when nothing is wrong with it, so a refusal below comes from the
  // one fault put in.
  ASSERT_EQ(SchemaErrors(head + " version=\"1\">" + good + "</psf:PrintTicket>"), "");
  // Each text has to stay well-formed XML: SchemaErrors also returns a message for text that does
  // not parse, and such an entry would pass without testing the schema. The entries without a note
  // hold a word as an integer, a QName with an unbound prefix, and an element name the framework
  // does not have.
  const std::string broken[] = {
      head + ">" + good + "</psf:PrintTicket>",  // no version
      head + " version=\"1\"><psf:Feature/></psf:PrintTicket>",  // a feature without name
      head + " version=\"1\"><psf:Feature name=\"other:A\"/></psf:PrintTicket>",  // unbound prefix in a name
      head + " version=\"1\"><psf:ParameterInit name=\"psk:P\"><psf:Value xsi:type=\"xsd:integer\">two</psf:Value>"
             "</psf:ParameterInit></psf:PrintTicket>",
      head + " version=\"1\"><psf:ParameterInit name=\"psk:P\"><psf:Value xsi:type=\"xsd:QName\">zz:X</psf:Value>"
             "</psf:ParameterInit></psf:PrintTicket>",
      head + " version=\"1\"><psf:Option name=\"psk:A\"/></psf:PrintTicket>",  // an option outside a feature
      head + " version=\"1\"><psf:ParameterDef name=\"psk:P\"/></psf:PrintTicket>",  // a definition in a ticket
      head + " version=\"1\"><psf:Features name=\"psk:A\"/></psf:PrintTicket>",
      head + " version=\"1\"><psf:ParameterInit name=\"psk:P\"/></psf:PrintTicket>",  // an init without value
  };
  for (const std::string& text : broken) EXPECT_NE(SchemaErrors(text), "") << text;
}

// Documents the handler builds, from the driver's empty ticket and from a capabilities root,
// with every kind of element it writes, valid; a copy between them valid too.
TEST(PrintSchemaDocuments, HandlerDocumentsValidate) {
  // The root declares the framework prefix only, so bindings for the keywords, private and XML
  // Schema namespaces have to come from the handler as it writes.
  Ticket caps(u"<psf:PrintCapabilities xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/"
              u"printschemaframework\" version=\"1\"/>");
  QvPTXMLHandler& c = caps.handler;
  IXMLDOMElement* feature = nullptr;
  IXMLDOMElement* option = nullptr;
  // The optional last argument hands back the new option, so that properties can be put into it.
  ASSERT_EQ(c.SetFeatureOption(nullptr, kKeywordsNamespace, u"PageMediaSize", kKeywordsNamespace, u"ISOA4", &option),
            S_OK);
  ASSERT_EQ(c.SetAttribute(option, nullptr, u"constrained", kKeywordsNamespace, u"None"), S_OK);
  ASSERT_EQ(c.AddScoredPropertyValue(option, kKeywordsNamespace, u"MediaSizeWidth", kXmlSchemaNamespace, u"integer",
                                     u"210000"),
            S_OK);
  // The angle brackets need escaping: written raw, they would leave the document not well-formed.
  ASSERT_EQ(c.SetProperty(option, kKeywordsNamespace, u"DisplayName", kXmlSchemaNamespace, u"string", u"A4 <210>"), S_OK);
  option->Release();
  ASSERT_EQ(c.FindFeature(nullptr, kKeywordsNamespace, u"PageMediaSize", &feature), S_OK);
  BSTR pickOne = nullptr;
  // A QName stored as text needs a prefix bound where it stands, so the handler makes it for this
  // element. The caller frees the string.
  ASSERT_EQ(c.MakeQName(feature, kKeywordsNamespace, u"PickOne", &pickOne), S_OK);
  ASSERT_EQ(c.SetProperty(feature, kKeywordsNamespace, u"SelectionType", kXmlSchemaNamespace, u"QName", pickOne), S_OK);
  SysFreeString(pickOne);
  ASSERT_EQ(c.CreateOption(feature, kKeywordsNamespace, u"CustomMediaSize", &option), S_OK);
  // Refers by name to the parameter defined further down, in place of a fixed width as in the
  // ISOA4 option.
  ASSERT_EQ(c.AddScoredPropertyRef(option, kKeywordsNamespace, u"MediaSizeWidth", u"PageMediaSizeMediaSizeWidth"), S_OK);
  option->Release();
  ASSERT_EQ(c.CreateFeature(feature, kPrivateNamespace, u"CustomSizeUnit"), S_OK);
  feature->Release();
  // The default of 210000 lies between the limits 320000 and 76200; arguments that do not apply
  // are null. The string parameter after it leaves the value limits null and gives lengths, 32 and
  // 0.
  ASSERT_EQ(c.CreateParameterDef(nullptr, kKeywordsNamespace, u"PageMediaSizeMediaSizeWidth", u"integer", u"210000",
                                 u"320000", u"76200", nullptr, nullptr, nullptr, nullptr, u"microns"),
            S_OK);
  ASSERT_EQ(c.CreateParameterDef(nullptr, kPrivateNamespace, u"JobUserLoginID", u"string", nullptr, nullptr, nullptr,
                                 nullptr, u"32", u"0", u"Unconditional", u"characters"),
            S_OK);
  ASSERT_EQ(c.SetProperty(nullptr, kPrivateNamespace, u"JobHardDiskSupport", kXmlSchemaNamespace, u"string", u"On"),
            S_OK);
  EXPECT_EQ(SchemaErrors(caps.Utf8()), "") << caps.Utf8();

  Ticket ticket(kEmptyPrintTicket);
  QvPTXMLHandler& t = ticket.handler;
  ASSERT_EQ(t.SetFeatureOption(nullptr, kKeywordsNamespace, u"JobCollateAllDocuments", kKeywordsNamespace, u"Collated"),
            S_OK);
  // With no option named, only the feature is made and handed back, ready to receive the copied
  // option.
  ASSERT_EQ(t.SetFeatureOption(nullptr, kKeywordsNamespace, u"PageMediaSize", nullptr, nullptr, &feature), S_OK);
  // Here option holds the PageMediaSize feature of the capabilities, not an option; it is the
  // parent FindOption searches.
  ASSERT_EQ(c.FindFeature(nullptr, kKeywordsNamespace, u"PageMediaSize", &option), S_OK);
  IXMLDOMElement* a4 = nullptr;
  // Index 0 is ISOA4, which was made before CustomMediaSize.
  ASSERT_EQ(c.FindOption(option, &a4, 0), S_OK);
  // The copy crosses documents, so names and QName values must end up with prefixes bound in the
  // ticket; the validation at the end would refuse an unbound one.
  c.CopyElementTree(&t, a4, feature);
  a4->Release();
  option->Release();
  feature->Release();
  ASSERT_EQ(t.SetParameterInit(kPrivateNamespace, u"PageDevmodeSnapshot", kXmlSchemaNamespace, u"string", u"Zm9v"), S_OK);
  ASSERT_EQ(t.SetParameterInit(kKeywordsNamespace, u"JobCopiesAllDocuments", kXmlSchemaNamespace, u"integer", u"2"), S_OK);
  ASSERT_EQ(t.SetProperty(nullptr, kPrivateNamespace, u"JobUserName", kXmlSchemaNamespace, u"string", u"Ann \"A\" & B"),
            S_OK);
  EXPECT_EQ(SchemaErrors(ticket.Utf8()), "") << ticket.Utf8();
}

// Ticket texts the document refuses, so the handler never reads them: not well-formed,
// nested too deep, too large; an outside entity is neither loaded nor expanded.
TEST(PrintSchemaDocuments, RefusedTicketTexts) {
  const std::u16string psf = u"xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\"";
  // The 300 levels are closed again, so depth is the only thing wrong with this text.
  std::u16string deep = u"<psf:PrintTicket " + psf + u" version=\"1\">";
  for (int i = 0; i < 300; ++i) deep += u"<psf:Feature name=\"psf:x\">";
  for (int i = 0; i < 300; ++i) deep += u"</psf:Feature>";
  deep += u"</psf:PrintTicket>";
  const std::u16string refused[] = {
      u"<psf:PrintTicket " + psf + u" version=\"1\"><psf:Feature>",
      u"<psf:PrintTicket version=\"1\"/>",  // an undeclared prefix
      u"<psf:PrintTicket " + psf + u" " + psf + u"/>",
      deep,
  };
  for (const std::u16string& text : refused) {
    Ticket t(text, false);
    // The fixture did not attach, and its destructor gives back one reference only when nothing
    // loaded; an Attach that answers S_FALSE must therefore not keep one.
    EXPECT_EQ(t.handler.Attach(t.doc), S_FALSE);  // nothing was loaded: no document element
  }
  {
    Ticket big(u"<r/>");
    BSTR name = SysAllocString(u"MaxXMLSize");
    VARIANT limit;
    VariantInit(&limit);
    limit.vt = VT_I4;
    limit.lVal = 1;
    // The limit is in kilobytes and has to be set before the load it governs: 1 allows 1024
    // characters, and the text below has over 2000.
    ASSERT_EQ(big.doc->setProperty(name, limit), S_OK);
    SysFreeString(name);
    const std::u16string large = u"<r>" + std::u16string(2000, u'x') + u"</r>";
    BSTR text = SysAllocString(large.c_str());
    VARIANT_BOOL ok = VARIANT_TRUE;
    EXPECT_EQ(big.doc->loadXML(text, &ok), S_FALSE);
    SysFreeString(text);
  }
  Ticket outside(u"<?xml version=\"1.0\"?><!DOCTYPE psf:PrintTicket [<!ENTITY ext SYSTEM \"file:///etc/hostname\">]>"
                 u"<psf:PrintTicket " + psf + u" version=\"1\"><psf:Property name=\"psf:P\"><psf:Value>[&ext;]</psf:Value>"
                 u"</psf:Property></psf:PrintTicket>");
  IXMLDOMElement* property = nullptr;
  ASSERT_EQ(outside.handler.FindProperty(nullptr, kFrameworkNamespace, u"P", &property), S_OK);
  WCHAR value[64];
  ASSERT_EQ(outside.handler.GetValueText(property, value, 64), S_OK);
  // This document does load. The brackets around the entity tell an empty expansion from a value
  // that was not read at all.
  EXPECT_EQ(std::u16string(value), u"[]");
  property->Release();
}

}  // namespace
