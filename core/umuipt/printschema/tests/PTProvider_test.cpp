// The PrintTicket provider as a print-schema application reaches it: the library loaded by
// file name, its class factory, BindPrinter on a sample printer's handle, the conversions both
// ways, the capabilities, the validation and the release, each answer and result checked on
// both sample printers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ComServer.h"
#include "TicketToDevModeFixture.h"
#include "printerdata/ModelRecordLayout.h"
#include "win/library.h"
#include "win/printticket.h"
#include "win/spooler.h"

using namespace pt2dmtest;

namespace {

// Adds nothing to its base: what a test opens lives in a Session instead, because each test runs
// once per sample printer and needs a new library, provider and handle for each.
class PTProvider : public SampleMachineTest {};

using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, LPVOID*);
using CanUnloadFn = HRESULT(WINAPI*)();

// The library the printing system loads, its provider made through the class factory, and the
// printer's handle: what a print-schema application holds between its calls.
struct Session {
  // The three members start null and are filled in this order, so a constructor that stops early
  // leaves the later ones null, and the destructor tests each before giving it back.
  HMODULE library = nullptr;
  IPrintTicketProvider* provider = nullptr;
  HANDLE printer = nullptr;
  // A constructor cannot use the ASSERT macros, so a failed step is recorded or just returns,
  // leaving provider null. Each test therefore has to assert that provider is not null before its
  // first call.
  explicit Session(const char16_t* model) {
    library = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZUUQX64.dll");
    EXPECT_NE(library, nullptr);
    if (!library) return;
    auto getClassObject = reinterpret_cast<GetClassObjectFn>(GetProcAddress(library, "DllGetClassObject"));
    EXPECT_NE(getClassObject, nullptr);
    void* object = nullptr;
    // On failure this returns without a message of its own; the null provider is what the test's
    // own assertion then reports.
    if (!getClassObject || getClassObject(CLSID_QvPTProvider, IID_IClassFactory, &object) != S_OK) return;
    auto* factory = static_cast<IClassFactory*>(object);
    void* made = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPrintTicketProvider, &made), S_OK);
    // The factory is needed for one object only. Its reference goes here so that at the end
    // nothing but the provider can hold the library in use.
    factory->Release();
    provider = static_cast<IPrintTicketProvider*>(made);
    // OpenPrinterW takes a pointer to writable text, so the constant model name is copied into a
    // string first.
    std::u16string name(model);
    EXPECT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  }
  // Binds the printer (version 1); the DEVMODE fields it reports.
  DWORD Bind() {
    // The outputs start with values a correct call has to overwrite: another option, a count of -1
    // and a pointer that is not null. The checks below thus prove that BindPrinter set them, where
    // zeros could pass untouched. The pointer to this object is only a marker and is not followed
    // here.
    SHIMOPTS options = PTSHIM_NOSNAPSHOT;
    DWORD fields = 0;
    INT count = -1;
    BSTR* namespaces = reinterpret_cast<BSTR*>(this);
    EXPECT_EQ(provider->BindPrinter(printer, 1, &options, &fields, &count, &namespaces), S_OK);
    EXPECT_EQ(options, PTSHIM_DEFAULT);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(namespaces, nullptr);
    return fields;
  }
  // The order matters. The provider goes first, as it was bound to the printer handle; then the
  // handle is closed; the library is asked whether it can unload only once the provider is
  // released; and FreeLibrary comes last, because the code of the provider and of canUnload lies
  // in the library. Whatever a test obtains from the provider must be released before its Session
  // ends.
  ~Session() {
    if (provider) {
      // Release returns the count that remains, so 0 shows that neither the calls made in the test
      // nor the provider itself left a reference behind.
      EXPECT_EQ(provider->Release(), 0u) << "the application held the only reference";
    }
    if (printer) ClosePrinter(printer);
    if (library) {
      auto canUnload = reinterpret_cast<CanUnloadFn>(GetProcAddress(library, "DllCanUnloadNow"));
      if (canUnload) {
        EXPECT_EQ(canUnload(), S_OK) << "nothing of the provider stays alive";
      }
      FreeLibrary(library);
    }
  }
  // A copy would release the provider, close the handle and free the library a second time.
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

const char16_t* const kModels[] = {testmachine::kMono, testmachine::kColour};

// The trace messages of the tests are narrow text, while the model names are UTF-16.
std::string ModelName(const char16_t* model) { return platform::Utf16ToUtf8(model); }

