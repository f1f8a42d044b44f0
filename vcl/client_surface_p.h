#pragma once
// What a windowed control asks of the surface that its background and drawn
// children are painted on. The surface keeps a picture of what it last drew
// and shows it again wherever nothing changed; the control tells it what
// did.

class QRect;

class ClientSurface {
public:
    // Part of the surface changed: it is drawn again from the control before
    // it is next shown. Whatever is not marked is shown from the retained
    // picture, so uncovering part of the surface (a dragged frame moving off
    // it) draws none of its controls again. The area may reach beyond the
    // surface's edge, where the picture may still hold pixels.
    virtual void Invalidate(const QRect &area) = 0;
    virtual void InvalidateAll() = 0;
    // Part of the surface changed, to be drawn again in a paint already asked
    // for.
    virtual void MarkStale(const QRect &area) = 0;

protected:
    ~ClientSurface() = default;
};
