// The finishing features: binding, separation, stapling, hole punching, collation, the
// manual-duplex instruction and folding; and the removals of finishing features the device
// cannot offer. The standard features (binding, staple, punch, collate, duplex) are amended
// where the base file has them and never created here.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "printcaps/DMConstraint.h"
#include "printcaps/PrintCapabilities.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printschema/PrintSchemaKeywords.h"

using printschema::kFrameworkNamespace;
using printschema::kKeywordsNamespace;
using printschema::kPrivateNamespace;
using printschema::kXmlSchemaNamespace;
namespace mb = modelrec::ModelBit;

namespace {

// String ids handed to SetDisplayName and AddStandardOption. The choice Off has three of them: one
// for job separation, one for JobFold and one for the sub-features of JobFold.
constexpr uint32_t kBindLeftName = 6201;
constexpr uint32_t kOffName = 562;
constexpr uint32_t kOffsetName = 6332;
constexpr uint32_t kRotateName = 6333;
constexpr uint32_t kBiFoldName = 6359;
constexpr uint32_t kTriFoldName = 6360;
constexpr uint32_t kFoldOffName = 6131;
constexpr uint32_t kSubFeatureOffName = 1891;

// Punch kinds of a finisher record.
constexpr uint16_t kTwoHoles = 1;
// A combined kind stands for two hole counts, so WriteJobHolePunch turns this one into TwoHole and
// ThreeHole, and the next one into TwoHole and FourHole.
constexpr uint16_t kTwoAndThreeHoles = 2;
constexpr uint16_t kTwoAndFourHoles = 3;
constexpr uint16_t kFourHoles = 4;

// The root feature of the first name, else of the second; S_FALSE with none.
HRESULT FindEither(QvPTXMLHandler* document, const WCHAR* first, const WCHAR* second, IXMLDOMElement** feature) {
  HRESULT hr = document->FindFeature(nullptr, kKeywordsNamespace, first, feature);
  // Anything but a found element, a failed search included, leads on to the second name, and the
  // result then tells of the second search alone.
  if (hr == S_OK && *feature) return S_OK;
  hr = document->FindFeature(nullptr, kKeywordsNamespace, second, feature);
  if (hr == S_OK && *feature) return S_OK;
  return hr == S_OK ? S_FALSE : hr;
}

HRESULT FindOption(QvPTXMLHandler* document, IXMLDOMElement* feature, const WCHAR* nameNamespace,
                   const WCHAR* nameLocal, IXMLDOMElement** option) {
  const HRESULT hr = document->FindNamedChild(feature, kFrameworkNamespace, u"Option", nameNamespace, nameLocal, option);
  // S_OK thus promises an element, which the caller must release; an absent option shows as
  // S_FALSE.
  return hr == S_OK && !*option ? S_FALSE : hr;
}

// Removes the root's element found by find; S_FALSE when there is none.
template <class Find>
HRESULT RemoveFound(QvPTXMLHandler* document, IXMLDOMNode* parent, Find find) {
  // find must store a reference it gives away; it is released here once the element has been
  // removed.
  IXMLDOMElement* element = nullptr;
  HRESULT hr = find(&element);
  if (hr != S_OK || !element) return hr == S_OK ? S_FALSE : hr;
  // parent has to be the element that find searched in, with null for the root.
  hr = document->RemoveChild(parent, element);
  element->Release();
  return hr;
}

}  // namespace

