#pragma once

#include <QString>

class QWidget;
class TMyOptionsBaseFrame;

// The page, made for the options dialog AOwner.
TMyOptionsBaseFrame* OptionsFileTypesFrame(QWidget* AOwner);

// A file type's masks: the text between the last "(" and the ")" after it,
// so a description holding "(" keeps them. Empty without a "(".
QString FileTypeMaskText(const QString& AText);
// The description before those masks, trimmed.
QString FileTypeDescription(const QString& AText);
