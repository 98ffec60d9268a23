// Fixture of the plug-in wrapper and helper tests: a job of the test printer with the test PDL
// module (which logs the fields of the text and bitmap operations it receives) and a DEVMODE
// applied, and wrappers made by the test around an in-test plug-in whose events run the
// test's actions. The wrappers are not in the job's chain: the test calls their events.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "JobFixture.h"
#include "job/PlugInWrapFS.h"
#include "umcore/ApiPlugInFeatureSet.h"

namespace plugintest {

class PlugInDouble final : public CApiPlugInFeatureSet {
 public:
  using Action = std::function<void(const std::string& event, uint32_t phase)>;
  explicit PlugInDouble(uint32_t version) : m_version(version) {}

  uint32_t GetVersion() override { return m_version; }
  void Reserved1() override {}
  void Reserved2() override {}
  FreeRoutine GetFreeRoutine() override {
    return [](CApiPlugInFeatureSet* plugIn) {
      auto* self = static_cast<PlugInDouble*>(plugIn);
      if (self->freed) *self->freed = true;
      delete self;
    };
  }
  uint32_t SetHelper(CApiPlugInFSHelper_121* h) override {
    helper = h;
    return 7;
  }
  void Reserved5() override {}
  uint32_t StartDoc(uint32_t phase) override { return Run("StartDoc", phase); }
  uint32_t StartPage(uint32_t phase) override { return Run("StartPage", phase); }
  uint32_t EndPage(uint32_t phase) override { return Run("EndPage", phase); }
  uint32_t EndDoc(uint32_t phase) override { return Run("EndDoc", phase); }
  void OnJobEnvelope(uint8_t languageId, uint32_t stage, uint32_t value) override {
    envelopes.push_back({languageId, stage, value});
  }

  CApiPlugInFSHelper_121* helper = nullptr;
  Action action;
  bool* freed = nullptr;
  struct Envelope {
    uint32_t language, stage, value;
    bool operator==(const Envelope&) const = default;
  };
  std::vector<Envelope> envelopes;

 private:
  uint32_t Run(const char* event, uint32_t phase) {
    if (action) action(event, phase);
    return 100 + phase;
  }
  uint32_t m_version;
};

class PlugInMachine : public jobtest::JobFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A wrapper around a new plug-in double of the version, attached to the job.
  CPlugInWrapFS* Wrap(uint32_t version = 122);
  PlugInDouble* plugIn() { return m_plugIn; }
  CApiPlugInFSHelper_121* helper() { return m_plugIn->helper; }

  // The fields of the last "<operation> fields|..." line of the PDL module in log.
  static std::map<std::string, std::string> Fields(const std::vector<std::string>& log, const std::string& operation);
  // The PDL module's lines of the log, without the field lines.
  static std::vector<std::string> PdlCalls(const std::vector<std::string>& log);

  DriverSettingsRecord* Settings();
  DEVMODEW* DevMode();

  CPrintJob* job = nullptr;

 private:
  std::vector<std::unique_ptr<CPlugInWrapFS>> m_wrappers;
  PlugInDouble* m_plugIn = nullptr;
};

}  // namespace plugintest
