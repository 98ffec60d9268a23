#include "dialogs/ImageEditor.h"

#include <cstring>

namespace ie = imageeditor;

namespace {

bool ToNarrow(const std::u16string& text, char* out, size_t capacity) {
  std::memset(out, 0, capacity);
  if (text.empty()) return true;
  const int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const WCHAR*>(text.c_str()),
                                    static_cast<int>(text.size()), out, static_cast<int>(capacity - 1), nullptr,
                                    nullptr);
  if (n <= 0) {
    out[0] = 0;
    return false;
  }
  return true;
}

std::u16string FromNarrow(const char* text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n]) ++n;
  if (n == 0) return {};
  std::u16string out(n, u'\0');
  const int made = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(n), reinterpret_cast<WCHAR*>(out.data()),
                                       static_cast<int>(n));
  out.resize(made > 0 ? static_cast<size_t>(made) : 0);
  return out;
}

}  // namespace

CMIEEditIF::CMIEEditIF(const char* directory) {
  if (!directory) return;
  std::string path(directory, strnlen(directory, ie::kFileNameBytes));
  path += kLibrary;
  m_module = LoadLibraryA(path.c_str());
  if (m_module) m_entry = reinterpret_cast<Process>(GetProcAddress(m_module, kEntry));
}

CMIEEditIF::~CMIEEditIF() {
  if (m_module) FreeLibrary(m_module);
}

bool CMIEEditIF::EditImage(HWND owner, std::u16string* path) {
  if (!m_entry || !path) return false;
  ie::ImageEditorRequest request{};
  request.command = ie::kEditImage;
  request.owner = reinterpret_cast<uintptr_t>(owner);
  if (!ToNarrow(*path, request.fileName, sizeof request.fileName)) return false;
  m_entry(&request);
  if (request.result != ie::kSucceeded) return false;
  *path = FromNarrow(request.fileName, sizeof request.fileName);
  return true;
}

bool CMIEEditIF::NewImage(HWND owner, uint32_t width, uint32_t height, uint32_t resolution, std::u16string* path) {
  if (!m_entry || !path) return false;
  ie::ImageEditorRequest request{};
  request.command = ie::kNewImage;
  request.owner = reinterpret_cast<uintptr_t>(owner);
  request.width = width;
  request.height = height;
  request.resolution = resolution;
  m_entry(&request);
  if (request.result != ie::kSucceeded) return false;
  *path = FromNarrow(request.fileName, sizeof request.fileName);
  return !path->empty();
}

bool CMIEEditIF::QuerySize(const std::u16string& path, uint32_t* width, uint32_t* height) {
  if (!m_entry || !width || !height) return false;
  ie::ImageEditorRequest request{};
  request.command = ie::kQuerySize;
  if (!ToNarrow(path, request.fileName, sizeof request.fileName)) return false;
  m_entry(&request);
  *width = request.width;
  *height = request.height;
  return request.width > 0 && request.height > 0;
}

bool CMIEEditIF::Draw(const std::u16string& path, HDC dc, HWND owner) {
  if (!m_entry || !dc) return false;
  ie::ImageEditorRequest request{};
  request.command = ie::kDraw;
  request.owner = reinterpret_cast<uintptr_t>(owner);
  request.dc = reinterpret_cast<uintptr_t>(dc);
  if (!ToNarrow(path, request.fileName, sizeof request.fileName)) return false;
  request.result = 1;  // an editor that does not draw leaves no success
  m_entry(&request);
  return request.result == ie::kSucceeded;
}
