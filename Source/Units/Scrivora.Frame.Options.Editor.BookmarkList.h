/*
 * Declares the factory for the bookmark list options page frame.
 */
#pragma once

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorBookmarkListFrame(QWidget* AOwner);
