// The feature-set chain of the job: the order table built from the members' priority tables,
// the phase-by-phase walk, and the dispatchers with the job's own work around each
// operation (counters, sheet flags, per-sheet emptying, held-back downloads and
// pass-through data).
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "fsmain/ApiFeatureSet.h"
#include "fsmain/DriverSettingsLayout.h"
#include "job/PrintJob.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/PrinterData.h"
#include "umcore/ApiRenderFilter.h"

namespace {

constexpr int kOperations = static_cast<int>(kChainOperationCount);
constexpr int kEntriesPerPosition = kOperations * kChainPhaseCount;

constexpr char kQueuedDownloadsBegin[] = "ZOZAVOZU begin\n";
constexpr char kQueuedDownloadsEnd[] = "end\n";

// The dispatcher named in the debug output, by chain operation.
constexpr const char* kDispatcherNames[] = {
    "CPrintJob::DispatchStartDoc",   "CPrintJob::DispatchStartPage",  "CPrintJob::DispatchEndPage",
    "CPrintJob::DispatchEndDoc",     "CPrintJob::DispatchTextOut",    "CPrintJob::DispatchStretchBlt",
    "CPrintJob::DispatchBitBlt",     "CPrintJob::DispatchPaint",      "CPrintJob::DispatchPolyline",
    "CPrintJob::DispatchFillRects",  "CPrintJob::DispatchFillPath",   "CPrintJob::DispatchStrokePath",
    "CPrintJob::DispatchStrokeAndFillPath", "CPrintJob::DispatchPassThrough", "CPrintJob::DispatchDownloadFont",
    "CPrintJob::DispatchFillRegion"};
static_assert(static_cast<int>(std::size(kDispatcherNames)) == kOperations);

bool IsDocumentOrPageOperation(int operation) {
  return operation == kChainStartDoc || operation == kChainStartPage || operation == kChainEndPage ||
         operation == kChainEndDoc;
}

inline size_t OrderIndex(int position, int operation, int phase) {
  return static_cast<size_t>(position) * kEntriesPerPosition + static_cast<size_t>(operation) * kChainPhaseCount +
         static_cast<size_t>(phase);
}

}  // namespace

const int* CPrintJob::BuildChainOrder() {
  const int n = m_chain.GetCount();
  m_chainOrder.assign(static_cast<size_t>(n) * kEntriesPerPosition, -1);
  m_chainAnswersRead.assign(static_cast<size_t>(n), 0);
  if (n == 0) return nullptr;
  std::vector<int> priorities(m_chainOrder.size(), 0);

  for (int i = 0; i < n; ++i) {
    CApiCommonFeatureSet* member = m_chain.GetAt(i);
    const PriorityTable* table = member ? member->GetPriorityTable() : nullptr;
    if (!table) continue;
    m_chainAnswersRead[static_cast<size_t>(i)] = member->IsKind(kFeatureSetMain) ? 1 : 0;
    for (int op = 0; op < kOperations; ++op) {
      for (int phase = 0; phase < kChainPhaseCount; ++phase) {
        int priority = (*table)[op][phase];
        size_t at = OrderIndex(i, op, phase);
        priorities[at] = priority;
        m_chainOrder[at] = priority != 0 ? i : -1;
      }
    }
  }

  // Bubble passes swap only on a strictly lower priority, so equal priorities keep load order
  // and the -1 entries of priority 0 sink behind every member that is called.
  if (n > 1) {
    for (int op = 0; op < kOperations; ++op) {
      for (int phase = 0; phase < kChainPhaseCount; ++phase) {
        bool swapped = true;
        while (swapped) {
          swapped = false;
          for (int pos = 0; pos < n - 1; ++pos) {
            size_t here = OrderIndex(pos, op, phase);
            size_t next = OrderIndex(pos + 1, op, phase);
            if (priorities[here] < priorities[next]) {
              std::swap(priorities[here], priorities[next]);
              std::swap(m_chainOrder[here], m_chainOrder[next]);
              swapped = true;
            }
          }
        }
      }
    }
  }
  return m_chainOrder.data();
}

