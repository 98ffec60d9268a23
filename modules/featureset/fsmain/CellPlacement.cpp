// The main feature set: cell placement and scaling.
#include "MainFeatureSet.h"
