#include "ui/NumericEditBase.h"

// The class is an interface; this unit gives automoc its header.