template <class Call>
void CPrintJob::DispatchPhase(int operation, int phase, Call&& call) {
  if (m_dwFeatureSetLoadError) return;
  const int positions = static_cast<int>(m_chainOrder.size() / kEntriesPerPosition);
  for (int pos = 0; pos < positions; ++pos) {
    int index = m_chainOrder[OrderIndex(pos, operation, phase)];
    if (index < 0) return;
    // Only members with a priority table get an index, and those take the chain operations.
    auto* member = static_cast<CApiFeatureSet*>(m_chain.GetAt(index));
    if (!member) continue;
    const int answer = call(member, phase);
    if (answer != 0) TakeChainAnswer(operation, index, answer);
  }
}

void CPrintJob::TakeChainAnswer(int operation, int index, int answer) {
  // A plug-in's answer is its own 32-bit value, with no meaning the job could read.
  if (index < 0 || static_cast<size_t>(index) >= m_chainAnswersRead.size() ||
      !m_chainAnswersRead[static_cast<size_t>(index)])
    return;
  const char* dispatcher = operation >= 0 && operation < kOperations ? kDispatcherNames[operation] : "CPrintJob::Dispatch";
  const std::string detail = "answer " + std::to_string(answer);
  if (!IsDocumentOrPageOperation(operation)) {
    debugmsg::Failure(dispatcher, "the main feature set did not carry out a drawing operation", detail.c_str());
    return;
  }
  if (!m_bChainFailed)
    debugmsg::Failure(dispatcher, "the main feature set reports a failure; the job fails", detail.c_str());
  m_bChainFailed = true;
}

template <class Call>
void CPrintJob::Dispatch(int operation, Call&& call) {
  for (int phase = 0; phase < kChainPhaseCount; ++phase) DispatchPhase(operation, phase, call);
}

void CPrintJob::DispatchStartDoc(bool mirrorStart) {
  if (IsDocumentStarted()) return;
  if (m_dwModuleLoadError && (!m_pdl || !m_renderFilter)) {
    if (!m_bChainFailed)
      debugmsg::Failure("CPrintJob::DispatchStartDoc",
                        m_pdl ? "the render filter cannot be loaded; the job fails"
                              : "the PDL module cannot be loaded; the job fails");
    m_bChainFailed = true;
    m_dwModuleError = m_dwModuleLoadError;
  }
  if (m_dwFeatureSetLoadError) {
    if (!m_bChainFailed)
      debugmsg::Failure("CPrintJob::DispatchStartDoc", "a feature set of the printer cannot be loaded; the job fails");
    m_bChainFailed = true;
    m_dwModuleError = m_dwFeatureSetLoadError;
  }
  m_dwJobFlags |= kJobDocumentStarted;
  m_nPageNumber = 0;
  m_nSheetCounter = 0;
  m_nEndedSheets = 0;
  // A document never starts inside a sheet of the one before.
  m_dwSheetFlags = (m_dwSheetFlags | kSheetEnds | kSheetStarts) & ~(kSheetPending | kSheetBreak);

  m_output.DropMemoryMirror();
  if (mirrorStart) m_output.BeginMemoryMirror();
  Dispatch(kChainStartDoc, [](CApiFeatureSet* m, int phase) { return m->StartDoc(phase); });
  if (mirrorStart) {
    // Everything the modules wrote at StartDoc goes out now, so that the mirror holds it.
    PassOutputOn();
    m_output.EndMemoryMirror();
  }
}

void CPrintJob::DispatchStartPage(uint64_t pageValue) {
  m_output.DropMemoryMirror();
  ++m_nPageNumber;
  m_dwSheetFlags |= kSheetEnds | kSheetStarts;
  Dispatch(kChainStartPage, [pageValue](CApiFeatureSet* m, int phase) { return m->StartPage(phase, pageValue); });
}

