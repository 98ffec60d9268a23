#!/usr/bin/env python3
"""Tests scripts/check-ui-binding.py on planted files in a temporary tree.

Every planted binding must be refused on its own line (the user-data slots read or written,
as each of the idioms the kit replaced wrote them, and an object put into a window's extra
bytes); the kit's own files, the tests, the message result slot, other window longs, comments
and strings must pass. Exits 0 when the checker behaves, 1 with the differences otherwise.

Usage: test-check-ui-binding.py
"""
import pathlib
import sys

import sourcecheck

CHECKER = pathlib.Path(__file__).resolve().parent / "check-ui-binding.py"

# Each planted binding: (file, its text, the line the checker must name).
BINDINGS = [
    ("modules/featureset/fsmain/panel/AtInit.cpp",
     "INT_PTR F(HWND w, UINT m, LPARAM l) {\n  if (m == WM_INITDIALOG) SetWindowLongPtrW(w, GWLP_USERDATA, l);\n  return 0;\n}\n", 2),
    ("modules/qvpolicymgr/login/Read.cpp",
     "auto* G(HWND w) {\n  return reinterpret_cast<C*>(\n      GetWindowLongPtrW(w, GWLP_USERDATA));\n}\n", 3),
    ("core/umuipt/sheets/AfterCreation.cpp",
     "void F(HWND page, void* self) {\n  SetWindowLongPtrW(page,\n                    GWL_USERDATA, reinterpret_cast<LONG_PTR>(self));\n}\n", 3),
    ("core/umuipt/sheets/Commented.cpp",
     "// The page's object, bound at its first message.\nvoid F(HWND p, B* b) {\n  SetWindowLongPtrW(p, DWLP_USER, reinterpret_cast<LONG_PTR>(b));\n}\n", 3),
    ("core/umuipt/sheets/Page.cpp", "void F(HWND page, B* b) { SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(b)); }\n", 1),
    ("modules/pdl/pdlzpdl/window/Extra.cpp",
     "void F(HWND window, C* self) {\n  SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(self));\n}\n", 2),
    ("tools/uishot/ExtraLater.cpp", "void F(HWND w, C* c) { SetWindowLongPtr(GetParent(w), 8, reinterpret_cast<LONG_PTR>(c)); }\n", 1),
]

# The kit, the tests, the dialog's message result, other longs, subclasses, comments and
# strings: all pass.
PASSES = {
    "core/umuipt/uikit/uikit/Binding.h": "inline void B(HWND w, LONG_PTR o) { SetWindowLongPtrW(w, DWLP_USER, o); }\n",
    "modules/featureset/fsmain/tabs/frame/Other.cpp": """
void F(HWND page, HWND button, HWND sheet, C* self) {
  SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
  SetWindowLongPtrW(button, GWLP_ID, 30001);
  SetWindowLongPtrW(button, GWL_STYLE, GetWindowLongPtrW(button, GWL_STYLE) | SS_NOTIFY);
  SetWindowSubclass(sheet, &Hook, 0, reinterpret_cast<DWORD_PTR>(self));
  // the old binding: SetWindowLongPtrW(page, GWLP_USERDATA, self);
  const char* text = "DWLP_USER";
  /* SetWindowLongPtrW(page, 0, self); */
}
""",
    "modules/featureset/fsmain/tabs/frame/tests/Fixture_test.cpp": "void F(HWND w, LPARAM l) { SetWindowLongPtrW(w, GWLP_USERDATA, l); }\n",
    "platform/src/window/window_table.cpp": "LONG_PTR F(HWND w) { return GetWindowLongPtrW(w, GWLP_USERDATA); }\n",
}


def main():
    failures = sourcecheck.planted_failures(CHECKER, PASSES, BINDINGS, "bindings")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
