// The print preview's zoom: whole page, page width, or a percentage, and how clicks change it.
#pragma once

namespace qv {

enum class ZoomMode { WholePage, PageWidth, Percent };

struct PreviewZoom {
  ZoomMode mode = ZoomMode::WholePage;
  int percent = 100;  // meaningful in Percent mode
  bool operator==(const PreviewZoom&) const = default;
};

inline constexpr int kMinZoomPercent = 25;
inline constexpr int kMaxZoomPercent = 400;

// A left click zooms in (whole page to 100 %, otherwise twice the percentage, at most 400 %);
// another button zooms out to half, at least 25 %. `shownPercent` is the percentage the page is
// drawn at now (what a fitting mode comes to).
PreviewZoom ZoomAfterClick(PreviewZoom current, int shownPercent, bool leftButton);

}  // namespace qv
