// The form-to-tray dialog (FormAssignDlg.h).
#include "optiondialogs/formassign/FormAssignDlg.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/CustomPaperList.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterValuesLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"
#include "win/devmode.h"

namespace {

namespace Model = modelrec::Model;
namespace ModelBit = modelrec::ModelBit;
namespace InputBin = modelrec::InputBin;
namespace Paper = modelrec::Paper;
namespace OptionState = modelrec::OptionState;

// Tray limits times this, plus a half, are thousandths of an inch.
constexpr double kThousandthInchPerTenthMillimetre = 3.937;

// The C library's case-insensitive comparison of narrow names (the "C" locale: ASCII letters
// fold, every other byte compares as itself).
int CompareNames(const std::string& a, const std::string& b) {
  // The common length is compared first and then the shorter name goes before the longer: "ab"
  // against "ABC" matches over two letters and gives -1 because 2 < 3. Zero means equal but for
  // ASCII case.
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // The bytes are compared unsigned so that code page letters from 0x80 up sort after ASCII;
    // with a signed char they would come out negative and sort before it.
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The 16-bit limits are widened for the comparison, so a size above 65535 fails the upper limit
// instead of wrapping into range.
bool Within(uint32_t value, uint16_t low, uint16_t high) { return low <= value && value <= high; }
// The half is added to both limits, so it loosens the maximum and tightens the minimum. A limit of
// 100 becomes 394.2: as a maximum it admits 394, as a minimum it asks for 395.
bool WithinInches(uint32_t value, uint16_t low, uint16_t high) {
  const double lo = low * kThousandthInchPerTenthMillimetre + 0.5;
  const double hi = high * kThousandthInchPerTenthMillimetre + 0.5;
  return lo <= value && value <= hi;
}

}  // namespace

CFormAssignDlg::CFormAssignDlg() : COptionDlg(kNumbers, nullptr, 0) { RunNarrowWithoutHelpOrReLayout(); }

CFormAssignDlg::~CFormAssignDlg() = default;

INT_PTR CFormAssignDlg::DoModal(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) {
  // Cleared on each run so that a refused store of an earlier run on the same object cannot change
  // this answer. WriteBack sets it.
  m_storeFailed = false;
  const INT_PTR answer = COptionDlg::DoModal(owner, settings, collection);
  return answer == 1 && m_storeFailed ? 0 : answer;
}

bool CFormAssignDlg::CustomSizeFitsTray(const CustomForm& size, const Tray& tray) {
  if (custompaperlist::InTenthMillimetres(size.unit))
    return Within(size.length, tray.minLength, tray.maxLength) && Within(size.width, tray.minWidth, tray.maxWidth);
  return WithinInches(size.length, tray.minLength, tray.maxLength) &&
         WithinInches(size.width, tray.minWidth, tray.maxWidth);
}

// The string is loaded anew on each call, also for each tree text asked for. Both buffers start
// zeroed, so a load that writes nothing gives an empty name.
std::string CFormAssignDlg::NarrowString(uint16_t id) {
  WCHAR wide[kTextChars] = {};
  char narrow[kNarrowTextBytes] = {};
  LoadString(id, wide, narrow);
  return narrow;
}

// Tree items carry an index, not a pointer, and it is checked here before use. The result points
// into m_trays, so it must not be kept across BuildTrayTable, which refills that vector.
CFormAssignDlg::Tray* CFormAssignDlg::TrayAt(LPARAM trayIndex) {
  if (trayIndex < 0 || static_cast<size_t>(trayIndex) >= m_trays.size()) return nullptr;
  return &m_trays[static_cast<size_t>(trayIndex)];
}

// False means that the model counts no input bin, and the table is then left as it was. A missing
// bin record still gives true, with the trays found before it.
bool CFormAssignDlg::BuildTrayTable() {
  CApiPrinterData* pd = PrinterData();
  const int bins = pd->CountCapabilities(modelrec::kCatInputBin);
  if (bins <= 0) {
    debugmsg::Failure("CFormAssignDlg::BuildTrayTable", "the model has no input bin; no tray is shown");
    return false;
  }
  // The option state of the installed options, else the first one; without any no tray is
  // installed.
  const uint32_t installed = ReadField(m_pSetupData, SetupField::InstalledOptions);
  const ModelCapabilityRecord* state = nullptr;
  const int states = pd->CountCapabilities(modelrec::kCatOptionState);
  for (int i = 0; i < states && !state; ++i) {
    const ModelCapabilityRecord* s = pd->FindCapability(modelrec::kCatOptionState, static_cast<uint16_t>(i));
    if (s && modelrec::Value(s, OptionState::Key) == installed) state = s;
  }
  if (!state && states > 0) state = pd->FindCapability(modelrec::kCatOptionState, 0);
  const uint32_t installedBins = modelrec::Value(state, OptionState::InputBins);

  m_trays.clear();
  for (int i = 0; i < bins; ++i) {
    const ModelCapabilityRecord* bin = pd->FindCapability(modelrec::kCatInputBin, static_cast<uint16_t>(i));
    if (!bin) {
      debugmsg::Failure("CFormAssignDlg::BuildTrayTable", "an input-bin record is missing; the trays end before it");
      break;
    }
    if (modelrec::Value(bin, InputBin::Value) == DMBIN_AUTO) continue;
    Tray tray;
    tray.binItem = bin->wItem;
    tray.nameString = modelrec::Value(bin, InputBin::StringId);
    // Shifting makes room for the no-form bit, so bits line up with form indexes: a paper mask of
    // binary 1011 becomes 10111, which offers form 0 and forms 1, 2 and 4. With bit 0 taken, the
    // 32 bits reach model papers 0 to 30.
    tray.formMask = (modelrec::Value(bin, InputBin::PaperMask) << 1) | 1u;
    tray.maxLength = modelrec::Value(bin, InputBin::ExtentY);
    tray.minLength = modelrec::Value(bin, InputBin::MinExtentY);
    tray.maxWidth = modelrec::Value(bin, InputBin::ExtentX);
    tray.minWidth = modelrec::Value(bin, InputBin::MinExtentX);
    tray.takesCustom = modelrec::Value(bin, InputBin::CustomSizes) != 0;
    // Bit i counts bin records, including the skipped automatic one, so it is not the index in
    // m_trays: with the automatic bin at record 0, the first tray tests bit 1. The range test must
    // stay first, since shifting a 32-bit value by 32 or more is undefined.
    tray.installed = i < 32 && ((installedBins >> i) & 1u) != 0;
    m_trays.push_back(tray);
  }
  // From here on WriteBack may store. While this is false, OK leaves the printer's value untouched
  // rather than replacing it with an empty table.
  m_trayTableBuilt = true;
  return true;
}

void CFormAssignDlg::ReadAssignments(std::vector<uint8_t>* entries) {
  CApiPrinterData* pd = PrinterData();
  entries->clear();
  // The size query answers the size whether or not it calls the value read.
  uint32_t size = 0;
  (void)pd->GetPrinterDataValue(formtotray::kValue, nullptr, &size);
  if (size > 0) {
    entries->assign(size, 0);
    // The second call updates size too. A size now larger than the buffer counts as a failure,
    // because the resize below would otherwise pad the entries with zero bytes that were never
    // read.
    if (!pd->GetPrinterDataValue(formtotray::kValue, entries->data(), &size) || size > entries->size()) {
      debugmsg::Failure("CFormAssignDlg::ReadAssignments", "the stored assignments cannot be read; no tray has a form");
      entries->clear();
    } else {
      // Six bytes with four-byte entries keep 6 - 2 = 4. A value shorter than one entry becomes
      // empty and takes the defaults below.
      entries->resize(size - size % formtotray::kEntrySize);  // whole entries only
    }
  }
  // Reached empty when there is no value, when it cannot be read or when it holds no whole entry.
  // In each case one no-form entry is made per tray, so the tray table must be built before this
  // call.
  if (!entries->empty()) return;
  entries->assign(m_trays.size() * formtotray::kEntrySize, 0);
  for (size_t t = 0; t < m_trays.size(); ++t) {
    uint8_t* entry = entries->data() + t * formtotray::kEntrySize;
    WriteField(entry, formtotray::BinItem, m_trays[t].binItem);
    WriteField(entry, formtotray::Form, formtotray::kNoForm);
  }
}

// Entries are matched by bin item, not by position, and the first match wins. An entry whose bin
// is not in the table is passed over, so it is gone from the value after the next OK. The form
// number is taken unchecked; FormName copes with unknown ones.
void CFormAssignDlg::ApplyAssignments(const std::vector<uint8_t>& entries) {
  for (Tray& tray : m_trays) {
    tray.form = formtotray::kNoForm;
    for (size_t at = 0; at + formtotray::kEntrySize <= entries.size(); at += formtotray::kEntrySize) {
      if (ReadField(entries.data() + at, formtotray::BinItem) != tray.binItem) continue;
      tray.form = ReadField(entries.data() + at, formtotray::Form);
      break;
    }
  }
}

bool CFormAssignDlg::BuildFormTable() {
  CApiPrinterData* pd = PrinterData();
  const int papers = pd->CountCapabilities(modelrec::kCatPaper);
  if (papers <= 0) {
    debugmsg::Failure("CFormAssignDlg::BuildFormTable", "the model has no paper size; no tray is shown");
    return false;
  }
  // The place in this table is the form index, and its size is the index of the first custom size.
  // With 11 papers the size is 12, so custom size k is form 12 + k.
  m_formStrings.assign(1, kNoFormString);
  for (int i = 0; i < papers; ++i) {
    const ModelCapabilityRecord* paper = pd->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(i));
    m_formStrings.push_back(modelrec::Value(paper, Paper::StringId));
  }
  return true;
}

