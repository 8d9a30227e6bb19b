#pragma once

#include <QString>

class TMainForm;
class TTidy;

// Edit, Tidy: Run cleans the active document's markup (then checks the
// cleaned text), Analyze checks it; the library's messages go into the output
// tab "Tidy". Both stay hidden without the library.
void RegisterMainTidyHandlers(TMainForm& AForm);

// Sets the option groups of ATidy from the options of the same names: HTML or
// XML in and out, every Boolean member from the option "Tidy" + its name
// without the group's prefix, the scalars from "Tidy" + their names.
void SetTidyOptions(TTidy& ATidy, bool AXML);

// Cleanup (AAnalyze false) or analysis of the active document; false when the
// library failed (its error shown) or there was nothing to act on.
bool RunTidy(TMainForm& AForm, bool AAnalyze);

// The library the window's runs load; empty gives the system's own. For tests.
void SetMainTidyLibraryName(const QString& AName);
