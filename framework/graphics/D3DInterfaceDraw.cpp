// The renderer's drawing operations: textured blits piece by piece, matrix
// blits clipped to a rectangle, textured triangles split over pieces, fills,
// lines and polygons.
#include "framework/graphics/D3DInterface.h"

#include "framework/graphics/D3DVertexList.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/TextureData.h"

#include <algorithm>
#include <cmath>

namespace Zelk {

namespace {

using Vertex = plat::D3DTLVertex;

// Returns true when the device accepted the call. A failure is not thrown: CheckD3DResult stores
// it under the context text and the drawing functions here carry on, so the context should tell
// the call sites apart.
bool Draw(D3DInterface& d3d, uint32_t type, const plat::D3DTLVertex* vertices, size_t count, const char* context)
{
    return !CheckD3DResult(d3d.mD3DDevice->DrawPrimitive(type, plat::D3DFVF_TLVERTEX, vertices, uint32_t(count), 0),
                           context);
}

// Binds the texture to stage 0, where it stays for the draws that follow. Null unbinds it, which
// the fills and lines need, or they would be painted with the last blit's texture.
void SetTexture(plat::D3DDevice* device, plat::DDSurface* texture, const char* context)
{
    CheckD3DResult(device->SetTexture(0, texture), context);
}

// Cuts the polygon to the clip rectangle and draws what is left as a fan with
// the texture set before.
void ClipAndDrawPolygon(D3DInterface& d3d, const D3DVertexList& polygon, const Rect& clip)
{
    // The two lists take turns as input and output, one edge of the clip per pass. Four passes end
    // in a again; an added or dropped pass would leave the result in b.
    D3DVertexList a = polygon, b;
    ClipPolygon(CLIP_X, float(clip.mX), true, a, b);
    ClipPolygon(CLIP_Y, float(clip.mY), true, b, a);
    ClipPolygon(CLIP_X, float(clip.mX + clip.mWidth), false, a, b);
    ClipPolygon(CLIP_Y, float(clip.mY + clip.mHeight), false, b, a);
    // Fewer than three corners means nothing of the polygon lies inside the clip, and there is no
    // triangle to draw.
    if (a.size() >= 3)
        Draw(d3d, plat::D3DPT_TRIANGLEFAN, a.data(), a.size(), "DrawPrimitive (Tri) 2");
}

// Whether a corner leaves the polygon's pixels inside the clip. A pixel is
// covered when its centre lies inside, on the left and top edges included:
// a corner half a pixel before the clip's first column (a blit's corner at a
// whole coordinate, moved onto the pixel edges) covers nothing before it.
bool InsideClip(const plat::D3DTLVertex& v, const Rect& clip)
{
    // For a clip starting at column 10 a corner at 9.5 passes, since the first pixel centre to its
    // right is 10, while 9.4 fails and sends the piece through the clipping. The right and bottom
    // bounds are exclusive.
    return v.sx >= float(clip.mX) - 0.5f && v.sx < float(clip.mX + clip.mWidth) && v.sy >= float(clip.mY) - 0.5f &&
           v.sy < float(clip.mY + clip.mHeight);
}

// Calls part(sx, sy, w, h, surface, u1, v1, u2, v2, dx, dy) for each piece of
// the source rectangle, row by row of pieces; dx and dy are the part's offset
// from the rectangle's top-left corner.
template <typename Part> void ForEachPiece(TextureData* data, const Rect& src, Part part)
{
    // The pair sx, sy walks through the image and dx, dy through the rectangle. Both advance by
    // the same amounts, so dx is always sx - src.mX.
    int sy = src.mY, dy = 0;
    while (dy < src.mHeight) {
        int sx = src.mX, dx = 0, rowHeight = 0;
        while (dx < src.mWidth) {
            // The size still wanted goes in, and GetPiece changes it to the part that lies on the
            // piece found. A 300 pixel wide request that meets a piece edge after 256 pixels gives
            // a part of 256, and the next turn asks for the other 44.
            int w = src.mWidth - dx, h = src.mHeight - dy;
            float u1, v1, u2, v2;
            plat::DDSurface* surface = data->GetPiece(sx, sy, w, h, u1, v1, u2, v2);
            // Without a surface or with an empty part the walk could not advance and would never
            // end, so the rest of the blit is given up. Parts handed out before this stay drawn.
            if (!surface || w <= 0 || h <= 0)
                return;
            part(w, h, surface, u1, v1, u2, v2, dx, dy);
            sx += w;
            dx += w;
            // The step down is the height of the last part in the row, so this relies on all parts
            // of one row being equally high.
            rowHeight = h;
        }
        sy += rowHeight;
        dy += rowHeight;
    }
}

} // namespace

// Common entry of the textured operations. A null result tells the caller to draw nothing;
// otherwise the scene is open and blending and filter are set, but no texture is bound yet,
// because that changes from piece to piece.
TextureData* D3DInterface::PrepareSource(Image* source, const Rect& srcRect, int drawMode, bool linear)
{
    // The cast gives null both for a null source and for an image of another kind. The sums below
    // are made in 64 bits so that a huge offset plus width cannot wrap round and pass the bounds
    // test.
    MemoryImage* image = dynamic_cast<MemoryImage*>(source);
    // A source rectangle outside the image would look up pieces that do not
    // exist: such a blit draws nothing.
    if (!image || srcRect.mWidth <= 0 || srcRect.mHeight <= 0 || srcRect.mX < 0 || srcRect.mY < 0 ||
        int64_t(srcRect.mX) + srcRect.mWidth > image->mWidth || int64_t(srcRect.mY) + srcRect.mHeight > image->mHeight)
        return nullptr;
    // The scene comes first: when it cannot be opened, no textures are made or refreshed for a
    // draw that will not happen.
    if (!BeginDraw() || !PrepareTextures(image))
        return nullptr;
    // Set only once the textures are ready, so a refused blit leaves the mark as it was.
    image->mDrawn = true;
    SetBlendMode(drawMode);
    SetLinearFilter(mD3DDevice, linear);
    return static_cast<TextureData*>(image->mTextureData);
}

void D3DInterface::Blt(Image* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                       bool linear)
{
    TextureData* data = PrepareSource(image, srcRect, drawMode, linear);
    if (!data)
        return;
    // The colour goes into every vertex, so one packed value serves all pieces of the blit.
    const uint32_t packed = color.ToInt();
    ForEachPiece(data, srcRect, [&](int w, int h, plat::DDSurface* surface, float u1, float v1, float u2, float v2,
                                    int dx, int dy) {
        // Pixel centres lie at whole coordinates, so the quad is moved back by half a pixel to put
        // its edges between pixels. With x = 10 and a width of 64 it spans 9.5 to 73.5 and covers
        // columns 10 to 73, each with one texel.
        const float left = x + float(dx) - 0.5f, top = y + float(dy) - 0.5f;
        const plat::D3DTLVertex v[4] = {
            Vertex(left, top, packed, u1, v1),
            Vertex(left, top + float(h), packed, u1, v2),
            Vertex(left + float(w), top, packed, u2, v1),
            Vertex(left + float(w), top + float(h), packed, u2, v2),
        };
        SetTexture(mD3DDevice, surface, "SetTexture gTexture");
        Draw(*this, plat::D3DPT_TRIANGLESTRIP, v, 4, "DrawPrimitive (Tri) 1");
    });
}

void D3DInterface::BltTransformed(Image* image, const Rect* clip, const Color& color, int drawMode,
                                  const Rect& srcRect, const Matrix3& matrix, bool linear, float x, float y,
                                  bool center)
{
    // All matrix based blits end here. Each piece's corners are computed from its offset in the
    // whole rectangle and sent through the same matrix, so neighbouring pieces share their edges
    // after any rotation or scaling.
    TextureData* data = PrepareSource(image, srcRect, drawMode, linear);
    if (!data)
        return;
    const uint32_t packed = color.ToInt();
    // When centred, the rectangle lies around the origin before the matrix is applied: a width of
    // 40 runs from -20 to 20. The matrix then turns and scales about the middle, and x and y say
    // where the middle goes.
    const float originX = center ? -float(srcRect.mWidth) / 2.0f : 0.0f;
    const float originY = center ? -float(srcRect.mHeight) / 2.0f : 0.0f;
    // The half pixel shift onto the pixel edges applies only to blits placed by their top-left
    // corner; a centred blit is placed exactly at x and y.
    const float bias = center ? 0.0f : 0.5f;
    ForEachPiece(data, srcRect, [&](int w, int h, plat::DDSurface* surface, float u1, float v1, float u2, float v2,
                                    int dx, int dy) {
        const float lx = originX + float(dx), ly = originY + float(dy);
        // The bias is taken off after the transformation, so it stays half a screen pixel whatever
        // the matrix scales by.
        auto corner = [&](float px, float py, float u, float v) {
            FPoint p;
            p.mX = px;
            p.mY = py;
            const FPoint t = matrix.TransformPoint(p);
            return Vertex(t.mX + x - bias, t.mY + y - bias, packed, u, v);
        };
        const plat::D3DTLVertex topLeft = corner(lx, ly, u1, v1);
        const plat::D3DTLVertex bottomLeft = corner(lx, ly + float(h), u1, v2);
        const plat::D3DTLVertex topRight = corner(lx + float(w), ly, u2, v1);
        const plat::D3DTLVertex bottomRight = corner(lx + float(w), ly + float(h), u2, v2);
        // The piece's texture serves the strip and the clipped fan alike.
        SetTexture(mD3DDevice, surface, "SetTexture gTexture");
        // The plain strip is enough when no corner needs cutting. Corners inside a rectangle mean
        // the whole piece is inside, because a matrix keeps its edges straight.
        if (!clip || (InsideClip(topLeft, *clip) && InsideClip(bottomLeft, *clip) && InsideClip(topRight, *clip) &&
                      InsideClip(bottomRight, *clip))) {
            const plat::D3DTLVertex v[4] = {topLeft, bottomLeft, topRight, bottomRight};
            Draw(*this, plat::D3DPT_TRIANGLESTRIP, v, 4, "DrawPrimitive (Tri) 3");
        } else {
            // A fan needs the corners in order round the outline, unlike the strip above, which
            // goes left, left, right, right. With the strip's order the outline would cross
            // itself.
            D3DVertexList polygon;
            polygon.push_back(topLeft);
            polygon.push_back(bottomLeft);
            polygon.push_back(bottomRight);
            polygon.push_back(topRight);
            ClipAndDrawPolygon(*this, polygon, *clip);
        }
    });
}

void D3DInterface::BltTranslated(Image* image, float x, float y, const Rect& srcRect, const Rect& clip,
                                 const Color& color, int drawMode)
{
    // The position goes through the matrix and not through x and y; the result is the same,
    // including the half pixel shift of an uncentred blit.
    Matrix3 m;
    m.Translate(x, y);
    BltTransformed(image, &clip, color, drawMode, srcRect, m, true, 0.0f, 0.0f, false);
}

void D3DInterface::BltMirrored(Image* image, float x, float y, const Rect& srcRect, const Color& color,
                               int drawMode, bool linear)
{
    // The rectangle is moved left by its width before the flip so that it ends up on the positive
    // side again. For a width of 40 the left edge goes 0, -40, 40 and the right edge 40, 0, 0;
    // then x and y are added.
    Matrix3 m;
    m.Translate(-float(srcRect.mWidth), 0.0f);
    m.Scale(-1.0f, 1.0f);
    m.Translate(x, y);
    BltTransformed(image, nullptr, color, drawMode, srcRect, m, linear, 0.0f, 0.0f, false);
}

void D3DInterface::BltStretched(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                const Color& color, int drawMode, bool nearest, bool mirror)
{
    // Checked before PrepareSource does so, because the scale factors below divide by these sizes.
    if (srcRect.mWidth <= 0 || srcRect.mHeight <= 0)
        return;
    // A source 20 wide and a destination 50 wide give 2.5. A mirrored stretch uses the same factor
    // with its sign changed, after moving the source left by its unscaled width.
    const float sx = float(destRect.mWidth) / float(srcRect.mWidth);
    const float sy = float(destRect.mHeight) / float(srcRect.mHeight);
    Matrix3 m;
    if (mirror)
        m.Translate(-float(srcRect.mWidth), 0.0f);
    m.Scale(mirror ? -sx : sx, sy);
    m.Translate(float(destRect.mX), float(destRect.mY));
    BltTransformed(image, &clip, color, drawMode, srcRect, m, !nearest, 0.0f, 0.0f, false);
}

void D3DInterface::BltRotated(Image* image, float x, float y, const Rect& clip, const Color& color,
                              int drawMode, double angle, float centerX, float centerY, const Rect& srcRect)
{
    // The centre is moved to the origin, the image turned there, and the centre moved back along
    // with the position. centerX and centerY are therefore measured from the top-left corner of
    // the source rectangle, not of the whole image.
    Matrix3 m;
    m.Translate(-centerX, -centerY);
    m.Rotate(float(angle));
    m.Translate(x + centerX, y + centerY);
    BltTransformed(image, &clip, color, drawMode, srcRect, m, true, 0.0f, 0.0f, false);
}

void D3DInterface::BltTriangles(const TriVertex (*vertices)[3], int numTriangles, const Color& color,
                                int drawMode, Image* image, float tx, float ty, bool linear)
{
    // The sizes are needed for the full-image rectangle below, since the triangles' texture
    // coordinates refer to the whole image and not to a part of it.
    if (!image || numTriangles <= 0 || image->mWidth <= 0 || image->mHeight <= 0)
        return;
    TextureData* data = PrepareSource(image, Rect(0, 0, image->mWidth, image->mHeight), drawMode, linear);
    if (!data)
        return;
    const uint32_t packed = color.ToInt();
    // A vertex colour of 0 stands for "none given" and takes the call's colour. The texture
    // coordinates are scaled from the image to its pieces: afterwards the whole part of a
    // coordinate is a column or row of pieces and the fraction is the place within it.
    auto vertex = [&](const TriVertex& t) {
        return Vertex(t.mX + tx, t.mY + ty, t.mColor ? t.mColor : packed, t.mU * data->mMaxTotalU,
                      t.mV * data->mMaxTotalV);
    };

    // Totals up to 1 mean that the first texture holds the whole image, so the triangles need no
    // cutting and can go out in batches.
    if (data->mMaxTotalU <= 1.0f && data->mMaxTotalV <= 1.0f) {
        SetTexture(mD3DDevice, data->mTextures[0].mTexture, "SetTexture gTexture");
        constexpr int kBatch = 100;
        plat::D3DTLVertex batch[kBatch * 3];
        // At most 100 triangles go out per call, which bounds the array on the stack: 250
        // triangles make batches of 100, 100 and 50.
        for (int first = 0; first < numTriangles; first += kBatch) {
            const int n = std::min(kBatch, numTriangles - first);
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < 3; ++k)
                    batch[i * 3 + k] = vertex(vertices[first + i][k]);
            Draw(*this, plat::D3DPT_TRIANGLELIST, batch, size_t(n) * 3, "DrawPrimitive (TriList)");
        }
        return;
    }

