// The PrintTicket-to-DEVMODE frame: the checked copy of the base DEVMODE, the walk of the
// ticket root in document order, the closing constraint pass, and the lookups the readers
// share.
#include "printschema/TicketToDevMode.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "TicketToDevModeReaders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printcaps/DMConstraint.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"
#include "win/system.h"

using namespace printschema;

namespace pt2dm {

bool Name::Keyword() const { return ns == kKeywordsNamespace; }
bool Name::Private() const { return ns == kPrivateNamespace; }

HRESULT ReadName(QvPTXMLHandler& ticket, IXMLDOMElement* element, Name* name) {
  name->ns.clear();
  name->local.clear();
  BSTR ns = nullptr;
  BSTR local = nullptr;
  const HRESULT hr = ticket.GetNameAttribute(element, &ns, &local);
  WCHAR nsText[kNameChars];
  WCHAR localText[kNameChars];
  QvXMLHandler::CopyBstr(&ns, nsText, kNameChars);
  QvXMLHandler::CopyBstr(&local, localText, kNameChars);
  SysFreeString(ns);
  SysFreeString(local);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  name->ns = nsText;
  name->local = localText;
  return S_OK;
}

HRESULT FirstOption(QvPTXMLHandler& ticket, IXMLDOMElement* feature, IXMLDOMElement** option, Name* name) {
  *option = nullptr;
  const HRESULT hr = ticket.FindOption(feature, option, 0);
  if (FAILED(hr)) return hr;
  if (!*option) return S_FALSE;
  return ReadName(ticket, *option, name);
}

namespace {
HRESULT TextOf(QvPTXMLHandler& ticket, IXMLDOMElement* element, std::u16string* text) {
  WCHAR buffer[kNameChars] = {};
  const HRESULT hr = ticket.GetValueText(element, buffer, kNameChars);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  *text = buffer;
  return S_OK;
}
}  // namespace

HRESULT ScoredText(QvPTXMLHandler& ticket, IXMLDOMElement* option, const WCHAR* ns, const WCHAR* local,
                   std::u16string* text) {
  IXMLDOMElement* scored = nullptr;
  HRESULT hr = ticket.FindScoredProperty(option, ns, local, &scored);
  if (hr != S_OK || !scored) {
    if (scored) scored->Release();
    return FAILED(hr) ? hr : S_FALSE;
  }
  hr = TextOf(ticket, scored, text);
  scored->Release();
  return hr;
}

HRESULT ParameterText(QvPTXMLHandler& ticket, const WCHAR* ns, const WCHAR* local, std::u16string* text) {
  IXMLDOMElement* init = nullptr;
  HRESULT hr = ticket.FindParameterInit(nullptr, ns, local, &init);
  if (hr != S_OK || !init) {
    if (init) init->Release();
    return FAILED(hr) ? hr : S_FALSE;
  }
  hr = TextOf(ticket, init, text);
  init->Release();
  return hr;
}

HRESULT ValueText(QvPTXMLHandler& ticket, IXMLDOMElement* element, std::u16string* text) {
  return TextOf(ticket, element, text);
}

bool ToNumber(const std::u16string& text, double* number) {
  std::string narrow;
  for (char16_t c : text) {
    if (c > 0x7F) break;
    narrow.push_back(static_cast<char>(c));
  }
  const char* begin = narrow.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin) return false;
  *number = value;
  return true;
}

HRESULT NumberValue(QvPTXMLHandler& ticket, IXMLDOMElement* element, double* number) {
  *number = 0;
  std::u16string text;
  const HRESULT hr = ValueText(ticket, element, &text);
  if (hr != S_OK) return hr;
  if (!ToNumber(text, number)) *number = 0;
  return S_OK;
}

std::string NarrowWithin(std::u16string text, size_t bytes) {
  if (text.size() > bytes) text.resize(bytes);
  std::string narrow;
  for (size_t n = text.size();; --n) {
    const std::u16string part = text.substr(0, n);
    std::vector<char> buffer(part.size() * 4 + 2, 0);
    CPTPCSupport::WideToNarrow(buffer.data(), part.c_str(), true, CPTPCSupport::kLanguageCodePage);
    narrow.assign(buffer.data());
    if (narrow.size() < bytes || n == 0) break;
  }
  if (narrow.size() >= bytes) narrow.clear();
  return narrow;
}

uint8_t* Settings(Context& context, DEVMODEW* devmode) {
  if (!context.settings)
    context.settings =
        reinterpret_cast<uint8_t*>(CPTPCSupport::FindDevModeRecord(devmode, kDriverSettingsId, kDriverSettingsSubId));
  return context.settings;
}

SetupData* SetupOf(const Context& context) { return context.printer ? context.printer->GetSetupData() : nullptr; }

bool ModelFlag(const Context& context, FieldBit<uint32_t> bit) {
  return context.model && (modelrec::Value(context.model, bit.field) & bit.mask);
}

}  // namespace pt2dm

IQvPT2DM::IQvPT2DM(CApiPrinterData* printer)
    : m_printer(printer), m_support(new (std::nothrow) CPTPCSupport), m_context(new (std::nothrow) pt2dm::Context) {
  if (m_context) {
    m_context->printer = printer;
    m_context->model = printer ? printer->FindCapability(modelrec::kCatModel, 0) : nullptr;
  }
}

IQvPT2DM::~IQvPT2DM() = default;

