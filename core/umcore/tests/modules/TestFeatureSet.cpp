// A feature-set module for the job's tests: one chain member of class "CTestFeatureSet" that
// logs every call it receives. TEST_MEMBER names it in the log; TEST_TABLE_PLUGIN gives it
// the priorities of a wrapped plug-in (with TextOut taken in phase 1 before the others)
// instead of the main feature set's; TEST_KIND is the one kind it answers true for.
#include <windows.h>

#include <cstring>
#include <new>

#include "ChainLog.h"
#include "fsmain/ApiFeatureSet.h"

namespace {

const char* const kMember = TEST_MEMBER;

void FillTable(PriorityTable& table) {
#if TEST_TABLE_PLUGIN
  for (auto& row : table) row[0] = row[1] = row[2] = 0;
  for (int k : {kChainStartDoc, kChainStartPage, kChainEndPage}) {
    table[k][0] = 5000;
    table[k][1] = 1000;
    table[k][2] = 5000;
  }
  table[kChainEndDoc][0] = 9999;
  table[kChainEndDoc][1] = 1000;
  table[kChainEndDoc][2] = 1;
  table[kChainTextOut][1] = 2000;
#else
  for (auto& row : table) {
    row[0] = 0;
    row[1] = 1000;
    row[2] = 0;
  }
  for (int k : {kChainStartPage, kChainEndPage, kChainEndDoc}) table[k][0] = 5000;
#endif
}

class CTestFeatureSet : public CApiFeatureSet {
 public:
  CTestFeatureSet() { FillTable(m_table); }
  ~CTestFeatureSet() override { LogCall(kMember, "destroyed"); }
  void Attach(CApiPrintJob*) override { LogCall(kMember, "Attach"); }
  void PageSettingsChanged() override { LogCall(kMember, "PageSettingsChanged"); }
  void SetIndex(int recordNumber) override {
    m_index = recordNumber;
    LogCall(kMember, "SetIndex " + std::to_string(recordNumber));
  }
  int GetIndex() override { return m_index; }
  const PriorityTable* GetPriorityTable() override { return &m_table; }
  bool IsKind(int kind) override { return kind == TEST_KIND; }
  int StartDoc(int phase) override { return Log("StartDoc", phase); }
  int StartPage(int phase, uint64_t) override { return Log("StartPage", phase); }
  int EndPage(int phase, uint8_t) override { return Log("EndPage", phase); }
  int EndDoc(int phase) override { return Log("EndDoc", phase); }
  int TextOut(int phase, TextOutOp*) override { return Log("TextOut", phase); }
  int StretchBlt(int phase, StretchBltOp*) override { return Log("StretchBlt", phase); }
  int BitBlt(int phase, BitBltOp*) override { return Log("BitBlt", phase); }
  int Paint(int phase, PaintOp*) override { return Log("Paint", phase); }
  int Polyline(int phase, PolylineOp*) override { return Log("Polyline", phase); }
  int FillRects(int phase, FillRectsOp*) override { return Log("FillRects", phase); }
  int FillPath(int phase, FillPathOp*) override { return Log("FillPath", phase); }
  int StrokePath(int phase, StrokePathOp*) override { return Log("StrokePath", phase); }
  int StrokeAndFillPath(int phase, StrokeAndFillPathOp*) override { return Log("StrokeAndFillPath", phase); }
  int PassThrough(int phase, PassThroughOp*) override { return Log("PassThrough", phase); }
  int DownloadFont(int phase, DownloadFontOp*) override { return Log("DownloadFont", phase); }
  int FillRegion(int phase, FillRegionOp*) override { return Log("FillRegion", phase); }

 private:
  int Log(const char* operation, int phase) {
    LogPhase(kMember, operation, phase);
    return 0;  // went through
  }
  PriorityTable m_table{};
  int m_index = 0;
};

}  // namespace

extern "C" DRVEXPORT void* GetClass(const char* className, unsigned hostVersion) {
  if (hostVersion != 14 || !className || std::strcmp(className, "CTestFeatureSet") != 0) return nullptr;
  return static_cast<CApiCommonFeatureSet*>(new (std::nothrow) CTestFeatureSet());
}
