/*
 * Collects polygon vertices and cuts a polygon along one plane at a time. ClipPolygon walks the
 * edges of one list and appends what survives to another, with Intersect computing the point where
 * an edge crosses the plane. The two lists must be different objects, because the output is
 * emptied before the input is read.
 */
#include "framework/graphics/D3DVertexList.h"

#include <algorithm>

namespace Zelk {

D3DVertexList::D3DVertexList(const D3DVertexList& other)
{
    *this = other;
}

D3DVertexList& D3DVertexList::operator=(const D3DVertexList& other)
{
    // Assigning a list to itself would otherwise empty it before the copy loop reads it.
    if (this == &other)
        return *this;
    clear();
    for (size_t i = 0; i < other.size(); ++i)
        push_back(other[i]);
    return *this;
}

void D3DVertexList::push_back(const plat::D3DTLVertex& v)
{
    if (mSize == mCapacity) {
        // The first growth goes from the 100 inline vertices to 200 on the heap. The copy comes
        // before mHeap changes, because data() switches to the new block from then on.
        const size_t capacity = mCapacity * 2;
        auto grown = std::make_unique<plat::D3DTLVertex[]>(capacity);
        std::copy(data(), data() + mSize, grown.get());
        mHeap = std::move(grown);
        mCapacity = capacity;
    }
    data()[mSize++] = v;
}

namespace {

float Component(const plat::D3DTLVertex& v, ClipComponent c)
{
    switch (c) {
    case CLIP_X: return v.sx;
    case CLIP_Y: return v.sy;
    case CLIP_Z: return v.sz;
    case CLIP_U: return v.tu;
    default: return v.tv;
    }
}

plat::D3DTLVertex Intersect(const plat::D3DTLVertex& a, const plat::D3DTLVertex& b, ClipComponent c, float bound)
{
    // ClipPolygon passes only edges whose ends lie on opposite sides, so the divisor is not zero.
    // From 10 to 30 with the bound at 15, t is 0.25.
    const float t = (bound - Component(a, c)) / (Component(b, c) - Component(a, c));
    plat::D3DTLVertex r = a; // z, rhw and specular stay a's
    r.sx = a.sx + (b.sx - a.sx) * t;
    r.sy = a.sy + (b.sy - a.sy) * t;
    r.tu = a.tu + (b.tu - a.tu) * t;
    r.tv = a.tv + (b.tv - a.tv) * t;
    if (a.color != b.color) {
        uint32_t color = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const float ca = float((a.color >> shift) & 0xFF), cb = float((b.color >> shift) & 0xFF);
            color |= (uint32_t(int(ca + (cb - ca) * t)) & 0xFF) << shift;
        }
        r.color = color;
    }
    return r;
}

} // namespace

void ClipPolygon(ClipComponent component, float bound, bool keepAbove, const D3DVertexList& in,
                 D3DVertexList& out)
{
    out.clear();
    const size_t n = in.size();
    if (n < 2)
        return;
    auto inside = [&](const plat::D3DTLVertex& v) {
        const float value = Component(v, component);
        return keepAbove ? value >= bound : value < bound;
    };
    // Edges (last, first), then (i, i + 1).
    for (size_t k = 0; k < n; ++k) {
        const plat::D3DTLVertex& a = in[k == 0 ? n - 1 : k - 1];
        const plat::D3DTLVertex& b = in[k];
        const bool aIn = inside(a), bIn = inside(b);
        // A triangle with one corner outside becomes four vertices: the leaving edge adds its
        // crossing, the entering edge its crossing and b.
        if (aIn && bIn) {
            out.push_back(b);
        } else if (aIn) {
            out.push_back(Intersect(a, b, component, bound));
        } else if (bIn) {
            out.push_back(Intersect(a, b, component, bound));
            out.push_back(b);
        }
    }
}

} // namespace Zelk
