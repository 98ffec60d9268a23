// A feature-set plug-in module for the job's tests: GetClass answers "CApiPlugInFeatureSet"
// with a plug-in of interface version TEST_PLUGIN_VERSION, and nothing else. The plug-in logs
// its events ("plug-in StartPage 2") and acts as ZO_TEST_PLUGIN_SCRIPT says: entries
// "<event><phase>:<action>" separated by ';', e.g. "StartPage2:text;EndPage2:extra". Actions,
// each logging what the helper answered:
//   text    DrawText "Plug-in" in DejaVu Sans, bold, 12 points, red, at (100, 200)
//   bitmap  DrawBitmap of a 2 x 1 bitmap (red, blue) into (10, 20, 40, 30) with SRCCOPY
//   extra   BeginExtraPage (mark, A4), DrawText, EndExtraPage
//   open    BeginExtraPage (no mark, paper kept) and leave the page open
//   map     MapTextRequest of the text above and MapBitmapRequest of the bitmap's request
//   raw     WriteRaw "PLUG-IN RAW"
//   query   QueryJobValue of kinds 1, 2 and 3
//   page    the page number of GetPageInfo
//   name    GetDocumentNameA
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ChainLog.h"
#include "fsmain/ApiPlugInUtil.h"
#include "umcore/ApiPlugInFSHelper.h"
#include "umcore/ApiPlugInFeatureSet.h"

namespace {

constexpr short kPaperA4 = 9;

std::string Answer(bool ok) { return ok ? "true" : "false"; }

class CTestPlugIn final : public CApiPlugInFeatureSet {
 public:
  uint32_t GetVersion() override {
    LogCall("plug-in", "GetVersion");
    return TEST_PLUGIN_VERSION;
  }
  void Reserved1() override {}
  void Reserved2() override {}
  FreeRoutine GetFreeRoutine() override {
    return [](CApiPlugInFeatureSet* plugIn) {
      LogCall("plug-in", "freed");
      delete static_cast<CTestPlugIn*>(plugIn);
    };
  }
  uint32_t SetHelper(CApiPlugInFSHelper_121* helper) override {
    m_helper = helper;
    LogCall("plug-in", "SetHelper");
    return 1;
  }
  void Reserved5() override {}
  uint32_t StartDoc(uint32_t phase) override { return Event("StartDoc", phase); }
  uint32_t StartPage(uint32_t phase) override { return Event("StartPage", phase); }
  uint32_t EndPage(uint32_t phase) override { return Event("EndPage", phase); }
  uint32_t EndDoc(uint32_t phase) override { return Event("EndDoc", phase); }
  void OnJobEnvelope(uint8_t languageId, uint32_t stage, uint32_t value) override {
    LogCall("plug-in", "OnJobEnvelope " + std::to_string(languageId) + " " + std::to_string(stage) + " " +
                           std::to_string(static_cast<int32_t>(value)));
  }

 private:
  uint32_t Event(const char* event, uint32_t phase) {
    const std::string name = std::string(event) + std::to_string(phase);
    LogCall("plug-in", std::string(event) + " " + std::to_string(phase));
    const char* script = std::getenv("ZO_TEST_PLUGIN_SCRIPT");
    if (!script || !m_helper) return 1;
    std::string entries = script;
    size_t at = 0;
    while (at <= entries.size()) {
      size_t end = entries.find(';', at);
      if (end == std::string::npos) end = entries.size();
      const std::string entry = entries.substr(at, end - at);
      const size_t colon = entry.find(':');
      if (colon != std::string::npos && entry.substr(0, colon) == name) Act(entry.substr(colon + 1));
      at = end + 1;
    }
    return 1;
  }

  static PlugInTextRequest TextRequest() {
    PlugInTextRequest text{};
    text.text = "Plug-in";
    text.faceName = "DejaVu Sans";
    text.x = 100;
    text.y = 200;
    text.color = RGB(255, 0, 0);
    text.pointSize = 12;
    text.style = kPlugInTextBold;
    return text;
  }

  bool DrawText() {
    const PlugInTextRequest text = TextRequest();
    return m_helper->DrawText(&text);
  }

