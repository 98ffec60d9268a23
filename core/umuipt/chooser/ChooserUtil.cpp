#include "chooser/ChooserUtil.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "chooser/Discovery.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/SnmpSetting.h"
#include "win/commctrl.h"
#include "win/spooler.h"
#include "win/dpapi.h"
#include "win/fonts.h"
#include "win/dialog.h"
#include "win/help.h"

namespace chooser {

namespace {

bool PrinterNamed(const std::u16string& name) {
  std::u16string copy = name;
  HANDLE h = nullptr;
  if (!OpenPrinterW(copy.data(), &h, nullptr)) return false;
  ClosePrinter(h);
  return true;
}

}  // namespace

HANDLE AddPrinterOfSameDriver(CApiPrinterData* printer, const std::u16string& base, const std::u16string& port,
                              std::u16string* name) {
  uint32_t needed = 0;
  printer->GetPrinterInfo(2, nullptr, 0, &needed);
  if (!needed) return nullptr;
  std::vector<uint64_t> current(needed / 8 + 1, 0);
  if (!printer->GetPrinterInfo(2, current.data(), needed, &needed)) return nullptr;
  const auto* from = reinterpret_cast<const PRINTER_INFO_2W*>(current.data());
  if (!from->pDriverName) return nullptr;
  std::u16string unique = base;
  for (int n = 2; PrinterNamed(unique) && n < 1000; ++n) unique = base + u" (" + NarrowToWide(std::to_string(n), 0) + u")";
  if (PrinterNamed(unique)) return nullptr;
  std::u16string driver = from->pDriverName, portName = port, processor = u"winprint";
  PRINTER_INFO_2W info{};
  info.pPrinterName = unique.data();
  info.pPortName = portName.data();
  info.pDriverName = driver.data();
  info.pPrintProcessor = processor.data();
  HANDLE made = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (made && name) *name = unique;
  return made;
}

bool SetPrinterDword(HANDLE printer, const char16_t* name, DWORD value) {
  std::u16string n = name;
  return SetPrinterDataW(printer, n.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&value), sizeof value) == ERROR_SUCCESS;
}

bool SetPrinterText(HANDLE printer, const char16_t* name, const std::u16string& value) {
  std::u16string n = name;
  return SetPrinterDataW(printer, n.data(), REG_SZ, reinterpret_cast<LPBYTE>(const_cast<char16_t*>(value.c_str())),
                         static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}
namespace {

constexpr uint8_t kArabic = 1, kHebrew = 13, kJapanese = 17, kKorean = 18, kThai = 30, kFarsi = 41, kBulgarian = 2,
                  kPolish = 21, kSpanish = 10;
constexpr uint8_t kSimplifiedChinese = 0xC0, kTraditionalChinese = 0xC1;
// "SNMPSetting" is read only up to 1024 characters: the longest text the settings API writes,
// with both communities and the v3 password in their protected form.
constexpr uint32_t kMostSnmpSettingChars = 1024;

}  // namespace

uint32_t RegionalCodePage(uint32_t acp) {
  switch (acp) {
    case 874: case 932: case 936: case 949: case 950: case 1250: case 1251: case 1253: case 1254: case 1255:
    case 1256:
      return acp;
    default:
      return 0;
  }
}

uint16_t UiLanguage(CApiPrinterData* printer) {
  if (SetupData* setup = printer->GetSetupData(); setup && ReadField(setup, SetupField::LanguageOverrideOn) == 1)
    return static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride));
  return printer->GetUILanguage();
}

bool IsRightToLeft(uint16_t language) {
  const uint8_t low = language & 0xFF;
  return low == kArabic || low == kHebrew;
}

bool IsOemModel(CApiPrinterData* printer) {
  return (modelrec::Value(printer->GetModelInfo(), modelrec::Model::FlagsA) & modelrec::ModelBit::FamilyInForce) != 0;
}

std::u16string NarrowToWide(const std::string& text, uint32_t codePage) {
  if (text.empty()) return {};
  if (codePage) {
    std::u16string out(text.size() + 1, u'\0');
    const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                      static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
  }
  std::u16string out;
  for (char c : text) out += static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(c)));
  return out;
}

