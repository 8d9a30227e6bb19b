/*
 * Exposes the code folding options page factory through forward declarations only.
 */
#pragma once

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorFoldingFrame(QWidget* AOwner);
