// CPrinter3DDlg: the modal prompt that asks the user to prepare the printer by hand (its
// envelope mode) before the document prints, with a picture of the configured printer drawn
// by the outside 3D printer-view library (bound by name, entry points "Vis3Da_..."), the
// job's paper source highlighted. Without the library, with the picture switched off on
// the machine ("Show3D", "Disable3D" under HKLM "SOFTWARE\Zembria Orlo\Shared Files") or
// for the universal driver, two grey lines in the black picture frame stand in for it; the
// question stays. OK answers IDOK, Cancel IDCANCEL (the document is then cancelled).
// One printer picture dialog runs in a process at a time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "win/devmode.h"
#include "win/window.h"

#include "uikit/DialogBinding.h"

class CApiPrinterData;
class CPrinterCommonData;

class CPrinter3DDlg : public CBoundDialog {
 public:
  CPrinter3DDlg();
  ~CPrinter3DDlg() override;

  INT_PTR DoModal(HWND parent, HMODULE resources, CApiPrinterData* data);
  void Attach(HWND parent, HMODULE resources, CApiPrinterData* data);
  uint16_t ChooseTemplate();
  bool UsesNewTemplate();
  bool PictureAvailable() const { return m_pictureAvailable; }
  // The highlight mask of a paper source for the model (0 and false when it maps to none).
  bool MaskOfSource(int source, uint32_t* mask) const;
  // The camera distance of the model: false when the model gets no distance call.
  static bool CameraDistance(uint32_t kind, uint32_t subKind, float* distance, bool* leftSide);
  // Where the two lines of the "no picture" text start (centred on x): x is half the paint
  // rectangle's right edge, the lines lie 10 pixels above and below half of what the paint
  // rectangle's bottom leaves beside the picture's height.
  struct NoPictureLines {
    int x, firstY, secondY;
  };
  static NoPictureLines NoPicturePlacement(const RECT& paint, const RECT& picture);

 private:
  using Fn = void (*)();
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(HWND window);
  void OnPaint(HDC dc, const RECT& paint);
  void LoadTexts();
  void LayoutControls();
  void Init3DPicture();
  bool Bind3DFunctions();
  bool SetupPicture();
  uint32_t ComputeFeatureMask();
  void ApplyAlertOrMotion();
  void RenderPicture();
  void DrawNoPicture(HDC dc, const RECT& paint);
  template <class F>
  F Entry(const char* name) const {
    return reinterpret_cast<F>(GetProcAddress(m_library, name));
  }

  CApiPrinterData* m_data = nullptr;
  RECT m_pictureRect{};
  const uint8_t* m_pictureBits = nullptr;
  bool m_pictureAvailable = false;
  WCHAR m_title[260] = {};
  const uint8_t* m_setup = nullptr;
  HWND m_parent = nullptr;
  HMODULE m_resources = nullptr;
  uint32_t m_language = 9;
  uint64_t m_pictureHandle = 0;
  HMODULE m_library = nullptr;
  uint32_t m_show3D = 1;
  bool m_prepared = false;
  uint32_t m_lastMask = 0;
  uint32_t m_kind = 0, m_subKind = 0;
  bool m_pictureFlag = false;
  std::vector<uint8_t> m_stream;
  const DEVMODEW* m_devMode = nullptr;
  std::unique_ptr<CPrinterCommonData> m_common;
};