// The place found here becomes part of the stored form number. Changing the comparison or the
// order of equal names would make numbers already stored on a printer name other sizes.
void CFormAssignDlg::InsertCustomSize(CustomForm size) {
  auto at = m_custom.begin();
  while (at != m_custom.end() && CompareNames(size.name, at->name) > 0) ++at;
  m_custom.insert(at, std::move(size));  // before an equal name
}

bool CFormAssignDlg::LoadCustomSizes() {
  // The list in the form every reader and writer of the printer takes (the wide one under a
  // Vietnamese user interface), its names in the dialog code page.
  custompaperlist::StoredList list;
  if (!custompaperlist::Read(PrinterData(), &list)) {
    debugmsg::Failure("CFormAssignDlg::LoadCustomSizes", "the custom paper sizes cannot be read; no tray is shown");
    return false;
  }
  m_custom.clear();
  for (size_t k = 0; k < list.Count(); ++k) {
    CustomForm size;
    if (list.form == custompaperlist::Form::Wide) {
      char narrow[kNarrowTextBytes] = {};
      // The copy gives the conversion a zero-terminated string.
      const std::u16string name(list.wide[k].Name());
      size.name = WideToNarrow(narrow, sizeof narrow, name.c_str(), false);
    } else {
      size.name = std::string(list.narrow[k].Name());
    }
    // Sizes keep the unit they were stored in; CustomSizeFitsTray converts the tray limits
    // instead.
    size.width = list.Width(k);
    size.length = list.Length(k);
    size.unit = list.Unit(k);
    InsertCustomSize(std::move(size));
  }
  return true;
}