// Ties the binding options to the parameter JobScaleToFit: BindLeft and the feeding-edge options
// each get a ScaleToFit reference, and the parameter's definition follows at the end. Without the
// binding feature or its feeding-edge sub-feature the answer is S_FALSE and no definition is
// written.
HRESULT IQvPrintCapabilities::WriteJobBindAllDocuments(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = document->FindFeature(nullptr, kKeywordsNamespace, u"JobBindAllDocuments", &feature);
  if (hr != S_OK || !feature) return hr == S_OK ? S_FALSE : hr;
  IXMLDOMElement* bindLeft = nullptr;
  hr = FindOption(document, feature, kKeywordsNamespace, u"BindLeft", &bindLeft);
  // BindLeft is optional; the feeding edge below is handled whether or not it is there.
  if (hr == S_OK) {
    hr = SetConstrained(document, bindLeft, kConstraintNone);
    if (hr == S_OK) {
      hr = SetDisplayName(document, printerData, bindLeft, kBindLeftName, true);
      hr = document->AddScoredPropertyRef(bindLeft, kPrivateNamespace, u"ScaleToFit", u"JobScaleToFit");
    }
    bindLeft->Release();
  }
  IXMLDOMElement* edge = nullptr;
  hr = document->FindFeature(feature, kPrivateNamespace, u"JobBindAllDocumentsFeedingEdge", &edge);
  if (hr == S_OK && edge) {
    IXMLDOMNodeList* children = nullptr;
    LONG count = 0;
    hr = document->GetChildList(edge, &children, &count);
    // The children of the feeding edge can be options, properties or nodes that are no elements,
    // so each is examined first. The first reference that fails ends the loop, and the definition
    // below is then not written.
    for (LONG i = 0; hr == S_OK && i < count; ++i) {
      IXMLDOMElement* child = nullptr;
      IXMLDOMNode* node = nullptr;
      if (document->GetChildElement(children, &child, &node, count, i) != S_OK || !child) {
        // A node may have been handed out although it is no element, and its reference still has
        // to go.
        if (node) node->Release();
        continue;  // not an element
      }
      BSTR base = nullptr;
      BSTR uri = nullptr;
      // The local name and the namespace are compared instead of the prefixed name, because a
      // document may bind any prefix to the framework namespace. If the first test fails, uri
      // stays null, which SysFreeString accepts.
      const bool isOption = child->get_baseName(&base) == S_OK && base && std::u16string_view(base) == u"Option" &&
                            child->get_namespaceURI(&uri) == S_OK && uri &&
                            std::u16string_view(uri) == kFrameworkNamespace;
      SysFreeString(base);
      SysFreeString(uri);
      BSTR nameNs = nullptr;
      BSTR nameLocal = nullptr;
      if (isOption && document->GetNameAttribute(child, &nameNs, &nameLocal) == S_OK && nameLocal) {
        // The standard None selects no edge, so it gets no scaling reference. The namespace is
        // part of the test: an option named None in another namespace does get one.
        const bool keywordNone = std::u16string_view(nameLocal) == u"None" && nameNs &&
                                 std::u16string_view(nameNs) == kKeywordsNamespace;
        if (!keywordNone)
          hr = document->AddScoredPropertyRef(child, kPrivateNamespace, u"ScaleToFit", u"JobScaleToFit");
      }
      SysFreeString(nameNs);
      SysFreeString(nameLocal);
      child->Release();
      if (node) node->Release();
    }
    if (children) children->Release();
    // The references above name this parameter, so its name must match the JobScaleToFit they
    // carry.
    if (hr == S_OK)
      hr = document->CreateParameterDef(nullptr, kPrivateNamespace, u"JobScaleToFit", u"string", u"True", nullptr,
                                        nullptr, nullptr, u"5", u"4", u"Conditional", u"characters");
    edge->Release();
  } else {
    // A search that succeeded without finding the sub-feature is reported as S_FALSE; a real
    // failure keeps its code.
    hr = hr == S_OK ? S_FALSE : hr;
  }
  feature->Release();
  return hr;
}

HRESULT IQvPrintCapabilities::WriteJobSeparation(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  bool offset;
  bool rotate;
  {
    // The checker is needed only for these two answers, and the block ends its life before the
    // document is changed.
    CDMConstraint checker(printerData);
    offset = checker.CanUseOffsetSeparation();
    rotate = checker.CanUseRotateSeparation();
  }
  // Leaves before ReplaceFeature, so a JobSeparation feature already in the document stays as it
  // is when the device offers neither kind.
  if (!offset && !rotate) return S_OK;
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kPrivateNamespace, u"JobSeparation", &feature);
  // The feature may be null here, which FinishFeature allows.
  if (hr != S_OK) return FinishFeature(document, feature, hr);
  struct Entry {
    const char16_t* nameNamespace;
    const char16_t* name;
    uint32_t stringId;
    bool written;
  };
  // Off is written in any case, so the user can decline separation. With offset true and rotate
  // false the feature gets Off and Offset.
  const Entry options[] = {
      {kKeywordsNamespace, u"Off", kOffName, true},
      {kPrivateNamespace, u"Offset", kOffsetName, offset},
      {kPrivateNamespace, u"Rotate", kRotateName, rotate},
  };
  for (const Entry& e : options) {
    if (!e.written) continue;
    hr = AddStandardOption(document, printerData, feature, e.nameNamespace, e.name, e.stringId);
    // One failed option gives up the whole feature, since FinishFeature then removes it with the
    // options already added.
    if (hr != S_OK) break;
  }
  return FinishFeature(document, feature, hr);
}

