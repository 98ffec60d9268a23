// CProfil: the profile module's member of a print job's feature-set chain. It has no
// priority table, so the job calls it for no drawing operation; it keeps the job's profile
// list for the length of the job. CControlSetProfil: the collection the "Profile..." button
// binds, and the Profile page of the sheet of its own that it hands out.
#pragma once

#include <windows.h>

#include <memory>

#include "fsmain/ApiFeatureSet.h"
#include "fskit/PlugInCollection.h"
#include "store/ProfileList.h"

class CProfil : public CApiCommonFeatureSet {
 public:
  void Attach(CApiPrintJob* job) override;
  void PageSettingsChanged() override {}
  void SetIndex(int index) override { m_index = index; }
  int GetIndex() override { return m_index; }
  const PriorityTable* GetPriorityTable() override { return nullptr; }
  bool IsKind(int kind) override { return kind == kKind; }

  CProfilLinkFromToReg* ProfileList() const { return m_list.get(); }

  static constexpr int kKind = 4;

 private:
  std::unique_ptr<CProfilLinkFromToReg> m_list;
  CApiPrintJob* m_job = nullptr;
  int m_index = 0;
};

// The sheet flag of the Profile page's own sheet.
constexpr int kSheetProfile = 0x10000;

class ApiControlSetProfil;

class CControlSetProfil : public CPlugInCollection {
 public:
  explicit CControlSetProfil(HMODULE module);
  ~CControlSetProfil() override;
  // 1 for the Profile page's sheet, 0 for the document and device sheets, -1 otherwise.
  int GetControlSetCount(int sheetFlags) override;
  // The Profile page, at position 0 of its own sheet only.
  CApiControlSet* GetControlSet(int position, int sheetFlags) override;
  HMODULE Module() const { return m_module; }

 private:
  HMODULE m_module;
  std::unique_ptr<ApiControlSetProfil> m_page;
};