TEST_F(PTProvider, VersionsBindingAndNamespace) {
  for (const char16_t* model : kModels) {
    SCOPED_TRACE(ModelName(model));
    Session s(model);
    ASSERT_NE(s.provider, nullptr);
    // Starts as a non-null marker, since COM requires a refused QueryInterface to set its output
    // to null.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(s.provider->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);

    INT* versions = nullptr;
    INT count = 0;
    EXPECT_EQ(s.provider->GetSupportedVersions(nullptr, &versions, &count), E_INVALIDARG);
    ASSERT_EQ(s.provider->GetSupportedVersions(s.printer, &versions, &count), S_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(versions[0], 1);
    // The provider allocates the array of versions and the caller owns it, to be freed with the
    // COM task allocator.
    CoTaskMemFree(versions);

    // Version 2: refused, with the namespace outputs already set.
    SHIMOPTS options = PTSHIM_DEFAULT;
    DWORD fields = 0;
    // The count of 7 and the pointer to the session are markers again: the refusal has to replace
    // them with 0 and null.
    INT namespaceCount = 7;
    BSTR* namespaces = reinterpret_cast<BSTR*>(&s);
    EXPECT_EQ(s.provider->BindPrinter(s.printer, 2, &options, &fields, &namespaceCount, &namespaces),
              E_VERSION_NOT_SUPPORTED);
    EXPECT_EQ(namespaceCount, 0);
    EXPECT_EQ(namespaces, nullptr);
    EXPECT_EQ(s.provider->BindPrinter(nullptr, 1, &options, &fields, &namespaceCount, &namespaces), E_INVALIDARG);

    // The fields the model's record allows.
    SamplePrinter sample(model);
    // The expected mask is worked out from the model's own record, so the same code serves both
    // sample printers.
    const ModelCapabilityRecord* m = sample.FindCapability(modelrec::kCatModel, 0);
    DWORD expected = 0x184df03 | DM_PAPERLENGTH | DM_PAPERWIDTH;
    // The two tests run in opposite senses: the vertical resolution field is expected when the
    // PrintQualityClass bit is clear, the media type field when the MediaTypesOffered bit is set.
    if (!(modelrec::Value(m, modelrec::ModelBit::PrintQualityClass.field) & modelrec::ModelBit::PrintQualityClass.mask))
      expected |= DM_YRESOLUTION;
    if (modelrec::Value(m, modelrec::ModelBit::MediaTypesOffered.field) & modelrec::ModelBit::MediaTypesOffered.mask)
      expected |= DM_MEDIATYPE;
    EXPECT_EQ(s.Bind(), expected);
    // This is a second BindPrinter on the same provider object, which has to give the same fields
    // and outputs as the first.
    EXPECT_EQ(s.Bind(), expected) << "binding the same printer again";

    BSTR ns = nullptr;
    EXPECT_EQ(s.provider->QueryDeviceNamespace(nullptr), E_INVALIDARG);
    ASSERT_EQ(s.provider->QueryDeviceNamespace(&ns), S_OK);
    EXPECT_EQ(pstest::Take(ns), std::u16string(printschema::kPrivateNamespace));
  }
}

// Tickets read onto base DEVMODEs through the provider, into a new buffer the caller frees.
TEST_F(PTProvider, ConvertsTicketsToDevModes) {
  using namespace SettingsBit;
  // One conversion: base edits the DEVMODE before the ticket is applied to it, hr is the expected
  // answer, and check looks at the DEVMODE that came out.
  struct Case {
    const char* what;
    std::string body;
    Edit base;
    HRESULT hr;
    Check check;
  };
  // Fills the check of a case that is refused, where no DEVMODE is expected to come back.
  const Check none = [](const Result&, SamplePrinter&) {};
  const Case cases[] = {
      {"two-sided on the long edge", Pick("psk:JobDuplexAllDocumentsContiguously", "psk:TwoSidedLongEdge"),
       [](SamplePrinter&) {}, S_OK,
       [](const Result& r, SamplePrinter&) { EXPECT_EQ(r.Dm()->dmDuplex, DMDUP_VERTICAL); }},
      {"a scale of 250 percent", Init("psk:PageScalingScale", "integer", "250"), [](SamplePrinter&) {}, S_OK,
       [](const Result& r, SamplePrinter&) { EXPECT_EQ(r.Dm()->dmScale, 250); }},
      {"a second gutter of half an inch on a base bound on the left",
       Init("zo:JobBindAllDocumentsGutterY", "integer", "17780"),
       Set(SETTINGS_FIELD(BindingEdge), uint16_t(BindingInForce | (1u << BindingClassShift))), S_OK,
       [](const Result& r, SamplePrinter&) { EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(GutterB)), 0.5); }},
      {"a watermark colour into the base's watermark record", Init("psk:PageWatermarkTextColor", "string", "#FF102030"),
       [](SamplePrinter& p) { (void)AddRecord(p, watermarkblock::kId, watermarkblock::kSize); }, S_OK,
       [](const Result& r, SamplePrinter&) {
         const auto* w = reinterpret_cast<const uint8_t*>(CPTPCSupport::FindDevModeRecord(r.Dm(), watermarkblock::kId, 0));
         // An ASSERT inside a lambda leaves only the lambda, so the loop still goes on to the next
         // case.
         ASSERT_NE(w, nullptr);
         // The ticket writes the colour as alpha, red, green, blue, and the record keeps red in
         // the lowest byte: FF 10 20 30 becomes 0x302010, with the alpha dropped.
         EXPECT_EQ(ReadField(w, watermarkblock::Colour), 0x302010u);
       }},
      {"a base of another driver's size", "", Dm([](DEVMODEW& d) { d.dmSize = 156; }), E_INVALIDARG, none},
  };
  for (const char16_t* model : kModels) {
    Session s(model);
    ASSERT_NE(s.provider, nullptr);
    (void)s.Bind();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " on " + ModelName(model));
      // Each case gets a new printer, so that an edit such as an added watermark record cannot
      // reach the next one.
      SamplePrinter base(model);
      c.base(base);
      pstest::Ticket ticket(platform::Utf8ToUtf16(PrintTicket(c.body)));
      ULONG size = 0;
      DEVMODEW* out = nullptr;
      EXPECT_EQ(s.provider->ConvertPrintTicketToDevMode(ticket.doc, static_cast<ULONG>(base.devmode.size()), base.Dm(),
                                                        &size, &out),
                c.hr);
      // A refused conversion leaves out null, and there is nothing to inspect or free.
      if (!out) continue;
      Result r;
      r.hr = c.hr;
      // The bytes are copied into a Result, the form the checks take, so the provider's buffer can
      // be freed before the check runs and is not leaked if a check fails.
      r.devmode.assign(reinterpret_cast<const uint8_t*>(out), reinterpret_cast<const uint8_t*>(out) + size);
      // The result is as long as the base, so the private part behind the public DEVMODE comes
      // back too.
      EXPECT_EQ(size, base.devmode.size());
      GlobalFree(out);
      c.check(r, base);
    }
    SamplePrinter base(model);
    pstest::Ticket ticket(platform::Utf8ToUtf16(PrintTicket("")));
    ULONG size = 0;
    DEVMODEW* out = nullptr;
    EXPECT_EQ(s.provider->ConvertPrintTicketToDevMode(nullptr, 1, base.Dm(), &size, &out), E_INVALIDARG);
    EXPECT_EQ(s.provider->ConvertPrintTicketToDevMode(ticket.doc, 0, base.Dm(), &size, &out), E_INVALIDARG);
    EXPECT_EQ(s.provider->ConvertPrintTicketToDevMode(ticket.doc, 1, base.Dm(), nullptr, &out), E_INVALIDARG);
  }
}

