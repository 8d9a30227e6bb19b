#include "Velloc.Scroll.Shadow.h"
