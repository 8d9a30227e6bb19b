/*
 * Declares the factory for the editor ruler options page.
 */
#pragma once

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorRulerFrame(QWidget* AOwner);