// Adds staple positions to the feature the document already has, whichever of the two names it
// bears. Because the feature is not this writer's own, a failure ends the list but leaves the
// feature and the positions added so far in place.
HRESULT IQvPrintCapabilities::WriteJobStapleAllDocuments(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = FindEither(document, u"JobStapleAllDocuments", u"DocumentStaple", &feature);
  if (hr != S_OK) return hr;
  // The namespace travels with each name because the table mixes standard positions with a private
  // one.
  struct Position {
    const char16_t* nameNamespace;
    const char16_t* name;
    uint32_t stringId;
  };
  const Position positions[] = {
      {kKeywordsNamespace, u"StapleBottomLeft", 442},  {kKeywordsNamespace, u"StapleBottomRight", 443},
      {kPrivateNamespace, u"StapleDual", 6308},        {kKeywordsNamespace, u"StapleDualTop", 6311},
      {kKeywordsNamespace, u"StapleDualBottom", 6308},
  };
  for (const Position& p : positions) {
    IXMLDOMElement* option = nullptr;
    hr = AddStandardOption(document, printerData, feature, p.nameNamespace, p.name, p.stringId, &option);
    // Without an element there is nothing to attach the properties to. An option whose display
    // name failed does arrive here, as AddOption hands it out all the same.
    if (!option) break;
    // The display name's failure does not keep the position's properties away.
    hr = document->AddScoredPropertyValue(option, kKeywordsNamespace, u"Angle", kXmlSchemaNamespace, u"integer", u"0");
    hr = document->AddScoredPropertyValue(option, kKeywordsNamespace, u"SheetCapacity", kXmlSchemaNamespace,
                                          u"integer", u"20");
    // The number of staples is no fixed value but a reference to the parameter JobStapleCount, the
    // definition that RemoveJobStapleAllDocuments takes out.
    hr = document->AddScoredPropertyRef(option, kPrivateNamespace, u"Count", u"JobStapleCount");
    option->Release();
    if (hr != S_OK) break;
  }
  feature->Release();
  return hr;
}

