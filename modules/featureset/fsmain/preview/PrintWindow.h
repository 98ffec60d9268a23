// CPrintWindow: the print preview of a spooled document. It replays the document sheet by
// sheet through the job (so that the main feature set lays each sheet out as it prints),
// shrinks each finished sheet into a picture no larger than the screen's smaller side and
// sends it with a title and the navigation buttons to the outside preview program over the
// link CPrintWindow2; then it waits for the user's command: first, previous, next or last
// sheet, print, or close. Run answers whether the document prints.
//
// The library creates no window of the preview class; its window procedure is exported for
// the class all the same. Everything runs on the thread that ends the document.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "printerdata/ObjArray.h"
#include "umcore/ApiUserDriver.h"

class CApiMainFeatureSet;
class CApiObjBitmap;
class CApiPrintJob;
class CApiPrinterData;
class CPrintWindow2;

class CPrintWindow {
 public:
  // Button mask bits sent with each picture.
  static constexpr uint32_t kFirstButton = 0x1, kPreviousButton = 0x2, kNextButton = 0x4, kLastButton = 0x8;
  static constexpr uint32_t kAlwaysButtons = 0x30;  // print and close
  static constexpr size_t kTitleNameLimit = 50;

  CPrintWindow();
  virtual ~CPrintWindow();
  CPrintWindow(const CPrintWindow&) = delete;
  CPrintWindow& operator=(const CPrintWindow&) = delete;

  void SetPrinterData(CApiPrinterData* data) { m_printerData = data; }
  // Keeps the job, makes the link around the job's preview pipe and the picture. False when
  // the link cannot be made (the job's preview link is then closed).
  bool Attach(HINSTANCE instance, CApiPrintJob* job);
  // 1 print the document, 0 drop it.
  uint8_t Run(CApiUserDriver* source, CApiMainFeatureSet* main);
  // Renders the finished sheet into the picture and sends it. An empty rectangle is the
  // whole page (the only form the main feature set uses).
  void ShowPage(int x, int y, int width, int height, CApiObjBitmap* page);
  bool IsLastPageOfSheet() const { return m_lastPage; }
  uint32_t GetButtonMask() const;
  uint32_t GetSheetFirstPage(int index) const;
  uint32_t GetSheetLastPage(int index) const;
  void InvalidatePicture(const RECT* rect);

  DRVEXPORT static LRESULT CALLBACK WndProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The title of a sheet: "<label> <n> (<document>)", the document name cut to 50 characters.
  static std::u16string Title(const std::u16string& label, int number, const std::u16string& document);
  // For tests: the link's timing and the picture side.
  CPrintWindow2* Link() { return m_link.get(); }
  int PictureSide() const { return m_pictureWidth; }

 private:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool CreatePicture();
  void RenderPage(CApiObjBitmap* page);
  void ProduceSheet();

  HWND m_window = nullptr;
  CApiObjBitmap* m_picture = nullptr;  // owned
  std::vector<uint8_t> m_pictureBuffer;  // BITMAPINFOHEADER, colour table (8 bits), pixel rows
  int32_t m_pictureWidth = 0;
  int32_t m_pictureHeight = 0;
  bool m_print = false;
  bool m_close = false;
  bool m_lastPage = false;
  int32_t m_index = 0;
  int32_t m_count = 0;
  CObjArray<PreviewSheetRange> m_sheets;
  std::unique_ptr<CPrintWindow2> m_link;
  std::u16string m_title;
  BITMAPINFOHEADER m_rendered{};
  CApiObjBitmap* m_currentPage = nullptr;
  CApiPrintJob* m_job = nullptr;
  CApiUserDriver* m_source = nullptr;
  CApiPrinterData* m_printerData = nullptr;
  CApiMainFeatureSet* m_main = nullptr;
  bool m_poster = false;
};
