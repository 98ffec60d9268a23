#include "job/JobOutput.h"

#include <cstring>

#include "printerdata/DebugMessage.h"

bool CJobOutput::Write(const void* data, size_t length) {
  if (m_bPreview) return true;
  if (m_bFailed) return false;
  if (length > kMostBuffered - m_fill) {
    if (!Flush()) return false;
    if (length >= kDirectWriteMin) return Deliver(data, length, true);
  }
  if (length) std::memcpy(m_buffer + m_fill, data, length);
  m_fill += length;
  return true;
}

bool CJobOutput::WriteThrough(const void* data, size_t length) {
  if (m_bPreview) return true;
  if (!Flush()) return false;
  return length == 0 || Deliver(data, length, false);
}

bool CJobOutput::Flush() {
  if (m_fill == 0) return !m_bFailed;
  size_t length = m_fill;
  m_fill = 0;
  if (m_bFailed) return false;
  return Deliver(m_buffer, length, false);
}

bool CJobOutput::Finish() { return Flush() && !m_bFailed; }

bool CJobOutput::Deliver(const void* data, size_t length, bool mirrorCounts) {
  COutputStream* next = m_capture ? m_capture : m_spooler;
  if (!next || !next->Write(data, length)) {
    debugmsg::Failure("CJobOutput", "job output lost", m_capture ? "capture" : "spooler");
    m_bFailed = true;
    return false;
  }
  if (m_capture) return true;
  bool mirrored = WriteMirror(data, length);
  return mirrored || !mirrorCounts;
}

bool CJobOutput::BeginCapture(COutputStream* capture) {
  bool flushed = Flush();
  m_capture = capture;
  return flushed;
}

bool CJobOutput::EndCapture() {
  bool flushed = Flush();
  m_capture = nullptr;
  return flushed;
}

void CJobOutput::BeginMemoryMirror() {
  m_mirrorBlocks.clear();
  m_bMemoryMirror = true;
}

void CJobOutput::DropMemoryMirror() {
  m_bMemoryMirror = false;
  m_mirrorBlocks.clear();
}

bool CJobOutput::WriteMirror(const void* data, size_t length) {
  if (m_bMemoryMirror) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_mirrorBlocks.emplace_back(bytes, bytes + length);
    return true;
  }
  if (!m_mirrorFile) return true;
  if (m_mirrorFile->Write(data, length)) return true;
  m_bMirrorFailed = true;
  return false;
}

bool CJobOutput::SetMirrorFile(COutputStream* file) {
  bool complete = true;
  if (file) {
    for (const auto& block : m_mirrorBlocks) complete = file->Write(block.data(), block.size()) && complete;
  }
  if (!complete) m_bMirrorFailed = true;
  DropMemoryMirror();
  m_mirrorFile = file;
  // The bytes still buffered go out after the mirror file took the blocks, so the file
  // holds the job in the order the spooler received it.
  Flush();
  return complete;
}