  void Act(const std::string& action) {
    if (action == "text") {
      LogCall("plug-in", "DrawText " + Answer(DrawText()));
    } else if (action == "bitmap") {
      BITMAPINFO info{};
      info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
      void* bits = nullptr;
      HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
      // Red, then blue, in the rows' B, G, R order; the row is padded to 8 bytes.
      const BYTE row[8] = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0};
      if (bits) std::memcpy(bits, row, sizeof row);
      PlugInBitmapRequest request{bitmap, 10, 20, 40, 30, 0, SRCCOPY};
      LogCall("plug-in", "DrawBitmap " + Answer(m_helper->DrawBitmap(&request)));
      DeleteObject(bitmap);
    } else if (action == "extra") {
      LogCall("plug-in", "BeginExtraPage " + Answer(m_helper->BeginExtraPage(true, kPaperA4)));
      LogCall("plug-in", "DrawText " + Answer(DrawText()));
      LogCall("plug-in", "EndExtraPage " + Answer(m_helper->EndExtraPage()));
    } else if (action == "open") {
      LogCall("plug-in", "BeginExtraPage " + Answer(m_helper->BeginExtraPage(false, -1)));
    } else if (action == "map") {
      const PlugInTextRequest text = TextRequest();
      PlugInTextRequest mappedText{};
      const bool textTurned = m_helper->MapTextRequest(&text, &mappedText);
      LogCall("plug-in", "MapTextRequest " + Answer(textTurned) + " " + std::to_string(mappedText.x) + "," +
                             std::to_string(mappedText.y) + " " + std::to_string(mappedText.angle) + " " +
                             std::to_string(static_cast<int>(mappedText.pointSize)));
      const PlugInBitmapRequest bitmap{nullptr, 10, 20, 40, 30, 0, SRCCOPY};
      PlugInBitmapRequest mappedBitmap{};
      const bool bitmapTurned = m_helper->MapBitmapRequest(&bitmap, &mappedBitmap);
      LogCall("plug-in", "MapBitmapRequest " + Answer(bitmapTurned) + " " + std::to_string(mappedBitmap.x) + "," +
                             std::to_string(mappedBitmap.y) + " " + std::to_string(mappedBitmap.width) + "x" +
                             std::to_string(mappedBitmap.height) + " " + std::to_string(mappedBitmap.angle));
    } else if (action == "raw") {
      static const char kRaw[] = "PLUG-IN RAW";
      LogCall("plug-in", "WriteRaw " + Answer(m_helper->WriteRaw(kRaw, sizeof kRaw - 1)));
    } else if (action == "query") {
      for (uint32_t kind : {1u, 2u, 3u}) {
        uint32_t value = 0xEEEE;
        const uint32_t answer = m_helper->QueryJobValue(kind, &value);
        LogCall("plug-in", "QueryJobValue " + std::to_string(kind) + " " + std::to_string(answer) + " " +
                               std::to_string(value));
      }
    } else if (action == "page") {
      LogCall("plug-in", "page " + std::to_string(m_helper->GetPageInfo()[0]));
    } else if (action == "copies") {
      // Three copies through the utility's driver settings, read back.
      CApiPlugInUtil_122* util = m_helper->GetPlugInUtil();
      uint32_t record[16] = {3}, back[16] = {};
      const int set = util ? util->SetData(3, record) : -1;
      const int got = util ? util->GetData(3, back) : -1;
      LogCall("plug-in", "copies " + std::to_string(set) + " " + std::to_string(got) + " " + std::to_string(back[0]));
    } else if (action == "name") {
      const char* name = m_helper->GetDocumentNameA();
      LogCall("plug-in", std::string("name ") + (name ? name : "(null)"));
    }
  }

  CApiPlugInFSHelper_121* m_helper = nullptr;
};

}  // namespace

extern "C" DRVEXPORT void* GetClass(const char* className, unsigned hostVersion) {
  if (hostVersion != 14 || !className || std::strcmp(className, "CApiPlugInFeatureSet") != 0) return nullptr;
  return static_cast<CApiPlugInFeatureSet*>(new CTestPlugIn());
}
