#pragma once

#include <functional>

// The sound of a search that found nothing: the platform's beep, which tests
// replace to count the beeps.
using TVellocBeepHandler = std::function<void()>;

// Returns the handler it replaces; an empty handler restores the platform's beep.
TVellocBeepHandler SetVellocBeepHandler(TVellocBeepHandler AHandler);
void VellocBeep();
