/*
 * Exposes the left-margin options page factory through forward declarations only.
 */
#pragma once

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorLeftMarginFrame(QWidget* AOwner);