HRESULT IQvPrintCapabilities::WriteJobHolePunch(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  const ModelRecord* model = printerData->GetModelInfo();
  // A device whose record does not offer punching leaves the document untouched and counts as
  // success.
  if (!model || !(modelrec::Value(model, mb::PunchOffered.field) & mb::PunchOffered.mask)) return S_OK;
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = FindEither(document, u"JobHolePunch", u"DocumentHolePunch", &feature);
  if (hr != S_OK) return hr;
  const std::pair<const char16_t*, const char16_t*> edges[] = {
      {kKeywordsNamespace, u"None"},       {kKeywordsNamespace, u"RightEdge"}, {kKeywordsNamespace, u"TopEdge"},
      {kKeywordsNamespace, u"BottomEdge"}, {kPrivateNamespace, u"On"},
  };
  for (const auto& [nameNamespace, name] : edges) {
    IXMLDOMElement* option = nullptr;
    hr = document->CreateOption(feature, nameNamespace, name, &option);
    if (option) {
      if (hr == S_OK) hr = SetConstrained(document, option, kConstraintNone);
      option->Release();
    }
    // Comes after the release above, so that leaving the loop does not leak the option.
    if (hr != S_OK) break;
  }
  // The hole counts are derived from the finishers of the output bins, so without bins the
  // HoleCount sub-feature is neither sought nor made.
  if (m_pOutputBins) {
    IXMLDOMElement* holeCount = nullptr;
    // Tells a HoleCount made here from one the document already had. TwoHole is added only to a
    // new one; ThreeHole and FourHole are added to both.
    bool created = false;
    if (document->FindFeature(feature, kPrivateNamespace, u"HoleCount", &holeCount) != S_OK || !holeCount) {
      hr = document->CreateFeature(feature, kPrivateNamespace, u"HoleCount", &holeCount);
      created = hr == S_OK && holeCount;
    }
    FinisherCopy* finishers = nullptr;
    int finisherCount = 0;
    // The bins carry only an index, so the finisher table of the common data is needed to learn
    // the punch kind.
    if (holeCount && m_pCommonData && m_pCommonData->GetFinishers(&finishers, &finisherCount)) {
      // Each hole count once: several bins of one finisher would repeat it.
      std::vector<std::u16string> written;
      auto append = [&](const char16_t* name) {
        for (const std::u16string& w : written)
          if (w == name) return;
        // A name is noted only once its option exists, so a later bin with the same count tries a
        // failed one again.
        hr = document->CreateOption(holeCount, kPrivateNamespace, name);
        if (hr == S_OK) written.emplace_back(name);
      };
      for (int i = 0; i < m_nOutputBins; ++i) {
        const uint16_t index = modelrec::Value(m_pOutputBins[i].record, modelrec::OutputBin::Finisher);
        // An index beyond the table names no finisher record, so the bin adds nothing; the test
        // also keeps the access below within the table.
        if (index >= finisherCount) continue;
        const uint16_t kind = ReadField(finishers[index].bytes, modelrec::Finisher::PunchKind);
        // With a new HoleCount, a bin of kind 2 adds TwoHole and ThreeHole; a following bin of
        // kind 3 finds TwoHole already written and adds FourHole only.
        if (created && (kind == kTwoHoles || kind == kTwoAndThreeHoles || kind == kTwoAndFourHoles)) append(u"TwoHole");
        if (kind == kTwoAndThreeHoles) append(u"ThreeHole");
        if (kind == kTwoAndFourHoles || kind == kFourHoles) append(u"FourHole");
      }
    }
    if (holeCount) holeCount->Release();
  }
  feature->Release();
  return hr;
}

// Unlike the staple and punch writers, this one marks both features where both exist, instead of
// settling for the first one found. The answer is that of DocumentCollate, the last name tried.
HRESULT IQvPrintCapabilities::WriteJobCollateAllDocuments(QvPTXMLHandler* document) {
  HRESULT hr = S_FALSE;
  for (const char16_t* name : {u"JobCollateAllDocuments", u"DocumentCollate"}) {
    IXMLDOMElement* feature = nullptr;
    hr = document->FindFeature(nullptr, kKeywordsNamespace, name, &feature);
    if (hr != S_OK || !feature) {
      hr = hr == S_OK ? S_FALSE : hr;
      continue;
    }
    hr = document->SetProperty(feature, kPrivateNamespace, u"DeviceSupport", kXmlSchemaNamespace, u"string", u"True");
    feature->Release();
  }
  return hr;
}

HRESULT IQvPrintCapabilities::WriteDocumentDuplex(QvPTXMLHandler* document, CApiPrinterData*) {
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = FindEither(document, u"DocumentDuplex", u"JobDuplexAllDocumentsContiguously", &feature);
  if (hr != S_OK) return hr;
  for (const char16_t* name : {u"OneSided", u"TwoSidedShortEdge", u"TwoSidedLongEdge"}) {
    IXMLDOMElement* option = nullptr;
    hr = FindOption(document, feature, kKeywordsNamespace, name, &option);
    // A duplex mode missing from the document is passed over, and the remaining modes still get
    // their instruction.
    if (hr != S_OK) continue;
    hr = document->AddScoredPropertyValue(option, kPrivateNamespace, u"ManualDuplexInstruction", kXmlSchemaNamespace,
                                          u"string", u"Print");
    option->Release();
  }
  feature->Release();
  return hr;
}

