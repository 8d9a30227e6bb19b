/*
 * Exposes the bookmarks options page factory through forward declarations only.
 */
#pragma once

class QWidget;
class TMyOptionsBaseFrame;

TMyOptionsBaseFrame* OptionsEditorLeftMarginBookmarksFrame(QWidget* AOwner);