std::string WideToNarrow(const std::u16string& text, uint32_t codePage) {
  if (text.empty()) return {};
  if (codePage) {
    std::string out(text.size() * 4 + 1, '\0');
    const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
  }
  std::string out;
  for (char16_t c : text) out += static_cast<char>(c & 0xFF);
  return out;
}

Communities ParseSnmpSetting(const std::u16string& setting) {
  Communities c;
  const snmpsetting::Communities named = snmpsetting::Parse(setting);
  if (!named.read.empty()) c.read = named.read;
  if (!named.write.empty()) c.write = named.write;
  return c;
}

Communities ReadSnmpSetting(CApiPrinterData* printer) {
  // One read: a value larger than the buffer is not taken.
  std::u16string text(kMostSnmpSettingChars + 1, u'\0');
  uint32_t size = kMostSnmpSettingChars * sizeof(char16_t);
  if (!printer->GetPrinterDataValue(snmpsetting::kValueName, text.data(), &size)) return {};
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return ParseSnmpSetting(text);
}

std::u16string ProtectCommunity(const std::u16string& community) { return snmpsetting::Protect(community); }

std::string HelpFileName(uint16_t language, bool oem) {
  const char* code = "EN";
  switch (language & 0xFF) {
    case 1: code = "AR"; break;
    case 5: code = "CZ"; break;
    case 6: code = "DA"; break;
    case 7: code = "DE"; break;
    case 8: code = "GR"; break;
    case 10: code = "ES"; break;
    case 11: code = "FI"; break;
    case 12: code = "FR"; break;
    case 13: code = "HE"; break;
    case 14: code = "HU"; break;
    case 16: code = "IT"; break;
    case 17: code = "JP"; break;
    case 18: code = "KO"; break;
    case 19: code = "NL"; break;
    case 20: code = "NO"; break;
    case 21: code = "PO"; break;
    case 22: code = "PT"; break;
    case 24: code = "RO"; break;
    case 25: code = "RU"; break;
    case 29: code = "SW"; break;
    case 31: code = "TU"; break;
    case kSimplifiedChinese: code = "CS"; break;
    case kTraditionalChinese: code = "CT"; break;
    default: break;
  }
  return std::string(oem ? "VZGO" : "VZGK") + code + "29.CHM";
}

std::string HelpTopic(int controlId, int kind, bool oem) {
  if (controlId == IDOK || controlId == IDCANCEL) return {};
  if (kind == 5) return oem ? "81605.html" : "66627.html";
  if (kind == 6) {
    static const struct {
      int controls[7];
      const char* topic;
    } kStandAlone[] = {{{1008, 1009}, "59787.html"},
                       {{3, 1010, 1011, 1013, 1014, 1037}, "59808.html"},
                       {{1019}, "59850.html"},
                       {{1020, 1021, 1022, 1024, 1026, 1027, 1028}, "59892.html"},
                       {{1036}, "59871.html"}};
    for (const auto& row : kStandAlone)
      if (controlId && std::find(std::begin(row.controls), std::end(row.controls), controlId) != std::end(row.controls))
        return row.topic;
    return {};
  }
  static const int kInformation[] = {1020, 1021, 1022, 1024, 1026, 1027, 1028, 1029, 1030};
  const bool information = std::find(std::begin(kInformation), std::end(kInformation), controlId) != std::end(kInformation);
  const bool list = controlId == 1083;
  switch (kind) {
    case 0: return information ? "74073.html" : list ? "74323.html" : "74424.html";
    case 1: return information ? "74073.html" : list ? "74485.html" : "74499.html";
    case 2: return information ? "74073.html" : list ? "74461.html" : "74496.html";
    case 3: return controlId == 1017 || controlId == 1061 ? "74293.html" : list ? "74078.html" : "74083.html";
    default: return {};
  }
}

