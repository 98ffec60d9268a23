// The main feature set: construction, interfaces and the layout settings.
#include "MainFeatureSet.h"
