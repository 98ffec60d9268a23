// Chain members that take no chain operations, for the user driver's tests: a poster
// member (class "CTestPoster") and a security watermark member (class "CTestSecurity").
// They log the calls the user driver makes ("chain: poster AttachJob"); the security
// member answers IsJobCancelled with whether ZO_TEST_SECURITY_CANCEL is "1". Poster printing
// is on while ZO_TEST_POSTER is set: "proof", "tiles" or "proof,tiles" for what is printed,
// 2 x 2 tiles; its tile and proof-sheet settings are logged.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "ChainLog.h"
#include "fsposter/ApiPoster.h"
#include "fssecurity/ApiSecurityPkg.h"

namespace {

template <class Base>
class CMember : public Base {
 public:
  void Attach(CApiPrintJob*) override {}
  void PageSettingsChanged() override {}
  void SetIndex(int recordNumber) override { m_index = recordNumber; }
  int GetIndex() override { return m_index; }
  const PriorityTable* GetPriorityTable() override { return nullptr; }
  bool IsKind(int kind) override { return kind == Base::kKind; }
  int m_index = 0;
};

class CTestPoster : public CMember<CApiPoster> {
 public:
  bool AttachJob(CApiPrintJob*) override {
    LogCall("poster", "AttachJob");
    return true;
  }
  bool StartDoc(CApiPrintJob*) override { return true; }
  bool IsPosterOn() override { return Setting() != nullptr; }
  bool PrintsProofSheet() override { return Prints("proof"); }
  bool PrintsPosterPages() override { return Prints("tiles"); }
  uint32_t GetLayout() override { return IsPosterOn() ? 0x20002 : 0x10001; }
  uint32_t GetTileCount() override { return IsPosterOn() ? 4 : 1; }
  uint32_t GetTileCounter() override { return IsPosterOn() ? 4 : 0; }
  bool GetTileFrame(RECT*) override { return false; }
  int PrintsCropMarks() override { return 0; }
  int PrintsAssemblyMarks() override { return 0; }
  bool SetTileIndex(uint32_t index) override {
    LogCall("poster", "tile " + std::to_string(index));
    return true;
  }
  bool SetProofSheetPass(int pass) override {
    LogCall("poster", "proof " + std::to_string(pass));
    return true;
  }
  bool ComputeScale(bool, RECT*) override { return true; }
  bool SetTileOrigin(bool, RECT*) override { return true; }
  bool ComputeTileFrame(bool, RECT*) override { return true; }
  bool IntersectRects(RECT*, const RECT*, const RECT*) override { return false; }
  bool DrawTileMarks(RECT*) override { return true; }
  bool DrawTileLabels() override { return true; }

 private:
  static const char* Setting() { return std::getenv("ZO_TEST_POSTER"); }
  static bool Prints(const char* what) { return Setting() && std::strstr(Setting(), what); }
};

class CTestSecurity : public CMember<CApiSecurityPkg> {
 public:
  bool OnPageEvent(int, CApiPDL*, CApiPrintJob*, int, const RECT*, float, int, const uint64_t*) override { return true; }
  void Init() override {}
  void SetDocumentName(const char*) override {}
  bool AttachJob(int, CApiPDL*, CApiPrintJob*, int) override { return true; }
  bool StartPage(CApiPrintJob*, int, const uint64_t*) override { return true; }
  void EmbedIDTracking(bool, bool, RECT*) override {}
  bool ScaleRect(RECT*) override { return true; }
  bool IsActiveFlag() override { return false; }
  bool IsJobCancelled() override {
    LogCall("security", "IsJobCancelled");
    const char* cancel = std::getenv("ZO_TEST_SECURITY_CANCEL");
    return cancel && std::strcmp(cancel, "1") == 0;
  }
};

}  // namespace

extern "C" DRVEXPORT void* GetClass(const char* className, unsigned hostVersion) {
  if (hostVersion != 14 || !className) return nullptr;
  if (std::strcmp(className, "CTestPoster") == 0)
    return static_cast<CApiCommonFeatureSet*>(new (std::nothrow) CTestPoster());
  if (std::strcmp(className, "CTestSecurity") == 0)
    return static_cast<CApiCommonFeatureSet*>(new (std::nothrow) CTestSecurity());
  return nullptr;
}