    // Each triangle is cut into the parts that lie on each piece it touches.
    const TexturePiece& firstPiece = data->mTextures[0];
    for (int t = 0; t < numTriangles; ++t) {
        plat::D3DTLVertex corners[3];
        float minU = 0, maxU = 0, minV = 0, maxV = 0;
        for (int k = 0; k < 3; ++k) {
            corners[k] = vertex(vertices[t][k]);
            if (k == 0 || corners[k].tu < minU)
                minU = corners[k].tu;
            if (k == 0 || corners[k].tu > maxU)
                maxU = corners[k].tu;
            if (k == 0 || corners[k].tv < minV)
                minV = corners[k].tv;
            if (k == 0 || corners[k].tv > maxV)
                maxV = corners[k].tv;
        }
        // The range of pieces under the triangle's bounding box in texture space, limited to those
        // that exist. With minU = 0.5 and maxU = 2.0 the columns are 0 and 1: ending exactly on an
        // edge does not touch the next piece.
        const int firstCol = std::max(int(std::floor(minU)), 0);
        const int lastCol = std::min(int(std::ceil(maxU)) - 1, data->mTexColumns - 1);
        const int firstRow = std::max(int(std::floor(minV)), 0);
        const int lastRow = std::min(int(std::ceil(maxV)) - 1, data->mTexRows - 1);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int col = firstCol; col <= lastCol; ++col) {
                const TexturePiece& piece = data->mTextures[size_t(row) * size_t(data->mTexColumns) + size_t(col)];
                // Coordinates count in units of the first piece, but the last column or row may be
                // smaller. With a first piece 256 wide and a last one 64, the offset 0.125 is 32
                // pixels and becomes 0.125 * 4 = 0.5 of the small piece.
                const float scaleU =
                    col == data->mTexColumns - 1 ? float(firstPiece.mWidth) / float(piece.mWidth) : 1.0f;
                const float scaleV =
                    row == data->mTexRows - 1 ? float(firstPiece.mHeight) / float(piece.mHeight) : 1.0f;
                D3DVertexList a, b;
                // The corners are copied for each piece, as the originals are needed again for the
                // next one.
                for (const plat::D3DTLVertex& c : corners) {
                    plat::D3DTLVertex local = c;
                    local.tu = (c.tu - float(col)) * scaleU;
                    local.tv = (c.tv - float(row)) * scaleV;
                    a.push_back(local);
                }
                // Cutting to 0..1 in both directions leaves the part of the triangle on this
                // piece, and the parts from all pieces join up to the whole. As with the clip
                // rectangle, the fourth pass ends in a.
                ClipPolygon(CLIP_U, 0.0f, true, a, b);
                ClipPolygon(CLIP_V, 0.0f, true, b, a);
                ClipPolygon(CLIP_U, 1.0f, false, a, b);
                ClipPolygon(CLIP_V, 1.0f, false, b, a);
                // The range came from a bounding box, so a slanted triangle can miss some of its
                // pieces altogether.
                if (a.size() < 3)
                    continue;
                SetTexture(mD3DDevice, piece.mTexture, "SetTexture gTexture");
                Draw(*this, plat::D3DPT_TRIANGLEFAN, a.data(), a.size(), "DrawPrimitive (Tri) 4");
            }
        }
    }
}

