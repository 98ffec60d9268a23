// CJobOutput: every byte of a print job on its way out of the rendering library. The PDL
// module, the plug-ins and the job write here; the output collects short writes in an 8 KB
// buffer and passes them on in one piece, while large writes go straight through uncopied.
// The bytes go to the spooler stream, or to the capture stream while a capture is active;
// a mirror keeps a copy of what reached the spooler, first as blocks in memory, later in a
// mirror file.
//
// Next stages: the spooler, capture and mirror-file streams are owned by the caller (the
// job) and must outlive their use here; the output never finishes or deletes them.
//
// Failures: a failed or short write on the way to the spooler or capture, including the
// flush of the buffer, fails the output for good. Every later write answers false and
// Finish answers false, so the job ends with an error its caller sees instead of a
// silently shortened job. A failed mirror write loses only the copy: it is answered by the
// direct write that caused it and remembered in HasMirrorFailed, the job goes on.
//
// Single-threaded: the PDEV's thread.
#pragma once

#include <cstdint>
#include <vector>

#include "umcore/OutputStream.h"

class CJobOutput : public COutputStream {
 public:
  static constexpr size_t kBufferSize = 8192;
  // The buffer holds at most this many bytes; a write that would go beyond flushes first.
  static constexpr size_t kMostBuffered = kBufferSize - 1;
  // After a flush, writes of at least this many bytes are passed on without copying.
  static constexpr size_t kDirectWriteMin = 4096;

  explicit CJobOutput(COutputStream* spooler) : m_spooler(spooler) {}

  // In preview mode data is discarded and answered true.
  bool Write(const void* data, size_t length) override;
  // Passes the buffered bytes on; the buffer is empty afterwards whatever the result.
  bool Flush() override;
  // Flushes; true when no byte of the job was lost.
  bool Finish() override;

  bool HasFailed() const { return m_bFailed; }
  // Fails the output for good, for a loss the output did not see itself (a capture that
  // could not be kept or sent).
  void Fail() { m_bFailed = true; }
  bool HasMirrorFailed() const { return m_bMirrorFailed; }
  size_t GetBufferedLength() const { return m_fill; }

  void SetPreviewMode(bool on) { m_bPreview = on; }
  bool GetPreviewMode() const { return m_bPreview; }

  // While a capture stream is set, bytes go to it instead of the spooler and the mirror.
  // The buffer is flushed before the switch in either direction; false when that flush failed.
  bool BeginCapture(COutputStream* capture);
  bool EndCapture();
  bool IsCaptureActive() const { return m_capture != nullptr; }

  // The memory mirror: Begin empties it and starts keeping a block per spooler write; End
  // stops keeping blocks but keeps those held; Drop stops and empties it.
  void BeginMemoryMirror();
  void EndMemoryMirror() { m_bMemoryMirror = false; }
  void DropMemoryMirror();
  const std::vector<std::vector<uint8_t>>& GetMemoryMirror() const { return m_mirrorBlocks; }

  // Writes every block of the memory mirror to the file in order, drops the memory mirror,
  // flushes and from then on copies every spooler write to the file. False when a block
  // could not be written (the job goes on; the copy is incomplete).
  bool SetMirrorFile(COutputStream* file);
  // Flushes, then passes data on at once without buffering, as one piece (to the capture
  // stream while one is set, else to the spooler and the mirror). Preview mode discards.
  // False when the bytes did not reach the stream; a failed mirror copy is only remembered.
  bool WriteThrough(const void* data, size_t length);

  // Feeds the mirror after a successful spooler write; false when the mirror file failed.
  bool WriteMirror(const void* data, size_t length);

 private:
  // Passes bytes to the capture stream or to the spooler and the mirror; false when the
  // stream failed (the output is then failed) or, with mirrorCounts, when the mirror failed.
  bool Deliver(const void* data, size_t length, bool mirrorCounts);

  COutputStream* m_spooler;
  COutputStream* m_capture = nullptr;
  COutputStream* m_mirrorFile = nullptr;
  uint8_t m_buffer[kBufferSize];
  size_t m_fill = 0;
  bool m_bPreview = false;
  bool m_bFailed = false;
  bool m_bMirrorFailed = false;
  bool m_bMemoryMirror = false;
  std::vector<std::vector<uint8_t>> m_mirrorBlocks;
};
