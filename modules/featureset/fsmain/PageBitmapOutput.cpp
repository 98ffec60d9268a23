// The main feature set: the page bitmap output.
#include "MainFeatureSet.h"