void D3DInterface::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    if (!BeginDraw())
        return;
    SetBlendMode(drawMode);
    const uint32_t packed = color.ToInt();
    // The same half pixel shift as in the blits: x = 10 with a width of 5 runs from 9.5 to 14.5
    // and fills columns 10 to 14.
    const float left = float(rect.mX) - 0.5f, top = float(rect.mY) - 0.5f;
    const float right = float(rect.mX + rect.mWidth) - 0.5f, bottom = float(rect.mY + rect.mHeight) - 0.5f;
    const plat::D3DTLVertex v[4] = {Vertex(left, top, packed), Vertex(left, bottom, packed),
                                    Vertex(right, top, packed), Vertex(right, bottom, packed)};
    SetTexture(mD3DDevice, nullptr, "SetTexture NULL");
    Draw(*this, plat::D3DPT_TRIANGLESTRIP, v, 4, "DrawPrimitive (Rect)");
}

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (!BeginDraw())
        return;
    SetBlendMode(drawMode);
    const uint32_t packed = color.ToInt();
    // The short last segment covers the end pixel, which a strip leaves out.
    const plat::D3DTLVertex v[3] = {Vertex(float(x1), float(y1), packed), Vertex(float(x2), float(y2), packed),
                                    Vertex(float(x2 + 0.5), float(y2 + 0.5), packed)};
    SetTexture(mD3DDevice, nullptr, "SetTexture NULL");
    Draw(*this, plat::D3DPT_LINESTRIP, v, 3, "DrawPrimitive (Line)");
}

void D3DInterface::FillPolygon(const Point* vertices, int numVertices, const Rect* clip, const Color& color,
                               int drawMode, int tx, int ty)
{
    // BeginDraw stands last so that a polygon without an area does not open a scene.
    if (!vertices || numVertices < 3 || !BeginDraw())
        return;
    SetBlendMode(drawMode);
    SetTexture(mD3DDevice, nullptr, "SetTexture NULL");
    const uint32_t packed = color.ToInt();
    // The corners are drawn as a fan from the first one, which fills the outline correctly for
    // convex polygons. They are not shifted by half a pixel, so a pixel centre can lie exactly on
    // an edge.
    D3DVertexList polygon;
    for (int i = 0; i < numVertices; ++i)
        polygon.push_back(Vertex(float(vertices[i].mX + tx), float(vertices[i].mY + ty), packed));
    if (!clip)
        Draw(*this, plat::D3DPT_TRIANGLEFAN, polygon.data(), polygon.size(), "DrawPrimitive (FillPoly)");
    else
        ClipAndDrawPolygon(*this, polygon, *clip);
}

} // namespace Zelk
