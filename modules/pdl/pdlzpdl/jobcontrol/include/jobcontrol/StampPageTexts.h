// What both forms of the job stamp page read: the primary language that picks fonts, sizes
// and string series, the binding that turns the arrows, and the resource texts.
#pragma once

#include <cstdint>
#include <string>

#include "jobcontrol/JobView.h"

namespace stamp {

// Units of a resource text, terminator included.
constexpr uint32_t kTextUnits = 260;

// The low byte of the language: the setup data's override when it is on, else the printer
// data's user-interface language.
uint32_t PrimaryLanguage(const jobview::JobView& view);
// Duplex mode 3 (low 14 bits of the duplex mode word).
bool IsShortEdgeBinding(const jobview::JobView& view);
// The resource string; empty when the resource module lacks it.
std::u16string LoadText(const jobview::JobView& view, uint32_t id);

}  // namespace stamp
