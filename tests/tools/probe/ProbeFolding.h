#pragma once

#include <QString>

class TCustomVelloc;

// Every fold range of an editor, one "range FROM TO LEVEL expanded|collapsed"
// line each (lines from 1), by first line, then in the order the scan made them.
QString FoldRangeLines(TCustomVelloc& AEditor);
