// What one view of a text shows: where it is scrolled to, how much of the text fits in it, and
// whether long lines wrap. The view that draws the text owns it and sets the window's size; the
// editor's moving and scrolling commands read and move it.
#pragma once
#include <algorithm>

namespace qv {

struct ViewState {
  int topLine = 0;         // 0-based first line shown
  int leftChar = 0;        // 0-based first cell shown (without word wrap)
  int linesInWindow = 25;  // whole rows that fit
  int charsInWindow = 80;  // whole cells that fit across
  bool wordWrap = false;
  int wrapWidth = 0;  // cells a row holds under word wrap; 0: the window's width

  int rowWidth() const { return wrapWidth > 0 ? wrapWidth : std::max(1, charsInWindow); }
};

}  // namespace qv
