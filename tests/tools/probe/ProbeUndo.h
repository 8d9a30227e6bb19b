#pragma once

#include "Velloc.KeyCommands.h"
#include "Velloc.h"

// One undo step through the control's own undo command.
inline void ProbeUndo(TVelloc& AEditor)
{
  AEditor.CommandProcessor(TKeyCommands::Undo);
}
