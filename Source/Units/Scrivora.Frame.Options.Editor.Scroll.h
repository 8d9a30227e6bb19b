/*
 * Declares the factory for the editor scroll options page.
 */
#pragma once

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorScrollFrame(QWidget* AOwner);