// DEVMODEs written into empty tickets against the printer's capabilities, then completed by
// the validation: valid print schema with the DEVMODE's choices.
TEST_F(PTProvider, ConvertsDevModesToTickets) {
  // One DEVMODE: edit changes the printer's own, and orientation is the option the ticket must
  // then carry.
  struct Case {
    const char* what;
    Edit edit;
    std::string orientation;
  };
  const Case cases[] = {
      {"the printer's DEVMODE", [](SamplePrinter&) {}, "psk:Portrait"},
      {"landscape", Dm([](DEVMODEW& d) { d.dmOrientation = DMORIENT_LANDSCAPE; }), "psk:Landscape"},
  };
  for (const char16_t* model : kModels) {
    Session s(model);
    ASSERT_NE(s.provider, nullptr);
    (void)s.Bind();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " on " + ModelName(model));
      SamplePrinter source(model);
      c.edit(source);
      pstest::Ticket ticket(platform::Utf8ToUtf16(EmptyTicket()));
      EXPECT_EQ(s.provider->ConvertDevModeToPrintTicket(static_cast<ULONG>(source.devmode.size()), source.Dm(), ticket.doc),
                S_OK);
      const std::string xml = ticket.Utf8();
      // SchemaErrors gives its findings as text, so an empty string means a valid ticket.
      EXPECT_EQ(pstest::SchemaErrors(xml), "") << xml;
      EXPECT_EQ(dm2pttest::ChosenOption(xml, "psk:PageOrientation"), c.orientation) << xml;
      // Only the presence of a paper size is checked, as the cases do not set one.
      EXPECT_NE(dm2pttest::ChosenOption(xml, "psk:PageMediaSize"), "") << xml;
    }
    SamplePrinter source(model);
    pstest::Ticket ticket(platform::Utf8ToUtf16(EmptyTicket()));
    EXPECT_EQ(s.provider->ConvertDevModeToPrintTicket(0, source.Dm(), ticket.doc), E_INVALIDARG);
    EXPECT_EQ(s.provider->ConvertDevModeToPrintTicket(static_cast<ULONG>(source.devmode.size()), source.Dm(), nullptr),
              E_INVALIDARG);
  }
}

