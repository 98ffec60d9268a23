// The cost of a dialog of sixty controls (a compiled template of ZoTestDlg.dll): making it,
// laying it out again, painting it and destroying it. Run by hand, never by CTest:
//   build/platform/window_dialog_bench --benchmark_min_time=0.5
#include <windows.h>

#include "win/dialog.h"

#include <benchmark/benchmark.h>

#include <string>

#include "platform/text.h"
#include "platform/ui.h"
#include "testdlg_ids.h"

namespace {

HMODULE Module() {
  static HMODULE module = LoadLibraryW(platform::Utf8ToUtf16(std::string(ZO_TEST_MODULE_DIR) + "/ZoTestDlg.dll").c_str());
  return module;
}

INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    for (int i = 0; i < 10; ++i)
      for (const char16_t* item : {u"A4", u"Letter", u"Legal"})
        SendDlgItemMessageW(dialog, 2200 + i, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return TRUE;
  }
  return FALSE;
}

// Moves every control one pixel and back, as a layout pass does.
void LayOut(HWND dialog) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(c, &r);
    POINT p{r.left, r.top};
    ScreenToClient(dialog, &p);
    MoveWindow(c, p.x + 1, p.y, r.right - r.left, r.bottom - r.top, FALSE);
    MoveWindow(c, p.x, p.y, r.right - r.left, r.bottom - r.top, FALSE);
  }
}

void CreateLayOutDestroy(benchmark::State& state) {
  for (auto _ : state) {
    HWND dialog = CreateDialogParamW(Module(), MAKEINTRESOURCEW(IDD_SIXTY), nullptr, Proc, 0);
    LayOut(dialog);
    DestroyWindow(dialog);
  }
}
BENCHMARK(CreateLayOutDestroy)->Unit(benchmark::kMillisecond);

void CreateLayOutPaintDestroy(benchmark::State& state) {
  for (auto _ : state) {
    HWND dialog = CreateDialogParamW(Module(), MAKEINTRESOURCEW(IDD_SIXTY), nullptr, Proc, 0);
    ShowWindow(dialog, SW_SHOW);
    LayOut(dialog);
    DeleteObject(platform::RenderWindow(dialog));
    DestroyWindow(dialog);
  }
}
BENCHMARK(CreateLayOutPaintDestroy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