void CPrintJob::DispatchEndPage(uint8_t blankPage) {
  auto endPage = [blankPage](CApiFeatureSet* m, int phase) { return m->EndPage(phase, blankPage); };
  DispatchPhase(kChainEndPage, 0, endPage);
  // The main feature set decides in phase 0 whether this page ends a physical sheet.
  if (m_dwSheetFlags & kSheetEnds) ++m_nEndedSheets;
  DispatchPhase(kChainEndPage, 1, endPage);
  DispatchPhase(kChainEndPage, 2, endPage);

  if (m_dwSheetFlags & kSheetEnds) {
    // The sheet's fonts go with its lists: the printer data's memory DC first takes back the
    // object they displaced, so that none of them is deleted while selected.
    if (m_pageBuffer) m_pageBuffer->Reset();
    if (m_ownPrinterData) m_ownPrinterData->RestoreSelectedObject();
    EmptyPerSheetLists();
  } else {
    const DriverSettingsRecord* settings = m_printerData ? m_printerData->GetDriverSettings() : nullptr;
    if (settings && ReadField(settings, SETTINGS_FIELD(NupPages)) != 1) EmptyRecordBitmaps();
  }
  // Every record of the page has been played: its pooled brushes and regions may be reused.
  EndPageObjectUse();
  PassOutputOn();
}

void CPrintJob::DispatchEndDoc() {
  m_dwJobFlags &= ~kJobDocumentStarted;
  Dispatch(kChainEndDoc, [](CApiFeatureSet* m, int phase) { return m->EndDoc(phase); });
  // The modules stay loaded until the job ends; only their objects go.
  delete m_pdl;
  m_pdl = nullptr;
  delete m_renderFilter;
  m_renderFilter = nullptr;
  EmptyRecordBitmaps();
  PassOutputOn();
  m_output.DropMemoryMirror();
}

void CPrintJob::DispatchTextOut(TextOutOp* op) {
  Dispatch(kChainTextOut, [op](CApiFeatureSet* m, int phase) { return m->TextOut(phase, op); });
}

void CPrintJob::DispatchStretchBlt(StretchBltOp* op) {
  Dispatch(kChainStretchBlt, [op](CApiFeatureSet* m, int phase) { return m->StretchBlt(phase, op); });
}

void CPrintJob::DispatchBitBlt(BitBltOp* op) {
  Dispatch(kChainBitBlt, [op](CApiFeatureSet* m, int phase) { return m->BitBlt(phase, op); });
}

void CPrintJob::DispatchPaint(PaintOp* op) {
  Dispatch(kChainPaint, [op](CApiFeatureSet* m, int phase) { return m->Paint(phase, op); });
}

void CPrintJob::DispatchPolyline(PolylineOp* op) {
  Dispatch(kChainPolyline, [op](CApiFeatureSet* m, int phase) { return m->Polyline(phase, op); });
}

void CPrintJob::DispatchFillRects(FillRectsOp* op) {
  Dispatch(kChainFillRects, [op](CApiFeatureSet* m, int phase) { return m->FillRects(phase, op); });
}

void CPrintJob::DispatchFillPath(FillPathOp* op) {
  Dispatch(kChainFillPath, [op](CApiFeatureSet* m, int phase) { return m->FillPath(phase, op); });
}

void CPrintJob::DispatchStrokePath(StrokePathOp* op) {
  Dispatch(kChainStrokePath, [op](CApiFeatureSet* m, int phase) { return m->StrokePath(phase, op); });
}

void CPrintJob::DispatchStrokeAndFillPath(StrokeAndFillPathOp* op) {
  Dispatch(kChainStrokeAndFillPath, [op](CApiFeatureSet* m, int phase) { return m->StrokeAndFillPath(phase, op); });
}

void CPrintJob::DispatchFillRegion(FillRegionOp* op) {
  Dispatch(kChainFillRegion, [op](CApiFeatureSet* m, int phase) { return m->FillRegion(phase, op); });
}

