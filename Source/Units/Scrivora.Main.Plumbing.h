#pragma once

#include <QRect>
#include <cstdint>

// Where the progress bar goes over the status bar's hint panel: a little left
// of the panel and narrower, short of the zoom slider when that is shown.
QRect ProgressBarPlace(const QRect& AHintPanel, bool AShowEditorZoom, int32_t AZoomWidth);

// How long a resize must rest before the columns are laid out again.
constexpr int32_t CResizeSettleDelay = 150;
