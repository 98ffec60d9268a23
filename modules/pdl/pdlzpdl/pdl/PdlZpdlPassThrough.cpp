// Application escape data in the ZPDL stream: raw PostScript, injections held for later
// points of the document, the path-and-clip escapes with which an application builds clip
// paths from its drawing, the request for the base procset, and EPS data with their markers.
#include <string_view>

#include "PdlZpdl.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ChainOpRecords.h"

namespace {

// Escapes the generator handles itself rather than copying their data.
constexpr uint32_t kOwnEscapes = kPassThroughEps | kPassThroughDownloadHeader | kPassThroughClipToPath |
                                 kPassThroughBeginPath | kPassThroughEndPath | kPassThroughClearPatterns;
// Escapes whose data are application PostScript.
constexpr uint32_t kApplicationData = kPassThroughData | kPassThroughPostScript | kPassThroughPostScriptData;

// ClipToPath modes.
constexpr uint16_t kClipSave = 0, kClipRestore = 1, kClipToPath = 2;

bool StartsWith(std::string_view text, std::string_view lead) { return text.substr(0, lead.size()) == lead; }
bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

uint16_t FirstWord(const PassThroughOp* op) {
  const uint8_t* data = op->Data();
  return op->chunkLength >= 2 ? static_cast<uint16_t>(data[0] | data[1] << 8) : 0;
}

}  // namespace

// The escapes that change the generator's state: each first closes the coordinate bracket
// of earlier application PostScript.
void CPdlZpdl::PassThroughEscape(const PassThroughOp* op) {
  DrawHeldPatInvert();
  FlushTransform();
  if (op->kind & kPassThroughEps) {
    if (op->kind & kPassThroughEpsOn)
      m_state |= kEpsMode;
    else
      m_state &= ~kEpsMode;
  }
  if (op->kind & kPassThroughClipToPath) {
    // A second save inside an application page counts as a second level of it.
    const uint32_t level = (m_state & kApplicationPageNested) ? kApplicationPageNested : kApplicationPage;
    switch (FirstWord(op)) {
      case kClipSave:
        m_printer->ResetClip();
        m_state |= (m_state & kApplicationPage) ? kApplicationPageNested : kApplicationPage;
        m_state |= kClipPathOpen;
        Put("G\n");
        break;
      case kClipRestore:
        m_state &= ~(level | kApplicationPathPending);
        Put("H\n");
        break;
      case kClipToPath:
        m_state &= ~(level | kClipPathOpen | kClipPathBuilt);
        m_state |= kApplicationPathPending;
        Put("clip\n");
        break;
      default:
        break;
    }
  }
  // While the application's drawing builds a path, stroke and fill draw nothing.
  if (op->kind & kPassThroughBeginPath) Put("/K {} d /O {} d /F {} d\n");
  if (op->kind & kPassThroughEndPath) Put("/K /stroke l d /O /eofill l d /F /fill l d\n");
  if (op->kind & kPassThroughClearPatterns) {
    m_printer->ClearPatterns(0);
    m_printer->ResetState();
  }
  if (op->kind & kPassThroughDownloadHeader) SendBasicMacros();
}

// What the application's own PostScript tells about itself: EPS data and their clip, the
// "%MSP60" level marker, its own matrix, and a clip path it opens with "newpath".
void CPdlZpdl::TrackApplicationData(const PassThroughOp* op, std::string_view text) {
  const bool application = (op->kind & kApplicationData) != 0;
  if (!(m_state & kApplicationPage) && (m_state & kPageStarted) && application) {
    m_printer->ResetClip();
    if (StartsWith(text, "%MSEPS")) {
      m_state |= kEpsData | kEpsSaveOpen;
      if (Contains(text, "/CB ")) m_state |= kEpsRectClip;
    } else {
      m_state &= ~kEpsData;
    }
    if (StartsWith(text, "%MSP60")) {
      m_epsState |= kMarkLevel;
      m_epsState &= ~kMarkLevelOpened;
    }
  }
  if ((m_epsState & (kMarkLevel | kMarkLevelOpened | kMarkOwnMatrix)) == kMarkLevel &&
      (Contains(text, "translate") || Contains(text, "scale") || Contains(text, "matrix")))
    m_epsState |= kMarkOwnMatrix;
  if (op->kind & kPassThroughData) {
    if (!(m_state & kApplicationPathPending) && StartsWith(text, "newpath\n"))
      m_state |= kApplicationPathPending;
    else if (StartsWith(text, "initclip\n"))
      m_state &= ~kApplicationPathPending;
  }
}

