// What the tests of the job writers, the constraint marking and the narrowing to a ticket
// share: a capabilities document in the writer's style to work on (the converter tests'
// documents), a sample printer whose records a row may edit, and the options and constrained
// levels a document holds by prefix-free names ("psk:Name", "zo:Name").
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CapabilitiesFixture.h"
#include "CheckerMachine.h"
#include "DevModeToTicketFixture.h"
#include "printcaps/ConstraintMarking.h"

namespace markingtest {

// An empty capabilities document (the root declares psf, psk, xsd, xsi and zo).
inline std::string EmptyCapabilities() { return dm2pttest::Capabilities(""); }

// The feature at a path of prefix-free names from the root, or null (one reference).
inline IXMLDOMElement* FeatureAt(QvPTXMLHandler& doc, const std::vector<std::string>& path) {
  IXMLDOMElement* feature = nullptr;
  for (const std::string& step : path) {
    const bool priv = step.rfind("zo:", 0) == 0;
    const std::u16string local = platform::Utf8ToUtf16(step.substr(step.find(':') + 1));
    IXMLDOMElement* next = nullptr;
    (void)doc.FindFeature(feature, priv ? printschema::kPrivateNamespace : printschema::kKeywordsNamespace,
                          local.c_str(), &next);
    if (feature) feature->Release();
    feature = next;
    if (!feature) return nullptr;
  }
  return feature;
}

// Each option of the feature with the local part of its "constrained" value ("" without
// the attribute), in document order as "name=Level".
inline std::vector<std::string> LevelsOf(const std::string& xml, const std::vector<std::string>& path) {
  pstest::Ticket t(platform::Utf8ToUtf16(xml));
  IXMLDOMElement* feature = FeatureAt(t.handler, path);
  if (!feature) return {"(no feature)"};
  std::vector<std::string> out;
  for (LONG i = 0;; ++i) {
    IXMLDOMElement* option = nullptr;
    if (t.handler.FindOption(feature, &option, i) != S_OK || !option) break;
    BSTR ns = nullptr;
    BSTR local = nullptr;
    (void)t.handler.GetNameAttribute(option, &ns, &local);
    const std::u16string uri = pstest::Take(ns);
    std::string name = (uri == printschema::kKeywordsNamespace ? "psk:" : uri == printschema::kPrivateNamespace ? "zo:"
                                                                                                               : "?:") +
                       platform::Utf16ToUtf8(pstest::Take(local));
    BSTR lns = nullptr;
    BSTR level = nullptr;
    (void)t.handler.GetNameAttribute(option, &lns, &level, u"constrained");
    SysFreeString(lns);
    out.push_back(name + "=" + platform::Utf16ToUtf8(pstest::Take(level)));
    option->Release();
  }
  feature->Release();
  return out;
}

// The options of the feature raised above None (the names only), in document order.
inline std::vector<std::string> Raised(const std::string& xml, const std::vector<std::string>& path) {
  std::vector<std::string> out;
  for (const std::string& entry : LevelsOf(xml, path)) {
    const size_t eq = entry.find('=');
    if (eq == std::string::npos) return {entry};
    const std::string level = entry.substr(eq + 1);
    if (!level.empty() && level != "None") out.push_back(entry.substr(0, eq));
  }
  return out;
}

// A property of a root parameter definition (prefix-free name), or "(none)".
inline std::string ParameterProperty(const std::string& xml, const std::string& parameter, const char16_t* property) {
  pstest::Ticket t(platform::Utf8ToUtf16(xml));
  const bool priv = parameter.rfind("zo:", 0) == 0;
  const std::u16string local = platform::Utf8ToUtf16(parameter.substr(parameter.find(':') + 1));
  IXMLDOMElement* definition = nullptr;
  if (t.handler.FindParameterDef(nullptr, priv ? printschema::kPrivateNamespace : printschema::kKeywordsNamespace,
                                 local.c_str(), &definition) != S_OK ||
      !definition)
    return "(none)";
  IXMLDOMElement* prop = nullptr;
  std::string out = "(none)";
  if (t.handler.FindProperty(definition, printschema::kFrameworkNamespace, property, &prop) == S_OK && prop) {
    WCHAR text[64] = {};
    if (t.handler.GetValueText(prop, text, 64) == S_OK) out = platform::Utf16ToUtf8(text);
    prop->Release();
  }
  definition->Release();
  return out;
}

// The value of a root property in the driver's namespace, or "(none)".
inline std::string RootProperty(const std::string& xml, const char16_t* name) {
  pstest::Ticket t(platform::Utf8ToUtf16(xml));
  IXMLDOMElement* prop = nullptr;
  if (t.handler.FindProperty(nullptr, printschema::kPrivateNamespace, name, &prop) != S_OK || !prop) return "(none)";
  WCHAR text[128] = {};
  std::string out = t.handler.GetValueText(prop, text, 128) == S_OK ? platform::Utf16ToUtf8(text) : "(no value)";
  prop->Release();
  return out;
}

// The document's text after work on it, with its schema check.
inline std::string TextOf(pstest::Ticket& doc) {
  const std::string xml = doc.Utf8();
  EXPECT_EQ(pstest::SchemaErrors(xml), "") << xml;
  return xml;
}

class MarkingTest : public capstest::SampleMachineTest {};

}  // namespace markingtest
