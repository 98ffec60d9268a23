// The Quick Print tab's profile list view: large icons (the resource module's 45 profile
// pictures) in cells as wide as a picture and as tall as a picture with its label, the list's
// font by user-interface language, the items in the profile list's order, and the drag with
// the mouse that moves the selected profiles in the stored list.
#include <string>
#include <vector>

#include "controlsets/BaseDlg.h"
#include "controlsets/RuleHelpers.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "profile/ApiProfile.h"
#include "tabs/quickprint/QuickPrintTab.h"
#include "win/commctrl.h"

namespace MB = modelrec::ModelBit;

namespace {

// The insert mark's size the list is asked for.
constexpr int kInsertMarkSize = 16;
// How long a scroll step of a drag above or below the list lasts.
constexpr DWORD kDragScrollPause = 500;

// A null handle, or one GetObjectW cannot describe, gives 0 by 0, so SetUpProfileListView can pass
// on the result of a failed load without a check.
SIZE PictureSize(HBITMAP picture) {
  BITMAP info{};
  if (!picture || !GetObjectW(picture, sizeof info, &info)) return SIZE{0, 0};
  return SIZE{info.bmWidth < 0 ? -info.bmWidth : info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

// A monochrome mask of the bitmap, set exactly where it has the transparent colour; those
// pixels of the bitmap turn black unless keep is set.
HBITMAP CreateMaskBitmap(HDC dc, HBITMAP bitmap, COLORREF transparent, bool keep) {
  const SIZE size = PictureSize(bitmap);
  HBITMAP mask = CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
  if (!mask) return nullptr;
  HDC source = CreateCompatibleDC(dc);
  HDC target = CreateCompatibleDC(dc);
  HGDIOBJ oldSource = SelectObject(source, bitmap);
  HGDIOBJ oldTarget = SelectObject(target, mask);
  // GDI turns colour into monochrome by setting a bit where the pixel equals the source DC's
  // background colour and clearing it elsewhere, so this colour has to be set before the first
  // blit.
  SetBkColor(source, transparent);
  BitBlt(target, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
  // Going back to colour, set bits become the DC's background colour, still the transparent one,
  // and clear bits its text colour, black by default. SRCINVERT thus XORs transparent pixels with
  // themselves, which gives black, and leaves the others unchanged.
  BitBlt(source, 0, 0, size.cx, size.cy, target, 0, 0, keep ? SRCCOPY : SRCINVERT);
  // Both bitmaps leave their DCs here because the caller hands them to ImageList_Add and
  // DeleteObject, which need them unselected.
  SelectObject(source, oldSource);
  SelectObject(target, oldTarget);
  DeleteDC(source);
  DeleteDC(target);
  return mask;
}

std::u16string ItemText(HWND list, int index) {
  WCHAR text[260] = {};
  LVITEMW item{};
  item.iSubItem = 0;
  item.pszText = text;
  // The count includes the terminating null, so a longer label comes back cut to 259 characters.
  item.cchTextMax = 260;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return std::u16string(reinterpret_cast<const char16_t*>(text));
}

// The item under a point of the list's client area (-1 none; a point outside the client area,
// where a partly shown row reaches past the list's edge, is over none).
int ItemAt(HWND list, POINT at, UINT* flags) {
  RECT client{};
  GetClientRect(list, &client);
  *flags = 0;
  if (!PtInRect(&client, at)) return -1;
  LVHITTESTINFO hit{};
  hit.pt = at;
  // Besides the index the message fills in which part of the item was hit; OnProfileDrop needs
  // that to accept only the icon or the label.
  const int index = static_cast<int>(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  *flags = hit.flags;
  return index;
}

}  // namespace

// Measures the first picture to size the cells, then gives the list its font, its pictures and
// finally its spacing. m_profileItemHeight is also the distance one scroll step of a drag covers,
// so a change here alters the drag too.
void CControlSetQuickPrint::SetUpProfileListView() {
  HWND list = Item(kProfileList);
  if (!list) return;
  HMODULE resources = LoadResourceModule();
  HBITMAP first = LoadPngResource(resources, kFirstProfilePicture);
  const SIZE picture = PictureSize(first);
  if (first) DeleteObject(first);
  m_profileColumnWidth = static_cast<int>(picture.cx) + 12;
  m_profileItemHeight = static_cast<int>(picture.cy);
  if (HFONT pageFont = reinterpret_cast<HFONT>(SendMessageW(Page(), WM_GETFONT, 0, 0))) {
    LOGFONTW font{};
    // lfHeight is negative when it gives the character height, hence the sign test. A picture 48
    // high with a page font of -11 makes a cell of 48 + 11 + 23 = 82.
    if (GetObjectW(pageFont, sizeof font, &font)) m_profileItemHeight += (font.lfHeight < 0 ? -font.lfHeight : font.lfHeight) + 23;
  }
  SendMessageW(list, LVM_SETITEMCOUNT, 10, 0);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = m_profileColumnWidth;
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  // The font is created once and kept in the member, since the list uses it without owning it; a
  // second call sets the same font again.
  if (!m_listFont) {
    const uint16_t language = m_pPrinterData ? m_pPrinterData->GetUILanguage() : 0;
    const quickprint::ListFontChoice choice = quickprint::ChooseListFont(language, IsVistaOrLater());
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    // The negative height asks for a character height, converted from points at 72 to the inch: 8
    // points at 96 dpi give -11, 9 points give -12.
    m_listFont = CreateFontA(-MulDiv(choice.pointSize, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             static_cast<DWORD>(choice.charSet), OUT_TT_PRECIS, CLIP_EMBEDDED, PROOF_QUALITY, DEFAULT_PITCH,
                             choice.narrowFace.c_str());
  }
  if (m_listFont) SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(m_listFont), TRUE);
  if (!BuildProfileImageList(list)) debugmsg::Failure("CControlSetQuickPrint::SetUpProfileListView", "the profile pictures are missing");
  SendMessageW(list, LVM_SETICONSPACING, 0, MAKELPARAM(m_profileColumnWidth, m_profileItemHeight));
}

// Loads the consecutive picture resources into one masked image list, so that an image's index is
// the picture number ProfileIcon returns. The first picture sets the size for all of them. False
// means that the list control was given no images.
bool CControlSetQuickPrint::BuildProfileImageList(HWND list) {
  HMODULE resources = LoadResourceModule();
  HBITMAP first = LoadPngResource(resources, kFirstProfilePicture);
  if (!first) return false;
  BITMAP info{};
  GetObjectW(first, sizeof info, &info);
  DeleteObject(first);
  const int width = info.bmWidth, height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  const int bits = 24;
  HIMAGELIST images = ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, 1, 1);
  if (!images) return false;
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  header.bmiHeader.biWidth = width;
  // A positive height asks for bottom-up rows, so the buffer begins with the picture's bottom row.
  header.bmiHeader.biHeight = height;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = bits;
  header.bmiHeader.biCompression = BI_RGB;
  // DIB rows are padded to a multiple of four bytes: a width of 45 needs 135 bytes, and (1080 +
  // 31) / 32 * 4 gives 136.
  const size_t stride = static_cast<size_t>((width * bits + 31) / 32) * 4;
  std::vector<uint8_t> pixels(stride * static_cast<size_t>(height));
  HDC screen = GetDC(nullptr);
  bool complete = screen != nullptr && !pixels.empty();
  // One picture that cannot be loaded or read ends the loop and fails the whole list, because
  // leaving it out would shift the index of each later picture.
  for (int i = 0; complete && i < quickprint::kProfilePictureCount; ++i) {
    HBITMAP picture = LoadPngResource(resources, kFirstProfilePicture + static_cast<uint32_t>(i));
    HDC memory = picture ? CreateCompatibleDC(screen) : nullptr;
    if (!picture || !memory) {
      if (picture) DeleteObject(picture);
      complete = false;
      break;
    }
    // GetDIBits can write to the header it is given, so each picture gets a fresh copy.
    BITMAPINFO query = header;
    if (GetDIBits(memory, picture, 0, static_cast<UINT>(height), pixels.data(), &query, DIB_RGB_COLORS) == 0) {
      DeleteDC(memory);
      DeleteObject(picture);
      complete = false;
      break;
    }
    // The last pixel of the bottom-up rows (the top-right one) is the transparent colour.
    const size_t last = static_cast<size_t>(width - 1) * 3;
    // A 24-bit pixel is stored as blue, green, red, so RGB takes its bytes in reverse order.
    const COLORREF transparent = RGB(pixels[last + 2], pixels[last + 1], pixels[last]);
    HBITMAP mask = CreateMaskBitmap(memory, picture, transparent, false);
    (void)ImageList_Add(images, picture, mask);
    // ImageList_Add copies the bits, so the mask and the picture can be deleted in each round.
    if (mask) DeleteObject(mask);
    DeleteDC(memory);
    DeleteObject(picture);
  }
  if (screen) ReleaseDC(nullptr, screen);
  if (!complete) {
    ImageList_Destroy(images);
    return false;
  }
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
  return true;
}

// Looks for the row whose label is the profile name recorded in the settings. With checkOnly a
// match is not selected, but the clearing of row 0 and the disabling of the apply button below
// still happen.
void CControlSetQuickPrint::MarkCurrentProfile(bool checkOnly) {
  HWND list = Item(kProfileList);
  if (!list || !S() || !m_pPrinterData) return;
  const char* recorded = reinterpret_cast<const char*>(FieldBytes(S(), kSettingsBoundProfileName));
  // The length is bounded by the field's size, so a name that fills the field without a
  // terminating null is not read past its end.
  const std::string current(recorded, strnlen(recorded, sizeof(decltype(kSettingsBoundProfileName)::type)));
  std::u16string wanted;
  // This name is stored in a fixed English form, while its row is looked up by the text loaded
  // from the resources.
  if (current == "Factory Default") {
    WCHAR text[260] = {};
    (void)m_pPrinterData->LoadString(kFactoryDefaultNameText, text, 260, nullptr, false);
    wanted = reinterpret_cast<const char16_t*>(text);
  } else {
    WCHAR text[400] = {};
    NarrowToWide(text, current.c_str(), false);
    wanted = reinterpret_cast<const char16_t*>(text);
  }
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  int found = -1;
  // The first matching row wins, and an empty name matches none.
  for (int i = 0; i < count && found < 0; ++i)
    if (!wanted.empty() && ItemText(list, i) == wanted) found = i;
  if (found >= 0 && !checkOnly) {
    LVITEMW mark{};
    mark.state = mark.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(found), reinterpret_cast<LPARAM>(&mark));
  }
  // Row 0 loses focus and selection unless it is the match itself, so it does not look like the
  // current profile.
  if (found != 0 && count > 0) {
    LVITEMW none{};
    none.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&none));
  }
  if (found < 0 && ProfilesLocked()) Enable(kApply, false);
}

