// The main feature set: page sequencing.
#include "MainFeatureSet.h"
