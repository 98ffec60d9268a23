// CPlugInWrapFS: the chain member that stands for a feature-set plug-in. It takes the four
// document and page events in all three phases and passes them on to the plug-in, keeps the
// DEVMODE unchanged across the plug-in's StartDoc, and gives the plug-in its helper
// (CPlugInFSHelper), through which the plug-in draws on the page, adds pages of its own
// between the document's pages and reads job information. The wrapper tracks where in the
// document the job is, which the helper's rules read: drawing only inside a page (StartPage
// phase 2 up to EndPage phase 0), pages of the plug-in's own only between pages.
//
// The wrapper owns the plug-in (released through the plug-in's own free routine), the
// helper and the plug-in utility. Only the job's thread calls it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "job/PlugInFSHelper.h"
#include "job/PlugInUtil.h"
#include "umcore/ApiPlugInWrapFS.h"

class CApiPlugInFeatureSet;
class CApiPrintJob;

// A copy of the job's DEVMODE (both parts), written back over it to undo what a plug-in
// changed.
class DevModeSnapshot {
 public:
  // False when the job has no DEVMODE.
  bool Take(CApiPrintJob* job);
  // Restores the DEVMODE, lets the bound modules re-read it and has the job apply it; the
  // copy is then gone.
  void WriteBack(CApiPrintJob* job);
  bool IsTaken() const { return !m_bytes.empty(); }

 private:
  std::vector<uint8_t> m_bytes;
};

class CPlugInWrapFS final : public CApiPlugInWrapFS {
 public:
  CPlugInWrapFS();
  ~CPlugInWrapFS() override;
  CPlugInWrapFS(const CPlugInWrapFS&) = delete;
  CPlugInWrapFS& operator=(const CPlugInWrapFS&) = delete;

  // Takes ownership of the plug-in and hands it its helper; answers the plug-in's SetHelper.
  uint32_t SetPlugIn(CApiPlugInFeatureSet* plugIn);

  // CApiCommonFeatureSet
  void Attach(CApiPrintJob* job) override;
  void PageSettingsChanged() override;
  void SetIndex(int index) override { m_index = index; }
  int GetIndex() override { return m_index; }
  const PriorityTable* GetPriorityTable() override { return &m_priorities; }
  bool IsKind(int kind) override { return kind == kFeatureSetPlugIn; }

  // CApiFeatureSet: the four events go to the plug-in; the drawing operations are never
  // called (priority 0) and answer 0.
  int StartDoc(int phase) override;
  int StartPage(int phase, uint64_t pageValue) override;
  int EndPage(int phase, uint8_t blankPage) override;
  int EndDoc(int phase) override;
  int TextOut(int, TextOutOp*) override { return 0; }
  int StretchBlt(int, StretchBltOp*) override { return 0; }
  int BitBlt(int, BitBltOp*) override { return 0; }
  int Paint(int, PaintOp*) override { return 0; }
  int Polyline(int, PolylineOp*) override { return 0; }
  int FillRects(int, FillRectsOp*) override { return 0; }
  int FillPath(int, FillPathOp*) override { return 0; }
  int StrokePath(int, StrokePathOp*) override { return 0; }
  int StrokeAndFillPath(int, StrokeAndFillPathOp*) override { return 0; }
  int PassThrough(int, PassThroughOp*) override { return 0; }
  int DownloadFont(int, DownloadFontOp*) override { return 0; }
  int FillRegion(int, FillRegionOp*) override { return 0; }

  // CApiPlugInWrapFS
  bool OnJobEnvelope(uint8_t languageId, DriverSettingsRecord* settings, int stage, int value) override;

  // What the helper reads and changes.
  CApiPrintJob* GetJob() const { return m_job; }
  CPlugInFSHelper* GetHelper() { return m_helper.get(); }
  // Null before Attach.
  CPlugInUtil* GetPlugInUtil() { return m_job ? &m_util : nullptr; }
  // The document name in the ANSI code page, made on the first request; null without a job.
  const char* GetDocumentNameA();
  bool IsBetweenPages() const { return m_bBetweenPages; }
  bool IsInsidePage() const { return m_bInsidePage; }
  void SetPageFlags(bool betweenPages, bool insidePage) {
    m_bBetweenPages = betweenPages;
    m_bInsidePage = insidePage;
  }
  const uint32_t* GetPageInfo() const { return m_pageInfo; }
  DevModeSnapshot* GetExtraPageSnapshot() { return &m_extraPageSnapshot; }

 private:
  // Ends a page the plug-in left open when its event returns.
  void EndOpenExtraPage();

  CApiPrintJob* m_job = nullptr;
  PriorityTable m_priorities{};
  CApiPlugInFeatureSet* m_plugIn = nullptr;
  std::unique_ptr<CPlugInFSHelper> m_helper;
  // One utility for the wrapper's life, bound again at every Attach and DEVMODE change:
  // a plug-in may keep the pointer it was given.
  CPlugInUtil m_util;
  std::string m_documentName;
  bool m_bDocumentNameMade = false;
  DevModeSnapshot m_extraPageSnapshot;
  bool m_bBetweenPages = false;
  bool m_bInsidePage = false;
  uint32_t m_pageInfo[2] = {0, 0};
  int m_index = 0;
};
