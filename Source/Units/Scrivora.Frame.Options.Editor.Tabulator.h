/*
 * Declares the factory that builds the editor tabulator options page for an owner widget.
 */
#pragma once

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorTabulatorFrame(QWidget* AOwner);
