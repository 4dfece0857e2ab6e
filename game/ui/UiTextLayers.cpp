/*
 * Stores a font and three colours for each text layer and draws a text once per layer, from 0 up
 * to 2, so that later layers cover earlier ones. Set fills the tables. Both drawing methods and
 * AddLook take their colours from LayerColor, so the look that is recorded matches what is drawn.
 */
#include "game/ui/UiTextLayers.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "game/core/UiLook.h"

void UiTextLayers::AddLook(UiLook& look, Look which, float opacity) const
{
    for (int layer = 0; layer < 3; ++layer) {
        // A layer without a font is added as well, although drawing passes over it.
        look.Add(mFonts[layer]);
        look.Add(LayerColor(layer, which, opacity));
    }
}

void UiTextLayers::Set(int layer, Zelk::Font* font, const Zelk::Color& color, const Zelk::Color& hoverColor,
                       const Zelk::Color& disabledColor)
{
    if (layer < 0 || layer > 2)
        return;
    mFonts[layer] = font;
    mColors[PLAIN][layer] = color;
    mColors[HOVER][layer] = hoverColor;
    mColors[DISABLED][layer] = disabledColor;
}

Zelk::Color UiTextLayers::LayerColor(int layer, Look look, float opacity) const
{
    Zelk::Color color = mColors[look][layer];
    // Alpha 255 at opacity 0.5 becomes 127.
    if (opacity >= 0)
        color.mAlpha = int(float(color.mAlpha) * opacity);
    return color;
}

void UiTextLayers::DrawWrapped(Zelk::Graphics* g, const Zelk::Rect& box, const std::wstring& text, int lineSpacing,
                               int justification, Look look, float opacity) const
{
    if (!GetNormalFont())
        return;
    for (int layer = 0; layer < 3; ++layer) {
        if (!mFonts[layer])
            continue;
        g->SetFont(mFonts[layer]);
        g->SetColor(LayerColor(layer, look, opacity));
        g->DrawWrappedText(box, text, lineSpacing, justification, nullptr, -1, nullptr);
    }
}

int UiTextLayers::WrappedHeight(Zelk::Graphics* g, int width, const std::wstring& text, int lineSpacing) const
{
    if (!GetNormalFont())
        return 0;
    // The font is set on g before measuring and stays set there after the return.
    g->SetFont(GetNormalFont());
    return g->GetWrappedTextHeight(width, text, lineSpacing);
}

void UiTextLayers::DrawLine(Zelk::Graphics* g, int x, int top, int height, const std::wstring& text, Look look,
                            float opacity) const
{
    for (int layer = 0; layer < 3; ++layer) {
        Zelk::Font* font = mFonts[layer];
        if (!font)
            continue;
        g->SetFont(font);
        g->SetColor(LayerColor(layer, look, opacity));
        // Each layer is centred by its own font height. With top 10, height 40, font height 20 and
        // ascent 15, the line starts at 20 and its baseline is 35.
        const int lineTop = UiCentredTop(height, font->GetHeight(), top);
        const int baseline = Zelk::ClampToInt(int64_t(lineTop) + font->GetAscent());
        g->DrawString(text, x, baseline);
    }
}
