// The main feature set: gutter placement.
#include "MainFeatureSet.h"
