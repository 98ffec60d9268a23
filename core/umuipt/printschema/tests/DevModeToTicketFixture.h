// What the DEVMODE-to-PrintTicket tests share: the sample machine's printers with their
// DEVMODEs, small PrintCapabilities documents written in the public Print Schema's style (as
// the capabilities writer builds them), one conversion into the empty ticket, and the
// option the ticket chose for a feature, every ticket checked by libxml2's validator.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SchemaCheck.h"
#include "TicketFixture.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printschema/DevModeToTicket.h"
#include "printschema/PrintSchemaKeywords.h"
#include "testmachine.h"

namespace dm2pttest {

// The prefixes of the test documents: "psk" the keywords, "zo" the driver's namespace.
inline const std::string kDeclarations =
    "xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:zo=\"http://schemas.zembria-orlo.com/printers/QvDriver/v_1_0_\"";

// Both arguments go into the markup as they are, without escaping, so they must already be valid
// XML text. Option("psk:Manual") gives an option element with an empty body; inner is the place
// for the properties that Scored builds.
inline std::string Option(const std::string& name, const std::string& inner = "") {
  return "<psf:Option name=\"" + name + "\">" + inner + "</psf:Option>";
}
// The "xsd:" prefix is added here, so type is passed bare, as "integer" or "string". Definition
// below differs: its type and mandatory arguments carry their own prefix.
inline std::string Scored(const std::string& name, const std::string& type, const std::string& value) {
  return "<psf:ScoredProperty name=\"" + name + "\"><psf:Value xsi:type=\"xsd:" + type + "\">" + value +
         "</psf:Value></psf:ScoredProperty>";
}
// A pick-one feature of the capabilities with its options (and any sub-features).
inline std::string Feature(const std::string& name, const std::vector<std::string>& options) {
  // The selection type comes first and the options follow in the order of the vector, so a caller
  // decides which option a search through the document meets first.
  std::string text = "<psf:Feature name=\"" + name +
                     "\"><psf:Property name=\"psf:SelectionType\"><psf:Value xsi:type=\"xsd:QName\">psk:PickOne"
                     "</psf:Value></psf:Property>";
  for (const std::string& o : options) text += o;
  // The closing tag has to stay the very last text of the result: WithSub cuts it off by its
  // length to put sub-features inside.
  return text + "</psf:Feature>";
}
// The namespace declarations stand on this root element alone. What Option, Scored and Feature
// return uses the prefixes without binding them, so such a fragment cannot be parsed until it is
// wrapped here.
inline std::string Capabilities(const std::string& body) {
  return "<psf:PrintCapabilities " + kDeclarations + " version=\"1\">" + body + "</psf:PrintCapabilities>";
}
// Capabilities as the capabilities writer builds them for the features the converter
// writes: page setup (with or without the private 600-dpi options), colour and duplex (with
// or without the duplex instruction), finishing with its sub-features.
inline std::string PageSetupCapabilities(bool privateResolutions = true) {
  // One list serves both the job and the page input bin below, so the two features offer the same
  // trays. Keyword and driver names are mixed on purpose of lookup by namespace: "zo:Cassette3"
  // and "psk:Cassette" differ in prefix as well as in name.
  const std::vector<std::string> bins = {Option("psk:AutoSelect"), Option("psk:Manual"), Option("zo:Cassette3"),
                                         Option("psk:Cassette")};
  // One destination carries a BinValue property and the other has none, so the document holds both
  // an option that can be matched by its value and one that offers just its name.
  const std::vector<std::string> destinations = {Option("zo:FaceUp", Scored("zo:BinValue", "integer", "2")),
                                                 Option("zo:DestTopTray")};
  // Without the private options, Plain600 is the one option here whose ResolutionX is 600.
  std::vector<std::string> resolutions = {Option("zo:Resolution300", Scored("psk:ResolutionX", "integer", "300")),
                                          Option("zo:Plain600", Scored("psk:ResolutionX", "integer", "600"))};
  // With the private options, three of the four share ResolutionX 600, so that value alone no
  // longer tells them apart.
  if (privateResolutions) {
    // Inserting at the front gives the order Resolution600, Resolution1200Fast, Resolution300,
    // Plain600. A search that takes the first option with ResolutionX 600 therefore meets
    // Resolution600 before Plain600; appending the two instead would turn that round.
    resolutions.insert(resolutions.begin(),
                       {Option("zo:Resolution600", Scored("psk:ResolutionX", "integer", "600")),
                        Option("zo:Resolution1200Fast", Scored("psk:ResolutionX", "integer", "600"))});
  }
  // The bins and the destinations are each used twice, for the job feature and for the page
  // feature, so a change to either list changes both levels together.
  return Capabilities(
      Feature("psk:JobInputBin", bins) + Feature("psk:PageInputBin", bins) +
      Feature("psk:PageMediaType", {Option("psk:AutoSelect"), Option("psk:Plain"), Option("zo:Recycled")}) +
      Feature("psk:PageOrientation", {Option("psk:Portrait"), Option("psk:Landscape"), Option("psk:ReversePortrait"),
                                      Option("psk:ReverseLandscape")}) +
      Feature("psk:PageMediaSize",
              {Option("psk:NorthAmericaLetter"), Option("psk:NorthAmericaLegal"), Option("psk:ISOA4"),
               Option("psk:ISOA3"), Option("psk:JISB4"), Option("psk:CustomMediaSize"), Option("zo:CustomPaper002"),
               Option("zo:CustomPaper00B")}) +
      Feature("psk:PageResolution", resolutions) +
      Feature("psk:PageScaling", {Option("psk:None"), Option("psk:Custom"), Option("psk:CustomSquare"),
                                  Option("psk:FitApplicationMediaSizeToPageMediaSize")}) +
      Feature("psk:JobOutputBin", destinations) + Feature("psk:PageOutputBin", destinations));
}

// Passing false takes the ManualDuplexInstruction property out of all three duplex options
// together and leaves their DuplexMode property, so the two variants of the document differ in
// nothing else.
inline std::string ColourCapabilities(bool instruction = true) {
  // The capture by reference is sound because the lambda is called only inside this function,
  // while the parameter it refers to is still alive.
  auto duplex = [&](const std::string& name) {
    return Option(name, Scored("psk:DuplexMode", "string", "Automatic") +
                            (instruction ? Scored("zo:ManualDuplexInstruction", "string", "Print") : ""));
  };
  return Capabilities(
      Feature("psk:JobCollateAllDocuments", {Option("psk:Collated"), Option("psk:Uncollated")}) +
      Feature("psk:PageOutputColor", {Option("psk:Color"), Option("psk:Grayscale"), Option("psk:Monochrome")}) +
      Feature("psk:JobDuplexAllDocumentsContiguously",
              {duplex("psk:OneSided"), duplex("psk:TwoSidedShortEdge"), duplex("psk:TwoSidedLongEdge")}) +
      Feature("psk:PageICMRenderingIntent", {Option("psk:AbsoluteColorimetric"), Option("psk:RelativeColorimetric"),
                                             Option("psk:Photographs"), Option("psk:BusinessGraphics")}) +
      Feature("psk:PageColorManagement",
              {Option("psk:None"), Option("psk:System"), Option("psk:Driver"), Option("psk:Device")}) +
      Feature("psk:PageTrueTypeFontMode",
              {Option("psk:Automatic"), Option("psk:DownloadAsOutlineFont"), Option("psk:DownloadAsRasterFont"),
               Option("psk:DownloadAsNativeTrueTypeFont"), Option("psk:RenderAsBitmap")}) +
      Feature("psk:PageDeviceFontSubstitution", {Option("psk:On"), Option("psk:Off")}));
}

// For options without properties. A list in which some option needs a scored property has to call
// Option with Scored itself, as the pages-per-sheet options below do.
inline std::vector<std::string> Options(std::initializer_list<const char*> names) {
  std::vector<std::string> out;
  for (const char* n : names) out.push_back(Option(n));
  return out;
}
// Cuts the 14 characters of the closing tag by count, without looking at them, then appends sub
// and closes the feature again. The first argument must therefore end exactly as Feature leaves
// it, with no white space behind the tag. Several sub-features can be passed as one joined string,
// since sub is inserted unread.
inline std::string WithSub(const std::string& feature, const std::string& sub) {
  return feature.substr(0, feature.size() - std::string("</psf:Feature>").size()) + sub + "</psf:Feature>";
}

// Sub-features are nested inside their parent and not placed beside it, which is what makes a path
// such as "psk:JobHolePunch/zo:HoleCount" meaningful to ChosenAt.
inline std::string FinishingCapabilities() {
  // The property name is a parameter because two features count in opposite directions: N-up
  // options carry PagesPerSheet and poster options SheetsPerPage, both as integers.
  auto perSheet = [](const char* property, const char* value) {
    return Scored(property, "integer", value);
  };
  // Shared by the four cover features at the end, document and job, front and back, so they offer
  // the same choices.
  const std::vector<std::string> covers = Options({"psk:NoCover", "psk:PrintFront", "psk:PrintBack", "psk:PrintBoth",
                                                   "psk:BlankCover"});
  // N-up is offered for 1, 2 and 4 pages and posters for 1 and 4 sheets. A case that expects
  // another count needs its option added here first, or the document has nothing with that number.
  return Capabilities(
      WithSub(Feature("psk:JobNUpAllDocumentsContiguously",
                      {Option("psk:One", perSheet("psk:PagesPerSheet", "1")),
                       Option("psk:Two", perSheet("psk:PagesPerSheet", "2")),
                       Option("psk:Four", perSheet("psk:PagesPerSheet", "4"))}),
              Feature("psk:PresentationDirection",
                      Options({"psk:RightBottom", "psk:LeftBottom", "psk:BottomRight", "psk:TopRight",
                               "psk:BottomLeft", "psk:TopLeft", "psk:RightTop", "psk:LeftTop", "zo:Auto"})) +
                  Feature("zo:BorderStyle", Options({"zo:Line", "psk:None"}))) +
      Feature("psk:JobPageOrder", Options({"psk:Standard", "psk:Reverse"})) +
      Feature("psk:JobStapleAllDocuments",
              Options({"psk:None", "psk:SaddleStitch", "psk:StapleTopLeft", "psk:StapleTopRight",
                       "psk:StapleBottomLeft", "psk:StapleBottomRight", "psk:StapleDualLeft", "psk:StapleDualRight",
                       "psk:StapleDualTop", "psk:StapleDualBottom", "zo:StapleDual"})) +
      WithSub(Feature("psk:JobHolePunch",
                      Options({"psk:None", "psk:LeftEdge", "psk:RightEdge", "psk:TopEdge", "psk:BottomEdge", "zo:On"})),
              Feature("zo:HoleCount", Options({"psk:None", "zo:TwoHole", "zo:ThreeHole", "zo:FourHole"}))) +
      Feature("psk:PageMirrorImage", Options({"psk:None", "psk:MirrorImageHeight"})) +
      Feature("psk:PageNegativeImage", Options({"psk:None", "psk:Negative"})) +
      WithSub(Feature("psk:PagePoster", {Option("psk:One", perSheet("psk:SheetsPerPage", "1")),
                                         Option("psk:Four", perSheet("psk:SheetsPerPage", "4"))}),
              Feature("zo:PrintFormat", Options({"zo:PosterPages", "zo:ProofSheet", "zo:PosterAndProof"})) +
                  Feature("zo:OverlapEdges", Options({"psk:On", "psk:Off"})) +
                  Feature("zo:CropMarks", Options({"psk:On", "psk:Off"})) +
                  Feature("zo:AssemblyMarks", Options({"psk:On", "psk:Off"}))) +
      WithSub(Feature("psk:PageWatermark", Options({"psk:None", "psk:Text"})),
              Feature("zo:PrintOnCover", Options({"psk:On", "psk:Off"}))) +
      Feature("zo:PageWatermarkPageSelection", Options({"psk:None", "zo:AllPages", "zo:FirstPageOnly",
                                                        "zo:ExceptFirstPage", "zo:OnlyOnSpecifiedPages"})) +
      Feature("psk:Layering", Options({"psk:Overlay", "psk:Underlay"})) +
      WithSub(Feature("psk:JobBindAllDocuments", Options({"psk:None", "psk:BindLeft", "psk:Booklet"})),
              Feature("zo:JobBindAllDocumentsFeedingEdge", Options({"psk:None", "psk:BindLeft", "psk:BindRight",
                                                                    "psk:BindTop", "psk:BindBottom", "zo:MixedFeeding"}))) +
      Feature("psk:DocumentCoverFront", covers) + Feature("psk:JobPrimaryCoverFront", covers) +
      Feature("psk:DocumentCoverBack", covers) + Feature("psk:JobPrimaryCoverBack", covers));
}

// Returned as UTF-8 because Convert takes its documents in that form and turns them back into
// UTF-16 when it parses them.
inline std::string EmptyTicket() { return platform::Utf16ToUtf8(printschema::kEmptyPrintTicket); }

// A sample printer's data (possibly under another driver name) and a copy of its DEVMODE.
class SamplePrinter : public CPrinterData {
 public:
  // The driver name is stored before the body runs, so a virtual call of GetDriverName during
  // Initialize already gets the substitute. EXPECT_TRUE is used because the ASSERT_ macros do not
  // work in a constructor; a failed Initialize is reported with the printer's name and the body
  // goes on.
  explicit SamplePrinter(const char16_t* name, const char16_t* driverName = nullptr) : m_driverName(driverName) {
    EXPECT_TRUE(Initialize(nullptr, name, kEnvironmentX64, true, true, nullptr)) << platform::Utf16ToUtf8(name);
    // The base class is named explicitly, so the call is not dispatched virtually and reads the
    // printer data's own DEVMODE, the source of the copy.
    const DEVMODEW* dm = CPrinterData::GetDevMode();
    const auto* bytes = reinterpret_cast<const uint8_t*>(dm);
    // A DEVMODE's length is its public part, dmSize, plus the dmDriverExtra bytes directly behind
    // it. Copying both gives the edits a private buffer, so changes to the settings do not touch
    // the DEVMODE held by the base class.
    devmode.assign(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
  }
  // With no substitute name the base class answers. The override lets a test run one sample
  // printer's data as though it belonged to another driver.
  const WCHAR* GetDriverName() override { return m_driverName ? m_driverName : CPrinterData::GetDriverName(); }
  // Points into the vector, so the pointer is good only until devmode is resized or reassigned.
  // The helpers fetch it anew for each edit instead of keeping it.
  DEVMODEW* Dm() { return reinterpret_cast<DEVMODEW*>(devmode.data()); }
  // The private part begins dmSize bytes in, and dmSize is read from the copy at each call. After
  // NoPrivateRecords the pointer still lands inside the buffer, because that edit sets
  // dmDriverExtra to 0 without shortening the vector.
  uint8_t* Settings() { return devmode.data() + Dm()->dmSize; }
  // Public so that edits and Convert can work on the bytes directly. Its size is fixed by the
  // constructor; the helpers here write within it and do not make it grow.
  std::vector<uint8_t> devmode;

 private:
  // Borrowed, not copied: the string must outlive the printer, as a literal does. Null stands for
  // the printer's own driver name.
  const char16_t* m_driverName;
};

// Edits of a printer's DEVMODE (or of its cached setup data and model record) for the tables.
using Edit = std::function<void(SamplePrinter&)>;
// T is deduced from the field and from the value, and the two must agree exactly. That is why the
// tables write uint16_t{0} or 12u: a plain int for a 16-bit field would not compile, rather than
// being converted silently.
template <class T>
Edit Set(TypedField<T> field, T value) {
  // Captures by copy, so the edit can be stored in a table and run later. The whole field is
  // replaced: flags that belong together must be joined with | in one Set, because a second Set of
  // the same field discards the first.
  return [=](SamplePrinter& p) { WriteField(p.Settings(), field, value); };
}
// Runs a before b, so where both write the same field, b's value stays. Cases use this to take a
// prepared edit and override one part of it.
inline Edit Both(Edit a, Edit b) {
  return [=](SamplePrinter& p) {
    a(p);
    b(p);
  };
}
// Gives f the public part of the printer's own copy. Members of a DEVMODE count only when their
// bit in dmFields is set, so f usually has to set the value and the bit.
inline Edit Dm(std::function<void(DEVMODEW&)> f) {
  return [=](SamplePrinter& p) { f(*p.Dm()); };
}
inline Edit All(std::initializer_list<Edit> edits) {
  // The array behind an initializer_list lives only until the end of the caller's full expression,
  // while the edit runs later. Copying into a vector, which the lambda then captures by value,
  // keeps the edits alive.
  std::vector<Edit> list(edits);
  // Runs in the listed order, so a later edit can override an earlier one that writes the same
  // field.
  return [=](SamplePrinter& p) {
    for (const Edit& e : list) e(p);
  };
}
// A flag of the model record set, in the printer data's cached copy.
inline Edit ModelFlag(FieldBit<uint32_t> bit) {
  // Reads the field, adds the bit and writes it back, so the record's other flags keep the sample
  // printer's values. It can only switch a flag on.
  return [=](SamplePrinter& p) {
    auto* m = reinterpret_cast<uint8_t*>(p.FindCapability(1, 0));
    // A plain write of the mask would clear the neighbouring flags in the same 32-bit field and so
    // change the model in other ways.
    WriteField(m, bit.field, ReadField(m, bit.field) | bit.mask);
  };
}
// Appends a zeroed private record (id, sub-id 0) of size bytes, head included, after the
// DEVMODE's last record; the record's bytes, or null (a test failure) when it does not fit.
inline uint8_t* AddRecord(SamplePrinter& p, uint16_t id, uint32_t size) {
  // Walks the chain of records by their Length until it finds a record with the same id and the
  // same size, or the first place that holds no valid head. The returned pointer lies inside
  // p.devmode and is no longer valid once that vector changes its size.
  DEVMODEW* dm = p.Dm();
  uint8_t* first = p.devmode.data() + dm->dmSize;
  // The limit comes from dmDriverExtra, not from the vector. After NoPrivateRecords it equals
  // first, so the walk does not start and any record is reported as having no room.
  uint8_t* const end = first + dm->dmDriverExtra;
  // The walk's checks keep it in bounds: a whole head must fit before it is read, and a Length
  // below the head's size ends the walk, since a Length of 0 would never move on. Id and size must
  // both match for a record to be replaced; one with the same id but another size is stepped over.
  uint8_t* at = first;
  // A record of the id the printer's own modules prepared is replaced in its place.
  while (at + sizeof(DevmodePrivateRecord) <= end && ReadField(at, PrivateHead::Tag) == kDevmodeRecordTag &&
         ReadField(at, PrivateHead::Length) >= sizeof(DevmodePrivateRecord) &&
         !(ReadField(at, PrivateHead::Id) == id && ReadField(at, PrivateHead::Length) == size))
    at += ReadField(at, PrivateHead::Length);
  // Tests the whole record, not just its head, because the fill below writes all size bytes.
  if (at + size > end) {
    // ADD_FAILURE does not return by itself, which suits a function with a result: the caller gets
    // null and must check it before writing.
    ADD_FAILURE() << "no room for record " << id;
    return nullptr;
  }
  // Clears what an earlier record or leftover bytes held here. WithWatermark relies on it, since
  // it copies two of its texts without a terminating zero.
  std::fill(at, at + size, uint8_t{0});
  // Built after the fill, which covers the head's place too; the other way round the tag and the
  // size would be wiped.
  const DevmodePrivateRecord head{kDevmodeRecordTag, id, 0, 324, 0, size};
  // Copied bytewise because a record starts wherever the previous one ended, so no alignment is
  // assumed for it.
  std::memcpy(at, &head, sizeof head);
  return at;
}
// The model's bi-fold and tri-fold units, in the printer data's cached model record.
inline Edit FoldUnits(bool bi, bool tri) {
  // Both bits are decided by the arguments, whatever the sample model says: FoldUnits(false, true)
  // leaves a model with the tri-fold unit alone, even if the record had both.
  return [=](SamplePrinter& p) {
    auto* m = reinterpret_cast<uint8_t*>(p.FindCapability(modelrec::kCatModel, 0));
    uint16_t word = ReadField(m, modelrec::Model::FlagsDWord);
    // Clears the two bits first and keeps the rest of the word. The cast is needed because ~ works
    // on a promoted int, while the field is 16 bits wide.
    word &= static_cast<uint16_t>(~(modelrec::ModelBit::BiFoldUnit.mask | modelrec::ModelBit::TriFoldUnit.mask));
    if (bi) word |= modelrec::ModelBit::BiFoldUnit.mask;
    if (tri) word |= modelrec::ModelBit::TriFoldUnit.mask;
    WriteField(m, modelrec::Model::FlagsDWord, word);
  };
}
// Job storage in that mode, on or off, in the settings' first storage word.
inline Edit Storage(uint32_t mode, bool on = true) {
  // Writes the whole storage word, so other flags in it, such as JobStoragePrivate, end up off; a
  // case that needs one of them uses Set directly. With on false the mode number still stands in
  // the word and just the switch is clear, which lets a test show that the mode alone has no
  // effect.
  return Set(SETTINGS_FIELD(JobStorage), mode | (on ? SettingsBit::JobStorageOn.mask : 0u));
}
// The print paper a user-defined form of that size and unit (2 tenths of a millimetre, else
// 0.001 inch).
inline Edit CustomPrintPaper(uint32_t width, uint32_t length, uint32_t unit) {
  return [=](SamplePrinter& p) {
    // The index written equals the number of papers in the model, which is one past the last when
    // they are counted from 0. With 12 papers, 0 to 11 are the model's own and 12 is written here.
    WriteField(p.Settings(), SETTINGS_FIELD(PrintSizeIndex), static_cast<uint16_t>(p.CountCapabilities(modelrec::kCatPaper)));
    // The macro's second argument names a member of the custom paper entry; the last argument is
    // this function's parameter, which happens to have the same name.
    WriteField(p.Settings(), CUSTOM_PAPER_FIELD(1, width), width);
    WriteField(p.Settings(), CUSTOM_PAPER_FIELD(1, length), length);
    // The unit takes the whole flags member, so nothing else the entry's flags held survives.
    WriteField(p.Settings(), CUSTOM_PAPER_FIELD(1, flags), unit);
  };
}
// A watermark record with these values, in the face the sample machine has.
inline constexpr char kWatermarkFace[] = "DejaVu Sans";
// The defaults describe a complete, enabled watermark, so a case changes only the member it is
// about. The structure is copied into the edit, but text and range are plain pointers and must
// outlive it, as literals do.
struct WatermarkValues {
  int32_t enabled = 1;
  // Holds <, > and & so that a ticket that failed to escape the text would not be well-formed XML.
  const char16_t* text = u"DRAFT <1> & co";
  uint32_t colour = 0x00336699;  // red 0x99, green 0x66, blue 0x33
  uint32_t style = 0;
  // Signed, so that a case can also give positions and angles below zero.
  int16_t size = 48, x = 0, y = 0, angle = 45, count = 2, countSize = 3;
  int32_t selection = 1;
  const char* range = "1,3-5";
  uint32_t afterRange = 0;  // the reserved word behind the page list
};
inline Edit WithWatermark(WatermarkValues w) {
  return [=](SamplePrinter& p) {
    // Replaces a watermark record of the same size if the printer's DEVMODE has one, and otherwise
    // takes the place after the last record.
    uint8_t* r = AddRecord(p, watermarkblock::kId, watermarkblock::kSize);
    // A fatal assertion returns from this lambda only. The test is marked as failed, but the code
    // that ran the edit carries on with a DEVMODE that has no new watermark.
    ASSERT_NE(r, nullptr);
    WriteField(r, watermarkblock::Enabled, w.enabled);
    WriteField(r, watermarkblock::PageSelection, w.selection);
    // The length counts UTF-16 units, so it is doubled for bytes: "DRAFT <1> & co" has 14 units
    // and copies 28 bytes. The terminator is not copied; the zeroed record supplies it. Nothing
    // checks the field's size, so the text must be shorter than the field.
    std::memcpy(FieldBytes(r, watermarkblock::Text), w.text, std::char_traits<char16_t>::length(w.text) * 2);
    // sizeof includes the terminating zero here, unlike the two copies around it. The face name is
    // stored as single bytes, not as UTF-16.
    std::memcpy(FieldBytes(r, watermarkblock::FaceName), kWatermarkFace, sizeof kWatermarkFace);
    // Copied without a terminator. A list that fills its field to the last byte is followed
    // directly by the reserved word written next, so afterRange decides what a reader running past
    // the field would see.
    std::memcpy(FieldBytes(r, watermarkblock::PageRange), w.range, std::strlen(w.range));
    WriteField(r, watermarkblock::PageRangeReserved, w.afterRange);
    WriteField(r, watermarkblock::Colour, w.colour);
    WriteField(r, watermarkblock::Style, w.style);
    WriteField(r, watermarkblock::FontSize, w.size);
    WriteField(r, watermarkblock::PositionX, w.x);
    WriteField(r, watermarkblock::PositionY, w.y);
    WriteField(r, watermarkblock::Angle, w.angle);
    WriteField(r, watermarkblock::TextCount, w.count);
    WriteField(r, watermarkblock::TextCountSize, w.countSize);
  };
}

// A DEVMODE of the public part only: no settings record.
inline void NoPrivateRecords(SamplePrinter& p) { p.Dm()->dmDriverExtra = 0; }

// The result starts as E_FAIL, so a Converted that was never filled cannot pass for a success.
struct Converted {
  HRESULT result = E_FAIL;
  std::string xml;
};

// One conversion of the printer's DEVMODE with these capabilities into ticketText.
inline Converted Convert(SamplePrinter& printer, const std::string& capabilities,
                         const std::string& ticketText = EmptyTicket()) {
  // The capabilities and the ticket are separate documents, both parsed afresh for each call, so
  // conversions share no XML state.
  pstest::Ticket caps(platform::Utf8ToUtf16(capabilities));
  pstest::Ticket ticket(platform::Utf8ToUtf16(ticketText));
  Converted out;
  // The converter gets the printer itself and not only its DEVMODE, which is how edits of the
  // cached model record and the setup data reach the conversion.
  IQvDM2PT converter(&printer);
  // The size passed is that of the buffer, not dmSize plus dmDriverExtra. The two agree for an
  // unchanged printer and differ after NoPrivateRecords, where the DEVMODE claims less than the
  // buffer holds.
  out.result = converter.Convert(static_cast<uint32_t>(printer.devmode.size()), printer.Dm(), ticket.doc, caps.doc);
  // The ticket is written out and checked against the schema whatever the result was, so a
  // conversion that returns an error must still leave a valid document behind.
  out.xml = ticket.Utf8();
  EXPECT_EQ(pstest::SchemaErrors(out.xml), "") << out.xml;
  return out;
}

// The options of the ticket's feature (under parent, a chain of feature names from the
// root) as "prefix-free" names: "psk:Name" for the keywords, "zo:Name" for the driver's
// namespace, "?:Name" for any other; "" when the feature is missing.
inline std::vector<std::string> OptionsOf(const std::string& xml, const std::vector<std::string>& path) {
  // Parses the text again instead of using the converter's document, so what is examined is the
  // ticket as it would be stored.
  pstest::Ticket t(platform::Utf8ToUtf16(xml));
  // Null makes the first search start at the ticket's root; afterwards it holds the feature found
  // by the previous step.
  IXMLDOMElement* feature = nullptr;
  for (const std::string& step : path) {
    // Only "zo:" selects the driver's namespace. A step with any other prefix, or with none, is
    // looked up among the keywords.
    const bool priv = step.rfind("zo:", 0) == 0;
    // Takes what follows the colon. Without a colon, find returns npos and adding 1 wraps to 0, so
    // the whole step is used.
    const std::u16string local = platform::Utf8ToUtf16(step.substr(step.find(':') + 1));
    IXMLDOMElement* next = nullptr;
    (void)t.handler.FindFeature(feature, priv ? printschema::kPrivateNamespace : printschema::kKeywordsNamespace,
                                local.c_str(), &next);
    // The parent may be released only now, after the search below it is done. Doing it before the
    // check for null also means that an early return leaves no reference behind.
    if (feature) feature->Release();
    feature = next;
    // An absent step gives the same empty list as a feature without options, so the callers cannot
    // tell the two apart.
    if (!feature) return {};
  }
  std::vector<std::string> names;
  // The number of options is not known in advance: the index rises until FindOption no longer
  // succeeds.
  for (LONG i = 0;; ++i) {
    IXMLDOMElement* option = nullptr;
    if (t.handler.FindOption(feature, &option, i) != S_OK || !option) break;
    BSTR ns = nullptr;
    BSTR local = nullptr;
    (void)t.handler.GetNameAttribute(option, &ns, &local);
    // Compared by namespace URI and not by the prefix in the text, so the result does not depend
    // on which prefixes the ticket declared. The names that come out have the form used in the
    // paths and in the tables.
    const std::u16string uri = pstest::Take(ns);
    const std::string prefix = uri == printschema::kKeywordsNamespace  ? "psk:"
                               : uri == printschema::kPrivateNamespace ? "zo:"
                                                                       : "?:";
    names.push_back(prefix + platform::Utf16ToUtf8(pstest::Take(local)));
    option->Release();
  }
  feature->Release();
  return names;
}

// The one option of a feature at the ticket root, or "" without the feature.
inline std::string ChosenOption(const std::string& xml, const std::string& feature) {
  // Looks at the first option only. ChosenAt is the stricter choice, as it also reports a feature
  // holding more than one.
  const std::vector<std::string> options = OptionsOf(xml, {feature});
  return options.empty() ? "" : options.front();
}

// Every path from the ticket root through named features ("psk:JobHolePunch/zo:HoleCount")
// to the one option chosen there ("" when the feature is missing).
inline std::string ChosenAt(const std::string& xml, const std::string& path) {
  // Cuts the path at each slash: "zo:JobBarcode/zo:BarcodePosition" has its slash at 13, so the
  // first step is characters 0 to 12 and the next begins at 14. A path without a slash becomes a
  // single step.
  std::vector<std::string> steps;
  for (size_t from = 0;;) {
    const size_t slash = path.find('/', from);
    steps.push_back(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  const std::vector<std::string> options = OptionsOf(xml, steps);
  // "(several)" has no prefix and so equals no option name. A ticket with two options where one is
  // expected therefore fails the comparison and does not pass on its first one.
  return options.empty() ? "" : options.size() == 1 ? options.front() : "(several)";
}

// A parameter definition in the capabilities writer's style (empty parts left out).
inline std::string Definition(const std::string& name, const std::string& mandatory, const std::string& type,
                       const std::string& value) {
  // As in Option, the texts are inserted unescaped. The order is fixed as data type, default
  // value, mandatory, and an empty argument leaves out its whole property instead of writing an
  // empty one.
  std::string text = "<psf:ParameterDef name=\"" + name + "\">";
  if (!type.empty())
    text += "<psf:Property name=\"psf:DataType\"><psf:Value xsi:type=\"xsd:QName\">" + type +
            "</psf:Value></psf:Property>";
  // The default is written as xsd:string whatever type says.
  if (!value.empty())
    text += "<psf:Property name=\"psf:DefaultValue\"><psf:Value xsi:type=\"xsd:string\">" + value +
            "</psf:Value></psf:Property>";
  if (!mandatory.empty())
    text += "<psf:Property name=\"psf:Mandatory\"><psf:Value xsi:type=\"xsd:QName\">" + mandatory +
            "</psf:Value></psf:Property>";
  return text + "</psf:ParameterDef>";
}

// The value of the ticket's ParameterInit of that name (prefix "psk:" or "zo:"), "(none)"
// without one; with its type.
inline std::string InitOf(const std::string& xml, const std::string& name,
                          const std::string& element = "ParameterInit") {
  // Searches the text and not the document tree, so it expects the "psf" prefix and name as the
  // element's sole attribute. A ticket written in another way would be reported as "(none)".
  const std::string open = "<psf:" + element + " name=\"" + name + "\">";
  const size_t at = xml.find(open);
  if (at == std::string::npos) return "(none)";
  // A parameter must be set once. A second element of the same name gets its own answer, so it
  // cannot hide behind a correct first value.
  if (xml.find(open, at + 1) != std::string::npos) return "(twice)";
  const size_t end = xml.find("</psf:" + element + ">", at);
  // What remains is the markup between the element's tags, normally a single psf:Value.
  const std::string value = xml.substr(at + open.size(), end - at - open.size());
  // The type's local part, whatever prefixes the ticket gave the XML Schema namespaces.
  const size_t quote = value.find(":type=\"") + 7;
  // For <psf:Value xsi:type="xsd:integer">80</psf:Value>, quote is 21, just behind the opening
  // quotation mark, type is 25, behind the colon of "xsd:", and text is 34, behind the first ">".
  const size_t type = value.find(':', quote) + 1;
  const size_t text = value.find('>') + 1;
  // The example gives "integer 80". The text is returned as it stands in the XML, so the tables
  // must expect escaped forms such as "&lt;".
  return value.substr(type, value.find('"', type) - type) + " " + value.substr(text, value.find('<', text) - text);
}

inline std::string OnOffFeature(const std::string& name) { return Feature(name, Options({"psk:On", "psk:Off"})); }

// The job options as the capabilities writer offers them: inserts, storage with its
// mailboxes, job name, the imaging switches, colour, accounting, login, box, fold, trapping.
inline std::string JobOptionFeatures() {
  // The mailbox list offers 0000, 0003, 0005, 0022 and 00FF, the five that the mailbox tests
  // expect; the numbers are hexadecimal, so mailbox 34 is VMB0022. Fold, barcode and storage carry
  // their dependent features inside them, and the tests reach those by path.
  return
      Feature("zo:JobPageInsert", Options({"zo:NoPageInsert", "zo:BlankPageInsert", "zo:PrintFront", "zo:PrintBack",
                                           "zo:PrintBoth"})) +
      Feature("zo:JobTransparencyInterleaving", Options({"zo:NoInterleaving", "zo:BlankInterleaving", "zo:PrintBacking"})) +
      WithSub(Feature("zo:JobStorage", Options({"psk:None", "zo:QuickCopy", "zo:ProofHold", "zo:JobStorage",
                                                "zo:PrivatePrint", "zo:Temporary", "zo:Permanent", "zo:VirtualMailBox",
                                                "zo:TandrilPrintBox", "zo:FormGallery", "zo:SharedDataBox", "zo:UserBox"})),
              Feature("zo:JobStorageVMBList",
                      Options({"zo:VMB0000", "zo:VMB0003", "zo:VMB0005", "zo:VMB0022", "zo:VMB00FF"})) +
                  OnOffFeature("zo:JobStorageVMBPrompt")) +
      Feature("zo:JobJobName", Options({"zo:ApplicationDefined", "zo:CustomJobName"})) +
      Feature("zo:JobDimPrint", Options({"psk:Off", "psk:On", "zo:DimPrint75", "zo:DimPrint50"})) +
      OnOffFeature("zo:JobGlossMode") + Feature("zo:JobSeparation", Options({"psk:Off", "zo:Offset", "zo:Rotate"})) +
      WithSub(Feature("zo:JobBarcode", Options({"psk:None", "zo:FirstPageOnly", "zo:AllPages"})),
              OnOffFeature("zo:PrintBarcodeID") +
                  Feature("zo:BarcodePosition", Options({"zo:UpperLeft", "zo:UpperRight", "zo:LowerLeft", "zo:LowerRight"})) +
                  Feature("zo:BarcodeOrientation", Options({"zo:Horizontal", "zo:Vertical"}))) +
      OnOffFeature("zo:JobBlackText") + OnOffFeature("zo:JobBlackGraphics") + OnOffFeature("zo:JobPrintGraysWithBlackToner") +
      OnOffFeature("zo:JobEdgeSmoothing") + OnOffFeature("zo:JobColorPageCount") +
      Feature("zo:JobPatternScaling", Options({"zo:Auto", "zo:Coarse", "zo:Medium", "zo:Fine"})) +
      Feature("zo:PagePatternScaling", Options({"zo:Auto", "zo:Coarse", "zo:Medium", "zo:Fine"})) +
      Feature("psk:JobOutputOptimization", Options({"psk:OptimizeForSpeed", "psk:OptimizeForPortability"})) +
      Feature("zo:JobColorCorrection",
              Options({"psk:None", "zo:PrinterSettings", "zo:TextGraphics", "zo:TextPhotos", "zo:VividColors",
                       "zo:Publications", "zo:LineArt", "zo:Graph", "zo:CustomTable", "zo:Pantone", "zo:ICM",
                       "zo:MonitorSimulationRGBHDTV", "zo:MonitorSimulationCustom", "zo:InkSimulationSWOPPress"})) +
      Feature("zo:JobColorAdjustment", Options({"psk:None", "zo:RGB", "zo:HSL", "zo:Monochrome"})) +
      Feature("zo:JobAccounting", Options({"psk:Off", "zo:UseSpecificID", "zo:PromptOnly", "zo:PromptAndValidate",
                                           "zo:DisplayList"})) +
      Feature("zo:JobUserLogin", Options({"psk:Off", "zo:UseSpecificUserID", "zo:PromptOnly", "zo:PromptAndValidate",
                                          "zo:VerifyUsername"})) +
      Feature("zo:JobUserBox", Options({"zo:UseSpecificBox", "zo:PromptOnly", "zo:DisplayList", "zo:VerifyUsername"})) +
      WithSub(Feature("zo:JobFold", Options({"psk:Off", "zo:BiFold", "zo:TriFold"})),
              Feature("zo:JobFoldFace", Options({"psk:Off", "zo:FaceOutside", "zo:FaceInside"})) +
                  Feature("zo:JobFoldOrder", Options({"psk:Off", "zo:RightUp", "zo:LeftUp"}))) +
      OnOffFeature("zo:PageColorTrapping");
}

// The job options' features and a definition of each of their parameters.
inline std::string JobOptionCapabilities() {
  // The features come first and the parameter definitions follow them as their siblings under the
  // root.
  std::string body = JobOptionFeatures();
  // Each definition says xsd:string and has no default, although the tests expect integer and
  // decimal values for some of the names. The types seen in the ticket are therefore not taken
  // from these definitions.
  for (const char* name :
       {"psk:DocumentCoverBackSource", "psk:DocumentCoverFrontSource", "psk:JobPrimaryCoverBackSource",
        "psk:JobPrimaryCoverFrontSource", "zo:JobPageInsertMedia", "zo:JobPageInsertPageDescription",
        "zo:JobTransparencyInterleavingMedia", "zo:JobStorageAccessCode", "zo:JobStorageUseAccessCode",
        "zo:JobStorageTPBSelection", "zo:JobNameNoApplicationName", "zo:JobNameCustomName", "zo:JobNameOverwriteMode",
        "zo:JobDimPrintLevel", "zo:JobScaleToFit", "zo:PageScalingValue", "zo:JobColorTemperature",
        "zo:JobCIEChromaticityRedX", "zo:JobCIEChromatocityRedY", "zo:JobCIEChromaticityBlueY", "zo:JobGammaAdjustment",
        "zo:JobColorAdjustmentID", "zo:JobRedLevel", "zo:JobBlueLevel", "zo:JobHueMaster", "zo:JobHueRed",
        "zo:JobHueYellow", "zo:JobSaturation", "zo:JobLightness", "zo:JobContrast", "zo:JobMonochromeBrightness",
        "zo:JobMonochromeContrast", "zo:JobAccountID", "zo:JobUserLoginID", "zo:JobUserLoginPassword",
        "zo:JobUserBoxNumber", "zo:JobUserBoxPassword", "zo:JobFoldSheetCount", "zo:PageColorTrappingLevel"})
    body += Definition(name, "psk:Conditional", "xsd:string", "");
  return Capabilities(body);
}

// Makes the sample machine once per test program.
class SampleMachineTest : public ::testing::Test {
 protected:
  // GoogleTest calls this once per suite, before its first test, so the printers exist before a
  // SamplePrinter is constructed. The tests share the machine, and what one of them changes on it
  // has to be undone.
  static void SetUpTestSuite() { testmachine::Make(testmachine::SamplePrinters()); }
  // Puts the language back after each test, so one that set another language does not influence
  // the next. A derived fixture with its own TearDown must call this one.
  void TearDown() override { platform::SetUserLangId(0); }
};

}  // namespace dm2pttest