HRESULT IQvPT2DM::Convert(IXMLDOMDocument2* ticketDocument, uint32_t inputSize, DEVMODEW* base, uint32_t* outputSize,
                          DEVMODEW** output) {
  if (inputSize == 0 || !ticketDocument || !base || !outputSize || !output || !m_context) return E_INVALIDARG;
  // The base comes from an application: its own sizes are believed only within the bytes the
  // caller says it holds.
  if (inputSize < sizeof(DEVMODEW) || base->dmSize != sizeof(DEVMODEW) ||
      static_cast<uint32_t>(base->dmSize) + base->dmDriverExtra > inputSize)
    return E_INVALIDARG;
  const uint32_t size = static_cast<uint32_t>(base->dmSize) + base->dmDriverExtra;

  QvPTXMLHandler ticket;
  HRESULT result = ticket.Attach(ticketDocument);
  // Only a full attach keeps the document's reference: a document without root was given
  // back already.
  const bool attached = result == S_OK;

  const bool securityRecord = CPTPCSupport::FindDevModeRecord(base, securityblock::kId, 0) != nullptr;
  if (securityRecord && !m_checker) {
    m_checker.reset(new (std::nothrow) CDMConstraint(m_printer));
    if (!m_checker) {
      ticket.ReleaseRoot();
      if (attached) ticketDocument->Release();
      return E_OUTOFMEMORY;
    }
  }
  DEVMODEW* out = *output;
  if (!out) {
    out = static_cast<DEVMODEW*>(GlobalAlloc(GMEM_FIXED, size));
    if (!out) {
      ticket.ReleaseRoot();
      if (attached) ticketDocument->Release();
      return E_OUTOFMEMORY;
    }
    std::memset(out, 0, size);
  }
  if (out != base) std::memmove(out, base, size);
  *output = out;
  *outputSize = size;
  out->dmCopies = 1;
  m_context->outputSize = size;
  m_context->settings = nullptr;
  // The security imaging defaults go onto the copy: the base is the caller's input.
  SetupData* setup = m_printer ? m_printer->GetSetupData() : nullptr;
  if (securityRecord && setup && (ReadField(setup, SetupUiFlag::LockSecurityEnable.field) & SetupUiFlag::LockSecurityEnable))
    m_checker->ResetImagingDefaults(out);

  // The base is made consistent first, so that the closing pass changes only what the
  // ticket asked for against the model: that change is the validation's answer.
  if (!m_checker) m_checker.reset(new (std::nothrow) CDMConstraint(m_printer));
  if (m_checker) (void)m_checker->Validate(out);
  m_context->settings = nullptr;
  const auto* bytes = reinterpret_cast<const uint8_t*>(out);
  const std::vector<uint8_t> consistent(bytes, bytes + size);

  m_context->marks.reset();
  m_context->snapshotDamaged = false;
  const HRESULT walked = ticket.GetRoot() ? Walk(ticket, out) : S_OK;
  if (FAILED(walked) && SUCCEEDED(result)) result = walked;
  // A damaged snapshot is a reader's answer that fails the conversion: a DEVMODE made from it
  // would stop every job of the user who stores it.
  if (m_context->snapshotDamaged && SUCCEEDED(result)) result = E_INVALIDARG;

  // The constraint pass.
  if (m_checker) {
    const std::vector<uint8_t> asked(bytes, bytes + size);
    (void)m_checker->Validate(out);
    // A conflict: the pass changed a byte the ticket had changed. What the pass derives from
    // the ticket's choices elsewhere (fit percentages, the binding's orientation) is none.
    m_constraintAnswer = S_PT_NO_CONFLICT;
    for (uint32_t i = 0; i < size; ++i)
      if (asked[i] != consistent[i] && bytes[i] != asked[i]) m_constraintAnswer = S_PT_CONFLICT_RESOLVED;

  }
  ticket.ReleaseRoot();
  if (attached) ticketDocument->Release();
  return result;
}

HRESULT IQvPT2DM::Walk(QvPTXMLHandler& ticket, DEVMODEW* output) {
  IXMLDOMNodeList* children = nullptr;
  LONG count = 0;
  HRESULT result = ticket.GetChildList(nullptr, &children, &count);
  if (result != S_OK || !children) return FAILED(result) ? result : S_OK;
  for (LONG i = 0; i < count; ++i) {
    IXMLDOMNode* node = nullptr;
    if (children->get_item(i, &node) != S_OK || !node) continue;
    DOMNodeType type = NODE_INVALID;
    // Text, comments and processing instructions between the elements are passed over.
    if (node->get_nodeType(&type) != S_OK || type != NODE_ELEMENT) {
      node->Release();
      continue;
    }
    IXMLDOMElement* element = nullptr;
    HRESULT hr = node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element));
    node->Release();
    if (FAILED(hr) || !element) {
      if (SUCCEEDED(result)) result = FAILED(hr) ? hr : E_NOINTERFACE;
      continue;
    }
    BSTR base = nullptr;
    hr = element->get_baseName(&base);
    const QvPTXMLHandler::ElementKind kind = hr == S_OK ? QvPTXMLHandler::GetElementKind(base) : QvPTXMLHandler::kNoKind;
    SysFreeString(base);
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    // A reader's answer is no failure of the conversion.
    if (kind == QvPTXMLHandler::kFeature) (void)pt2dm::ReadFeature(*m_context, ticket, element, output);
    else if (kind == QvPTXMLHandler::kParameterInit) (void)pt2dm::ReadParameter(*m_context, ticket, element, output);
    element->Release();
  }
  children->Release();
  return result;
}
