// Readers of the paper and its output: media size (named papers, the user-defined size within
// the model's limits, the printer's custom forms; the photo-application rule), resolution and
// output bin.
#include <algorithm>
#include <cctype>
#include <memory>
#include <new>
#include <string>

#include "TicketToDevModeReaders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/CustomPaperList.h"
#include "printerdata/HostProcess.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterCommonData.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"
#include "win/library.h"

using namespace printschema;

namespace pt2dm {

namespace {

// Custom forms take consecutive paper codes from here, so form 2 is code 298. ReadMediaSize
// converts both ways with this constant.
constexpr int16_t kFirstCustomForm = 296;  // paper code of custom form 0


// Letter for the interface languages US English, Canadian English and Canadian French, A4 for the
// rest. ReadMediaSize uses it when the ticket has no option, when a name is not recognised and
// when the model may not use the paper asked for.
int16_t FallbackPaper() {
  const LANGID language = CPTPCSupport::GetUILanguage();
  return language == 0x0409 || language == 0x1009 || language == 0x0C0C ? DMPAPER_LETTER : DMPAPER_A4;
}

// Paper code of a public keyword, matched by its exact spelling. No paper in the table has code 0,
// so 0 can mean "not found". CustomMediaSize gives 256 (DMPAPER_USER), which sends ReadMediaSize
// into its custom branch.
int16_t KeywordPaper(const std::u16string& n) {
  struct Paper {
    const char16_t* name;
    int16_t code;
  };
  static constexpr Paper kPapers[] = {
      {u"NorthAmericaLetter", 1},         {u"ISOA4", 9},
      {u"NorthAmericaLegal", 5},          {u"NorthAmericaExecutive", 7},
      {u"JISB5", 13},                     {u"ISOA3", 8},
      {u"JISB4", 12},                     {u"NorthAmericaTabloid", 3},
      {u"ISOA5", 11},                     {u"ISOA6", 257},
      {u"JISB6", 258},                    {u"JapanHagakiPostcard", 267},
      {u"ISOB5Envelope", 259},            {u"NorthAmericaMonarchEnvelope", 37},
      {u"CustomMediaSize", 256},          {u"NorthAmericaNumber10Envelope", 20},
      {u"ISODLEnvelope", 27},             {u"ISOC5Envelope", 28},
      {u"NorthAmericaNumber9Envelope", 19}, {u"NorthAmericaPersonalEnvelope", 38},
      {u"ISOC4Envelope", 30},             {u"NorthAmericaStatement", 6},
      {u"OtherMetricFolio", 14},          {u"PRC16K", 287},
      {u"JapanDoubleHagakiPostcard", 268}, {u"JapanYou2Envelope", 279},
      {u"JapanYou4Envelope", 280},        {u"NorthAmericaLetterRotated", 75},
      {u"ISOA4Rotated", 77},              {u"JISB5Rotated", 80},
      {u"PRC16KRotated", 106}};
  for (const Paper& p : kPapers)
    if (n == p.name) return p.code;
  return 0;
}

// The same lookup for names in the private namespace, again with 0 for an unknown name. StockForm
// is recognised here, but ReadMediaSize then replaces its code 266 with the fallback paper.
int16_t PrivatePaper(const std::u16string& n) {
  struct Paper {
    const char16_t* name;
    int16_t code;
  };
  static constexpr Paper kPapers[] = {{u"Envelope6", 260},   {u"Ledger", 4},          {u"LedgerWide", 284},
                                      {u"LedgerFull", 285},  {u"Oficio1a", 288},      {u"Oficio1b", 289},
                                      {u"Oficio1c", 290},    {u"Oficio2", 281},       {u"Oficio2Custom", 291},
                                      {u"A3Wide", 283},      {u"PRC8K", 286},         {u"StockForm", 266},
                                      {u"Foolscap", 292}};
  for (const Paper& p : kPapers)
    if (n == p.name) return p.code;
  return 0;
}

// A scored property's micrometres, its value or the ParameterInit its ParameterRef names.
bool Micrometres(QvPTXMLHandler& ticket, IXMLDOMElement* option, const WCHAR* name, uint32_t* value) {
  // The handler gives out references that this function owns: both scored and reference have to be
  // released on every way out.
  IXMLDOMElement* scored = nullptr;
  if (ticket.FindScoredProperty(option, kKeywordsNamespace, name, &scored) != S_OK || !scored) {
    if (scored) scored->Release();
    return false;
  }
  std::u16string text;
  HRESULT hr = ValueText(ticket, scored, &text);
  if (hr != S_OK) {
    // No literal value was read, so the property may point to a ParameterInit instead. hr keeps
    // the first answer unless the reference resolves, and the check below then refuses the
    // property.
    IXMLDOMElement* reference = nullptr;
    Name referred;
    if (ticket.GetParameterRef(scored, &reference) == S_OK && reference && ReadName(ticket, reference, &referred) == S_OK)
      hr = ParameterText(ticket, referred.ns.c_str(), referred.local.c_str(), &text);
    if (reference) reference->Release();
  }
  scored->Release();
  double number = 0;
  // The upper bound keeps the cast below within 32 bits. Fractions of a micrometre are cut off.
  if (hr != S_OK || !ToNumber(text, &number) || number < 0 || number > 4e9) return false;
  *value = static_cast<uint32_t>(number);
  return true;
}

// The four processes that print photos at the size they chose.
bool PhotoApplication() { return hostprocess::ThisProcessIs(hostprocess::kPhotoPrinting); }

}  // namespace

HRESULT ReadMediaSize(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  // Owns the option element until the function returns, so chosen.option can still be used for the
  // size properties further down.
  const ChosenOption chosen(ticket, feature);
  if (FAILED(chosen.hr)) return chosen.hr;
  const int16_t fallback = FallbackPaper();
  int16_t code = DMPAPER_LETTER;
  bool custom = false;
  if (!chosen.option) {
    code = fallback;
  } else if (chosen.hr == S_OK) {
    const std::u16string& n = chosen.name.local;
    // From here 0 stands for "no paper recognised". An option from a foreign namespace, an unknown
    // name and a form the printer does not have all end at the fallback below.
    code = 0;
    if (chosen.name.Keyword()) {
      code = KeywordPaper(n);
      custom = code == DMPAPER_USER;
    } else if (chosen.name.Private()) {
      if (n.rfind(u"CustomPaper", 0) == 0) {
        // The writer names forms with three hexadecimal digits; forms 0-9 read alike in
        // decimal, and the hexadecimal reading is the one that gives every form back.
        uint32_t form = 0;
        // Digits start after the 11 characters of "CustomPaper", and at most four are taken:
        // "CustomPaper01F" is form 31. Characters beyond ASCII are passed as 0, because isxdigit
        // is only defined for unsigned char values and EOF.
        for (size_t i = 11; i < n.size() && i < 11 + 4 && std::isxdigit(static_cast<int>(n[i] < 0x80 ? n[i] : 0)); ++i)
          form = form * 16 + static_cast<uint32_t>(std::isdigit(static_cast<int>(n[i])) ? n[i] - u'0' : (n[i] | 0x20) - u'a' + 10);
        const uint32_t count = custompaperlist::ReadCount(c.printer);
        // The form has to exist in the printer's list, and its code has to fit the signed 16-bit
        // paper code.
        if (count != 0 && form < count && form < 0x7FFF - kFirstCustomForm) {
          code = static_cast<int16_t>(kFirstCustomForm + form);
          custom = true;
        }
      } else {
        code = PrivatePaper(n);
      }
    }
    if (code == 0) code = fallback;
  }
  const int count = c.printer->CountCapabilities(modelrec::kCatPaper);
  // The number of model papers is also the border in the print size index: smaller values are
  // model papers, and papers + form is a custom form. A negative count is taken as 0.
  const uint16_t papers = static_cast<uint16_t>(std::max(count, 0));
  if (!custom) {
    // Stays 0, the model's first paper, when no record carries the code.
    uint16_t index = 0;
    for (uint16_t i = 0; i < papers; ++i) {
      const ModelCapabilityRecord* paper = c.printer->FindCapability(modelrec::kCatPaper, i);
      if (!paper) break;
      if (modelrec::Value(paper, modelrec::Paper::Code) != static_cast<uint16_t>(code)) continue;
      index = i;
      // Code 266 is never accepted from a ticket. A3 and B4 are refused when the PaperForced
      // policy bit is set or the model lacks the LargePapers bit.
      const bool barred = code == 266 || ((code == DMPAPER_A3 || code == DMPAPER_B4) &&
                                          ((ReadField(s, SETTINGS_FIELD(PolicyFlags)) & SettingsBit::PaperForced) ||
                                           !ModelFlag(c, modelrec::ModelBit::LargePapers)));
      if (barred) {
        index = papers;
        // Second search, by the fallback's code, because the index depends on the order of this
        // model's records.
        for (uint16_t j = 0; j < papers; ++j) {
          const ModelCapabilityRecord* other = c.printer->FindCapability(modelrec::kCatPaper, j);
          if (other && modelrec::Value(other, modelrec::Paper::Code) == static_cast<uint16_t>(fallback)) {
            index = j;
            break;
          }
        }
      }
      break;
    }
    settingsmodel::SetPrintSize(s, index);
    // The public paper code goes with the index: the constraint pass takes the paper from it.
    if (const ModelCapabilityRecord* paper = c.printer->FindCapability(modelrec::kCatPaper, index))
      dm->dmPaperSize = static_cast<short>(modelrec::Value(paper, modelrec::Paper::Code));
  } else {
    // Both dimensions are read before anything is stored, so a ticket with only one of them cannot
    // leave half a size behind.
    uint32_t width = 0;
    uint32_t height = 0;
    if (!Micrometres(ticket, chosen.option, u"MediaSizeWidth", &width) ||
        !Micrometres(ticket, chosen.option, u"MediaSizeHeight", &height))
      return S_OK;  // the paper stays as it was
    if (code == DMPAPER_USER) {
      // Within the model's range of user-defined sizes (tenths of a millimetre), when it has one.
      uint32_t w = width / 100;
      uint32_t l = height / 100;
      // A maximum width of 0 means the model states no limits; then only the 0x7FFF bound below
      // applies.
      if (c.model && modelrec::Value(c.model, modelrec::Model::CustomMaxWidth) != 0) {
        w = std::clamp<uint32_t>(w, modelrec::Value(c.model, modelrec::Model::CustomMinWidth),
                                 modelrec::Value(c.model, modelrec::Model::CustomMaxWidth));
        // std::clamp needs ordered bounds, so a maximum length below the minimum is raised to the
        // minimum.
        l = std::clamp<uint32_t>(l, modelrec::Value(c.model, modelrec::Model::CustomMinLength),
                                 std::max(modelrec::Value(c.model, modelrec::Model::CustomMinLength),
                                          modelrec::Value(c.model, modelrec::Model::CustomMaxLength)));
      }
      // The DEVMODE fields are signed 16-bit numbers. A4's width of 210000 micrometres arrives
      // here as 2100.
      w = std::min<uint32_t>(w, 0x7FFF);
      l = std::min<uint32_t>(l, 0x7FFF);
      dm->dmPaperSize = DMPAPER_USER;
      dm->dmPaperWidth = static_cast<short>(w);
      dm->dmPaperLength = static_cast<short>(l);
      // The user-defined size goes to custom paper entry 0, and its unit is set to match w and l,
      // which are tenths of a millimetre.
      settingsmodel::SetCustomPaperUnits(s, false, 0, SettingsBit::CustomPaperUnitMillimetre);
      settingsmodel::SetCustomPaperSize(s, false, 0, w, l);
    } else {
      // A form uses entry 1 and keeps the unit that entry already has, so the size is converted to
      // it: tenths of a millimetre, or else thousandths of an inch. A width of 215900 micrometres
      // becomes 2159 or 8500.
      const bool tenths = (ReadField(s, CUSTOM_PAPER_FIELD(1, flags)) & SettingsBit::CustomPaperUnitsMask) ==
                          SettingsBit::CustomPaperUnitMillimetre;
      const float unit = tenths ? 100.0f : 25.4f;
      const uint16_t form = static_cast<uint16_t>(code - kFirstCustomForm);
      settingsmodel::SetCustomPaperSize(s, false, 1, static_cast<uint32_t>(static_cast<float>(width) / unit),
                                        static_cast<uint32_t>(static_cast<float>(height) / unit));
      // Custom forms follow the model papers in the index: with 20 papers, form 2 is stored as 22.
      settingsmodel::SetPrintSize(s, static_cast<uint16_t>(papers + form));
      settingsmodel::SetCustomPaperNumber(s, false, 1, form);
    }
  }
  // The print size follows the paper, except in the photo applications.
  const int customForm = dm->dmPaperSize >= kFirstCustomForm ? dm->dmPaperSize - kFirstCustomForm : -1;
  settingsmodel::TakeDevModePaperSize(s, PhotoApplication(), customForm, papers);
  return S_OK;
}

}  // namespace pt2dm