// An application's DEVMODE is read only within the bytes it says it gives: each case is the
// printer's own DEVMODE cut to a heap block of exactly that size (the sanitizers see any read
// past it), with its sizes as the case sets them.
TEST_F(PTProvider, ADevModeIsReadOnlyWithinTheSizeItsCallerGives) {
  // One block: given is both its length and the size told to the provider, and publicSize
  // overrides the dmSize inside it.
  struct Case {
    const char* what;
    ULONG given;
    // An int, because dmSize is an unsigned WORD and could not hold the -1 that means no change.
    int publicSize;  // dmSize, or -1 to keep the printer's
    HRESULT result;
  };
  // In the 53-byte case even dmSize is out of reach: the device name alone takes 32 characters of
  // two bytes, 64 in all, and dmSize lies behind it. The given size thus has to be tested before
  // any field is read. In the last two cases the block is long enough, but dmSize contradicts it:
  // 100 is less than the structure needs, and 1200 is more than the 1000 given.
  const Case cases[] = {
      {"the whole DEVMODE in 1000 bytes", 1000, -1, S_OK},
      {"the public part alone, its private part claimed", sizeof(DEVMODEW), -1, S_OK},
      {"53 bytes: the header does not fit", 53, -1, E_INVALIDARG},
      {"a public part below its own size", 1000, 100, E_INVALIDARG},
      {"a public part larger than given", 1000, 1200, E_INVALIDARG},
  };
  for (const char16_t* model : kModels) {
    Session s(model);
    ASSERT_NE(s.provider, nullptr);
    (void)s.Bind();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " on " + ModelName(model));
      SamplePrinter source(model);
      // Set before the copy below, so that the block carries the altered size.
      if (c.publicSize >= 0) source.Dm()->dmSize = static_cast<WORD>(c.publicSize);
      auto block = std::make_unique<uint8_t[]>(c.given);
      // Copies given bytes from the printer's DEVMODE, so a new case must not ask for more than
      // that DEVMODE holds.
      std::memcpy(block.get(), source.devmode.data(), c.given);
      pstest::Ticket ticket(platform::Utf8ToUtf16(EmptyTicket()));
      EXPECT_EQ(s.provider->ConvertDevModeToPrintTicket(c.given, reinterpret_cast<DEVMODEW*>(block.get()), ticket.doc),
                c.result);
      if (c.result != S_OK) continue;
      const std::string xml = ticket.Utf8();
      EXPECT_EQ(pstest::SchemaErrors(xml), "") << xml;
      // Holds for the block without its private part too: the public part is enough to give the
      // orientation.
      EXPECT_EQ(dm2pttest::ChosenOption(xml, "psk:PageOrientation"), "psk:Portrait") << xml;
    }
  }
}

