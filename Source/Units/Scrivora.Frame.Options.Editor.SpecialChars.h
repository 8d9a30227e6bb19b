/*
 * Declares the factory for the editor special-characters options page.
 */
#pragma once

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorSpecialCharsFrame(QWidget* AOwner);