HRESULT IQvPrintCapabilities::WriteJobFold(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  const ModelRecord* model = printerData->GetModelInfo();
  // Both fold bits are tested in the field of BiFoldUnit, which requires that the record keeps
  // TriFoldUnit in that same field.
  const uint16_t flags = modelrec::Value(model, mb::BiFoldUnit.field);
  const bool biFold = (flags & mb::BiFoldUnit.mask) != 0;
  const bool triFold = (flags & mb::TriFoldUnit.mask) != 0;
  if (!model || (!biFold && !triFold)) return S_OK;
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kPrivateNamespace, u"JobFold", &feature);
  if (hr == S_OK) hr = SetSelectionType(document, feature, u"PickOne");
  // A device with both units shows the tri-fold name; the bi-fold name appears only when that is
  // the sole unit.
  if (hr == S_OK) hr = SetDisplayName(document, printerData, feature, triFold ? kTriFoldName : kBiFoldName, true);
  // Becomes true once an option refers to JobFoldSheetCount, so the definition is written only
  // when something points to it.
  bool sheetCount = false;
  if (hr == S_OK) {
    struct Entry {
      const char16_t* nameNamespace;
      const char16_t* name;
      uint32_t stringId;
      bool written;
      // Null for Off, which therefore gets neither a fold count nor a sheet-count reference.
      const char16_t* foldCount;
    };
    // With a bi-fold unit alone the feature gets Off and BiFold, the latter with a FoldCount of 2;
    // a tri-fold unit adds TriFold with 3.
    const Entry options[] = {
        {kKeywordsNamespace, u"Off", kFoldOffName, true, nullptr},
        {kPrivateNamespace, u"BiFold", kBiFoldName, biFold, u"2"},
        {kPrivateNamespace, u"TriFold", kTriFoldName, triFold, u"3"},
    };
    for (const Entry& e : options) {
      if (!e.written) continue;
      IXMLDOMElement* option = nullptr;
      hr = AddStandardOption(document, printerData, feature, e.nameNamespace, e.name, e.stringId, &option);
      if (option && e.foldCount) {
        hr = document->AddScoredPropertyValue(option, kPrivateNamespace, u"FoldCount", kXmlSchemaNamespace,
                                              u"integer", e.foldCount);
        hr = document->AddScoredPropertyRef(option, kPrivateNamespace, u"FoldSheetCount", u"JobFoldSheetCount");
        if (hr == S_OK) sheetCount = true;
      }
      if (option) option->Release();
      if (hr != S_OK) break;
    }
  }
  // Face and order are written inside JobFold, so a failure in either one takes them out together
  // with the feature.
  if (hr == S_OK) hr = WriteJobFoldFace(document, printerData, feature);
  if (hr == S_OK) hr = WriteJobFoldOrder(document, printerData, feature);
  // The definition lies outside the feature, and FinishFeature would not remove it. It therefore
  // comes last, when every step inside JobFold has succeeded.
  if (hr == S_OK && sheetCount)
    hr = document->CreateParameterDef(nullptr, kPrivateNamespace, u"JobFoldSheetCount", u"integer", u"0", u"50", u"-1",
                                      u"1", nullptr, nullptr, u"Conditional", u"number");
  return FinishFeature(document, feature, hr);
}

namespace {

// Describes one sub-feature by its name, its display name and exactly two options, all named in
// the private namespace; Off is not listed because WriteFoldSubFeature adds it itself.
struct SubFeature {
  const char16_t* name;
  uint32_t stringId;
  std::pair<const char16_t*, uint32_t> options[2];
};
constexpr SubFeature kFoldFace = {u"JobFoldFace", 6362, {{u"FaceOutside", 6364}, {u"FaceInside", 6363}}};
constexpr SubFeature kFoldOrder = {u"JobFoldOrder", 6365, {{u"RightUp", 6366}, {u"LeftUp", 6367}}};

// A sub-feature of JobFold (replacing one of that name) with psk:Off and its two options; the
// first failing option ends the list. Nothing is removed on failure: JobFold's writer does.
HRESULT WriteFoldSubFeature(IQvPrintCapabilities& caps, QvPTXMLHandler* document, CApiPrinterData* printerData,
                            IXMLDOMElement* fold, const SubFeature& sub) {
  const ModelRecord* model = printerData->GetModelInfo();
  const uint16_t flags = modelrec::Value(model, mb::BiFoldUnit.field);
  // The same condition under which WriteJobFold writes anything, so a call for a device without a
  // fold unit succeeds and changes nothing. It precedes the test of fold, which therefore matters
  // only for devices that can fold.
  if (!model || !(flags & (mb::BiFoldUnit.mask | mb::TriFoldUnit.mask))) return S_OK;
  if (!fold) return E_INVALIDARG;
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = document->SetFeatureOption(fold, kPrivateNamespace, sub.name, nullptr, nullptr, &feature);
  // The same guard that ReplaceFeature has for root features; that method cannot be used here
  // because the parent is JobFold.
  if (hr == S_OK && !feature) hr = E_FAIL;
  if (hr == S_OK) hr = caps.SetSelectionType(document, feature, u"PickOne");
  if (hr == S_OK) hr = caps.SetDisplayName(document, printerData, feature, sub.stringId, true);
  if (hr == S_OK) {
    hr = caps.AddStandardOption(document, printerData, feature, kKeywordsNamespace, u"Off", kSubFeatureOffName);
    for (const auto& [name, stringId] : sub.options) {
      // Tested at the top of the loop so that a failed Off also keeps the two options from being
      // written.
      if (hr != S_OK) break;
      hr = caps.AddStandardOption(document, printerData, feature, kPrivateNamespace, name, stringId);
    }
  }
  if (feature) feature->Release();
  return hr;
}

}  // namespace

