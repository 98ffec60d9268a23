// Job storage with its barcode, mailbox prompt and user box sub-features and their
// parameters; the virtual mailbox and user box lists of a request.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "JobLists.h"
#include "JobWriterSupport.h"
#include "PromptRecordsLayout.h"
#include "printcaps/ConstraintMarking.h"
#include "printcaps/DMConstraint.h"
#include "printcaps/PrintCapabilities.h"
#include "printerdata/MailboxList.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/UserBoxList.h"
#include "printerdata/PrinterValuesLayout.h"

using printcaps::HeldElement;
using printcaps::ListOption;
using printcaps::ReadCount;
using printcaps::ReadValue;
using printcaps::ScoredText;
using printcaps::JobSubFeature;
using printcaps::ModelHas;
using printcaps::PrintBoxModel;
using printcaps::ModelOf;
using printschema::kFrameworkNamespace;
using printschema::kKeywordsNamespace;
using printschema::kPrivateNamespace;
using printschema::kXmlSchemaNamespace;
namespace mb = modelrec::ModelBit;

namespace {

// The mailboxes a list offers at most; a larger stored count (only in damaged data) is cut
// there (the user-box list cuts its own: printerdata/UserBoxList.h).
constexpr uint32_t kMostMailboxes = 1000;




// A UTF-16 text of a record field, to its terminator or the field's end.
template <size_t N>
std::u16string WideField(const uint8_t* record, TypedField<char16_t[N]> field) {
  // The units are copied out first because a record is plain bytes and the field may not be
  // aligned for char16_t. The search is bounded by N, so a field filled to its end without a
  // terminator yields all N units.
  char16_t units[N];
  std::memcpy(units, record + field.offset, sizeof units);
  return std::u16string(units, std::find(units, units + N, u'\0'));
}
// The narrow counterpart of WideField. Single bytes have no alignment to respect, so the field is
// read in place; one that starts with a zero gives an empty string.
template <size_t N>
std::string NarrowField(const uint8_t* record, TypedField<char[N]> field) {
  const char* text = reinterpret_cast<const char*>(record + field.offset);
  return std::string(text, std::find(text, text + N, '\0'));
}



// The storage modes, each with what it needs of the model and the parameters it refers to.
enum class Needs { Always, Primary, HardDisk, Mailbox, PrintBox, SharedBox, UserBox };
// Each value is one bit, so that a mode can name several parameters in one mask: JobStorage
// carries 1 | 2 = 3. A new parameter needs the next free bit.
enum Parameter : unsigned { kAccessCode = 1, kUseAccessCode = 2, kPrintBoxSelection = 4 };

// One storage mode as WriteJobStorage offers it. Offered judges needs, and parameters is a mask of
// Parameter bits, where 0 means that the option carries no references.
struct StorageOption {
  const WCHAR* ns;
  const WCHAR* local;
  uint32_t stringId;
  Needs needs;
  unsigned parameters;
};

// Options are written in this order. "None" comes first and needs nothing of the model, so it is
// tried on every model that gets the feature.
const StorageOption kStorageOptions[] = {
    {kKeywordsNamespace, u"None", 1891, Needs::Always, 0},
    {kPrivateNamespace, u"QuickCopy", 464, Needs::Primary, 0},
    {kPrivateNamespace, u"ProofHold", 465, Needs::Primary, 0},
    {kPrivateNamespace, u"JobStorage", 467, Needs::Primary, kAccessCode | kUseAccessCode},
    {kPrivateNamespace, u"PrivatePrint", 466, Needs::Primary, kAccessCode},
    {kPrivateNamespace, u"Temporary", 470, Needs::HardDisk, 0},
    {kPrivateNamespace, u"Permanent", 471, Needs::HardDisk, 0},
    {kPrivateNamespace, u"VirtualMailBox", 1104, Needs::Mailbox, 0},
    {kPrivateNamespace, u"TandrilPrintBox", 499, Needs::PrintBox, kPrintBoxSelection},
    {kPrivateNamespace, u"FormGallery", 477, Needs::PrintBox, 0},
    {kPrivateNamespace, u"SharedDataBox", 475, Needs::SharedBox, 0},
    {kPrivateNamespace, u"UserBox", 7023, Needs::UserBox, 0},
};

// The parameter references of the modes and their definitions, in the order written.
struct StorageParameter {
  // Exactly one bit: it is tested against the masks of the modes when references are written and
  // against the collected mask when definitions are.
  Parameter which;
  const WCHAR* reference;
  printcaps::ParameterRow definition;
};
// Each parameter stands here once however many modes use it: JobStorage and PrivatePrint both
// refer to JobStorageAccessCode. Equal longest and shortest lengths fix the size, four for the
// access code and three for the print box selection.
const StorageParameter kStorageParameters[] = {
    // No code is offered as the default: a stored or private job takes the one its user types.
    {kAccessCode, u"AccessCode",
     {u"JobStorageAccessCode", u"string", u"", nullptr, nullptr, nullptr, u"4", u"4", u"number"}},
    {kUseAccessCode, u"UseAccessCode",
     {u"JobStorageUseAccessCode", u"string", u"Off", nullptr, nullptr, nullptr, u"3", u"2", u"characters"}},
    // The print box's selection parameter carries the name the PrintTicket converters exchange.
    {kPrintBoxSelection, u"TPBSelection",
     {u"JobStorageTPBSelection", u"string", u"001", nullptr, nullptr, nullptr, u"3", u"3", u"number"}},
};


// Tells whether a mode is offered. The two flags are the checker's answers, taken beforehand by
// WriteJobStorage, which has also turned away a null model.
bool Offered(Needs needs, const ModelCapabilityRecord* model, bool mailbox, bool userBox) {
  switch (needs) {
    case Needs::Always:
      return true;
    case Needs::Primary:
      return ModelHas(model, mb::PrimaryJobStorage);
    case Needs::HardDisk:
      return ModelHas(model, mb::StorageNeedsHardDisk);
    case Needs::Mailbox:
      // Both conditions must hold. With the disk bit set but no virtual mailbox, Temporary and
      // Permanent are offered while VirtualMailBox is not.
      return ModelHas(model, mb::StorageNeedsHardDisk) && mailbox;
    case Needs::PrintBox:
      return PrintBoxModel(model);
    case Needs::SharedBox:
      return ModelHas(model, mb::SharedDataBoxOffered);
    case Needs::UserBox:
      return userBox;
  }
  // The switch handles every enumerator, so only a value outside Needs arrives here, and it is not
  // offered.
  return false;
}

// Builds the barcode choice under the storage feature and nests its three settings inside it. Once
// the barcode element exists, the answer is that of the orientation, the last setting.
HRESULT WriteJobBarcode(IQvPrintCapabilities& b, QvPTXMLHandler* doc, CApiPrinterData* data, IXMLDOMElement* storage) {
  const ModelCapabilityRecord* model = ModelOf(data);
  // The refusing bit outweighs the offering one: a model with both set gets no barcode, and that
  // counts as success.
  if (!model || !ModelHas(model, mb::BarcodesOffered) || ModelHas(model, mb::BarcodesRefused)) return S_OK;
  HeldElement barcode;
  HRESULT hr = JobSubFeature(b, doc, data, storage, u"JobBarcode", u"PickOne", 250, &barcode.p);
  // JobSubFeature may hand out the element and still report a failed later step; work goes on as
  // long as there is an element.
  if (!barcode.p) return hr;
  struct StorageChoice {
    const WCHAR* ns;
    const WCHAR* local;
    uint32_t stringId;
  };
  for (const StorageChoice& c : {StorageChoice{kKeywordsNamespace, u"None", 1891}, StorageChoice{kPrivateNamespace, u"FirstPageOnly", 251},
                          StorageChoice{kPrivateNamespace, u"AllPages", 252}}) {
    hr = b.AddStandardOption(doc, data, barcode.p, c.ns, c.local, c.stringId);
    // Leaves only this loop; the three settings below are still attempted.
    if (hr != S_OK) break;
  }
  // The three settings of the barcode, each written whatever became of the one before. The
  // corners have no texts of their own: the left and right ones take the texts of the page
  // choices in that order, as the upper corners always have.
  HeldElement id;
  hr = JobSubFeature(b, doc, data, barcode.p, u"PrintBarcodeID", u"PickOne", 253, &id.p);
  if (id.p) hr = b.AddOnOffOptions(doc, data, id.p);
  HeldElement position;
  hr = JobSubFeature(b, doc, data, barcode.p, u"BarcodePosition", u"PickOne", 256, &position.p);
  if (position.p) {
    for (const StorageChoice& c : {StorageChoice{kPrivateNamespace, u"UpperLeft", 251}, StorageChoice{kPrivateNamespace, u"UpperRight", 252},
                            StorageChoice{kPrivateNamespace, u"LowerLeft", 251}, StorageChoice{kPrivateNamespace, u"LowerRight", 252}}) {
      hr = b.AddStandardOption(doc, data, position.p, c.ns, c.local, c.stringId);
      if (hr != S_OK) break;
    }
  }
  HeldElement orientation;
  hr = JobSubFeature(b, doc, data, barcode.p, u"BarcodeOrientation", u"PickOne", 255, &orientation.p);
  if (orientation.p) {
    hr = b.AddStandardOption(doc, data, orientation.p, kPrivateNamespace, u"Horizontal", 444);
    if (hr == S_OK) hr = b.AddStandardOption(doc, data, orientation.p, kPrivateNamespace, u"Vertical", 445);
  }
  return hr;
}

// Writes the user box choice and then the two parameters its options refer to. Models without user
// boxes get nothing and S_OK. AddUserBoxList later looks up this sub-feature by name to hang the
// list of boxes below it.
HRESULT WriteJobUserBox(IQvPrintCapabilities& b, QvPTXMLHandler* doc, CApiPrinterData* data, IXMLDOMElement* storage) {
  const ModelCapabilityRecord* model = ModelOf(data);
  if (!model || !ModelHas(model, mb::UserBoxes)) return S_OK;
  HeldElement box;
  HRESULT hr = JobSubFeature(b, doc, data, storage, u"JobUserBox", u"PickOne", 7023, &box.p);
  if (!box.p) return hr;
  struct StorageChoice {
    const WCHAR* ns;
    const WCHAR* local;
    uint32_t stringId;
  };
  for (const StorageChoice& c : {StorageChoice{kKeywordsNamespace, u"Off", 1891}, StorageChoice{kPrivateNamespace, u"UseSpecificBox", 7012},
                          StorageChoice{kPrivateNamespace, u"PromptOnly", 7013}, StorageChoice{kPrivateNamespace, u"DisplayList", 7014},
                          StorageChoice{kPrivateNamespace, u"VerifyUsername", 7015}}) {
    HeldElement option;
    hr = b.AddStandardOption(doc, data, box.p, c.ns, c.local, c.stringId, &option.p);
    // This compares pointers, not text, and works because the rows hold the same constant. "Off"
    // is the only row with the other namespace, so it alone goes without number and password.
    if (option.p && c.ns == kPrivateNamespace) {
      const HRESULT number = doc->AddScoredPropertyRef(option.p, kPrivateNamespace, u"BoxNumber", u"JobUserBoxNumber");
      const HRESULT password =
          doc->AddScoredPropertyRef(option.p, kPrivateNamespace, u"Password", u"JobUserBoxPassword");
      // Both references have been attempted by now, and the earliest failure is kept: the
      // option's, then the number's, then the password's.
      if (hr == S_OK) hr = number != S_OK ? number : password;
    }
    // Stopping here also leaves both parameters undefined.
    if (hr != S_OK) return hr;
  }
  // The row's order is default, maximum, minimum, multiple: box numbers run from 1 to 1000 in
  // steps of 1, starting at 1.
  hr = printcaps::DefineParameter(doc, {u"JobUserBoxNumber", u"integer", u"1", u"1000", u"1", u"1", nullptr, nullptr,
                                        u"number"});
  if (hr == S_OK)
    hr = printcaps::DefineParameter(doc, {u"JobUserBoxPassword", u"string", u"Undefined", nullptr, nullptr, nullptr,
                                          u"16", u"0", u"characters"});
  return hr;
}

}  // namespace