// Starts a drag unless the profiles are locked or one is already running. Nothing changes in the
// members until a drag picture exists, so a failure up to there needs no clean-up.
void CControlSetQuickPrint::BeginProfileDrag(const NMLISTVIEW* notification) {
  HWND list = Item(kProfileList);
  if (!list || !notification || ProfilesLocked() || m_dragging) return;
  // The picture: every selected item's, one below the other.
  HIMAGELIST built = nullptr;
  for (int i = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); i >= 0;
       i = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) {
    POINT corner{};
    auto* image = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_CREATEDRAGIMAGE, static_cast<WPARAM>(i),
                                                            reinterpret_cast<LPARAM>(&corner)));
    if (!image) continue;
    if (!built) {
      built = image;
      continue;
    }
    IMAGEINFO info{};
    ImageList_GetImageInfo(built, 0, &info);
    // The next picture goes at the bottom edge of what is built so far: after one 80 high it
    // starts at y = 80. The merge makes a new list, so both inputs are destroyed.
    HIMAGELIST merged = ImageList_Merge(built, 0, image, 0, 0, info.rcImage.bottom);
    ImageList_Destroy(built);
    ImageList_Destroy(image);
    built = merged;
  }
  if (!built) return;
  m_dragImageList = built;
  POINT at = notification->ptAction;
  ClientToScreen(list, &at);
  ImageList_BeginDrag(m_dragImageList, 0, 0, 0);
  // Entering on the desktop window makes the drag coordinates screen coordinates, which is why the
  // point is converted first and again on each move.
  ImageList_DragEnter(GetDesktopWindow(), at.x, at.y);
  m_dragging = true;
  // With the capture on the page, mouse moves outside the list still reach it, and the points
  // handed to the move and drop methods are in page coordinates.
  SetCapture(Page());
}

