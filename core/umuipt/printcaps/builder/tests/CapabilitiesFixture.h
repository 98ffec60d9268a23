// What the builder's tests share: a sample printer's data bound to its printer handle, one
// build of its capabilities, the document's text (checked by libxml2's validator against the
// print-schema framework schema) and the options of a feature by their prefix-free names.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SchemaCheck.h"
#include "TicketFixture.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "printcaps/PrintCapabilities.h"
#include "printerdata/PrinterData.h"
#include "printschema/PrintSchemaKeywords.h"
#include "samplemachine.h"

namespace capstest {

// A sample printer's data with its printer handle open.
class SamplePrinter : public CPrinterData {
 public:
  explicit SamplePrinter(const char16_t* name) {
    EXPECT_TRUE(Initialize(nullptr, name, kEnvironmentX64, true, true, nullptr)) << platform::Utf16ToUtf8(name);
    EXPECT_NE(GetPrinterHandle(), nullptr);
  }
};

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

// Makes the sample machine once per test program.
class SampleMachineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { samplemachine::Make(); }
  void TearDown() override { platform::SetUserLangId(0); }
};

}  // namespace capstest
