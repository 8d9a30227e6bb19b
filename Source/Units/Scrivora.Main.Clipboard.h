#pragma once

// Copy, cut and paste reach the directory panel's name editor while the panel
// has the focus, else the hex view of the active tab, else the text.
void RegisterMainClipboardOperations();