void CPrintJob::DispatchPassThrough(PassThroughOp* op) {
  if (!op) return;
  if (op->kind & kPassThroughEps) SetPassThroughFlag((op->kind & kPassThroughEpsOn) != 0);
  if (op->kind & kPassThroughSpecial2) {
    // Data for the head of the job: held until the PDL module asks for it while it writes its
    // prolog; once the document has started that moment is gone and the data are dropped.
    if (IsDocumentStarted()) return;
    const BYTE* data = op->Data();
    uint32_t length = op->chunkLength;
    if (op->kind & kPassThroughFirstChunk) {
      uint32_t skip = length < 2 ? length : 2;
      data += skip;
      length -= skip;
    }
    if (length > 0) m_queuedPassThrough.emplace_back(data, data + length);
    return;
  }
  Dispatch(kChainPassThrough, [op](CApiFeatureSet* m, int phase) { return m->PassThrough(phase, op); });
}

void CPrintJob::DispatchDownloadFont(DownloadFontOp* op) {
  if (!op) return;
  if (!IsDocumentStarted()) {
    // The record's font data live in the record buffer, which the next record reuses: the
    // queue keeps its own copy and the queued record points to it.
    std::vector<uint8_t> data;
    if (op->data && op->size) data.assign(op->data, op->data + op->size);
    DownloadFontOp queued = *op;
    if (op->data && op->size) queued.data = data.data();
    m_queuedDownloadData.push_back(std::move(data));
    m_queuedDownloads.push_back(queued);
    return;
  }
  Dispatch(kChainDownloadFont, [op](CApiFeatureSet* m, int phase) { return m->DownloadFont(phase, op); });
}

int CPrintJob::FlushQueuedDownloads() {
  if (!IsDocumentStarted()) return 0;
  bool written = true;
  if (!m_queuedDownloads.empty()) {
    written &= Write(kQueuedDownloadsBegin, std::strlen(kQueuedDownloadsBegin)) != 0;
    // Index walk: the queue is not changed by the calls, but members may write and dispatch.
    for (size_t i = 0; i < m_queuedDownloads.size(); ++i) {
      // The members get a copy, so that a change they make in place does not reach a record
      // kept for the next copy of the document.
      DownloadFontOp op = m_queuedDownloads[i];
      DispatchDownloadFont(&op);
    }
    written &= Write(kQueuedDownloadsEnd, std::strlen(kQueuedDownloadsEnd)) != 0;
    if (!m_bKeepQueuedData) {
      m_queuedDownloads.clear();
      m_queuedDownloadData.clear();
    }
  }
  if (m_queuedPassThrough.empty()) return written ? 1 : 0;

  for (const std::vector<uint8_t>& block : m_queuedPassThrough) written &= Write(block.data(), block.size()) != 0;
  if (!m_bKeepQueuedData && m_repeatToggle) m_queuedPassThrough.clear();

  const DriverSettingsRecord* settings = m_printerData ? m_printerData->GetDriverSettings() : nullptr;
  bool twice = settings && (ReadField(settings, SETTINGS_FIELD(DuplexFlags)) & SettingsBit::ManualDuplex) != 0;
  m_repeatToggle = twice ? static_cast<uint8_t>(m_repeatToggle ^ 1) : 0;
  return written ? 1 : 0;
}

bool CPrintJob::CloseCurrentSheet(uint8_t flag) {
  if (!IsDocumentStarted()) return false;
  for (int i = 0; i < m_chain.GetCount(); ++i) {
    CApiCommonFeatureSet* member = m_chain.GetAt(i);
    if (!member || !member->IsKind(kFeatureSetMain)) continue;
    bool ended = static_cast<CApiMainFeatureSet*>(member)->FlushSheet(flag != 0);
    if (ended) ++m_nEndedSheets;
    return ended;
  }
  return false;
}