void CControlSetQuickPrint::OnProfileDragMove(POINT at) {
  HWND list = Item(kProfileList);
  if (!list || !m_dragging) return;
  POINT inList = at;
  MapWindowPoints(Page(), list, &inList, 1);
  UINT flags = 0;
  const int over = ItemAt(list, inList, &flags);
  if (over < 0) {
    RECT bounds{};
    GetWindowRect(list, &bounds);
    MapWindowPoints(nullptr, Page(), reinterpret_cast<POINT*>(&bounds), 2);
    RECT firstItem{};
    // LVM_GETITEMRECT reads the kind of rectangle wanted from left before it overwrites the
    // structure.
    firstItem.left = LVIR_BOUNDS;
    // A first item whose top is negative has been scrolled out of view, so there is still
    // something above to show.
    const bool scrolled = SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&firstItem)) && firstItem.top < 0;
    if (at.y < bounds.top && scrolled) {
      SendMessageW(list, LVM_SCROLL, 0, -m_profileItemHeight);
      // The pause blocks the thread to hold scrolling to one cell per half second.
      Sleep(kDragScrollPause);
    } else if (at.y > bounds.bottom) {
      SendMessageW(list, LVM_SCROLL, 0, m_profileItemHeight);
      Sleep(kDragScrollPause);
    }
    return;
  }
  POINT screen = at;
  ClientToScreen(Page(), &screen);
  ImageList_DragShowNolock(TRUE);
  ImageList_DragMove(screen.x, screen.y);
  if (IsVistaOrLater()) {
    const int first = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    // The mark shows the side the drop will use, judged by the first selected row: with row 1
    // selected and the mouse over row 3 it stands after row 3, with row 4 selected before it.
    LVINSERTMARK mark{sizeof(LVINSERTMARK), first >= 0 && first < over ? static_cast<DWORD>(LVIM_AFTER) : 0u, over, 0};
    SendMessageW(list, LVM_SETINSERTMARK, kInsertMarkSize, reinterpret_cast<LPARAM>(&mark));
  }
}

