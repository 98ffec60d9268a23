// The pattern cache of CBasePrinter: patterns are built block by block, then committed: an
// equal cached pattern is found again (the printer has it), else the pattern is new and the
// module downloads it, redefining the least recently used pattern's id once the cache is full.
#include <cstring>
#include <limits>

#include "jobcontrol/BasePrinter.h"
#include "printerdata/DebugMessage.h"

int CBasePrinter::BeginPatternWithData(const uint8_t* header, uint16_t length, const uint8_t* data) {
  if (!header || (length && !data)) {
    debugmsg::Failure("CBasePrinter::BeginPattern", "no header or no data");
    return 0;
  }
  // A pattern begun and never committed was never downloaded; left in the cache it would
  // answer for its key and hold an id the printer never received.
  DropBuildingPattern();

  std::unique_ptr<CPatternCacheEntry> fresh(new (std::nothrow) CPatternCacheEntry);
  if (fresh && length) {
    fresh->extra.reset(new (std::nothrow) uint8_t[length]);
    if (!fresh->extra) fresh.reset();
  }
  if (!fresh) {
    debugmsg::Failure("CBasePrinter::BeginPattern", "out of memory");
    return 0;
  }
  std::memcpy(fresh->header, header, CPatternCacheEntry::kHeaderBytes);
  if (length) std::memcpy(fresh->extra.get(), data, length);
  fresh->extraLength = length;
  fresh->size = static_cast<uint32_t>(CPatternCacheEntry::kHeaderBytes) + length;
  CPatternCacheEntry* p = patterns.Append(std::move(fresh));
  if (!p) {
    debugmsg::Failure("CBasePrinter::BeginPattern", "out of memory");
    return 0;
  }
  p->id = static_cast<uint16_t>(patterns.GetCount());
  buildingPattern = p;
  return 1;
}

int CBasePrinter::BeginPattern(const uint8_t* header) { return BeginPatternWithData(header, 0, nullptr); }

void CBasePrinter::DropBuildingPattern() {
  if (!buildingPattern) return;
  if (lastPattern == buildingPattern) lastPattern = nullptr;
  patterns.RemoveAt(patterns.IndexOf(buildingPattern));
  buildingPattern = nullptr;
}

int CBasePrinter::AddPatternBlock(const uint8_t* blockHeader, const uint8_t* data) {
  constexpr const char* kOperation = "CBasePrinter::AddPatternBlock";
  CPatternCacheEntry* p = buildingPattern;
  if (!p || !blockHeader) {
    debugmsg::Failure(kOperation, "no pattern being built or no block header");
    return 0;
  }
  uint32_t length;
  std::memcpy(&length, blockHeader + CPatternCacheEntry::kBlockLengthAt, sizeof length);
  uint64_t blockBytes = uint64_t{length} + CPatternCacheEntry::kBlockHeaderBytes;
  if ((length && !data) || uint64_t{p->size} + blockBytes > std::numeric_limits<uint32_t>::max()) {
    debugmsg::Failure(kOperation, "block length out of range");
    return 0;
  }
  CPatternCacheEntry::Block block;
  block.bytes.reset(new (std::nothrow) uint8_t[blockBytes]);
  if (!block.bytes) {
    debugmsg::Failure(kOperation, "out of memory");
    return 0;
  }
  block.length = static_cast<uint32_t>(blockBytes);
  std::memcpy(block.bytes.get(), blockHeader, CPatternCacheEntry::kBlockHeaderBytes);
  if (length) std::memcpy(block.bytes.get() + CPatternCacheEntry::kBlockHeaderBytes, data, length);
  try {
    p->blocks.push_back(std::move(block));
  } catch (const std::bad_alloc&) {
    debugmsg::Failure(kOperation, "out of memory");
    return 0;
  }
  p->size += static_cast<uint32_t>(blockBytes);
  return 1;
}

CPatternCacheEntry* CBasePrinter::FindReusablePattern() {
  CPatternCacheEntry* best = nullptr;
  for (int i = 0; i + 1 < patterns.GetCount(); ++i) {
    CPatternCacheEntry* c = patterns.GetAt(i);
    if (c == buildingPattern || c->size == 0 || !c->committed) continue;
    if (!best || c->useStamp < best->useStamp) best = c;
  }
  return best;
}

int CBasePrinter::CommitPattern() {
  CPatternCacheEntry* p = buildingPattern;
  if (!p) {
    debugmsg::Failure("CBasePrinter::CommitPattern", "no pattern being built");
    return 0;
  }
  p->committed = 1;
  p->hash = HashPattern(p);

  int last = patterns.GetCount() - 1;
  for (int i = 0; i < last; ++i) {
    CPatternCacheEntry* c = patterns.GetAt(i);
    if (!IsSamePattern(c, p)) continue;
    c->useStamp = patternUseCounter++;
    lastPattern = c;
    c->SetKey(p->GetKey());
    patterns.RemoveAt(last);
    buildingPattern = nullptr;
    return 2;
  }

  if (patterns.GetCount() > kPatternsBeforeReuse) {
    if (CPatternCacheEntry* v = FindReusablePattern()) {
      // The new pattern's blocks and extra data move into the reused entry, which keeps its
      // id: nothing is copied, so the entry is never left half replaced.
      Discharge(v->size);
      std::memcpy(v->header, p->header, sizeof v->header);
      v->hash = p->hash;
      v->size = p->size;
      v->committed = p->committed;
      v->blocks = std::move(p->blocks);
      v->extra = std::move(p->extra);
      v->extraLength = p->extraLength;
      patterns.RemoveAt(last);
      p = v;
    }
  }

  buildingPattern = nullptr;
  TouchPattern(p);
  p->useStamp = patternUseCounter++;
  Charge(p->size);
  lastPattern = p;
  return 1;
}

int CBasePrinter::SelectPatternByKey(uint16_t key) { return GetPatternId(key) != kNoPatternId ? 2 : 0; }

uint16_t CBasePrinter::GetPatternId(uint16_t key) {
  if (lastPattern && lastPattern->GetKey() == key) return lastPattern->id;
  for (int i = 0; i < patterns.GetCount(); ++i) {
    CPatternCacheEntry* c = patterns.GetAt(i);
    // A pattern still being built (or never committed) was not downloaded: its id names nothing.
    if (c->GetKey() != key || !c->committed) continue;
    lastPattern = c;
    return c->id;
  }
  return kNoPatternId;
}

int CBasePrinter::ClearPatterns(int) {
  if (patterns.GetCount() == 0) return 0;
  for (int i = 0; i < patterns.GetCount(); ++i) {
    CPatternCacheEntry* c = patterns.GetAt(i);
    // Only committed patterns were counted; the one being built never was.
    if (c->committed) Discharge(c->size);
  }
  patterns.Clear();
  buildingPattern = nullptr;
  lastPattern = nullptr;
  return 1;
}