// Writes the modes the model offers, then the barcode, mailbox prompt and user box sub-features,
// finishes the feature and last defines the parameters that were really referred to. It must run
// before AddVirtualMailboxList and AddUserBoxList, which look for this feature in the document.
HRESULT IQvPrintCapabilities::WriteJobStorage(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  const ModelCapabilityRecord* model = ModelOf(printerData);
  if (!model) return S_OK;
  bool mailbox = false;
  bool userBox = false;
  {
    // The checker lives only in this block; its answers are kept in the two flags for the option
    // loop.
    CDMConstraint checker(printerData);
    if (!checker.ModelHasJobStorage()) return S_OK;
    mailbox = checker.ModelUsesVirtualMailbox();
    userBox = checker.ModelUsesUserBox();
  }
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kPrivateNamespace, u"JobStorage", &feature);
  if (hr == S_OK) hr = NameFeature(document, printerData, feature, 463, true);
  // Collects the bits of the parameters whose reference was written, so that no unused definition
  // is added. A model with primary storage and a print box ends at 1 | 2 | 4 = 7, one with disk
  // storage only at 0.
  unsigned needed = 0;
  if (hr == S_OK) {
    for (const StorageOption& o : kStorageOptions) {
      if (!Offered(o.needs, model, mailbox, userBox)) continue;
      HeldElement option;
      hr = AddStandardOption(document, printerData, feature, o.ns, o.local, o.stringId, &option.p);
      for (const StorageParameter& p : kStorageParameters) {
        if (!(o.parameters & p.which) || !option.p) continue;
        const HRESULT referred = document->AddScoredPropertyRef(option.p, kPrivateNamespace, p.reference,
                                                                p.definition.name);
        if (referred == S_OK) needed |= p.which;
        hr = referred;
      }
      // The first mode that fails ends the list, and the sub-features are then skipped as well.
      if (hr != S_OK) break;
    }
  }
  if (hr == S_OK) {
    hr = WriteJobBarcode(*this, document, printerData, feature);
    // The same two model bits decide in AddVirtualMailboxList whether the mailbox list is added,
    // so prompt and list go together. Change both places or neither.
    if (ModelHas(model, mb::StorageNeedsHardDisk) && !ModelHas(model, mb::UserBoxes)) {
      HeldElement prompt;
      hr = JobSubFeature(*this, document, printerData, feature, u"JobStorageVMBPrompt", u"PickOne", 78, &prompt.p);
      if (prompt.p) hr = AddOnOffOptions(document, printerData, prompt.p);
    }
    if (hr == S_OK) hr = WriteJobUserBox(*this, document, printerData, feature);
  }
  hr = FinishFeature(document, feature, hr);
  if (hr != S_OK) return hr;
  // Runs in table order, after the feature has been finished, and writes each needed definition
  // once.
  for (const StorageParameter& p : kStorageParameters)
    if (needed & p.which) hr = printcaps::DefineParameter(document, p.definition);
  return hr;
}

