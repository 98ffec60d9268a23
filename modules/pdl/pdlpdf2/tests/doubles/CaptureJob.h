// The print job the writer's tests and its benchmark write through: the one job double, which
// keeps every byte written through it (and the size of each write), can be told to fail its
// output from a given write on, and answers the document name, identity, printer data and
// render filter a test sets; everything else answers nothing.
#pragma once

#include "PrintJobDouble.h"

using CaptureJob = PrintJobDouble;
