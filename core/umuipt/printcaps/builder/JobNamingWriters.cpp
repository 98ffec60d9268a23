// Page inserts, transparency interleaving and the job name with their parameters, and the six
// root properties that say what the device holds and how the job is named.
#include <cstring>
#include <initializer_list>
#include <string>

#include "JobWriterSupport.h"
#include "WriterText.h"
#include "printcaps/DMConstraint.h"
#include "printcaps/PrintCapabilities.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/DevModeToTicket.h"
#include "printschema/PTPCSupport.h"

using printcaps::Has;
using printcaps::HeldElement;
using printcaps::ModelHas;
using printcaps::ModelOf;
using printcaps::SetupOf;
using printschema::kPrivateNamespace;
using printschema::kXmlSchemaNamespace;
namespace mb = modelrec::ModelBit;

namespace {

// One row for AddInsertOptions. The option's name is written in the private namespace, and the "no
// insert" rows set refers to false because they have no pages or media to point at.
struct InsertOption {
  const WCHAR* local;
  uint32_t stringId;
  bool refers;  // carries the parameter references
};
// Ties a scored property of an option to a parameter definition. The parameter name must match,
// letter for letter, a row the same writer later passes to DefineParameters or DefineParameter.
struct InsertReference {
  const WCHAR* property;
  const WCHAR* parameter;
};

// A feature of private options, each with its references whenever it was made; the answer is
// that of the last step.
HRESULT AddInsertOptions(IQvPrintCapabilities& b, QvPTXMLHandler* doc, CApiPrinterData* data, IXMLDOMElement* feature,
                         std::initializer_list<InsertOption> options, std::initializer_list<InsertReference> references) {
  HRESULT hr = S_OK;
  for (const InsertOption& o : options) {
    // Declared inside the loop so that each option's reference is released at the end of its pass,
    // also on the continue below.
    HeldElement option;
    hr = b.AddStandardOption(doc, data, feature, kPrivateNamespace, o.local, o.stringId, &option.p);
    // The pointer decides, not hr: an option that was handed out gets its references even when
    // AddStandardOption answered something other than S_OK.
    if (!option.p || !o.refers) continue;
    for (const InsertReference& r : references)
      hr = doc->AddScoredPropertyRef(option.p, kPrivateNamespace, r.property, r.parameter);
  }
  return hr;
}

// Builds a string row; the three nulls are the maximum, minimum and multiple, which only numeric
// rows use. Mind the order, longest before shortest: u"3", u"2" means two to three characters,
// which fits "On" and "Off".
printcaps::ParameterRow Text(const WCHAR* name, const WCHAR* defaultValue, const WCHAR* maxLength,
                             const WCHAR* minLength) {
  return {name, u"string", defaultValue, nullptr, nullptr, nullptr, maxLength, minLength, u"characters"};
}

// The null element places the property at the root of the document instead of inside a feature.
HRESULT SetRootText(QvPTXMLHandler* doc, const WCHAR* name, const WCHAR* text) {
  return doc->SetProperty(nullptr, kPrivateNamespace, name, kXmlSchemaNamespace, u"string", text);
}
HRESULT SetRootInteger(QvPTXMLHandler* doc, const WCHAR* name, long value) {
  // The text is kept in a local so that the pointer from c_str() stays valid throughout the
  // SetProperty call.
  const std::u16string text = printcaps::Number(value);
  return doc->SetProperty(nullptr, kPrivateNamespace, name, kXmlSchemaNamespace, u"integer", text.c_str());
}

}  // namespace

// Each step runs only while the one before answered S_OK, but FinishFeature is called on every
// path and is given the outcome so far. The parameters come last and are left out when it answers
// anything but S_OK.
HRESULT IQvPrintCapabilities::WriteJobPageInsert(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kPrivateNamespace, u"JobPageInsert", &feature);
  if (hr == S_OK) hr = NameFeature(document, printerData, feature, 505, true);
  // Without a model record the options are skipped and hr stays S_OK, so the named feature still
  // goes on to FinishFeature.
  if (hr == S_OK && ModelOf(printerData))
    hr = AddInsertOptions(*this, document, printerData, feature,
                          {{u"NoPageInsert", 562, false},
                           {u"BlankPageInsert", 505, true},
                           {u"PrintFront", 518, true},
                           {u"PrintBack", 517, true},
                           {u"PrintBoth", 502, true}},
                          {{u"SpecificPages", u"JobPageInsertPageDescription"},
                           {u"PageInsertMedia", u"JobPageInsertMedia"}});
  hr = FinishFeature(document, feature, hr);
  if (hr != S_OK) return hr;
  // Defines the two parameters that the three referring options share. The rows are chained, so a
  // failure on the first leaves the second unwritten.
  return printcaps::DefineParameters(document,
                                     {Text(u"JobPageInsertPageDescription", u"0", u"40", u"1"),
                                      Text(u"JobPageInsertMedia", u"Plain", u"40", u"1")},
                                     true);
}

