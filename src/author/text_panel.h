// Lines of text over the picture, readable on any content: a dark translucent
// panel behind them and a shadow under every glyph.
#pragma once
#include <string>
#include <vector>

struct QuobTextLine {
    std::string text;
    float r, g, b;
};

// Pixels the panel takes for these lines at this scale, its margins included.
void quobTextPanelSize(const std::vector<QuobTextLine>& lines, int scale, int* width, int* height);
// Draws the panel with its top left corner at (x, y), in pixels of the
// current viewport counted from its top left. Every piece of GL state it
// changes is restored, and the picture's alpha is left as it is.
void quobDrawTextPanel(const std::vector<QuobTextLine>& lines, int x, int y, int scale);