void CFormAssignDlg::InsertTrayItems() {
  HWND tree = GetDlgItem(Window(), kTrayTree);
  if (!tree) return;
  GetClientRect(tree, &m_treeRect);
  for (size_t t = 0; t < m_trays.size(); ++t) {
    // A tray that is not installed gets no item but stays in the table, so WriteBack stores its
    // form again.
    if (!m_trays[t].installed) continue;
    TVINSERTSTRUCTW insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = LPSTR_TEXTCALLBACKW;
    // The parameter is the index in m_trays, which differs from the tree position once a tray is
    // skipped: of five trays with the fourth not installed, the fifth stands at position 3 and
    // carries 4.
    insert.item.lParam = static_cast<LPARAM>(t);
    m_trays[t].item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  }
}

bool CFormAssignDlg::OnInitDialog() {
  HWND w = Window();
  HideItem(w, kFormList);
  if (TextFont())
    for (int id : {kTrayTree, kFormList}) SendDlgItemMessageW(w, id, WM_SETFONT, reinterpret_cast<WPARAM>(TextFont()), FALSE);
  // Whatever stops the initialisation, the dialog shows (without trays) and OK stores what the
  // tray table holds.
  if (!m_pModelRecord) {
    debugmsg::Failure("CFormAssignDlg::OnInitDialog", "no model record; no tray is shown");
    return true;
  }
  m_modelCustom = (ReadField(m_pModelRecord, Model::FlagsA) & ModelBit::CustomPaperSizes) != 0;
  if (!BuildTrayTable()) return true;
  std::vector<uint8_t> entries;
  // The stored forms are applied before the steps that may still fail. If the papers or custom
  // sizes cannot be had, OK then writes the same forms back instead of clearing them.
  ReadAssignments(&entries);
  ApplyAssignments(entries);
  if (!BuildFormTable()) return true;
  const auto* settings = reinterpret_cast<const DriverSettingsFields*>(PrivateRecord());
  const bool wide = custompaperlist::FormOf(PrinterData()) == custompaperlist::Form::Wide;
  // The mark that a list exists sits in the first custom paper entry of whichever form, wide or
  // narrow, the printer uses. Without a settings record no list is read.
  const uint32_t flags = !settings ? 0 : wide ? settings->CustomPaperW[0].flags : settings->CustomPaper[0].flags;
  if ((flags & SettingsBit::CustomPaperListExists) && !LoadCustomSizes()) return true;
  // Items come last because their texts are made from the tray table, the form table and the
  // custom sizes.
  InsertTrayItems();
  return true;
}

