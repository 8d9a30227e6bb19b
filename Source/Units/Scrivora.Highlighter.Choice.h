#pragma once

#include <QString>
#include <QStringList>

class TVelloc;

// What choosing by file name reads of the options, copied so that a worker
// thread (find in files) can choose without the options container.
struct THighlighterChoice
{
  QStringList FileTypes; // "name=description (*.a;*.b)" lines
  QString DefaultHighlighter;
  QString DefaultSQLHighlighter;
};

THighlighterChoice HighlighterChoiceFromOptions();

// The editor's Tag for a highlighter name: the kind of document the format,
// validate and preview commands look at.
int32_t HighlighterTag(const QString& AName);

// Loads the built-in highlighter AName unless it is loaded already (AForce
// loads it anyway), keeping the Modified state; sets folding and Tag.
void SetHighlighter(TVelloc* AEditor, const QString& AName, bool AForce = false);
// The highlighter name for a file: the first file type with a mask
// "*<extension>", else the default highlighter.
QString HighlighterNameByFileName(const QString& AFileName, const THighlighterChoice& AChoice);
void SetHighlighterByFileName(TVelloc* AEditor, const QString& AFileName);
void SetHighlighterByFileName(TVelloc* AEditor, const QString& AFileName, const THighlighterChoice& AChoice);
// ".h" and ".m" are ambiguous: the text decides between C, Objective-C and MATLAB.
void SetHighlighterByContent(TVelloc* AEditor);
// Loads the colour theme AName: a file of the themes folder first, else the
// built-in theme; an unknown name takes "Default". A theme that does not
// load raises, and the editor keeps its colours.
void SetHighlighterColors(TVelloc* AEditor, const QString& AName, bool AForce = false);