HRESULT IQvPrintCapabilities::WriteJobTransparencyInterleaving(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  // A model without this bit gets neither the feature nor its parameter, and the caller sees plain
  // success.
  if (!ModelHas(ModelOf(printerData), mb::MediaTypesOffered)) return S_OK;
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kPrivateNamespace, u"JobTransparencyInterleaving", &feature);
  if (hr == S_OK) hr = NameFeature(document, printerData, feature, 509, true);
  if (hr == S_OK)
    hr = AddInsertOptions(*this, document, printerData, feature,
                          {{u"NoInterleaving", 562, false}, {u"BlankInterleaving", 509, true}, {u"PrintBacking", 510, true}},
                          {{u"TransparencyInterleavingMedia", u"JobTransparencyInterleavingMedia"}});
  hr = FinishFeature(document, feature, hr);
  if (hr != S_OK) return hr;
  // BlankInterleaving and PrintBacking both refer to this one parameter, so a single definition
  // serves them.
  return printcaps::DefineParameter(document, Text(u"JobTransparencyInterleavingMedia", u"Plain", u"40", u"1"));
}

HRESULT IQvPrintCapabilities::WriteJobJobName(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  {
    // The inner block ends the checker's life before the document is touched; only its yes or no
    // is needed.
    CDMConstraint checker(printerData);
    if (!checker.CanUseJobName()) return S_OK;
  }
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kPrivateNamespace, u"JobJobName", &feature);
  if (hr == S_OK) hr = NameFeature(document, printerData, feature, 247, true);
  if (hr == S_OK) {
    // Each option is written whatever became of the one before.
    (void)AddInsertOptions(*this, document, printerData, feature, {{u"ApplicationDefined", 248, true}},
                           {{u"NoApplicationName", u"JobNameNoApplicationName"},
                            {u"OverwriteMode", u"JobNameOverwriteMode"}});
    // This call alone sets hr, so the outcome of the custom name option is what FinishFeature
    // receives.
    hr = AddInsertOptions(*this, document, printerData, feature, {{u"CustomJobName", 242, true}},
                          {{u"CustomName", u"JobNameCustomName"}, {u"OverwriteMode", u"JobNameOverwriteMode"}});
  }
  hr = FinishFeature(document, feature, hr);
  if (hr != S_OK) return hr;
  // Four references above need only three definitions, since both options point to
  // JobNameOverwriteMode. The defaults keep within their own limits: "AppendDateTime" has 14
  // characters of at most 32.
  return printcaps::DefineParameters(document,
                                     {Text(u"JobNameNoApplicationName", u"On", u"3", u"2"),
                                      Text(u"JobNameCustomName", u"_Undefined_", u"80", u"1"),
                                      Text(u"JobNameOverwriteMode", u"AppendDateTime", u"32", u"1")},
                                     true);
}

// A fixed value that depends on neither the model nor the settings.
HRESULT IQvPrintCapabilities::WriteJobPagesPerSheet(QvPTXMLHandler* document, CApiPrinterData* /*printerData*/) {
  return SetRootInteger(document, u"JobPagesPerSheet", 1);
}

HRESULT IQvPrintCapabilities::WriteJobHardDiskSupport(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  // Either source is enough: the model record or the flag in the setup data. Has answers false for
  // null setup data, so the model bit then decides alone.
  const bool on = ModelHas(ModelOf(printerData), mb::HardDiskSupported) ||
                  Has(SetupOf(printerData), SetupFlag::StorageDevice);
  return SetRootText(document, u"JobHardDiskSupport", on ? u"On" : u"Off");
}

HRESULT IQvPrintCapabilities::WriteJobRamSupport(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  const bool on =
      ModelHas(ModelOf(printerData), mb::RamDiskSupported) || Has(SetupOf(printerData), SetupFlag::RamDisk);
  return SetRootText(document, u"JobRamSupport", on ? u"On" : u"Off");
}

HRESULT IQvPrintCapabilities::WriteJobDisableFaceupReverse(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  // Only the setup data counts here, and missing setup data gives "Off".
  return SetRootText(document, u"JobDisableFaceupReverse",
                     Has(SetupOf(printerData), SetupFlag::FaceUpReverseOff) ? u"On" : u"Off");
}

HRESULT IQvPrintCapabilities::WriteJobUserName(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  std::string name = printschema::JobUserNameText(printerData);
  // A model that takes UTF-8 names gets the name's UTF-8 bytes, each byte one character.
  if (ModelHas(ModelOf(printerData), mb::Utf8Names) && CPTPCSupport::IsUnicodeModel()) {
    // Leaves room for three output bytes per input byte and a terminator, so a name of 10 bytes
    // gets a buffer of 31. The buffer starts zeroed, and assigning from c_str() drops the unused
    // tail.
    std::string utf8(name.size() * 3 + 1, '\0');
    CPTPCSupport::MakeJobName(name.c_str(), utf8.data());
    name.assign(utf8.c_str());
  }
  // Widened uses no code page, so a character of two UTF-8 bytes, such as C3 A9, becomes the two
  // units 00C3 and 00A9. A reader has to put the bytes together again.
  return SetRootText(document, u"JobUserName", printcaps::Widened(name).c_str());
}

HRESULT IQvPrintCapabilities::WriteJobNameSize(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  const ModelCapabilityRecord* model = ModelOf(printerData);
  // Without a model record there is no limit to report, so the property is left out and the answer
  // is still S_OK.
  if (!model) return S_OK;
  return SetRootInteger(document, u"JobNameSize", modelrec::Value(model, modelrec::Model::JobNameLimit));
}