namespace printcaps {

// Answers 0 for success and 1 for failure. With null entries only the count is read, and a count
// of zero is a success here, unlike in ReadUserBoxList.
int ReadVirtualMailboxList(CApiPrinterData* printerData, uint32_t* count, std::vector<MailboxEntry>* entries) {
  if (!printerData || !count || !ReadCount(printerData, {mailboxlist::kCountValue}, count)) return 1;
  if (!entries) return 0;
  mailboxlist::StoredList stored;
  if (!mailboxlist::Read(printerData, &stored)) return 1;
  // Only the entries are cut; *count keeps the stored number. A stored 1500 gives at most 1000
  // entries, so loop over entries->size().
  const uint32_t n = std::min(stored.count, kMostMailboxes);
  entries->assign(n, {});
  for (uint32_t i = 0; i < n; ++i) {
    (*entries)[i].name = mailboxlist::NameOf(stored, i);
    (*entries)[i].tray = mailboxlist::TrayListOf(stored, i);
  }
  return 0;
}

// Answers 0 or 1 like the mailbox reader, but treats a count of zero as a failure. With null
// entries the list itself is not loaded.
int ReadUserBoxList(CApiPrinterData* printerData, uint32_t* count, std::vector<UserBoxEntry>* entries) {
  if (!printerData || !count || !ReadCount(printerData, {userboxrec::kCountValue}, count) || *count == 0) return 1;
  if (!entries) return 0;
  // The list as every part of the driver reads it; the capabilities never store it again.
  std::vector<BoxListNode> boxes;
  bool older = false;
  if (!userboxlist::Load(printerData, &boxes, &older)) return 1;
  entries->assign(boxes.size(), {});
  for (size_t i = 0; i < boxes.size(); ++i) {
    // A reference, not a copy, so that the wipe below clears the password held in the vector
    // itself.
    BoxListNode& box = boxes[i];
    UserBoxEntry& e = (*entries)[i];
    e.boxName = box.boxName;
    e.userName = box.ownerName;
    e.number = box.number;
    e.verifyPassword = box.passwordRequired != 0;
    e.listed = box.shared != 0;
    // The password is not carried into the entry, and its bytes are cleared before the vector
    // gives its memory back.
    sealedsecret::Wipe(box.password, sizeof box.password);
  }
  return 0;
}

HRESULT AddVirtualMailboxList(IQvPrintCapabilities& builder, QvPTXMLHandler* document, CApiPrinterData* printerData) {
  const ModelCapabilityRecord* model = ModelOf(printerData);
  if (!model || !ModelHas(model, mb::StorageNeedsHardDisk) || ModelHas(model, mb::UserBoxes)) return S_OK;
  HeldElement storage;
  // The list hangs below the feature that WriteJobStorage makes; without it the answer is 1, not
  // S_OK.
  if (document->FindFeature(nullptr, kPrivateNamespace, u"JobStorage", &storage.p) != S_OK || !storage.p) return 1;
  uint32_t count = 0;
  std::vector<MailboxEntry> entries;
  // The count is asked first, and an empty or unreadable list ends here, before any sub-feature is
  // made.
  if (ReadVirtualMailboxList(printerData, &count, nullptr) != 0 || count == 0 ||
      ReadVirtualMailboxList(printerData, &count, &entries) != 0)
    return S_OK;
  HeldElement list;
  HRESULT hr = JobSubFeature(builder, document, printerData, storage.p, u"JobStorageVMBList", u"PickMany", 194, &list.p);
  if (hr != S_OK) return hr;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    HeldElement option;
    // Names count from zero in hexadecimal: the first mailbox is VMB0000 and the eleventh VMB000A.
    hr = ListOption(document, list.p, NumberedName("VMB", i, 4), entries[i].name, &option.p);
    if (hr == S_OK) hr = ScoredText(document, option.p, u"VirtualOutputTray", Widened(entries[i].tray));
    if (hr != S_OK) break;  // the options made so far stay
  }
  return hr;
}

