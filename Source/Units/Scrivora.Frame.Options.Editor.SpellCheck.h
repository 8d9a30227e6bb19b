/*
 * Declares the factory for the editor spell-check options page.
 */
#pragma once

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorSpellCheckFrame(QWidget* AOwner);
