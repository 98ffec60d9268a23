// The PJL envelope of a PDF file sent to a printer that prints PDF itself: the job header with
// the file size, the open password and the job settings the PDF file cannot carry, and the
// trailer with the colour and mono page comments the printer's page counting reads. The lines
// the PDL modules share come from the job control's writers; each line goes out as its own
// write through the job.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PdlPdf.h"
#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobView.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiPrintJob.h"

using jobview::Format;
using jobview::JobView;
using jobview::Put;

namespace {

struct CodeName {
  uint16_t code;
  const char* name;
};

constexpr CodeName kMediaNames[] = {
    {1, "PLAIN"},        {2, "TRANSPARENCY"}, {257, "BOND"},      {258, "RECYCLED"},   {259, "VELLUM"},
    {260, "ROUGH"},      {261, "LETTERHEAD"},  {262, "COLOR"},     {263, "PREPUNCHED"}, {264, "ENVELOPE"},
    {265, "CARDSTOCK"},  {266, "CUSTOM1"},     {267, "CUSTOM2"},   {268, "CUSTOM3"},    {269, "CUSTOM4"},
    {270, "CUSTOM5"},    {271, "CUSTOM6"},     {272, "CUSTOM7"},   {273, "CUSTOM8"},    {276, "LABELS"},
    {277, "PREPRINTED"}, {284, "AUTO"},        {285, "AUTO"},      {286, "COATED"},     {287, "SECONDSIDE"},
    {288, "THICK"},      {289, "FINE"},        {290, "NONE"},
};

constexpr CodeName kPaperNames[] = {
    {3, "LEDGER"},   {4, "LEDGER"},    {5, "LEGAL"},     {6, "STATEMENT"},  {7, "EXECUTIVE"},   {8, "A3"},
    {9, "A4"},       {11, "A5"},       {12, "B4"},       {13, "B5"},        {14, "FOLIO"},      {19, "COM9"},
    {20, "COM10"},   {27, "DL"},       {28, "C5"},       {30, "C4"},        {37, "MONARCH"},    {38, "COM6"},
    {43, "JPOST"},   {257, "A6"},      {258, "B6"},      {259, "ISOB5"},    {260, "COM6"},      {267, "JPOST"},
    {268, "JPOSTD"}, {279, "YOUKEI2"}, {280, "YOUKEI4"}, {281, "OFICIO2"},  {283, "A3WIDE"},    {284, "LDWIDE"},
    {285, "FB12X18"}, {286, "ROC8K"},  {287, "ROC16K"},  {292, "FF8.5X13.5"},
};

template <size_t N>
const char* Lookup(const CodeName (&table)[N], uint16_t code) {
  for (const CodeName& entry : table)
    if (entry.code == code) return entry.name;
  return nullptr;
}

}  // namespace

int CPdlPdf::WriteJobHeader() {
  CApiPrintJob* const j = m_job;
  const JobView view(j);
  m_jobControl.WriteUEL(j);
  m_jobControl.WriteJobStart(j);
  WriteFileSizeParameter();
  WritePasswordParameter();
  m_jobControl.WriteHoldMode(j);
  m_jobControl.WritePolicyLoginCredentials(j);
  m_jobControl.WriteUserLogin(j);
  m_jobControl.WriteUserReadyMessage(j);
  m_jobControl.WriteResolution(j);
  m_jobControl.WriteBitsPerPixel(j);
  m_jobControl.WriteCopies(j);
  WriteMediaType();
  m_jobControl.WriteInTraySelect(j);
  m_jobControl.WritePjlOutBin(j);
  m_jobControl.WriteFinishStaple(j);
  m_jobControl.WriteZJobManagerCode(j);
  WritePaperName();
  WriteDuplex();
  if (view.ModelBit(modelrec::ModelBit::ColourDevice) && view.ColourClass() >= 4) m_jobControl.WriteGloss(j);
  m_jobControl.WriteTrapping(j);
  m_jobControl.WritePrintGrays(j);

  // The economy and half-speed lines report the values in force at the document's first page.
  CApiPrinterData* data = j ? j->GetPrinterData() : nullptr;
  DriverSettingsRecord* settings = data ? data->GetDriverSettings() : nullptr;
  if (settings) {
    const uint32_t flags = ReadField(settings, SETTINGS_FIELD(SettingFlags));
    namespace SB = SettingsBit;
    WriteField(settings, SETTINGS_FIELD(SettingFlags),
               (flags & ~(SB::DimPrintMask << SB::DimPrintShift)) |
                   ((static_cast<uint32_t>(m_economyLevel) & SB::DimPrintMask) << SB::DimPrintShift));
  }
  if (modelrec::Value(view.Model(), modelrec::Model::DimPrintLevels) > 0)
    m_jobControl.WriteEconomodeLevel(j);
  else if (view.ModelBit(modelrec::ModelBit::MonochromeOption))
    m_jobControl.WriteTonerSaveLevel(j);
  else
    m_jobControl.WriteEconomode(j);
  if (view.ModelBit(modelrec::ModelBit::HalfSpeedMode)) {
    if (settings) WriteField(settings, SETTINGS_FIELD(HalfSpeedMode), static_cast<uint8_t>((m_settingsFlags & kHalfSpeed) ? 1 : 0));
    m_jobControl.WriteHalfSpeedMode(j);
  }
  if (view.ModelBit(modelrec::ModelBit::Tandem)) m_jobControl.WriteTandem(j);
  m_jobControl.WriteEnterLanguage(j);
  return 0;
}