TEST_F(PTProvider, ValidatesTickets) {
  // One ticket: body is what stands inside its root element, and check receives the whole text
  // after validation.
  struct Case {
    const char* what;
    std::string body;
    std::function<void(const std::string&)> check;
  };
  const Case cases[] = {
      // A foreign feature and the one after it go; the caller's orientation stays; what the
      // round trip regenerates and the ticket lacks comes in.
      {"foreign elements, a choice of the caller's, missing features",
       "<psf:Feature xmlns:x=\"urn:elsewhere\" name=\"x:Frobnicate\"><psf:Option name=\"x:On\"/></psf:Feature>"
       "<x:Thing xmlns:x=\"urn:elsewhere\"/>" +
           Pick("psk:PageOrientation", "psk:Landscape"),
       [](const std::string& xml) {
         EXPECT_EQ(xml.find("Frobnicate"), std::string::npos) << xml;
         EXPECT_EQ(xml.find("Thing"), std::string::npos) << xml;
         EXPECT_EQ(dm2pttest::ChosenOption(xml, "psk:PageOrientation"), "psk:Landscape") << xml;
         // The body names neither a paper size nor collation, so both can only have come from the
         // validation.
         EXPECT_NE(dm2pttest::ChosenOption(xml, "psk:PageMediaSize"), "") << xml;
         EXPECT_NE(dm2pttest::ChosenOption(xml, "psk:JobCollateAllDocuments"), "") << xml;
       }},
      {"an option where no option may stand", Option("psk:Landscape"),
       [](const std::string& xml) { EXPECT_EQ(xml.find("<psf:Option name=\"psk:Landscape\"/></psf:PrintTicket>"), std::string::npos) << xml; }},
  };
  for (const char16_t* model : kModels) {
    Session s(model);
    ASSERT_NE(s.provider, nullptr);
    (void)s.Bind();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " on " + ModelName(model));
      pstest::Ticket ticket(platform::Utf8ToUtf16(PrintTicket(c.body)));
      // The ticket is changed in place, and the answer is still the print-schema success code for
      // no conflict, not plain S_OK, even where foreign elements were removed.
      EXPECT_EQ(s.provider->ValidatePrintTicket(ticket.doc), S_PT_NO_CONFLICT);
      const std::string xml = ticket.Utf8();
      EXPECT_EQ(pstest::SchemaErrors(xml), "") << xml;
      c.check(xml);
    }
    // The landscape ticket above went onto a copy of the printer's DEVMODE: an empty ticket
    // is completed from the printer's own portrait.
    pstest::Ticket empty(platform::Utf8ToUtf16(PrintTicket("")));
    EXPECT_EQ(s.provider->ValidatePrintTicket(empty.doc), S_PT_NO_CONFLICT);
    EXPECT_EQ(dm2pttest::ChosenOption(empty.Utf8(), "psk:PageOrientation"), "psk:Portrait") << empty.Utf8();
    EXPECT_EQ(s.provider->ValidatePrintTicket(nullptr), E_INVALIDARG);
    // Created directly and never loaded, so this document has no root element.
    IXMLDOMDocument2* rootless = nullptr;
    // SUCCEEDED also accepts S_FALSE, the answer when COM is already initialised on this thread.
    // That call counts as well and needs its own CoUninitialize.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                               reinterpret_cast<void**>(&rootless)),
              S_OK);
    EXPECT_EQ(s.provider->ValidatePrintTicket(rootless), E_INVALIDARG) << "a document without root";
    SamplePrinter base(model);
    ULONG size = 0;
    DEVMODEW* out = nullptr;
    (void)s.provider->ConvertPrintTicketToDevMode(rootless, static_cast<ULONG>(base.devmode.size()), base.Dm(), &size,
                                                  &out);
    // The answer of this conversion is not checked; the call is here for its effect on the
    // reference count, and a buffer it may return is still the caller's to free.
    if (out) GlobalFree(out);
    // AddRef returns the new count: one reference from the creation and one from this call make 2.
    // A larger number would mean a call kept a reference, a smaller one that it released the
    // caller's.
    EXPECT_EQ(rootless->AddRef(), 2u) << "the calls left the caller's reference";
    // Two releases, one for the AddRef above and one for the creation; both have to come before
    // COM is shut down.
    rootless->Release();
    rootless->Release();
    CoUninitialize();
  }
}

TEST_F(PTProvider, AnswersCapabilities) {
  for (const char16_t* model : kModels) {
    SCOPED_TRACE(ModelName(model));
    Session s(model);
    ASSERT_NE(s.provider, nullptr);
    (void)s.Bind();
    EXPECT_EQ(s.provider->GetPrintCapabilities(nullptr, nullptr), E_INVALIDARG);
    pstest::Ticket ticket(platform::Utf8ToUtf16(PrintTicket(Pick("psk:PageOrientation", "psk:Landscape"))));
    // The first pass gives no ticket and the second a landscape one; both have to produce a
    // complete, valid document.
    for (IXMLDOMDocument2* narrowing : {static_cast<IXMLDOMDocument2*>(nullptr), ticket.doc}) {
      IXMLDOMDocument2* capabilities = nullptr;
      ASSERT_EQ(s.provider->GetPrintCapabilities(narrowing, &capabilities), S_OK);
      ASSERT_NE(capabilities, nullptr);
      BSTR text = nullptr;
      EXPECT_EQ(capabilities->get_xml(&text), S_OK);
      const std::string xml = platform::Utf16ToUtf8(pstest::Take(text));
      EXPECT_NE(xml.find("PrintCapabilities"), std::string::npos);
      EXPECT_EQ(pstest::SchemaErrors(xml), "") << xml;
      // A count of 0 shows that the provider keeps no reference to the document it handed out.
      EXPECT_EQ(capabilities->Release(), 0u) << "the caller holds the only reference";
    }
  }
}

}  // namespace
