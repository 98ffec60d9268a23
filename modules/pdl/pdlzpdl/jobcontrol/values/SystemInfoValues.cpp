// The system information block of the job header: 36 PJL SET lines describing the computer,
// the driver and the job's main settings, taken from the printer data's system information
// record. These lines end in a line feed alone, as the devices that log them expect.
#include <memory>
#include <string>

#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/PjlValue.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/SystemInfoRecord.h"
#include "umcore/ApiPrintJob.h"

using jobview::Format;
using jobview::Put;

namespace {

constexpr size_t kConversionBytes = 16384;

enum class Value { kText, kYesNo, kOnOff, kCount, kPercent, kGutter };

struct Row {
  const char* variable;
  Value kind;
  const WCHAR* (*text)(const SystemInfoRecord&);
  long (*number)(const SystemInfoRecord&);
  float (*fraction)(const SystemInfoRecord&);
};

#define TEXT_ROW(name, field) {name, Value::kText, [](const SystemInfoRecord& r) -> const WCHAR* { return r.field; }, nullptr, nullptr}
#define FLAG_ROW(name, kind, field) {name, kind, nullptr, [](const SystemInfoRecord& r) -> long { return r.field; }, nullptr}
#define GUTTER_ROW(name, field) {name, Value::kGutter, nullptr, nullptr, [](const SystemInfoRecord& r) { return r.field; }}

const Row kRows[] = {
    TEXT_ROW("@PJL SET OSVERSION=", szOsVersion),
    TEXT_ROW("@PJL SET SERVICEPACKS=", szServicePack),
    TEXT_ROW("@PJL SET REGIONALSETTING=", szRegionalSetting),
    TEXT_ROW("@PJL SET DRIVERVERSION=", szDriverVersion),
    TEXT_ROW("@PJL SET PRINTERMODEL=", szPrinterModel),
    FLAG_ROW("@PJL SET SERVER=", Value::kYesNo, bServer),
    FLAG_ROW("@PJL SET WORKSTATION=", Value::kYesNo, bWorkstation),
    TEXT_ROW("@PJL SET TOTALPHYSICALMEMORY=", szTotalMemory),
    TEXT_ROW("@PJL SET AVAILPHYSICALMEMORY=", szAvailableMemory),
    TEXT_ROW("@PJL SET IEVERSION=", szBrowserVersion),
    FLAG_ROW("@PJL SET USERMODEDRIVER=", Value::kYesNo, bUserModeDriver),
    FLAG_ROW("@PJL SET KERNELMODEDRIVER=", Value::kYesNo, bKernelModeDriver),
    TEXT_ROW("@PJL SET PRINTINGPORT=", szPort),
    TEXT_ROW("@PJL SET PDLSELECTION=", szPdl),
    FLAG_ROW("@PJL SET GDIMODE=", Value::kOnOff, bGdiMode),
    TEXT_ROW("@PJL SET PAGESIZE=", szPageSize),
    TEXT_ROW("@PJL SET PRINTSIZE=", szPrintSize),
    TEXT_ROW("@PJL SET PAGEORIENTATION=", szOrientation),
    FLAG_ROW("@PJL SET PAGEROTATED=", Value::kOnOff, bRotated),
    FLAG_ROW("@PJL SET PAGESPERSHEET=", Value::kCount, nPagesPerSheet),
    FLAG_ROW("@PJL SET SCALING=", Value::kPercent, nScaling),
    FLAG_ROW("@PJL SET DUPLEX=", Value::kOnOff, bDuplex),
    FLAG_ROW("@PJL SET BOOKLETMODE=", Value::kOnOff, bBooklet),
    GUTTER_ROW("@PJL SET GUTTERWIDTH_LE=", fGutterLongEdge),
    GUTTER_ROW("@PJL SET GUTTERWIDTH_SE=", fGutterShortEdge),
    FLAG_ROW("@PJL SET REDUCEIMAGETOFIT=", Value::kOnOff, bReduceToFit),
    FLAG_ROW("@PJL SET DOWNLOADTTFBITMAP=", Value::kOnOff, bTrueTypeBitmap),
    FLAG_ROW("@PJL SET DOWNLOADTTFOUTLINE=", Value::kOnOff, bTrueTypeOutline),
    FLAG_ROW("@PJL SET DISABLEDEVICEFONT=", Value::kOnOff, bDisableDeviceFonts),
    FLAG_ROW("@PJL SET PRINTTEXTASBLACK=", Value::kOnOff, bTextAsBlack),
    FLAG_ROW("@PJL SET MIRRORPRINTING=", Value::kOnOff, bMirror),
    FLAG_ROW("@PJL SET OUTPUTCOPIES=", Value::kCount, nCopies),
    FLAG_ROW("@PJL SET COLLATE=", Value::kOnOff, bCollate),
    FLAG_ROW("@PJL SET REVERSEORDER=", Value::kOnOff, bReverseOrder),
    FLAG_ROW("@PJL SET WATERMARK=", Value::kOnOff, bWatermark),
    FLAG_ROW("@PJL SET PROLOGEPILOG=", Value::kOnOff, bPrologueEpilogue),
};
static_assert(sizeof kRows / sizeof kRows[0] == 36);

#undef TEXT_ROW
#undef FLAG_ROW
#undef GUTTER_ROW

// A record text as one line's value: the texts come partly from outside (the DEVMODE's device
// name, the port name), so they pass the line-value writer; the value always ends in exactly
// the one line feed that closes its line.
std::string LineValue(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return pjl::LineValueText(text) + '\n';
}

}  // namespace

void CPDLInit::WriteSystemInfo(CApiPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  const SystemInfoRecord* record = data ? data->CollectSystemInfo() : nullptr;
  // Without a record (no settings or DEVMODE to describe) there is nothing true to send.
  if (!record) return;
  std::unique_ptr<char[]> converted(new char[kConversionBytes]);
  for (const Row& row : kRows) {
    Put(job, row.variable);
    std::string value;
    switch (row.kind) {
      case Value::kText: {
        WCHAR text[kSystemInfoTextLength];
        const WCHAR* stored = row.text(*record);
        size_t n = 0;
        for (; n + 1 < kSystemInfoTextLength && stored[n]; ++n) text[n] = stored[n];
        text[n] = 0;
        value = LineValue(ToMultiByte(converted.get(), text, false));
        break;
      }
      case Value::kYesNo: value = row.number(*record) ? "YES\n" : "NO\n"; break;
      case Value::kOnOff: value = row.number(*record) ? "ON\n" : "OFF\n"; break;
      case Value::kCount: value = Format("%ld\n", row.number(*record)); break;
      case Value::kPercent: value = Format("%ld%%\n", row.number(*record)); break;
      case Value::kGutter: value = Format("%d%%\n", static_cast<int>(row.fraction(*record) * 100.0f)); break;
    }
    Put(job, value);
  }
}