int CPdlPdf::WriteJobTrailer() {
  if (m_document->IsColorCounting()) WriteColorPageComments();
  m_jobControl.WriteUEL(m_job);
  m_jobControl.WriteEndOfJob(m_job);
  m_jobControl.WriteUEL(m_job);
  Put(m_job, "\n");
  return 0;
}

void CPdlPdf::WriteFileSizeParameter() {
  Put(m_job, "@PJL SET LPARM:PDF ZFILESIZE=");
  Put(m_job, Format("%u\r\n", m_document->GetFileSize()));
}

// The open password goes to the printer enciphered, two hexadecimal digits a byte; a file
// that is not encrypted, or has no open password, has no line.
void CPdlPdf::WritePasswordParameter() {
  if (!m_document->IsEncrypted()) return;
  char hex[2 * 64 + 1] = {};
  if (m_document->GetPasswordHex(hex) != 1 || hex[0] == 0) return;
  Put(m_job, "@PJL SET LPARM:PDF ZPASSWORD=");
  Put(m_job, Format("%s\r\n", hex));
}

void CPdlPdf::WriteMediaType() {
  const JobView view(m_job);
  const char* name = Lookup(kMediaNames, m_mediaType);
  if (!name) name = view.ModelBit(modelrec::ModelBit::UserMediaType) ? "NONE" : "AUTO";
  if (view.SettingsFlag(SettingsBit::OhpInsertOn) || view.SettingsFlag(SettingsBit::CoverOn) ||
      view.SettingsFlag(SettingsBit::PageInsertsOn))
    name = "AUTO";
  Put(m_job, Format("@PJL SET MEDIATYPE=%s\n", name));
}

void CPdlPdf::WritePaperName() {
  const char* name = Lookup(kPaperNames, m_paperCode);
  Put(m_job, "@PJL SET PAPER=");
  Put(m_job, Format("%s\r\n", name ? name : "LETTER"));
}

void CPdlPdf::WriteDuplex() {
  if (m_duplexBinding == 0) {
    Put(m_job, "@PJL SET DUPLEX=OFF \r\n");
    return;
  }
  Put(m_job, "@PJL SET DUPLEX=ON \r\n");
  Put(m_job, "@PJL SET BINDING=");
  Put(m_job, m_duplexBinding == 2 ? "SHORTEDGE \r\n" : "LONGEDGE \r\n");
}

void CPdlPdf::WriteColorPageComments() {
  const JobView view(m_job);
  std::vector<int> pages(static_cast<size_t>(m_document->GetColorPages(nullptr)));
  if (!pages.empty()) pages.resize(static_cast<size_t>(m_document->GetColorPages(pages.data())));

  const uint32_t device = view.DeviceFlags();
  const bool collateSetting = view.SettingsFlags() & SettingsBit::Collate;
  const bool collated = (device & SetupFlag::AppCollateIgnored) ? collateSetting : view.DevModeCollate();
  const int copies = collated ? m_jobControl.GetPageCopies(m_job) : view.Setting(SETTINGS_FIELD(CopyCount));

  uint32_t colorPages = 0;
  uint32_t monoPages = 0;
  Put(m_job, "!R!");
  for (int page : pages) {
    const int color = page ? 1 : 0;
    Put(m_job, Format(" CMNT Page=%d,%d;", color, copies));
    (color ? colorPages : monoPages) += 1;
  }
  Put(m_job, " ");
  Put(m_job, "EXIT;");
  Put(m_job, "\n");
  m_jobControl.WriteColorPageLog(m_job, colorPages, monoPages);

  int factor = copies;
  if (collateSetting) {
    const bool deviceCopies = (device & (SetupFlag::StorageDevice | SetupFlag::SecondStorage | SetupFlag::RamDisk)) || view.ModelBit(modelrec::ModelBit::StorageDevice);
    factor = deviceCopies ? view.Setting(SETTINGS_FIELD(CopyCount)) : 1;
  }
  Put(m_job, "!R!");
  Put(m_job, Format(" CMNT Color=%d,Mono=%d; ", static_cast<int>(colorPages) * factor,
                    static_cast<int>(monoPages) * factor));
  Put(m_job, "EXIT;");
  Put(m_job, "\n");
}
