// Window subclasses (SetWindowSubclass and its companions): one chain per window, kept in a
// window property, so two windows of one class, or two subclasses of one window, never share
// a saved procedure.
#include <memory>
#include <vector>

#include "win/commctrl.h"
#include "win/window.h"

namespace subclasschain {

constexpr WCHAR kChainProperty[] = u"PlatformSubclassChain";

struct Subclass {
  SUBCLASSPROC proc;
  UINT_PTR id;
  DWORD_PTR refData;
  bool removed;
};

struct Chain {
  WNDPROC original = nullptr;
  std::vector<Subclass> subclasses;  // oldest first
  size_t cursor = 0;                 // the subclasses below it are still to run for the message
  int depth = 0;                     // messages of the window in the chain now
};

Chain* SubclassChainOf(HWND window) { return static_cast<Chain*>(GetPropW(window, kChainProperty)); }

LRESULT RunNext(HWND window, Chain* chain, UINT message, WPARAM wParam, LPARAM lParam) {
  while (chain->cursor > 0) {
    const Subclass s = chain->subclasses[--chain->cursor];
    if (!s.removed) return s.proc(window, message, wParam, lParam, s.id, s.refData);
  }
  return chain->original ? CallWindowProcW(chain->original, window, message, wParam, lParam)
                         : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK ChainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Drops removed subclasses while no message is in the chain; with none left the window's own
// procedure is back (unless another procedure was put over the chain since).
void CompactChain(HWND window, Chain* chain) {
  if (chain->depth > 0) return;
  std::erase_if(chain->subclasses, [](const Subclass& s) { return s.removed; });
  chain->cursor = 0;
  if (!chain->subclasses.empty()) return;
  // A window destroyed inside one of the chain's messages is gone by now, its property with it.
  const bool alive = IsWindow(window);
  if (alive && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) != &ChainProc) return;
  if (alive) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chain->original));
    RemovePropW(window, kChainProperty);
  }
  delete chain;
}

LRESULT CALLBACK ChainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Chain* chain = SubclassChainOf(window);
  if (!chain) return DefWindowProcW(window, message, wParam, lParam);
  const size_t saved = chain->cursor;
  ++chain->depth;
  chain->cursor = chain->subclasses.size();
  const LRESULT result = RunNext(window, chain, message, wParam, lParam);
  chain->cursor = saved;
  --chain->depth;
  if (message == WM_NCDESTROY)
    for (Subclass& s : chain->subclasses) s.removed = true;
  CompactChain(window, chain);
  return result;
}

Subclass* FindSubclass(Chain* chain, SUBCLASSPROC proc, UINT_PTR id) {
  for (Subclass& s : chain->subclasses)
    if (!s.removed && s.proc == proc && s.id == id) return &s;
  return nullptr;
}

}  // namespace subclasschain

extern "C" {

BOOL WINAPI SetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR refData) {
  if (!proc || !IsWindow(window)) return FALSE;
  subclasschain::Chain* chain = subclasschain::SubclassChainOf(window);
  if (!chain) {
    auto made = std::make_unique<subclasschain::Chain>();
    if (!SetPropW(window, subclasschain::kChainProperty, made.get())) return FALSE;
    made->original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&subclasschain::ChainProc)));
    chain = made.release();
  }
  if (subclasschain::Subclass* s = subclasschain::FindSubclass(chain, proc, id)) {
    s->refData = refData;
    return TRUE;
  }
  chain->subclasses.push_back(subclasschain::Subclass{proc, id, refData, false});
  return TRUE;
}

BOOL WINAPI GetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR* refData) {
  subclasschain::Chain* chain = window ? subclasschain::SubclassChainOf(window) : nullptr;
  const subclasschain::Subclass* s = chain ? subclasschain::FindSubclass(chain, proc, id) : nullptr;
  if (refData) *refData = s ? s->refData : 0;
  return s ? TRUE : FALSE;
}

BOOL WINAPI RemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id) {
  subclasschain::Chain* chain = window ? subclasschain::SubclassChainOf(window) : nullptr;
  subclasschain::Subclass* s = chain ? subclasschain::FindSubclass(chain, proc, id) : nullptr;
  if (!s) return FALSE;
  s->removed = true;
  subclasschain::CompactChain(window, chain);
  return TRUE;
}

LRESULT WINAPI DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  subclasschain::Chain* chain = window ? subclasschain::SubclassChainOf(window) : nullptr;
  if (!chain) return DefWindowProcW(window, message, wParam, lParam);
  if (chain->depth == 0) return CallWindowProcW(chain->original, window, message, wParam, lParam);
  const size_t saved = chain->cursor;
  const LRESULT result = subclasschain::RunNext(window, chain, message, wParam, lParam);
  chain->cursor = saved;
  return result;
}

}  // extern "C"