// Expects the JobFold element that WriteJobFold still holds open; the reference stays with the
// caller.
HRESULT IQvPrintCapabilities::WriteJobFoldFace(QvPTXMLHandler* document, CApiPrinterData* printerData,
                                               IXMLDOMElement* fold) {
  return WriteFoldSubFeature(*this, document, printerData, fold, kFoldFace);
}

HRESULT IQvPrintCapabilities::WriteJobFoldOrder(QvPTXMLHandler* document, CApiPrinterData* printerData,
                                                IXMLDOMElement* fold) {
  return WriteFoldSubFeature(*this, document, printerData, fold, kFoldOrder);
}

// Answers S_FALSE when the document has no such feature, which differs from a removal that failed.
HRESULT IQvPrintCapabilities::RemovePagePoster(QvPTXMLHandler* document) {
  return RemoveFound(document, nullptr, [&](IXMLDOMElement** e) {
    return document->FindFeature(nullptr, kKeywordsNamespace, u"PagePoster", e);
  });
}

// Takes out the feature and also the parameter its options refer to, so that no definition is left
// without a user. The two removals are independent: the parameter goes even when the feature was
// absent, and the answer tells of the parameter alone.
HRESULT IQvPrintCapabilities::RemoveJobStapleAllDocuments(QvPTXMLHandler* document) {
  (void)RemoveFound(document, nullptr, [&](IXMLDOMElement** e) {
    return document->FindFeature(nullptr, kKeywordsNamespace, u"JobStapleAllDocuments", e);
  });
  return RemoveFound(document, nullptr, [&](IXMLDOMElement** e) {
    return document->FindParameterDef(nullptr, kPrivateNamespace, u"JobStapleCount", e);
  });
}

// Looks for the job-wide name only; DocumentHolePunch, which WriteJobHolePunch accepts as well, is
// not touched.
HRESULT IQvPrintCapabilities::RemoveJobHolePunch(QvPTXMLHandler* document) {
  return RemoveFound(document, nullptr, [&](IXMLDOMElement** e) {
    return document->FindFeature(nullptr, kKeywordsNamespace, u"JobHolePunch", e);
  });
}

// Only the feeding-edge sub-feature goes; JobBindAllDocuments and its options stay.
HRESULT IQvPrintCapabilities::RemoveJobBindFeedingEdge(QvPTXMLHandler* document) {
  IXMLDOMElement* binding = nullptr;
  HRESULT hr = document->FindFeature(nullptr, kKeywordsNamespace, u"JobBindAllDocuments", &binding);
  if (hr != S_OK || !binding) return hr == S_OK ? S_FALSE : hr;
  // The sub-feature is a child of the binding feature, so that element and not the root is named
  // both for the search and as the parent for the removal.
  hr = RemoveFound(document, binding, [&](IXMLDOMElement** e) {
    return document->FindFeature(binding, kPrivateNamespace, u"JobBindAllDocumentsFeedingEdge", e);
  });
  binding->Release();
  return hr;
}
