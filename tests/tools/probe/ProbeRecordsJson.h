#pragma once

#include "Scrivora.Types.h"

#include <QJsonObject>

// Highlight-line rules and snippets as the probe prints and reads them:
// their field names, positions as {Column, Row}, short cuts as their text.
QJsonObject HighlightLineJson(const THighlightLineRecord& ARecord);
THighlightLineRecord HighlightLineFromJson(const QJsonObject& AObject);
QJsonObject SnippetJson(const TSnippetRecord& ARecord);
TSnippetRecord SnippetFromJson(const QJsonObject& AObject);
