// The tables of the interfaces that separately built libraries call each other through: each
// interface has exactly the operations its table lists, in that order, so that a call made by
// a library built against another version of a header still lands on the operation it names.
//
// The count is read from the compiler's own table (the Itanium C++ ABI that g++ and clang use
// here): a pointer to a virtual member holds 1 + its byte offset in the table, and the first
// operation a derived probe adds sits right after the interface's last. A virtual destructor
// takes two entries (complete and deleting) and counts as one slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "fsmain/ApiControlSet.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/ApiFeatureSet.h"
#include "fsmain/ApiPlugInUtil.h"
#include "fsmain/ApiWatermark.h"
#include "fsposter/ApiPoster.h"
#include "fssecurity/ApiSecurityPkg.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/ApiDeviceFonts.h"
#include "printerdata/ApiModuleMgr.h"
#include "printerdata/ApiPlugInModule.h"
#include "printerdata/ApiPrinterData.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ApiObjPath.h"
#include "umcore/ApiObjPen.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ApiPlugInFSHelper.h"
#include "umcore/ApiPlugInFeatureSet.h"
#include "umcore/ApiPlugInWrapFS.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ApiUserDriver.h"
#include "umuipt/ApiUIManager.h"

namespace {

static_assert(sizeof(void*) == 8, "the table offsets below are those of 64-bit code");

// The table entry a pointer to a virtual member names.
template <class Member>
long EntryOf(Member member) {
  struct {
    uintptr_t pointer;
    ptrdiff_t adjustment;
  } parts;
  static_assert(sizeof(Member) == sizeof parts);
  std::memcpy(&parts, &member, sizeof parts);
  if ((parts.pointer & 1) == 0) return -1;  // not a virtual member
  return static_cast<long>((parts.pointer - 1) / sizeof(void*));
}

// The interface's slot of a virtual member: the destructor's second entry does not count.
template <class Api, class Member>
long SlotOf(Member member) {
  const long entry = EntryOf(member);
  return std::has_virtual_destructor_v<Api> ? entry - 1 : entry;
}

template <class Api>
struct Probe : Api {
  virtual void ProbeEnd() = 0;
};

// Slots of an interface as built.
template <class Api>
long SlotsOf() {
  return SlotOf<Api>(&Probe<Api>::ProbeEnd);
}

struct Row {
  const char* name;
  long built;
  long listed;  // slots of the interface's table, its destructor included
};

#define ROW(Api, slots) Row{#Api, SlotsOf<Api>(), slots}

TEST(InterfaceSlots, EveryInterfaceHasTheSlotsOfItsTable) {
  const Row rows[] = {
      ROW(CApiPrinterData, 188),         ROW(CApiModuleMgr, 19),           ROW(CApiUserPlugInMgr, 1),
      ROW(CApiUserPlugInInstaller_110, 1), ROW(CApiPrintJob, 59),          ROW(CApiPDL, 33),
      ROW(CApiCommonFeatureSet, 7),      ROW(CApiFeatureSet, 25),          ROW(CApiMainFeatureSet, 29),
      ROW(CApiPlugInWrapFS, 26),         ROW(CApiWatermark, 8),            ROW(CApiPoster, 26),
      ROW(CApiSecurityPkg, 16),          ROW(CApiObjBitmap, 20),           ROW(CApiObjBrush, 31),
      ROW(CApiObjFont, 7),               ROW(CApiObjPen, 28),              ROW(CApiObjPath, 14),
      ROW(CApiObjRegion, 22),            ROW(CApiFontManager, 34),         ROW(CApiDeviceFonts, 23),
      ROW(CApiUserDriver, 6),            ROW(CApiRenderFilter, 52),        ROW(CApiUIManager, 35),
      ROW(CApiCtrlSetCollection, 20),    ROW(CApiControlSet, 34),          ROW(CApiPlugInFeatureSet, 11),
      ROW(CApiPlugInFSHelper_110, 11),   ROW(CApiPlugInFSHelper_111, 12),  ROW(CApiPlugInFSHelper_121, 14),
      ROW(CApiPlugInUtil_110, 9),        ROW(CApiPlugInUtil_122, 10),      ROW(CApiPlugInModule_110, 9),
      ROW(CApiQvPolicyMgrDlg, 13),
  };
  for (const Row& row : rows) EXPECT_EQ(row.built, row.listed) << row.name;
}

// The path object's operations in the order of its table; its length is read without a call.
TEST(InterfaceSlots, ThePathObjectKeepsTheOrderOfItsTable) {
  using P = CApiObjPath;
  const long slots[] = {
      SlotOf<P>(&P::GetPoints),    SlotOf<P>(&P::GetAppendArea), SlotOf<P>(&P::ConvertFixedPoints),
      SlotOf<P>(&P::Replay),       SlotOf<P>(&P::Scale),         SlotOf<P>(&P::Offset),
      SlotOf<P>(&P::Rotate),       SlotOf<P>(&P::SetBandOffset), SlotOf<P>(&P::SetPoints),
      SlotOf<P>(&P::AppendPoints), SlotOf<P>(&P::SetDataPointer), SlotOf<P>(&P::GetSpans),
      SlotOf<P>(&P::SetFillMode),
  };
  for (long i = 0; i < static_cast<long>(std::size(slots)); ++i) EXPECT_EQ(slots[i], i + 1) << "operation " << i + 1;
  EXPECT_EQ(EntryOf(&P::GetPointsLength), -1) << "the length is not an operation of the table";
}

}  // namespace