// Application data for the job. Injections at the document-supplied-resources and trailer
// points wait for the trailer, others before the first page wait for the prolog; the data
// of an escape begin with its 16-bit count, which is not sent (a record too short to hold
// it is refused).
int CPdlZpdl::PassThrough(int, PassThroughOp* op) {
  if (!op || !m_printer || !m_job) return Outcome();
  const uint8_t* data = op->Data();
  size_t count = op->chunkLength;
  if (op->kind & kPassThroughEnciphered) {
    WriteEncipheredFrame(data, count);
    return Outcome();
  }
  // Application PostScript may draw anywhere on the page: the module knows nothing of it.
  if (m_state & kPageStarted) m_pageContent.MarkAllUnknown();
  const bool injection = op->injectionPoint != 0 || (op->kind & kPassThroughInjection);
  if (!injection && (op->kind & kOwnEscapes)) {
    if ((m_epsState & (kMarkLevel | kMarkLevelOpened)) == (kMarkLevel | kMarkLevelOpened)) {
      Put("H\n");
      m_epsState &= ~(kMarkLevel | kMarkLevelOpened | kMarkOwnMatrix);
    }
    PassThroughEscape(op);
    return Outcome();
  }
  const bool counted = !injection && (op->kind & kPassThroughFirstChunk);
  if (counted) {
    if (count < 2) return Outcome();
    data += 2;
    count -= 2;
  }
  const bool started = (m_state & kPageStarted) != 0;
  // Manual duplex: what arrives before the first page goes to the back pass again.
  if (m_replayPassThrough && !started) m_replayList.emplace_back(reinterpret_cast<const char*>(data), count);
  if (injection) {
    m_epsState |= kMarkBracket;
    const uint32_t point = op->injectionPoint;
    std::string bytes(reinterpret_cast<const char*>(data), count);
    if (point == kInjectDocumentSupplied || point == kInjectTrailer) {
      if (started) m_queuedInjections.push_back(std::move(bytes));
      return Outcome();
    }
    if (point == kInjectComments || point == kInjectBeginPageSetup || point == kInjectEndPageSetup) {
      if (!started) {
        m_deferredPassThrough.push_back(std::move(bytes));
        return Outcome();
      }
    } else if (point >= kInjectDefaultsFirst && point <= kInjectDefaultsLast) {
      if (!started) m_deferredPassThrough.push_back(std::move(bytes));
      return Outcome();
    } else {
      return Outcome();
    }
  } else if (!started) {
    // Held for the place after the prolog. POSTSCRIPT_PASSTHROUGH data here do not switch to
    // application pages: with the data held, that would leave the job without its prolog,
    // its pages and these very data.
    m_deferredPassThrough.emplace_back(reinterpret_cast<const char*>(data), count);
    return Outcome();
  }
  if ((m_epsState & (kMarkLevel | kMarkLevelOpened)) == (kMarkLevel | kMarkLevelOpened)) {
    Put("H\n");
    m_epsState &= ~(kMarkLevel | kMarkLevelOpened | kMarkOwnMatrix);
  }
  m_passThroughSeen = 1;
  // A save the application's PostScript opens would take images kept after it away with its
  // restore: the ones kept so far stay, no new ones are kept.
  m_keepImages = false;
  const std::string_view text(reinterpret_cast<const char*>(data), count);
  if (counted) TrackApplicationData(op, text);
  // Application PostScript (an escape with its count) draws in the application's coordinates,
  // inside the bracket that the generator's next own output closes.
  if (counted && count > 0) {
    m_state |= kApplicationCoordinates;
    BeginPassThroughTransform();
    // A PDF document's first request for its media (DeferredMediaSelection) must set the page
    // device outside the page's save, which would otherwise take it back.
    if ((m_appFlags & (kPdfDocument | kFirstPageDeviceClosed)) == kPdfDocument &&
        Contains(text, "/DeferredMediaSelection") && Contains(text, "setpagedevice")) {
      Put("H\n");
      m_appFlags |= kFirstPageDeviceClosed;
    }
  }
  m_printer->Flush();
  WritePassThroughData(data, count);
  if (count > 0) {
    const char last = static_cast<char>(data[count - 1]);
    m_transform.openLine = last != '\n' && last != '\r' && last != ' ' && last != '\t';
  }
  // The EPS data's closing restore ends their save.
  if (counted && (m_state & kEpsSaveOpen) && count > 18 && StartsWith(text, "\r\npp_save restore")) {
    m_state &= ~kEpsSaveOpen;
    if (op->kind & kPassThroughLastChunk) {
      Put("\n");
      m_transform.openLine = false;
    }
  }
  return Outcome();
}
