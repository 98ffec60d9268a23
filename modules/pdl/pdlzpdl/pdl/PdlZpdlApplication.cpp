// The choice between 7-bit output (ASCII85 images, pass-through data as they are) and binary
// output under the Tagged Binary Communications Protocol. Some applications send PostScript of
// their own that breaks under TBCP: a job of theirs goes out 7-bit.
#include <cstring>
#include <string>

#include "PdlZpdl.h"
#include "ZpdlEncoders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobView.h"
#include "printerdata/ModelRecordLayout.h"
#include "win/window.h"

namespace {

// Window titles are read at most this long.
constexpr int kWindowTitleLength = 255;

struct WindowSearch {
  const char* text;
  bool found;
};

BOOL CALLBACK FindWindowTitleProc(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  char title[kWindowTitleLength + 1] = {};
  GetWindowTextA(window, title, sizeof title);
  if (std::strstr(title, search->text)) {
    search->found = true;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

bool CPdlZpdl::IsApplicationRunning(const std::string& title, const char* fragment, const char* windowText) {
  if (title.find(fragment) == std::string::npos) return false;
  WindowSearch search{windowText, false};
  EnumWindows(FindWindowTitleProc, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void CPdlZpdl::DetectApplication(bool forceBinary) {
  if (forceBinary) {
    Put(zpdl::kTbcpSwitch);
    m_asciiMode = 0;
    return;
  }
  jobview::JobView view(m_job);
  m_asciiMode = ((view.Setting(SETTINGS_FIELD(ImageFlags)) >> 6) & 0xF) == 1 ? 1 : 0;
  if (!m_asciiMode) {
    const std::string title = GetDocumentTitle();
    if (!view.ModelBit(modelrec::ModelBit::NoIllustratorAscii) && IsApplicationRunning(title, ".ai", "Adobe Illustrator")) {
      m_asciiMode = 1;
    } else if (IsApplicationRunning(title, ".pm", "Adobe PageMaker") || IsApplicationRunning(title, ".p65", "Adobe PageMaker") ||
               (title.find('.') == std::string::npos && IsApplicationRunning(title, "Untitled-", "Adobe PageMaker"))) {
      m_asciiMode = 1;
    }
  }
  if (!m_asciiMode) Put(zpdl::kTbcpSwitch);
}
