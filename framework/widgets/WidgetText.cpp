// Text and digit drawing helpers of Widget.
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/Widget.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Zelk {

namespace {

// Places text and digits within a widget and reports the space they take, leaving the drawing
// itself to the Graphics passed in. Centring measures the text in the font currently set on that
// Graphics, so the caller must set the font first; with no font the width counts as 0. The
// colour-coded and wrapped helpers switch a flag on the Graphics around a single call, while the
// digit strip works on copies of it.
int TextWidth(Graphics* g, const std::wstring& text)
{
    Font* font = g->GetFont();
    return font ? font->StringWidth(text) : 0;
}

} // namespace

Rect Widget::DrawCenteredText(Graphics* g, int y, const std::wstring& text)
{
    const int w = TextWidth(g, text);
    // Goes negative when the text is wider than the widget, so the overflow is split between both
    // sides.
    const int x = (mWidth - w) / 2;
    g->DrawString(text, x, y);
    Font* font = g->GetFont();
    const int ascent = font ? font->GetAscent() : 0;
    const int height = font ? font->GetHeight() : 0;
    // y is the baseline, so the top of the box lies one ascent above it.
    return Rect(x, y - ascent, w, height);
}

Rect Widget::DrawCenteredTextShadowed(Graphics* g, int y, const std::wstring& text, Color color,
                                      Color shadowColor, Point offset)
{
    const int w = TextWidth(g, text);
    const int x = (mWidth - w) / 2;
    // The shadow goes first so that the text covers it where they overlap; g is left set to the
    // text colour.
    g->SetColor(shadowColor);
    g->DrawString(text, x + offset.mX, y + offset.mY);
    g->SetColor(color);
    g->DrawString(text, x, y);
    Font* font = g->GetFont();
    const int ascent = font ? font->GetAscent() : 0;
    const int height = font ? font->GetHeight() : 0;
    // The box covers both text and shadow. With offset (-2, 3), width 40, ascent 10 and height 12
    // it is (x - 2, y - 10, 42, 15).
    return Rect(x + std::min(offset.mX, 0), y + std::min(offset.mY, 0) - ascent, w + std::abs(offset.mX),
                height + std::abs(offset.mY));
}

int Widget::DrawColorCodedString(Graphics* g, const std::wstring& text, int x, int y, int boxWidth,
                                 int justification, bool draw)
{
    // The flag belongs to the caller's g, so its old value is kept and put back after the call.
    const bool codes = g->mColorCodes;
    g->SetColorCodes(true);
    // The whole text (length -1) starting in the current colour (start colour -1).
    const int width = g->DrawColorCodedString(text, x, y, boxWidth, justification, draw, 0, -1, -1);
    g->SetColorCodes(codes);
    return width;
}

int Widget::DrawWrappedText(Graphics* g, const Rect& box, const std::wstring& text, int lineSpacing,
                            int justification, int* widest)
{
    const bool codes = g->mColorCodes;
    g->SetColorCodes(true);
    // No limit on the characters drawn (-1) and no width of the last line wanted.
    const int height = g->DrawWrappedText(box, text, lineSpacing, justification, widest, -1, nullptr);
    g->SetColorCodes(codes);
    return height;
}

int Widget::GetWrappedTextHeight(Graphics* g, const std::wstring& text, int width, int lineSpacing)
{
    return g->GetWrappedTextHeight(width, text, lineSpacing);
}

// Each digit is its cell of the strip image, drawn through a clip the size of
// one cell. Negative numbers draw nothing.
void Widget::DrawNumberStrip(Graphics* g, int number, int x, int y, Image* digitImage, int spacing)
{
    // Zero passes this test and draws a single 0.
    if (number < 0 || !digitImage)
        return;
    const int cellWidth = digitImage->GetWidth() / 10;
    const int cellHeight = digitImage->GetHeight();
    const std::string digits = std::to_string(number);
    int offset = 0;
    for (char c : digits) {
        const int digit = c - '0';
        // A fresh copy for each digit keeps its clip away from g and from the next digit.
        Graphics cellG(*g);
        cellG.ClipRect(x + offset, y, cellWidth, cellHeight);
        // Shifts the strip left so the wanted cell falls in the clip. With cells 20 wide and
        // spacing 2, the 5 of 305 is clipped at x + 44 and the strip starts at x - 56.
        cellG.DrawImage(digitImage, x + offset - digit * cellWidth, y);
        offset += cellWidth + spacing;
    }
}

} // namespace Zelk
