/*
 * Exposes the font options page factory through forward declarations only.
 */
#pragma once

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorFontFrame(QWidget* AOwner);