std::string CFormAssignDlg::FormName(uint16_t form) {
  if (form < m_formStrings.size()) return NarrowString(m_formStrings[form]);
  // Cannot wrap, since form is at least the table size here. With a table of 12, form 13 gives k =
  // 1, the second custom size by name.
  const size_t k = form - m_formStrings.size();
  return k < m_custom.size() ? m_custom[k].name : std::string();
}

void CFormAssignDlg::FillFormList() {
  HWND list = GetDlgItem(Window(), kFormList);
  if (!list || m_current < 0) return;
  const Tray& tray = m_trays[static_cast<size_t>(m_current)];
  // The list is emptied here and not in AddCustomForms, which appends and so has to run second.
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  uint32_t mask = tray.formMask;
  for (size_t i = 0; mask != 0 && i < m_formStrings.size(); ++i, mask >>= 1) {
    if (!(mask & 1u)) continue;
    const std::string name = NarrowString(m_formStrings[i]);
    // The returned position is used for the item data, so the form index lands on the right line
    // even if the list box sorts its items.
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
  }
}

void CFormAssignDlg::AddCustomForms() {
  HWND list = GetDlgItem(Window(), kFormList);
  if (!list || m_current < 0) return;
  const Tray& tray = m_trays[static_cast<size_t>(m_current)];
  for (size_t k = 0; k < m_custom.size(); ++k) {
    if (!CustomSizeFitsTray(m_custom[k], tray)) continue;
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_custom[k].name.c_str()));
    // The number counts all custom sizes, not just those that fit. With a table of 14 and the size
    // at k = 2 too long, the one at k = 3 still gets 17.
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(m_formStrings.size() + k));
  }
}

void CFormAssignDlg::SelectAssignedForm() {
  HWND list = GetDlgItem(Window(), kFormList);
  if (!list || m_current < 0) return;
  const uint16_t form = m_trays[static_cast<size_t>(m_current)].form;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  LRESULT chosen = -1;
  for (LRESULT i = 0; i < count && chosen < 0; ++i)
    if ((SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) & 0xFFFF) == form) chosen = i;
  // When the tray's form is not among those offered, -1 clears the selection. The tray keeps its
  // form until the user picks another.
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

void CFormAssignDlg::OnTraySelected(LPARAM trayIndex) {
  if (!TrayAt(trayIndex)) return;
  ShowItem(Window(), kFormList);
  // Set only after TrayAt accepted the index; the list methods rely on that when they index
  // m_trays with it. It must also precede them, as they read the tray from here.
  m_current = static_cast<int>(trayIndex);
  FillFormList();
  if (m_modelCustom && m_trays[static_cast<size_t>(m_current)].takesCustom) AddCustomForms();
  SelectAssignedForm();
}

