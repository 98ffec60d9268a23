// Fuzz target of the Quick Print page's control tree: the bytes are a GUI description as the
// resource module or a file beside the driver would give it. They are loaded with the
// handler's limits, read into the tree (or refused), and the icon bar is decided from the tree
// with and without a stored order. Run it over its seeds from the source tree's top, with F for
// modules/featureset/fsmain/xmlgui/fuzz, as
//   build-fuzz/$F/GuiReader_fuzz $F/corpus
#include <cstddef>
#include <cstdint>

#include "xmlgui/GuiReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CXMLGUIHandler handler;
  if (handler.LoadFromMemory(data, static_cast<DWORD>(size)) != S_OK) return 0;
  GuiTree tree;
  if (!CXMLGUIReader::Read(handler, &tree)) return 0;
  for (auto& item : tree) item->available = (item->stringID & 1) == 0;
  uint16_t none[kIconBarOrderEntries] = {};
  ApplyIconBarOrder(&tree, none);
  uint16_t stored[kIconBarOrderEntries];
  for (int i = 0; i < kIconBarOrderEntries; ++i)
    stored[i] = static_cast<size_t>(i) < tree.size() ? static_cast<uint16_t>(tree[tree.size() - 1 - i]->stringID) : 0xFFFF;
  ApplyIconBarOrder(&tree, stored);
  return 0;
}
