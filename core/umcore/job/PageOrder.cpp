// The page order: for now every page once, in document order.
#include "job/PageOrder.h"

#include <algorithm>
#include <new>

CPageOrder::CPageOrder(uint32_t pageCount, DriverSettingsRecord* settings, CPrintJob* job)
    : m_pageCount(pageCount), m_settings(settings), m_job(job) {}

CPageOrder::~CPageOrder() { delete[] m_result; }

PageOrderEntry* CPageOrder::Build(uint32_t* count, bool* problem, uint8_t*, bool*, const uint32_t*) {
  if (!m_settings) return nullptr;
  // A rebuild frees the earlier order, so pointers from a previous Build die here; GetOrder's
  // copies do not.
  delete[] m_result;
  // At least one zeroed entry is allocated, so 0 pages still give a non-null order with count 0.
  // On failure m_result is null and GetOrder answers null too.
  m_result = new (std::nothrow) PageOrderEntry[std::max<uint32_t>(m_pageCount, 1)]();
  if (!m_result) return nullptr;
  for (uint32_t i = 0; i < m_pageCount; ++i) m_result[i].page = i + 1;
  m_resultCount = m_pageCount;
  if (count) *count = m_resultCount;
  if (problem) *problem = false;
  return m_result;
}

PageOrderEntry* CPageOrder::GetOrder() {
  if (!m_result) return nullptr;
  auto* copy = new (std::nothrow) PageOrderEntry[std::max<uint32_t>(m_resultCount, 1)];
  if (copy) std::copy_n(m_result, m_resultCount, copy);
  return copy;
}
