#pragma once

// Search, Find duplicates: the report of the lines files share goes into a new
// "Results" tab of the first column.
void RegisterMainFindDuplicatesOperations();
