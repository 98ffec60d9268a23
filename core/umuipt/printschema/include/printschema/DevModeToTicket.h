// IQvDM2PT: writes a PrintTicket from the driver's DEVMODE by walking the PrintCapabilities
// document that the capabilities writer built for the same printer and DEVMODE. For every
// top-level psf:Feature whose name the converter knows it picks the capabilities option the
// settings select and copies it, as the capabilities spell it, into the ticket; for every
// psf:ParameterDef it writes a psf:ParameterInit; a ticket's feature set, option names and
// scored properties therefore agree with the capabilities by construction.
//
// Each feature and parameter name is written at most once per conversion (the handled marks,
// cleared at the start of every Convert); the two cover pairs share a mark. A name the
// capabilities do not offer, or an option they lack, leaves the ticket's element of that name
// as it was.
//
// Ownership: the printer data belongs to the caller and outlives the converter; both
// documents belong to the caller, who keeps its references (the converter attaches and
// releases its own). The DEVMODE holds dmSize + dmDriverExtra bytes; it is in/out (the
// pages-per-sheet policy and the universal driver's default paper write into its settings
// record). One thread; the caller has initialised COM.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

#include <windows.h>

#include "printschema/PTPCSupport.h"
#include "printschema/PTXmlHandler.h"

class CApiPrinterData;

class IQvDM2PT {
 public:
  // The handled marks: one per feature name (70, the cover pairs sharing theirs) and one per
  // parameter name (79).
  static constexpr size_t kMarkCount = 15 * 32;

  explicit IQvDM2PT(CApiPrinterData* printer);
  virtual ~IQvDM2PT();
  IQvDM2PT(const IQvDM2PT&) = delete;
  IQvDM2PT& operator=(const IQvDM2PT&) = delete;

  // E_INVALIDARG for a size of 0 or a null pointer, nothing touched. Otherwise S_OK, or the
  // first failure of the XML layer met on the walk (the walk goes on past it); a writer that
  // finds nothing to write is no failure.
  [[nodiscard]] HRESULT Convert(uint32_t devmodeSize, DEVMODEW* devmode, IXMLDOMDocument2* ticket,
                                IXMLDOMDocument2* capabilities);

  // One top-level psf:ParameterDef of the capabilities: the parameter's writer puts its
  // ParameterInit into the ticket root once per conversion; a definition no writer claims
  // gets its default value when it is unconditionally mandatory. 1 without element; the name
  // lookup's failure; else the writer's answer, 0 when nothing was written.
  [[nodiscard]] HRESULT WriteParameters(QvPTXMLHandler& ticket, QvPTXMLHandler& capabilities, IXMLDOMElement* definition,
                                        DEVMODEW* devmode);
  // The Print Schema's PageImageableSize at target's root: the document paper's size and
  // printable area (micrometres, exchanged in landscape). The property replaces one of the
  // same name; S_FALSE leaves it empty when the DEVMODE has no settings record. The universal
  // driver's default paper is applied to the settings record first, as Convert does.
  [[nodiscard]] HRESULT WritePageImageableSize(QvPTXMLHandler& target, DEVMODEW* devmode);
  // True when the printer data's driver name contains "Universal" (case-sensitive).
  [[nodiscard]] bool IsUniversalDriver() const;

  // The written marks, cleared by the constructor and by every Convert.
  void ResetWrittenFlags() { m_marks.reset(); }

 private:
  HRESULT WriteFeature(IXMLDOMElement* ticketParent, QvPTXMLHandler& ticket, QvPTXMLHandler& capabilities,
                       IXMLDOMElement* feature, DEVMODEW* devmode);
  HRESULT WriteFeatures(QvPTXMLHandler& capabilities, DEVMODEW* devmode, IXMLDOMElement* feature,
                        const WCHAR* nameNamespace, const WCHAR* nameLocal, IXMLDOMElement** option,
                        bool* hasSubFeatures, uint32_t* pass);
  HRESULT WriteSubFeatures(IXMLDOMElement* ticketFeature, QvPTXMLHandler& ticket, QvPTXMLHandler& capabilities,
                           IXMLDOMElement* feature, DEVMODEW* devmode);
  HRESULT WriteProperty(QvPTXMLHandler& ticket, QvPTXMLHandler& capabilities, IXMLDOMElement* property,
                        DEVMODEW* devmode);
  HRESULT WriteDefaultParameter(QvPTXMLHandler& ticket, QvPTXMLHandler& capabilities, IXMLDOMElement* definition,
                                const WCHAR* nameNamespace, const WCHAR* nameLocal);
  void ApplyPagesPerSheetPolicy(DEVMODEW* devmode);

  CApiPrinterData* m_printer;
  std::unique_ptr<CPTPCSupport> m_support;
  std::bitset<kMarkCount> m_marks;
  // The DEVMODE size the running conversion was given (0 outside a conversion): no writer
  // reads past it.
  uint32_t m_devmodeSize = 0;
};

// What the PrintCapabilities writer shares with the ticket's properties.
namespace printschema {
// The user name the printer data gives, as 8-bit text: the setup data's name (31 characters
// at most), else the logon or account name the model asks for, else "No UserName"; empty when
// it holds a control character or a double quote.
std::string JobUserNameText(CApiPrinterData* printer);
// The colour-profile property tree under the document root: psk
// JobOptimalDestinationColorProfile holding Profile "RGB", which holds ProfileData and Path
// "_Undefined_". A failing step leaves what was made so far.
HRESULT WriteOptimalColourProfile(QvPTXMLHandler& document);
}  // namespace printschema
