/*
 * Declares the factory for the editor right-margin options page.
 */
#pragma once

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorRightMarginFrame(QWidget* AOwner);
