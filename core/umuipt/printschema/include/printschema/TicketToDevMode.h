// IQvPT2DM: the DEVMODE a PrintTicket describes, made from a copy of a base DEVMODE. The walk
// takes the ticket's top-level psf:Feature, psf:ParameterInit and psf:Property elements in
// document order, hands each name the driver knows to its reader and leaves every other name
// alone; the constraint checker then makes the result consistent with the model, its options
// and the device settings.
//
// A ticket is outside data. Readers take only option names of the vocabulary and values the
// model allows; an unknown option, a value out of range or a snapshot that does not fit is
// ignored or clamped, never copied into the DEVMODE as given. A scope group (job, document,
// page variants of one feature) takes its most specific variant whatever the order; a
// first-success group its first variant that a reader could apply.
//
// Ownership: the printer data belongs to the caller and outlives the converter; the ticket
// belongs to the caller, who keeps its reference. One object per conversion, on one thread;
// the caller has initialised COM.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>

#include <windows.h>

#include "printschema/PTPCSupport.h"
#include "printschema/PTXmlHandler.h"

class CApiPrinterData;
class CDMConstraint;

// The answers a print-schema validation gives (the public print ticket API's values): the
// ticket needed no change, or the constraint pass changed the DEVMODE it gave.
inline constexpr HRESULT S_PT_NO_CONFLICT = 0x00040001;
inline constexpr HRESULT S_PT_CONFLICT_RESOLVED = 0x00040002;

namespace pt2dm {
struct Context;
}

class IQvPT2DM {
 public:
  // One handled mark per feature and parameter name of the two dispatch tables.
  static constexpr size_t kMarkCount = 15 * 32;
  // The scope-level bytes of the groups that several scopes share.
  static constexpr size_t kScopeGroups = 14;

  explicit IQvPT2DM(CApiPrinterData* printer);
  virtual ~IQvPT2DM();
  IQvPT2DM(const IQvPT2DM&) = delete;
  IQvPT2DM& operator=(const IQvPT2DM&) = delete;

  // Converts ticket onto a copy of base. inputSize is the number of bytes the caller holds at
  // base: E_INVALIDARG (nothing touched) for 0, a null argument, a base whose dmSize is not the
  // driver's public size or whose dmSize + dmDriverExtra exceeds inputSize. *output null: the
  // result is allocated with GlobalAlloc (GMEM_FIXED, the caller frees it); else the result is
  // written there (base itself for a conversion in place), the caller guaranteeing
  // dmSize + dmDriverExtra bytes. *outputSize receives that size. Answers S_OK, or the first
  // failure of the DOM met on the walk (the walk goes on past it); readers' failures are no
  // failure of the conversion. E_OUTOFMEMORY when the output or the checker cannot be made.
  [[nodiscard]] HRESULT Convert(IXMLDOMDocument2* ticket, uint32_t inputSize, DEVMODEW* base, uint32_t* outputSize,
                                DEVMODEW** output);

  // After Convert: S_PT_CONFLICT_RESOLVED when the closing constraint pass changed a byte the
  // ticket had changed, else S_PT_NO_CONFLICT; E_FAIL before a conversion. The copy of the
  // base is made consistent before the walk, so only the ticket's choices can conflict.
  [[nodiscard]] HRESULT ConstraintAnswer() const { return m_constraintAnswer; }

 private:
  HRESULT Walk(QvPTXMLHandler& ticket, DEVMODEW* output);

  CApiPrinterData* m_printer;
  std::unique_ptr<CPTPCSupport> m_support;
  std::unique_ptr<CDMConstraint> m_checker;
  std::unique_ptr<pt2dm::Context> m_context;
  HRESULT m_constraintAnswer = E_FAIL;
};
