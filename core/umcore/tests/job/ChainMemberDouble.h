// A chain member for the job's chain tests: it answers a given priority table (or none),
// records every chain operation it receives in a log shared by the members of a chain, and
// runs an optional action on each call so that a test can act as a real member would (write
// output, change the sheet flags, look at the job's counters).
//
// The job owns the members it is given (its chain deletes them); the log belongs to the test.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "fsmain/ApiFeatureSet.h"

namespace chaintest {

struct ChainCall {
  std::string member;
  int operation;
  int phase;
  uint64_t argument;  // the record's address, the page value, the blank-page flag, or 0
  bool operator==(const ChainCall&) const = default;
};
using ChainLog = std::vector<ChainCall>;

struct Priorities {
  PriorityTable table{};
};

inline Priorities Uniform(int phase0, int phase1, int phase2) {
  Priorities p;
  for (auto& op : p.table) {
    op[0] = phase0;
    op[1] = phase1;
    op[2] = phase2;
  }
  return p;
}

// The main feature set's table: StartDoc {0, 1000, 0}; StartPage, EndPage and EndDoc
// {5000, 1000, 0}; every other operation {0, 1000, 0}.
inline Priorities MainFeatureSetPriorities() {
  Priorities p = Uniform(0, 1000, 0);
  for (int op : {kChainStartPage, kChainEndPage, kChainEndDoc}) p.table[op][0] = 5000;
  return p;
}

// A wrapped plug-in's table: StartDoc, StartPage and EndPage {5000, 1000, 5000}, EndDoc
// {9999, 1000, 1}, all others {0, 0, 0}.
inline Priorities PlugInPriorities() {
  Priorities p = Uniform(0, 0, 0);
  for (int op : {kChainStartDoc, kChainStartPage, kChainEndPage}) {
    p.table[op][0] = 5000;
    p.table[op][1] = 1000;
    p.table[op][2] = 5000;
  }
  p.table[kChainEndDoc][0] = 9999;
  p.table[kChainEndDoc][1] = 1000;
  p.table[kChainEndDoc][2] = 1;
  return p;
}

class ChainMemberDouble : public CApiMainFeatureSet {
 public:
  // Without priorities the member answers a null table. kind is what IsKind answers true for.
  ChainMemberDouble(std::string name, const Priorities* priorities, ChainLog* log, int kind = kFeatureSetPlugIn)
      : m_name(std::move(name)), m_log(log), m_kind(kind), m_hasTable(priorities != nullptr) {
    if (priorities) std::memcpy(m_table, priorities->table, sizeof(PriorityTable));
  }

  // Runs on every chain call, after it was logged.
  std::function<void(int operation, int phase, uint64_t argument)> onCall;
  // What FlushSheet answers, and the flags it was called with.
  bool flushSheetResult = false;
  std::vector<bool> flushSheetCalls;

  void Attach(CApiPrintJob*) override {}
  void PageSettingsChanged() override {}
  void SetIndex(int) override {}
  int GetIndex() override { return 0; }
  const PriorityTable* GetPriorityTable() override { return m_hasTable ? &m_table : nullptr; }
  bool IsKind(int kind) override { return kind == m_kind; }

  int StartDoc(int phase) override { return Log(kChainStartDoc, phase, uint64_t{0}); }
  int StartPage(int phase, uint64_t value) override { return Log(kChainStartPage, phase, value); }
  int EndPage(int phase, uint8_t blank) override { return Log(kChainEndPage, phase, uint64_t{blank}); }
  int EndDoc(int phase) override { return Log(kChainEndDoc, phase, uint64_t{0}); }
  int TextOut(int phase, TextOutOp* op) override { return Log(kChainTextOut, phase, op); }
  int StretchBlt(int phase, StretchBltOp* op) override { return Log(kChainStretchBlt, phase, op); }
  int BitBlt(int phase, BitBltOp* op) override { return Log(kChainBitBlt, phase, op); }
  int Paint(int phase, PaintOp* op) override { return Log(kChainPaint, phase, op); }
  int Polyline(int phase, PolylineOp* op) override { return Log(kChainPolyline, phase, op); }
  int FillRects(int phase, FillRectsOp* op) override { return Log(kChainFillRects, phase, op); }
  int FillPath(int phase, FillPathOp* op) override { return Log(kChainFillPath, phase, op); }
  int StrokePath(int phase, StrokePathOp* op) override { return Log(kChainStrokePath, phase, op); }
  int StrokeAndFillPath(int phase, StrokeAndFillPathOp* op) override {
    return Log(kChainStrokeAndFillPath, phase, op);
  }
  int PassThrough(int phase, PassThroughOp* op) override { return Log(kChainPassThrough, phase, op); }
  int DownloadFont(int phase, DownloadFontOp* op) override { return Log(kChainDownloadFont, phase, op); }
  int FillRegion(int phase, FillRegionOp* op) override { return Log(kChainFillRegion, phase, op); }

  int GetPageCounter() override { return 0; }
  RECT* GetPlacedRect() override { return nullptr; }
  float GetCellScale() override { return 1.0f; }
  bool FlushSheet(bool flag) override {
    flushSheetCalls.push_back(flag);
    return flushSheetResult;
  }

 private:
  int Log(int operation, int phase, const void* record) {
    return Log(operation, phase, reinterpret_cast<uintptr_t>(record));
  }
  int Log(int operation, int phase, uint64_t argument) {
    if (m_log) m_log->push_back({m_name, operation, phase, argument});
    if (onCall) onCall(operation, phase, argument);
    return 1;
  }

  std::string m_name;
  ChainLog* m_log;
  int m_kind;
  bool m_hasTable;
  PriorityTable m_table{};
};

inline std::ostream& operator<<(std::ostream& os, const ChainCall& c) {
  return os << c.member << " op " << c.operation << " phase " << c.phase << " arg " << c.argument;
}

}  // namespace chaintest
