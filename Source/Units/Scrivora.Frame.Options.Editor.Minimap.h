/*
 * Declares the factory that creates the editor minimap options page for AOwner.
 */
#pragma once

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorMinimapFrame(QWidget* AOwner);