HRESULT AddUserBoxList(IQvPrintCapabilities& builder, QvPTXMLHandler* document, CApiPrinterData* printerData) {
  const ModelCapabilityRecord* model = ModelOf(printerData);
  if (!model) return 1;
  if (!ModelHas(model, mb::UserBoxes)) return S_OK;
  HeldElement storage;
  HeldElement box;
  // Both levels must exist already: JobStorage, and JobUserBox inside it.
  if (document->FindFeature(nullptr, kPrivateNamespace, u"JobStorage", &storage.p) != S_OK || !storage.p ||
      document->FindFeature(storage.p, kPrivateNamespace, u"JobUserBox", &box.p) != S_OK || !box.p)
    return S_FALSE;
  uint32_t count = 0;
  std::vector<UserBoxEntry> entries;
  if (ReadUserBoxList(printerData, &count, nullptr) != 0 || count == 0 ||
      ReadUserBoxList(printerData, &count, &entries) != 0)
    return S_OK;
  HeldElement list;
  HRESULT hr = JobSubFeature(builder, document, printerData, box.p, u"JobUserBoxList", u"PickMany", 7016, &list.p);
  bool listed = false;
  for (uint32_t i = 0; hr == S_OK && i < entries.size(); ++i) {
    const UserBoxEntry& e = entries[i];
    // An unlisted box is passed over but still uses up its number: if only the first and third
    // boxes are listed, the options are UserBox0001 and UserBox0003.
    if (!e.listed) continue;
    listed = true;
    HeldElement option;
    hr = ListOption(document, list.p, NumberedName("UserBox", i + 1, 4), e.boxName, &option.p);
    // The stored box password never goes into the document: its property stays empty.
    for (const auto& [name, text] : {std::pair<const WCHAR*, std::u16string>{u"BoxName", e.boxName},
                                     {u"BoxNumber", Widened(e.number)},
                                     {u"Password", u""},
                                     {u"UserName", e.userName},
                                     {u"VerifyPassword", e.verifyPassword ? u"True" : u"False"}})
      if (hr == S_OK) hr = ScoredText(document, option.p, name, text);
  }
  // A list that is empty or broken off is taken out again as a whole, unlike the mailbox list,
  // which keeps the options made so far.
  if ((!listed || hr != S_OK) && list.p && document->RemoveChild(box.p, list.p) != S_OK)
    OutputDebugStringW(u"printcaps::AddUserBoxList: the unfinished box list cannot be removed\n");
  if (!listed) {
    // Without a listed box these two options of JobUserBox are marked as constrained by the device
    // settings; they remain in the document.
    for (const WCHAR* option : {u"DisplayList", u"VerifyUsername"})
      (void)ConstrainOption(*document, box.p, kConstraintDeviceSettings, kPrivateNamespace, option);  // present by build
    return S_OK;
  }
  return hr;
}

}  // namespace printcaps
