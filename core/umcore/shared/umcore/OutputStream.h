// COutputStream: the one shape of a byte stream on the way from a writer to the spooler.
// PDL writers, the job output and the sinks at the end of the chain all take bytes this way.
//
// Who owns the next stage: never the stream. A stream that passes its bytes on keeps a
// plain pointer to the next stage, which its creator owns and keeps alive for as long as
// the stream is used; the stream never deletes it, and Finish does not finish it.
//
// Every answer counts: false means bytes were lost on the way. A stream that lost bytes of
// the output keeps answering false, so that the failure is seen by whoever checks last and
// never turns into a silently short job. (The job output also answers false for a write
// whose bytes reached the spooler but not its mirror copy; see CJobOutput.)
#pragma once

#include <cstddef>

class COutputStream {
 public:
  virtual ~COutputStream() = default;
  // Takes all length bytes (length 0 is a success that changes nothing); false when any of
  // them cannot be delivered.
  [[nodiscard]] virtual bool Write(const void* data, size_t length) = 0;
  // Passes on everything taken so far; true also when nothing was waiting.
  [[nodiscard]] virtual bool Flush() = 0;
  // Flushes and ends this stream's part of the output; true when every byte written to the
  // stream was delivered. Nothing may be written after it.
  [[nodiscard]] virtual bool Finish() = 0;
};
