/*
 * Declares the factory for the editor sort options page.
 */
#pragma once

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorSortFrame(QWidget* AOwner);
