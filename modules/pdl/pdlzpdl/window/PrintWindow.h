// CPrintWindow: the screen-print window of the ZPDL module, a small top-level window titled
// "RavevaVudiv" that shows a page image while a job is processed and can hold the job between
// pages until the user clicks (left: go on, right: go on and stop pausing). It runs on a
// thread of its own; the caller and that thread meet through one auto-reset event and the
// window handle. The module exports the class's window procedure.
#pragma once

#include <windows.h>

#include <atomic>

#include "win/window.h"

class __attribute__((visibility("default"))) CPrintWindow {
 public:
  // The page image's place in the client area, and the screen margins the window keeps.
  static constexpr int kPageOffset = 30;
  static constexpr int kMarginWidth = 80;
  static constexpr int kMarginHeight = 120;
  static constexpr double kShrinkStep = 0.96;

  CPrintWindow();
  virtual ~CPrintWindow();
  CPrintWindow(const CPrintWindow&) = delete;
  CPrintWindow& operator=(const CPrintWindow&) = delete;

  // Opens the window for a page of this size (shrunk in steps of 4 percent to fit the screen).
  bool Open(HINSTANCE module, SIZE page);
  // Ends the window and its thread (waiting at most 5 seconds for the thread).
  void Close();
  void ShowProcessing(int page);
  void ShowPrinting(int page);
  // Holds the caller until the user clicks, unless the user has turned pausing off.
  void WaitForUser(int page);
  void ClearPage();
  // The page rectangle (null: the whole page) is painted again.
  void InvalidatePage(const RECT* rect);
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK WndProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND GetWindow() const { return m_window.load(); }
  // The memory context holding the page image (drawn into by the caller).
  HDC GetPageDC() const { return m_memoryDC; }
  SIZE GetImageSize() const { return m_imageSize; }
  RECT GetPageRect() const { return m_pageRect; }
  bool IsPausing() const { return m_pauseBetweenPages; }
  bool IsRunning() const { return m_running; }

 private:
  static DWORD WINAPI ThreadMain(void* self);
  void RunWindow();
  void SetTitle(const char* text);

  WNDCLASSW m_class{};
  DWORD m_exStyle = 0;
  std::atomic<HWND> m_window{nullptr};
  HINSTANCE m_module = nullptr;
  ATOM m_atom = 0;
  HANDLE m_pageWait = nullptr;
  HANDLE m_thread = nullptr;
  HDC m_memoryDC = nullptr;
  HBITMAP m_pageBitmap = nullptr;
  HGDIOBJ m_previousBitmap = nullptr;
  SIZE m_imageSize{};
  RECT m_pageRect{};
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_pauseBetweenPages{true};
};
