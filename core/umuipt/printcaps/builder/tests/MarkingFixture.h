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
#include "printschema/PrintSchemaKeywords.h"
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

inline std::string Joined(const std::vector<std::string>& path) {
  std::string out;
  for (const std::string& step : path) out += (out.empty() ? "" : "/") + step;
  return out;
}

// The options of the feature at a path, as libxml2 reads them.
inline std::vector<std::string> OptionsOf(const std::string& xml, const std::vector<std::string>& path) {
  return capstest::Caps(xml).Options(Joined(path));
}

// Each option of the feature with the local part of its "constrained" value ("" without
// the attribute), in document order as "name=Level".
inline std::vector<std::string> LevelsOf(const std::string& xml, const std::vector<std::string>& path) {
  const capstest::Caps caps(xml);
  xmlNodePtr feature = caps.Feature(Joined(path));
  if (!feature) return {"(no feature)"};
  std::vector<std::string> out;
  for (xmlNodePtr o : capstest::Caps::Children(feature, "Option")) {
    const std::string level = capstest::Caps::Attribute(o, "constrained");
    out.push_back(capstest::Caps::NameOf(o) + "=" + (level.empty() ? "" : level.substr(level.find(':') + 1)));
  }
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
inline std::string ParameterProperty(const std::string& xml, const std::string& parameter, const char* property) {
  const std::map<std::string, std::string> definition = capstest::Caps(xml).Definition(parameter);
  const auto it = definition.find(property);
  return it == definition.end() ? "(none)" : it->second;
}

// The value of a root property in the driver's namespace, or "(none)".
inline std::string RootProperty(const std::string& xml, const std::string& name) {
  const capstest::Caps caps(xml);
  xmlNodePtr property = capstest::Caps::Named(caps.Root(), "Property", "zo:" + name);
  return property ? capstest::Caps::ValueOf(property) : "(none)";
}

// The document's text after work on it, with its schema check.
inline std::string TextOf(pstest::Ticket& doc) {
  const std::string xml = doc.Utf8();
  EXPECT_EQ(pstest::SchemaErrors(xml), "") << xml;
  return xml;
}

class MarkingTest : public capstest::SampleMachineTest {};

}  // namespace markingtest
