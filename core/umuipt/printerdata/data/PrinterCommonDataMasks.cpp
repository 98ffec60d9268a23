// CPrinterCommonData: the model kinds, the class of the installed options, and the two parts
// masks of the printer picture. The bit meanings belong to the 3D view library that draws the
// picture; here only their computation from the options, the bins and the model kinds.
#include <initializer_list>

#include "printerdata/PrinterCommonData.h"
#include "printerdata/PrinterCommonDataFields.h"

using namespace commondata;

namespace {


bool In(uint32_t value, std::initializer_list<uint32_t> set) {
  for (uint32_t v : set)
    if (v == value) return true;
  return false;
}

// The model kinds the masks test. A condition on the sub-kind alone holds only for kind 2.
struct Kinds {
  uint32_t k = 0, s = 0;
  bool Sub(std::initializer_list<uint32_t> set) const { return k == 2 && In(s, set); }
  bool SubIs(uint32_t value) const { return k == 2 && s == value; }
  // (1, 18) or (2, 16).
  bool Compact() const { return (k == 1 && s == 18) || (k == 2 && s == 16); }
};

}  // namespace

bool CPrinterCommonData::GetModelKinds(uint32_t* kind, uint32_t* subKind) {
  if (!m_pModelRecord) return false;
  const uint32_t b = ModelField(modelrec::Model::FlagsB);
  if (kind) *kind = (b >> 5) & 0xF;
  if (subKind) *subKind = (ModelField(modelrec::Model::FlagsC) & modelrec::ModelBit::SubKindAt250) ? ModelField(modelrec::Model::SubKind) : (b >> 9) & 0xF;
  return true;
}

int16_t CPrinterCommonData::ClassifyInstalledOptions(const OptionItem* items, int count) {
  int16_t result = 0;
  if (!items) return result;
  for (int i = 0; i < count; ++i) {
    if (!items[i].installed || !items[i].record) continue;
    const uint16_t code = modelrec::Value(items[i].record, modelrec::Option::Code);
    if (In(code, {13, 24, 35, 42}))
      result = 3;
    else if (code == 21)
      result = 2;
    else if (code == 31)
      result = 1;
  }
  return result;
}

uint32_t CPrinterCommonData::ComputeOptionFeatureMask(const OptionItem* items, int count, int mode) {
  if (!items || count <= 0) return 0;
  Kinds m;
  GetModelKinds(&m.k, &m.s);
  uint32_t mask = (m.k == 1 && m.s == 18) || (m.k == 2 && In(m.s, {16, 39, 44})) ? 0x80000u : 0u;
  for (int i = 0; i < count; ++i) {
    const OptionItem& item = items[i];
    const bool counted = mode == 0 ? item.installed != 0 : (item.state == 2 || item.state == 5);
    if (!counted || !item.record) continue;
    switch (modelrec::Value(item.record, modelrec::Option::Code)) {
      case 2: case 9: case 10: mask |= 0x200000; break;
      case 5: mask |= m.Sub({19, 30}) ? 0x20000 : 0x10000; break;
      case 7: case 11: mask |= 0x100000; break;
      case 8: mask |= 0x800000; break;
      case 12: case 14: mask |= 0x400000; break;
      case 13: case 24:
        if (m.Sub({39, 42, 43, 44}))
          mask = (mask & ~0x80000u) | 0x120000;
        else
          mask |= 0x100000;
        break;
      case 15: mask |= 0x200; break;
      case 19: mask |= 0x100; break;
      case 21: mask |= m.Sub({19, 30}) ? 0x100000 : 0x1000000; break;
      case 25:
        mask |= 0x300000;
        if (m.Compact()) mask &= ~0x80000u;
        break;
      case 26:
        mask |= 0x100000;
        if (m.Compact()) mask &= ~0x80000u;
        break;
      case 27: mask = (mask & ~0x200000u) | 0x800000; break;
      case 28:
        mask |= m.Sub({22, 25, 28, 32, 34, 39, 42, 43, 44}) || (m.k == 1 && In(m.s, {28, 29, 41})) ? 0x200000
                                                                                                : 0x400000;
        break;
      case 29: mask |= 0x38; break;
      case 30: mask |= 0x340; break;
      case 31: case 35: case 42:
        mask |= m.Sub({37, 38, 51}) ? 0x1020000 : m.Sub({39, 42, 43, 44}) ? 0x8020000 : 0x8000000;
        break;
      case 32: mask |= 0x400; break;
      case 36: mask |= 0x10000; break;
      default: break;
    }
  }
  return mask;
}

uint32_t CPrinterCommonData::ComputeBinFeatureMask(const InstallItem* items, int count, uint32_t start) {
  if (!items || count <= 0) return 0;
  Kinds m;
  GetModelKinds(&m.k, &m.s);
  uint32_t mask = start;
  auto lowerTray = [&mask] {
    const bool hadFinisherPart = (mask & 0x100000) != 0;
    mask = (mask & ~4u) | 2;
    if (hadFinisherPart) mask |= 0x1000000;
  };
  for (int i = 0; i < count; ++i) {
    if (!items[i].flag || !items[i].record) continue;
    switch (modelrec::Value(items[i].record, modelrec::InputBin::Value)) {
      case 2:
        if (m.Sub({37, 38}))
          mask = (mask & ~0x100u) | 6;
        else
          mask |= 4;
        break;
      case 3: mask |= m.Sub({37, 38}) ? 0x100 : 2; break;
      case 4: mask |= m.k == 1 ? 0x800 : 0x1000; break;
      case 5: mask |= 0x1000; break;
      case 11: case 262: case 263: mask |= m.SubIs(13) ? 0x200 : 0x100; break;
      case 14: mask |= 1; break;
      case 257:
        if (m.Compact())
          mask &= ~6u;
        else if (!m.Sub({39, 42, 43, 44}))
          mask |= 8;
        break;
      case 258:
        if (m.Compact())
          lowerTray();
        else
          mask |= 0x10;
        break;
      case 259: mask |= 0x20; break;
      case 260: mask |= 0x1000; break;
      case 261: mask |= 0x200; break;
      case 264: case 269: mask |= 4; break;
      case 265: mask &= ~6u; break;
      case 266: lowerTray(); break;
      case 267: mask |= 0x400; break;
      case 268: mask |= 2; break;
      case 270: case 273: mask |= 8; break;
      case 271: mask |= 0x10; break;
      case 275: mask |= 0x40; break;
      default: break;
    }
  }
  if (!m_pModelRecord) return mask;
  if (ModelField(modelrec::Model::FlagsC) & modelrec::ModelBit::FlagsCBasePart) mask |= 1;
  if (m.k == 2) {
    if (m.s == 16)
      mask |= 0x800;
    else if (In(m.s, {17, 18, 21, 22, 25, 26, 27, 28, 30, 34, 35, 36}))
      mask |= 0x4000000;
    else if (m.s == 23)
      mask |= 0x2000000;
    if (m.s == 29 || m.s > 36) mask |= (ModelField(modelrec::Model::FlagsD) & modelrec::ModelBit::WideMasks) ? 0x4000000 : 0x2000000;
    if (In(m.s, {37, 38, 51})) mask |= 0x400000;
  }
  return mask;
}
