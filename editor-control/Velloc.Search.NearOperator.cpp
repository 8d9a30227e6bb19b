#include "Velloc.Search.NearOperator.h"
