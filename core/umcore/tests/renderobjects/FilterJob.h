// A job whose render filter is the stand-in module's, loaded as the job loads it.
#pragma once

#include <windows.h>

#include "job/PrintJob.h"
#include "umcore/ApiRenderFilter.h"

class FilterJob : public CPrintJob {
 public:
  explicit FilterJob(const JobIdentity* identity = nullptr, CApiPrinterData* data = nullptr)
      : CPrintJob(identity, 2, data) {
    m_module = LoadLibraryA(ZO_STANDIN_DIR "/VZRFQX64.dll");
    auto getClass = m_module ? reinterpret_cast<void* (*)(const char*, unsigned)>(GetProcAddress(m_module, "GetClass"))
                             : nullptr;
    m_filter = getClass ? static_cast<CApiRenderFilter*>(getClass("CRndrF", 14)) : nullptr;
  }
  ~FilterJob() override {
    EmptyPools();
    delete m_filter;
    if (m_module) FreeLibrary(m_module);
  }
  CApiRenderFilter* GetRenderFilter() override { return m_filter; }

 private:
  HMODULE m_module = nullptr;
  CApiRenderFilter* m_filter = nullptr;
};
