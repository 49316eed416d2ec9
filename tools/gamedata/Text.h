// Text for the pictures: the installed CJK face (asked of fontconfig for simplified Chinese) for the
// game's Chinese texts, a bold Latin face for digits, both rasterised by FreeType into coverage masks.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace gamedata {

enum class Face { Chinese, Digits };

struct TextMask {
    int Width = 0, Height = 0;
    int Baseline = 0; // rows from the top of the mask to the baseline
    std::vector<float> Coverage;
};

struct TextStyle {
    Face Font = Face::Chinese;
    int Size = 24; // pixels
    Paint Fill;    // white when not set
    Color Outline = {0, 0, 0, 0};
    double OutlineWidth = 0;
    double ShadowOffset = 0; // a soft dark copy down and right, when above 0
    double Spacing = 0;      // extra pixels between characters
};

// Opens both faces; false (with a line on standard error) when either cannot be found.
bool OpenFonts();
void CloseFonts();

TextMask RenderText(const std::string& utf8, Face face, int size, double spacing = 0);
// Width in pixels of the text as RenderText lays it out.
int TextWidth(const std::string& utf8, Face face, int size, double spacing = 0);

// Draws the text with its horizontal centre at cx and the middle of its glyph box at cy.
void DrawTextCentered(Canvas& canvas, const std::string& utf8, double cx, double cy, const TextStyle& style);
// Draws the text with its left edge at x and the middle of its glyph box at cy.
void DrawTextLeft(Canvas& canvas, const std::string& utf8, double x, double cy, const TextStyle& style);

} // namespace gamedata
