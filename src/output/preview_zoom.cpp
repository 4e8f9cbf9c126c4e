// Zoom steps of the print preview.
#include "output/preview_zoom.h"

#include <algorithm>

namespace qv {

PreviewZoom ZoomAfterClick(PreviewZoom current, int shownPercent, bool leftButton) {
  // In a fitting mode the drawn size is the base: page width shown at 70 % goes to 140 % on a left
  // click, 35 % otherwise.
  const int now = current.mode == ZoomMode::Percent ? current.percent : shownPercent;
  if (leftButton) {
    if (current.mode == ZoomMode::WholePage) return {ZoomMode::Percent, 100};
    return {ZoomMode::Percent, std::min(kMaxZoomPercent, now * 2)};
  }
  return {ZoomMode::Percent, std::max(kMinZoomPercent, now / 2)};
}

}  // namespace qv
