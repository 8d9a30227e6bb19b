/*
 * Declares the factory that builds the XML tree options page for an owner widget.
 */
#pragma once

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorXMLTreeFrame(QWidget* AOwner);
