/*
 * Exposes the line number options page factory through forward declarations only.
 */
#pragma once

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorLeftMarginLineNumbersFrame(QWidget* AOwner);
