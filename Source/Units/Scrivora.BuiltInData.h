#pragma once

#include <QByteArray>
#include <QString>

// The highlighter definitions and colour themes compiled into the program,
// by the names of the built-in highlighter and colour theme lists. Empty
// when the program carries no document of that name.
QByteArray BuiltInHighlighterDocument(const QString& AName);
QByteArray BuiltInThemeDocument(const QString& AName);