void CControlSetQuickPrint::EndProfileDrag() {
  // Cleared first, because ReleaseCapture notifies the page while this method is still running,
  // and a move handled then must find no drag.
  m_dragging = false;
  ImageList_DragLeave(GetDesktopWindow());
  ImageList_EndDrag();
  if (m_dragImageList) ImageList_Destroy(m_dragImageList);
  m_dragImageList = nullptr;
  if (GetCapture() == Page()) ReleaseCapture();
  if (HWND list = Item(kProfileList)) {
    // An item index of -1 removes the insert mark.
    LVINSERTMARK none{sizeof(LVINSERTMARK), 0, -1, 0};
    SendMessageW(list, LVM_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&none));
  }
}

// The selected profiles dropped on another one move there, in the list and in storage, which
// keeps the new order at once (as the Profile dialog stores it).
void CControlSetQuickPrint::OnProfileDrop(POINT at) {
  if (!m_dragging || ProfilesLocked()) return;
  // Ending the drag before the target is examined means that the returns below leave no drag
  // picture, mark or capture behind.
  EndProfileDrag();
  HWND list = Item(kProfileList);
  if (!list || !m_profileLink) return;
  POINT inList = at;
  MapWindowPoints(Page(), list, &inList, 1);
  UINT flags = 0;
  const int target = ItemAt(list, inList, &flags);
  if (target < 0 || !(flags & LVHT_ONITEM)) return;
  std::vector<bool> selected(m_profileNames.size(), false);
  // Row i of the control is m_profileNames[i], since RefillProfileList builds both in the same
  // order.
  for (size_t i = 0; i < selected.size(); ++i)
    selected[i] = (SendMessageW(list, LVM_GETITEMSTATE, i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
  const std::vector<quickprint::ProfileMove> moves = quickprint::PlanProfileDrop(m_profileNames, selected, target);
  int moved = 0;
  // The moves must run in the planned order, because a later one may name a profile that an
  // earlier one has just placed.
  for (const quickprint::ProfileMove& move : moves) {
    const ProfileNode* node = m_profileLink->Find(move.name.c_str());
    if (node && m_profileLink->MoveAfter(node->record, move.after.c_str())) ++moved;
  }
  if (moved == 0) return;
  m_profileLink->SetAddPending(false);
  if (!m_profileLink->Save()) debugmsg::Failure("CControlSetQuickPrint::OnProfileDrop", "the new order is not stored");
  const bool ready = m_listReady;
  // Refilling deletes and inserts rows, for which the control sends notifications; the flag is
  // down meanwhile, as in LoadProfiles, and then gets its former value back.
  m_listReady = false;
  RefillProfileList();
  m_listReady = ready;
  UpdateProfileButtons();
  Enable(kApply, false);
}

// The bar's pictures grown where their labels need it in the page's language; once, when the
// page is filled.
void CControlSetQuickPrint::AdjustIconLayout() {
  // Growths are added to the present size, so a second call would apply them twice. A control
  // listed twice is measured again each time and gets the sum, and one the page lacks is skipped.
  for (const quickprint::IconGrowth& g : quickprint::IconLayoutGrowths(m_wUiLanguage, rules::Model(m_pModel, MB::ColourDevice))) {
    HWND control = Item(g.controlId);
    RECT r{};
    if (!control || !GetWindowRect(control, &r)) continue;
    // GetWindowRect gives screen coordinates while MoveWindow expects the parent's; the top-left
    // corner stays put and only the size changes.
    MapWindowPoints(nullptr, Page(), reinterpret_cast<POINT*>(&r), 2);
    MoveWindow(control, r.left, r.top, r.right - r.left + g.dx, r.bottom - r.top + g.dy, TRUE);
  }
}
