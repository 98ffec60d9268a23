#include "PlugInWrapCS.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DataTypes.h"

namespace {
constexpr uint16_t kUserPlugInRecordId = 60001;
constexpr uint16_t kPrivateRecordVersion = 324;
constexpr uint32_t kHead = sizeof(DevmodePrivateRecord);
}  // namespace

CPlugInWrapCS::CPlugInWrapCS(CApiPlugInModule_110* plugIn) : m_pPlugIn(plugIn) {}

CPlugInWrapCS::~CPlugInWrapCS() {
  if (!m_pPlugIn) return;
  if (CApiPlugInModule_110::FreeRoutine release = m_pPlugIn->GetFreeRoutine()) release(m_pPlugIn);
}

void* CPlugInWrapCS::PreparePrivateBlock(CApiPrinterData* printerData) {
  PlugInPrivateDataSize answer = {};
  if (!printerData || !m_pPlugIn || !m_pPlugIn->GetPrivateDataSize(&answer)) return printerData;
  DevmodePrivateRecord* existing = printerData->FindDevModeRecord(kUserPlugInRecordId, answer.wPrivateSubId);
  uint32_t size = answer.wSize;
  if (size == 0) {
    if (existing) printerData->DeleteDevModeRecord(kUserPlugInRecordId, answer.wPrivateSubId);
    return printerData;
  }
  uint32_t length = size + kHead;
  if (existing && existing->dwLength == length) return printerData;
  std::vector<uint8_t> record(length, 0);
  DevmodePrivateRecord head = {kDevmodeRecordTag, kUserPlugInRecordId, answer.wPrivateSubId, kPrivateRecordVersion,
                               0, length};
  std::memcpy(record.data(), &head, kHead);
  if (existing) {
    uint32_t keep = std::min(length, existing->dwLength);
    if (keep > kHead) std::memcpy(record.data() + kHead, reinterpret_cast<uint8_t*>(existing) + kHead, keep - kHead);
    printerData->DeleteDevModeRecord(kUserPlugInRecordId, answer.wPrivateSubId);
  }
  printerData->AddDevModeRecord(reinterpret_cast<DevmodePrivateRecord*>(record.data()));
  return printerData;
}

bool CPlugInWrapCS::ConvertPrivateBlock(CApiPrinterData* printerData, const _devicemodeW* source, _devicemodeW* target) {
  PlugInPrivateDataSize answer = {};
  if (!printerData || !m_pPlugIn || !m_pPlugIn->GetPrivateDataSize(&answer) || answer.wSize == 0) return false;
  DevmodePrivateRecord* from =
      printerData->FindDevModeWRecordIn(const_cast<DEVMODEW*>(source), kUserPlugInRecordId, answer.wPrivateSubId);
  DevmodePrivateRecord* to = printerData->FindDevModeWRecordIn(target, kUserPlugInRecordId, answer.wPrivateSubId);
  if (!from || !to) return false;
  uint32_t keep = std::min(from->dwLength, to->dwLength);
  if (keep > kHead)
    std::memmove(reinterpret_cast<uint8_t*>(to) + kHead, reinterpret_cast<const uint8_t*>(from) + kHead, keep - kHead);
  return true;
}
