// The tag that names an embedded font subset: "QV", four capital letters and "+". Tags given
// out by one process differ from each other for the first 456,976 (26^4) subsets, so two
// subsets of a document never share a name that a reader could take for the same font.
#pragma once

#include <cstdint>

namespace pdffont {

// Writes the next tag and its terminator into out.
void MakeSubsetTag(char (&out)[8]);
// Starts the sequence of tags at seed (the first tag otherwise comes from a random number);
// for tests that need the same bytes on every run.
void SetSubsetTagSeed(uint32_t seed);

}  // namespace pdffont