bool ShowHelp(CApiPrinterData* printer, uint16_t language, bool oem, int controlId, int kind) {
  const std::string topic = kind == 4 ? std::string() : HelpTopic(controlId, kind, oem);
  if (topic.empty()) return false;
  std::string directory = WideToNarrow(printer->GetDriverDirectory(), 0);
  std::string path = directory + HelpFileName(language, oem);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) path = directory + (oem ? "VZGOEN29.CHM" : "VZGKEN29.CHM");
  else CloseHandle(file);
  const std::string target = path + "::/" + topic;
  (void)HtmlHelpA(nullptr, target.c_str(), HH_DISPLAY_TOPIC, 0);  // the viewer shows no window here
  return true;
}

void GrowItem(HWND dialog, int id, int dw, int dh) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return;
  RECT r{};
  GetWindowRect(item, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  MoveWindow(item, r.left, r.top, r.right - r.left + dw, r.bottom - r.top + dh, TRUE);
}

void MoveItem(HWND dialog, int id, int dx, int dy) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return;
  RECT r{};
  GetWindowRect(item, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  MoveWindow(item, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
}

void ApplyLanguageLayout(HWND dialog, int templateId, uint16_t language, bool vistaOrLater) {
  const uint8_t low = language & 0xFF;
  auto widenLeft = [&](std::initializer_list<int> ids, int by) {
    for (int id : ids) {
      GrowItem(dialog, id, by, 0);
      MoveItem(dialog, id, -by, 0);
    }
  };
  switch (templateId) {
    case 829:
      if (low == kJapanese) {
        GrowItem(dialog, IDOK, 20, 0);
        MoveItem(dialog, IDOK, -37, 0);
        GrowItem(dialog, IDCANCEL, 20, 0);
        MoveItem(dialog, IDCANCEL, -20, 0);
        GrowItem(dialog, 3, 20, 0);
      }
      break;
    case 830:
      if (low == kJapanese) {
        widenLeft({1042, 1043, 3}, 18);
        GrowItem(dialog, 1019, -18, 0);
        GrowItem(dialog, 1025, -18, 0);
      } else if (low == kThai) {
        widenLeft({1043, 3, 1042}, 15);
        GrowItem(dialog, 1019, -20, 0);
        GrowItem(dialog, 1025, -20, 0);
        if (vistaOrLater) {
          const int rules[][3] = {{1020, 3, -6}, {1022, 4, -5}, {1024, 3, -4}, {1026, 2, -4},
                                  {1027, 3, -3}, {1028, 2, -2}, {1029, 3, 0},  {1030, 2, 0}};
          for (const auto& r : rules) {
            GrowItem(dialog, r[0], 0, r[1]);
            if (r[2]) MoveItem(dialog, r[0], 0, r[2]);
          }
        }
      }
      break;
    case 831:
      if (low == kBulgarian || low == kJapanese) {
        const int by = low == kBulgarian ? 30 : 18;
        GrowItem(dialog, 1061, -by, 0);
        widenLeft({1042, 1044, 1046, 1043}, by);
      } else if (low == kPolish) {
        widenLeft({1046}, 30);
      } else if (low == kThai) {
        widenLeft({1042, 1044, 1046, 1043}, 15);
        GrowItem(dialog, 1061, -20, 0);
        if (vistaOrLater) {
          const int rules[][3] = {{1020, 4, -4}, {1022, 4, -3}, {1024, 4, -2}, {1026, 2, 0},
                                  {1027, 2, 1},  {1028, 2, 3},  {1029, 3, 3},  {1030, 2, 4}};
          for (const auto& r : rules) {
            GrowItem(dialog, r[0], 0, r[1]);
            if (r[2]) MoveItem(dialog, r[0], 0, r[2]);
          }
          GrowItem(dialog, 1021, 0, 10);
          MoveItem(dialog, 1043, 0, 10);
        }
      }
      break;
    case 832:
      if (low == kSpanish) GrowItem(dialog, 1017, 20, 0);
      break;
    case 833:
      if (low == kJapanese || low == kThai) {
        const int by = low == kJapanese ? 20 : 15;
        widenLeft({1045, 1044}, by);
        GrowItem(dialog, 1077, -20, 0);
        if (low == kThai && vistaOrLater) {
          const int rules[][3] = {{1020, 3, -4}, {1022, 4, -3}, {1024, 4, -2}, {1026, 3, -1},
                                  {1027, 3, 0},  {1028, 2, 1},  {1029, 3, 1},  {1030, 0, 3}};
          for (const auto& r : rules) {
            if (r[1]) GrowItem(dialog, r[0], 0, r[1]);
            if (r[2]) MoveItem(dialog, r[0], 0, r[2]);
          }
        }
      }
      break;
    default:
      break;
  }
}

bool IsWesternLanguage(uint16_t language) {
  switch (language & 0xFF) {
    case 7: case 9: case 10: case 16: case 19: return true;
    case 12: return language != 0x0C0C;
    case 22: return language != 0x0816;
    default: return false;
  }
}

FontChoice SelectUIFont(uint16_t language, bool vistaOrLater) {
  FontChoice c;
  if (vistaOrLater && IsWesternLanguage(language)) c.first = c.face = u"Segoe UI";
  switch (language & 0xFF) {
    case kArabic: case kFarsi: c.points = 9, c.charset = 178; break;
    case kBulgarian: case 25: c.points = 8, c.charset = 204; break;
    case 8: c.points = 9, c.charset = 161; break;
    case kHebrew: c.points = 9, c.charset = 177; break;
    case kJapanese: c.points = 9, c.charset = 128, c.first = c.face = u"Ms UI Gothic"; break;
    case kKorean: c.points = 9, c.charset = 129, c.first = c.face = u"Gulim"; break;
    case kThai: c.points = 9, c.charset = 222; break;
    case kSimplifiedChinese: c.points = 9, c.charset = 134, c.first = c.face = u"Simsun"; break;
    case kTraditionalChinese: c.points = 9, c.charset = 136, c.first = c.face = u"PMingliu"; break;
    default: break;
  }
  return c;
}

HFONT MakeUIFont(HWND dialog, const FontChoice& choice, bool firstFace, int points) {
  HDC dc = GetDC(dialog);
  const int height = -MulDiv(points ? points : choice.points, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(dialog, dc);
  const std::u16string& face = firstFace ? choice.first : choice.face;
  return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, static_cast<DWORD>(choice.charset), OUT_TT_PRECIS,
                     CLIP_EMBEDDED, PROOF_QUALITY, DEFAULT_PITCH, face.c_str());
}

std::u16string StripAccelerator(const std::u16string& text, uint16_t language) {
  const uint8_t low = language & 0xFF;
  if (low == kArabic || low == kHebrew || low == kJapanese || low == kKorean || low == kFarsi ||
      low == kSimplifiedChinese || low == kTraditionalChinese) {
    std::u16string out = text;
    const size_t at = out.find(u"(&");
    if (at != std::u16string::npos) out.erase(at, std::min<size_t>(4, out.size() - at));
    return out;
  }
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

std::u16string LoadText(CApiPrinterData* printer, uint32_t id) {
  WCHAR buffer[400] = {};
  (void)printer->LoadString(id, buffer, 400, nullptr, false);
  return buffer;
}

void MarkSortedColumn(HWND list, int column, bool ascending) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  if (!header) return;
  const int count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    if (!SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item))) continue;
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (i == column) item.fmt |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
    SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
}

void FillFoundList(HWND list, const std::vector<FoundDevice>& rows, uint32_t codePage,
                   const std::function<std::u16string(bool colour)>& colourText) {
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    std::u16string texts[3] = {NarrowToWide(rows[i].model, codePage), NarrowToWide(rows[i].address, codePage),
                               colourText(rows[i].colour)};
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(i);
    item.lParam = static_cast<LPARAM>(i);
    item.pszText = texts[0].data();
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    for (int c = 1; c < 3; ++c) {
      item.iSubItem = c;
      item.pszText = texts[c].data();
      SendMessageW(list, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
    }
  }
}

}  // namespace chooser
