/*
 * Declares the factory that builds the editor tabs options page for an owner widget.
 */
#pragma once

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorTabsFrame(QWidget* AOwner);
