#pragma once

class TMainForm;

// The Markdown preview's "Save as...": the active tab's rendered page saved as
// an HTML file in UTF-8 with a byte-order mark.
void RegisterMarkdownSaveAsHandler(TMainForm& AForm);
