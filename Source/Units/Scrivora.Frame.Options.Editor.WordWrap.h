/*
 * Declares the factory that builds the word wrap options page for an owner widget.
 */
#pragma once

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorWordWrapFrame(QWidget* AOwner);
