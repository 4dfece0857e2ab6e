/*
 * Loads and draws the pictures of widget states. UiPicture pairs an image with the part of it to
 * show, and UiBackground picks between a normal and a disabled one. Callers run UiBeginPictures
 * before drawing, since Draw sets no colour itself.
 */
#include "game/ui/UiPicture.h"

#include "framework/graphics/Graphics.h"
#include "game/ui/UiAttributes.h"
#include "game/core/UiLook.h"

void UiPicture::Draw(Zelk::Graphics* g, int width, int height) const
{
    if (image)
        g->DrawImageRegionScaled(image, Zelk::Rect(0, 0, width, height), source);
}

bool UiPicture::Load(const XmlNode& node, const wchar_t* id, GameServices* context, UiTextureAttr& carry, int width,
                     int height)
{
    if (!UiReadTexture(node, id, carry))
        return false;
    // The image may be null when the registry lacks it; Load still returns true, so callers that
    // need the image test it.
    image = UiGetTexture(context, carry.texture);
    source = Zelk::Rect(carry.u, carry.v, width, height);
    return true;
}

void UiPicture::AddLook(UiLook& look) const
{
    look.AddImage(image);
    look.Add(source);
}

void UiBeginPictures(Zelk::Graphics* g, int alpha)
{
    g->SetModulateImages(true);
    g->SetColor(Zelk::Color(255, 255, 255, alpha));
}

void UiBackground::Set(int state, Zelk::Image* image, const Zelk::Rect& source)
{
    if (state == 0 || state == 1)
        pictures[state] = {image, source};
}

void UiBackground::SetAll(Zelk::Image* image)
{
    // Only the images change; each state keeps its source rectangle.
    pictures[0].image = image;
    pictures[1].image = image;
}

void UiBackground::AddLook(UiLook& look) const
{
    pictures[0].AddLook(look);
    pictures[1].AddLook(look);
}

void UiBackground::Draw(Zelk::Graphics* g, bool disabled, int width, int height) const
{
    // Without a disabled image the normal picture stands in.
    if (disabled && pictures[1])
        pictures[1].Draw(g, width, height);
    else
        pictures[0].Draw(g, width, height);
}