void CFormAssignDlg::OnFormChosen() {
  if (m_current < 0) return;
  HWND list = GetDlgItem(Window(), kFormList);
  const LRESULT at = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return;
  const auto form = static_cast<uint16_t>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0) & 0xFFFF);
  Tray& tray = m_trays[static_cast<size_t>(m_current)];
  // Choosing the same form again costs no repaint.
  if (form == tray.form) return;
  // The choice changes the table alone; the printer's value waits for WriteBack.
  tray.form = form;
  // The tray's text is asked again when the tree paints.
  HWND tree = GetDlgItem(Window(), kTrayTree);
  InvalidateRect(tree, &m_treeRect, TRUE);
  UpdateWindow(tree);
  ++m_treeRepaints;
}

void CFormAssignDlg::OnCommand(int controlId, int notification) {
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the selection made by SelectAssignedForm does not come
  // back here as a choice.
  if (controlId == kFormList && notification == LBN_SELCHANGE) OnFormChosen();
}

void CFormAssignDlg::OnNotify(const NMHDR* header) {
  if (static_cast<int>(header->idFrom) != kTrayTree) return;
  switch (header->code) {
    case TVN_GETDISPINFOA: {
      // The notification is answered by writing into the tree's own buffer, hence the cast away
      // from const.
      auto* info = const_cast<NMTVDISPINFOA*>(reinterpret_cast<const NMTVDISPINFOA*>(header));
      if (!(info->item.mask & TVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return;
      info->item.pszText[0] = 0;
      const Tray* tray = TrayAt(info->item.lParam);
      if (!tray) return;
      const std::string text = NarrowString(tray->nameString) + ": <" + FormName(tray->form) + ">";
      // cchTextMax counts the terminator: a buffer of 10 takes at most 9 bytes of text. The guard
      // above keeps the subtraction from going below zero.
      const size_t n = std::min(text.size(), static_cast<size_t>(info->item.cchTextMax) - 1);
      std::memcpy(info->item.pszText, text.data(), n);
      info->item.pszText[n] = 0;
      return;
    }
    case TVN_GETDISPINFOW: {
      auto* info = const_cast<NMTVDISPINFOW*>(reinterpret_cast<const NMTVDISPINFOW*>(header));
      if (!(info->item.mask & TVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return;
      info->item.pszText[0] = 0;
      const Tray* tray = TrayAt(info->item.lParam);
      if (!tray) return;
      const std::string text = NarrowString(tray->nameString) + ": <" + FormName(tray->form) + ">";
      // The text is put together narrow, as the names are held, and converted once for a tree that
      // asks in UTF-16.
      NarrowToWide(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), text.c_str(), false);
      return;
    }
    case TVN_SELCHANGEDW:
      OnTraySelected(reinterpret_cast<const NMTREEVIEWW*>(header)->itemNew.lParam);
      return;
    default:
      return;
  }
}

void CFormAssignDlg::WriteBack() {
  if (!m_trayTableBuilt) return;
  // The value is built whole and replaces the old one: three trays give 12 bytes, in table order,
  // whatever order the entries had before.
  std::vector<uint8_t> bytes(m_trays.size() * formtotray::kEntrySize, 0);
  for (size_t t = 0; t < m_trays.size(); ++t) {
    WriteField(bytes.data() + t * formtotray::kEntrySize, formtotray::BinItem, m_trays[t].binItem);
    WriteField(bytes.data() + t * formtotray::kEntrySize, formtotray::Form, m_trays[t].form);
  }
  if (!PrinterData()->SetPrinterDataValue(formtotray::kValue, REG_BINARY, bytes.data(),
                                          static_cast<uint32_t>(bytes.size()))) {
    debugmsg::Failure("CFormAssignDlg::WriteAssignments", "the printer refused the assignments; nothing is stored");
    // The window is already closing, so the failure is passed on through DoModal, which turns the
    // answer 1 into 0.
    m_storeFailed = true;
  }
}
