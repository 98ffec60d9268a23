// What the builder's tests share: a sample printer's data bound to its printer handle (its
// model records, setup data and DEVMODE editable in the printer data's cached copies), one
// build of its capabilities checked by libxml2's validator against the print-schema
// framework schema, and a reading of the document through libxml2 (a reader we did not
// write): features by path, options with their constrained level, scored properties,
// properties and parameter definitions, every name as "psk:Name" (keywords), "zo:Name" (the
// driver's namespace) or "?:Name", whatever prefixes the document binds.
#pragma once

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SchemaCheck.h"
#include "TicketFixture.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "printcaps/PrintCapabilities.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PrintSchemaKeywords.h"
#include "testmachine.h"
#include "zotest.h"

namespace capstest {

// A sample printer's data with its printer handle open.
class SamplePrinter : public CPrinterData {
 public:
  explicit SamplePrinter(const char16_t* name) {
    EXPECT_TRUE(Initialize(nullptr, name, kEnvironmentX64, true, true, nullptr)) << platform::Utf16ToUtf8(name);
    EXPECT_NE(GetPrinterHandle(), nullptr);
  }
  // The cached records the tables edit.
  uint8_t* Model() { return reinterpret_cast<uint8_t*>(FindCapability(modelrec::kCatModel, 0)); }
  uint8_t* Setup() { return reinterpret_cast<uint8_t*>(GetSetupData()); }
  uint8_t* Settings() { return reinterpret_cast<uint8_t*>(FindDevModeRecord(kDriverSettingsId, 0)); }
};

// An edit of a printer's cached records before a build.
using Edit = std::function<void(SamplePrinter&)>;
template <class T>
Edit ModelBits(FieldBit<T> bit, bool on) {
  return [=](SamplePrinter& p) {
    const T v = ReadField(p.Model(), bit.field);
    WriteField(p.Model(), bit.field, static_cast<T>(on ? (v | bit.mask) : (v & static_cast<T>(~bit.mask))));
  };
}
template <class T>
Edit SettingsBits(FieldBit<T> bit, bool on) {
  return [=](SamplePrinter& p) {
    const T v = ReadField(p.Settings(), bit.field);
    WriteField(p.Settings(), bit.field, static_cast<T>(on ? (v | bit.mask) : (v & static_cast<T>(~bit.mask))));
  };
}
template <class T>
Edit SettingsField(TypedField<T> field, T value) {
  return [=](SamplePrinter& p) { WriteField(p.Settings(), field, value); };
}
template <class T>
Edit SetupField_(TypedField<T> field, T value) {
  return [=](SamplePrinter& p) { WriteField(p.Setup(), field, value); };
}
inline Edit All(std::vector<Edit> edits) {
  return [=](SamplePrinter& p) {
    for (const Edit& e : edits) e(p);
  };
}

// The text of a document (UTF-8).
inline std::string XmlOf(IXMLDOMDocument2* doc) {
  BSTR text = nullptr;
  EXPECT_EQ(doc->get_xml(&text), S_OK);
  return platform::Utf16ToUtf8(pstest::Take(text));
}

struct Built {
  HRESULT result = E_FAIL;
  std::string xml;
};

// One CreateCapabilities of builder; the copy's text, checked against the schema.
inline Built Build(IQvPrintCapabilities& builder, CPrinterData& printer, DEVMODEW* devmode = nullptr) {
  Built out;
  EXPECT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  IXMLDOMDocument2* doc = nullptr;
  out.result = builder.CreateCapabilities(printer.GetPrinterHandle(), &printer, &doc, devmode);
  if (doc) {
    out.xml = XmlOf(doc);
    doc->Release();
    EXPECT_EQ(pstest::SchemaErrors(out.xml), "") << out.xml;
  }
  CoUninitialize();
  return out;
}

// A sample printer edited, then built by a new builder.
inline Built BuildEdited(const char16_t* name, const Edit& edit = nullptr) {
  SamplePrinter printer(name);
  if (edit) edit(printer);
  IQvPrintCapabilities builder;
  return Build(builder, printer);
}

// A document read by libxml2.
class Caps {
 public:
  explicit Caps(const std::string& xml)
      : m_doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET),
              xmlFreeDoc) {
    EXPECT_TRUE(m_doc) << xml;
  }

  // "psk:Name", "zo:Name" or "?:Name" of a QName text in the scope of node.
  static std::string Resolve(xmlNodePtr node, const std::string& qname) {
    const size_t colon = qname.find(':');
    const std::string prefix = colon == std::string::npos ? "" : qname.substr(0, colon);
    const std::string local = colon == std::string::npos ? qname : qname.substr(colon + 1);
    xmlNsPtr ns = xmlSearchNs(node->doc, node, prefix.empty() ? nullptr : BAD_CAST prefix.c_str());
    const std::string uri = ns ? reinterpret_cast<const char*>(ns->href) : "";
    if (uri == platform::Utf16ToUtf8(printschema::kKeywordsNamespace)) return "psk:" + local;
    if (uri == platform::Utf16ToUtf8(printschema::kPrivateNamespace)) return "zo:" + local;
    return "?:" + local;
  }
  static std::string Attribute(xmlNodePtr node, const char* name) {
    xmlChar* v = xmlGetProp(node, BAD_CAST name);
    std::string out = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return out;
  }
  static std::string NameOf(xmlNodePtr node) { return Resolve(node, Attribute(node, "name")); }
  // Child elements of a framework kind ("Feature", "Option", ...).
  static std::vector<xmlNodePtr> Children(xmlNodePtr parent, const char* kind) {
    std::vector<xmlNodePtr> out;
    for (xmlNodePtr c = parent ? parent->children : nullptr; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(c->name)) == kind && c->ns &&
          std::string(reinterpret_cast<const char*>(c->ns->href)) ==
              platform::Utf16ToUtf8(printschema::kFrameworkNamespace))
        out.push_back(c);
    return out;
  }
  static xmlNodePtr Named(xmlNodePtr parent, const char* kind, const std::string& name) {
    for (xmlNodePtr c : Children(parent, kind))
      if (NameOf(c) == name) return c;
    return nullptr;
  }
  xmlNodePtr Root() const { return m_doc ? xmlDocGetRootElement(m_doc.get()) : nullptr; }
  // A feature by its path from the root ("psk:JobHolePunch/zo:HoleCount"), or null.
  xmlNodePtr Feature(const std::string& path) const {
    xmlNodePtr at = Root();
    for (size_t from = 0; at;) {
      const size_t slash = path.find('/', from);
      at = Named(at, "Feature", path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
      if (slash == std::string::npos) break;
      from = slash + 1;
    }
    return at;
  }
  // Every root feature's name, in document order.
  std::vector<std::string> FeatureNames() const {
    std::vector<std::string> out;
    for (xmlNodePtr f : Children(Root(), "Feature")) out.push_back(NameOf(f));
    return out;
  }
  // The options of a feature path by name; empty without the feature.
  std::vector<std::string> Options(const std::string& path) const {
    std::vector<std::string> out;
    for (xmlNodePtr o : Children(Feature(path), "Option")) out.push_back(NameOf(o));
    return out;
  }
  // The options with their constrained level: "psk:Name=None".
  std::vector<std::string> Constrained(const std::string& path) const {
    std::vector<std::string> out;
    for (xmlNodePtr o : Children(Feature(path), "Option"))
      out.push_back(NameOf(o) + "=" + Resolve(o, Attribute(o, "constrained")).substr(4));
    return out;
  }
  // The value text of the first Value child, "ref:<name>" for a ParameterRef; "(none)".
  static std::string ValueOf(xmlNodePtr element) {
    if (!element) return "(none)";
    for (xmlNodePtr v : Children(element, "ParameterRef")) return "ref:" + NameOf(v);
    for (xmlNodePtr v : Children(element, "Value")) {
      xmlChar* text = xmlNodeGetContent(v);
      std::string out = text ? reinterpret_cast<const char*>(text) : "";
      xmlFree(text);
      return out;
    }
    return "";
  }
  // A scored property ("Scored") or property ("Property") of the option named option of the
  // feature path (option "" for the feature itself).
  std::string Value(const std::string& path, const std::string& option, const char* kind,
                    const std::string& name) const {
    xmlNodePtr at = Feature(path);
    if (at && !option.empty()) at = Named(at, "Option", option);
    if (!at) return "(no element)";
    return ValueOf(Named(at, kind == std::string("Scored") ? "ScoredProperty" : "Property", name));
  }
  std::string Scored(const std::string& path, const std::string& option, const std::string& name) const {
    return Value(path, option, "Scored", name);
  }
  std::string Display(const std::string& path, const std::string& option = "") const {
    return Value(path, option, "Property", "psk:DisplayName");
  }
  // A parameter definition's properties by local name ("DefaultValue" -> "100"); empty without it.
  std::map<std::string, std::string> Definition(const std::string& name) const {
    std::map<std::string, std::string> out;
    xmlNodePtr def = Named(Root(), "ParameterDef", name);
    if (!def) return out;
    for (xmlNodePtr p : Children(def, "Property")) {
      const std::string n = NameOf(p);
      std::string v = ValueOf(p);
      if (v.find(':') != std::string::npos) v = Resolve(p, v);  // QName values
      out[n.substr(n.find(':') + 1)] = v;
    }
    return out;
  }
  bool HasDefinition(const std::string& name) const { return Named(Root(), "ParameterDef", name) != nullptr; }

 private:
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> m_doc;
};

// Makes the sample machine once per test program; the library cache the printer data's
// string lookups use is set up once.
class SampleMachineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    machine = testmachine::Make(testmachine::SamplePrinters());
    static bool cache = (InitLibraryCacheLock(), true);
    (void)cache;
  }
  void TearDown() override { platform::SetUserLangId(0); }
  static inline std::string machine;
};

}  // namespace capstest
