// CustomPaperSizes: the printer's custom paper sizes as the Basic tab keeps them while its
// page lives, in the form of the printer's user-interface language, with what the tab asks of
// them: whether a paper source can feed a size, copying a chosen size into the settings
// record, and running the custom paper size dialog on them.
//
// Custom size k is DEVMODE paper custompaperlist::kFirstPaperCode + k and paper index (model
// paper count + k); the dialog may change, add and delete entries, which renumbers them.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "printerdata/CustomPaperList.h"
#include "printerdata/DataTypes.h"

class CApiCtrlSetCollection;
class CApiPrinterData;

namespace custompaper {
// The paper chosen when the chosen one is gone: by the settings record's default-paper group
// (Setting400) 0 Letter for a US English user interface and A4 otherwise, 1 the DL envelope;
// 0xFFFF (no paper) for any other group.
uint16_t DefaultPaperCode(CApiPrinterData* data, const DriverSettingsRecord* settings);
// The position of the first model paper with that DEVMODE paper number; kNoModelPaper when
// there is none.
constexpr uint16_t kNoModelPaper = 0xFFFF;
uint16_t FirstModelPaperWith(CApiPrinterData* data, uint16_t code);
}  // namespace custompaper

class CustomPaperSizes {
 public:
  // The settings record's two blocks of a custom size: the page size and the print size.
  enum class Block : uint8_t { PageSize = 0, PrintSize = 1 };

  // Reads "JwCPSCount" and "JwCPSData" in the form of the printer's user-interface language.
  // True with the entries read (none without a count); false, with a debug line, when counted
  // entries cannot be read (the list is empty then).
  [[nodiscard]] bool Load(CApiPrinterData* data);
  // "JwCPSCount" as the last Load or dialog run left it.
  uint32_t StoredCount() const { return m_storedCount; }

  custompaperlist::Form Form() const { return m_list.form; }
  size_t Count() const { return m_list.Count(); }
  uint32_t Width(size_t k) const { return m_list.Width(k); }
  uint32_t Length(size_t k) const { return m_list.Length(k); }
  uint32_t Unit(size_t k) const { return m_list.Unit(k); }
  // The name in UTF-16 (a narrow name converted from the code page; 0 the system's ANSI one).
  std::u16string Name(size_t k, uint32_t codePage) const { return m_list.Name(k, codePage); }
  const custompaperlist::StoredList& List() const { return m_list; }

  // Whether entry k lies within the custom-size limits of the input bin record (lengths and
  // widths in tenths of a millimetre; for an entry in thousandths of an inch each limit is
  // first truncated to hundredths of an inch). False without entry k or bin.
  bool FitsSource(size_t k, const ModelCapabilityRecord* bin) const;
  // Copies entry k (width, length, unit into bits 0-3 of the block's flags, name, and k as
  // its number) into the block of the form in use; false, with nothing copied, without entry k.
  bool CopyInto(DriverSettingsRecord* settings, size_t k, Block block) const;

  // Makes sure a custom page size still has a list: loads the list when none is held, sets
  // bit 4 of the page-size block's flags (of the form in use) when it holds entries and
  // clears it otherwise; a DEVMODE paper number of a custom size (from 296 on) without a list
  // becomes the default paper, its paper index the first model paper of that number and the
  // print-size index 0. The paper index afterwards.
  uint16_t CheckPageSize(CApiPrinterData* data, DriverSettingsRecord* settings, DEVMODEW* devmode);

  // Runs the custom paper size dialog as the Basic tab's custom-size button does, owned by
  // the window: the unit ("IsUserSetChange" 1: the setup data's unit; else inches for US
  // English, millimetres otherwise), the limits of the current paper source (the automatic
  // one, or the DEVMODE's source through the bin reassignment), a start size of Letter, and
  // this list. 1 after OK (the list, the stored count, the DEVMODE and the settings record
  // as the dialog left them), 0 after Cancel, -1 when the dialog cannot be made.
  INT_PTR RunDialog(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection);

 private:
  custompaperlist::StoredList m_list;
  uint32_t m_storedCount = 0;
};
