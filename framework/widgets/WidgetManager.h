#pragma once
#include "framework/graphics/DrawBand.h"
#include "framework/graphics/DrawingList.h"
#include "framework/graphics/DrawnArea.h"
#include "framework/graphics/Rect.h"
#include "framework/graphics/ColumnSpan.h"
#include "framework/graphics/RowSpan.h"
#include "framework/widgets/WidgetContainer.h"

#include <cstdint>
#include <vector>

namespace Zelk {

class Graphics;
class MemoryImage;
class Widget;
class WidgetHost;

// Mouse button bits of buttons down and captured buttons.
enum : uint32_t {
    MOUSE_BUTTON_LEFT = 1,
    MOUSE_BUTTON_RIGHT = 2,
    MOUSE_BUTTON_MIDDLE = 4,
};

// The root of the widget tree and the only way in for input, updates and
// drawing. It decides which widget gets a press, a release, a movement or a
// key; keeps the hover, capture and focus widgets; applies the masks of modal
// layers; and redraws the dirty top-level widgets into the screen image.
//
// Mouse click codes: 1 left, 2 left double click, -1 right, -2 right double
// click, 3 middle.
class WidgetManager : public WidgetContainer {
public:
    // One modal layer: what the layer replaced, restored when it is popped.
    struct PreModalInfo {
        Widget* mBaseModalWidget = nullptr;
        Widget* mPrevBaseModalWidget = nullptr;
        Widget* mPrevFocusWidget = nullptr;
        FlagsMod mPrevBelowModalFlagsMod;
    };
    struct DeferredOverlay {
        Widget* mWidget;
        int32_t mPriority;
    };

    explicit WidgetManager(WidgetHost* app);
    ~WidgetManager() override;

    // The drawing area and the window area mouse positions arrive in.
    void Resize(const Rect& screenRect, const Rect& mouseRect);
    // Window position to drawing-area position (unchanged before Resize).
    void RemapMouse(int& x, int& y);

    // ---- input, in the order the events happened; each returns true ----
    bool MouseMove(int x, int y);
    bool MouseDown(int x, int y, int clickCode);
    bool MouseUp(int x, int y, int clickCode);
    bool MouseWheel(int delta);
    bool MouseExit();
    bool KeyChar(wchar_t c);
    bool KeyDown(int key);
    bool KeyUp(int key);

    // ---- application focus ----
    void AppGotFocus();
    void AppLostFocus();
    // Ends the capture, sending the held buttons' releases to the widget.
    void ReleaseCapture();

    // ---- hit test, hover and focus ----
    // The widget under (x, y) of container (null: this manager) with flags
    // to start from; out coordinates are in the found widget's own frame.
    Widget* GetWidgetAt(WidgetContainer* container, int x, int y, uint32_t flags, int* outX, int* outY);
    // The widget the mouse would reach at (x, y); null for a disabled one.
    Widget* GetWidgetAtPoint(int x, int y, int* outX = nullptr, int* outY = nullptr);
    // Evaluates the hover at a new mouse position (no button captured).
    void MousePosition(int x, int y);
    void SetFocus(Widget* widget) override;
    void ForgetWidget(Widget* widget) override;
    // Re-evaluates the hover after the tree changed under the mouse.
    void RecheckMouse();

    // ---- modal layers ----
    void PushModalLayer(Widget* widget, const FlagsMod& belowFlagsMod);
    void PushModalLayerDefault(Widget* widget);
    void SetModalLayer(Widget* widget, const FlagsMod& belowFlagsMod);
    void PopModalLayer(Widget* widget);

    // ---- per tick and per frame ----
    // One fixed update of the tree; true once anything was marked dirty.
    bool UpdateFrame();
    // Whether the last update found every top-level widget's subtree at
    // rest, nothing woke the resting walks since and no widget shown waits
    // to be drawn: the next update changes nothing. fractionWalks: whether
    // fraction steps run between the updates (UpdateFrameFraction).
    bool TreeRests(bool fractionWalks) const;
    // A new rest mark: from now on, the walks note in each node whether
    // they went into its subtree or ran an Update of it that may change it
    // (WidgetContainer::SubtreeStillSinceMark, StillSinceMark).
    void MarkRest() { ++mRestMark; }
    uint64_t mRestMark = 1;
    bool UpdateFrameFraction(float fraction);
    // Redraws the dirty top-level widgets; true when any widget was drawn.
    bool DrawScreen();
    // With whole frames repainted: the application's overlay draws something
    // else now, so the next frame is drawn whole even when no widget changed.
    void MarkOverlayDirty() { mOverlayDirty = true; }
    // With whole frames repainted: the overlay may draw something else now
    // (the application's cursor moved): the next frame writes it down,
    // compares it with the one on the screen and draws again where it changed.
    void MarkOverlayChanged() { mOverlayChanged = true; }
    // With whole frames repainted: the next frame differs from the last one
    // only inside these rectangles of the screen image (none: nowhere), as an
    // application that knows what changed says before the draw. That frame
    // is drawn in bands around them only (the overlay's own changes added);
    // should a widget find that it drew outside them (mBandsOverflow, set
    // during the draw), or a band have cut drawing that cutting changes, the
    // frame is drawn whole. owners, when given, names for each rectangle the
    // widget whose drawing changed there (null: not known): what a widget
    // drawn over that one (a later sibling of it or of a widget it lies in,
    // with its children) covered with opaque pixels in the frame on the
    // screen (Widget::CoveredArea) does not show the change and gets no
    // band, unless the cover is found gone once the frame is drawn (then it
    // is drawn whole).
    void RedrawRects(const std::vector<Rect>& rects, const std::vector<const Widget*>& owners = {})
    {
        mRedrawRects = rects;
        mRedrawOwners = owners;
        mRedrawRectsKnown = true;
    }
    // While a band of a frame is drawn: its rectangle; null otherwise.
    const DrawBand* DrawingBand() const { return mDrawingBand; }
    // Whether the bands of the frame being drawn hold the whole area that
    // widget drew, but for what the covers used over it hide.
    bool BandsHold(const DrawnArea& area, const Widget* widget) const;
    // The Graphics a top-level widget is drawn with: the screen image's, moved
    // to the widget, sampling for the renderer in use.
    Graphics WidgetGraphics(const Widget* widget) const;
    void DrawQueuedOverlays(int maxPriority);

    // The flags every walk starts from.
    TreeFlags ComputeFlags();
    bool IsKeyDown(int key) const { return key >= 0 && key < 255 && mKeyDown[key]; }

    Widget* mDefaultTab = nullptr; // receives Ctrl+Tab characters
    Graphics* mCurG = nullptr;     // while a frame draw runs
    WidgetHost* mApp;
    MemoryImage* mImage = nullptr; // the screen image
    Widget* mPopupCommandWidget = nullptr; // removed by a press outside it
    std::vector<DeferredOverlay> mDeferredOverlayWidgets;
    int32_t mMinDeferredOverlayPriority = 0x7fffffff;
    bool mHasFocus = true; // the application has focus
    Widget* mFocusWidget = nullptr;
    Widget* mCapturedWidget = nullptr; // got the press that is still held
    Widget* mOverWidget = nullptr;     // the hover widget
    Widget* mBaseModalWidget = nullptr;
    FlagsMod mLostFocusFlagsMod;
    FlagsMod mBelowModalFlagsMod;
    FlagsMod mDefaultBelowModalFlagsMod;
    std::vector<PreModalInfo> mPreModalInfoList; // newest last
    Rect mScreenRect;
    Rect mMouseDestRect;
    bool mMouseIn = false;
    int32_t mLastMouseX = 0;
    int32_t mLastMouseY = 0;
    // Captured buttons: pressed on the captured widget (or on nothing) and
    // still held; the window keeps the system mouse capture while any is.
    uint32_t mDownButtons = 0;
    uint32_t mActualDownButtons = 0; // every button held
    bool mKeyDown[255] = {};
    uint32_t mWidgetFlags = WIDGET_FLAG_UPDATE | WIDGET_FLAG_DRAW | WIDGET_FLAG_CLIP | WIDGET_FLAG_MOUSE |
                            WIDGET_FLAG_FOCUS;
    // Set by an application whose overlay (WidgetHost::DrawOverlay) draws at
    // places that change, such as a cursor of its own: every frame drawn then
    // starts black and every visible top-level widget is drawn on it, so
    // nothing an earlier overlay drew stays on the screen image. Such a frame
    // is drawn only when what it shows may change: a visible top-level widget
    // is dirty, the visible ones are not those of the last frame (one hidden,
    // removed or moved in the order), or the overlay was marked. A hidden
    // widget, dirty or not, asks for no frame.
    bool mRepaintWholeFrames = false;
    bool mOverlayDirty = false;
    bool mOverlayChanged = false;
    std::vector<Widget*> mShownWidgets; // the visible top-level widgets of the last whole frame, in order
    std::vector<Rect> mRedrawRects;     // where the next frame changes
    std::vector<const Widget*> mRedrawOwners; // whose drawing changed there (RedrawRects)
    bool mRedrawRectsKnown = false;     // RedrawRects was called for the next frame
    std::vector<Rect> mBands;           // the bands of the frame being drawn
    bool mBandsOverflow = false;
    int mBandFrames = 0; // frames drawn in bands only, and kept
    int mCoveredFrames = 0; // of those, frames in which a cover hid a change
    // The rows of the screen image the last frame drawn changed, in order;
    // all of them for a whole frame, none when nothing was drawn. Only the
    // columns of mDrawnColumns of them changed.
    std::vector<RowSpan> mDrawnRows;
    ColumnSpan mDrawnColumns;
    // The overlay as the last frame drew it, and as the next one draws it.
    DrawingList mOverlayDrawn, mOverlayNext;
    uint64_t mImageSerial = 0; // the screen image of the last whole frame
    uint64_t mFrameSerial = 0; // frames drawn so far (DrawScreen calls)

private:
    // The frame drawn whole (band null) or in the band: the frame cleared,
    // the visible widgets (every one of them in a band; else the dirty ones)
    // with their subtrees, then the overlay. True when a widget was drawn.
    bool DrawPass(TreeFlags flags, Graphics& g, DrawBand* band);
    // The overlay written down for the next frame; the rectangles where it
    // changed are added. False when it cannot be drawn again from the list.
    bool RecordOverlay(std::vector<Rect>& changed);
    // Moves g from the screen image's corner to the top-level widget and
    // sets its sampling for the renderer in use.
    void PrepareWidgetGraphics(Graphics& g, const Widget* widget) const;
    const DrawBand* mDrawingBand = nullptr;
    // A cover that hid a change of the frame being drawn in bands: the
    // widget, its cover and the part of the change it hid.
    struct CoverUsed {
        const Widget* mWidget;
        Rect mRect;
        Rect mHidden;
    };
    std::vector<CoverUsed> mCoversUsed;
    bool mOverlaysQueued = false; // the last frame drew queued overlays (over every widget)
    // The visible widgets drawn over widget, with their children: the
    // later siblings of it and of each widget it lies in, nearest first.
    // None when widget is not in this manager's tree.
    std::vector<const Widget*> WidgetsOver(const Widget* widget) const;
    // rects less what the covers of the widgets drawn over each one's owner
    // hide (inPieces: cut into the parts left; else only a rectangle hidden
    // whole goes); the covers used are written down.
    std::vector<Rect> ShownChanges(const std::vector<Rect>& rects, const std::vector<const Widget*>& owners,
                                   bool inPieces);
    // Whether what each cover used hid is still covered by it, or was drawn
    // in the bands all the same, now the frame is drawn.
    bool CoversHold() const;
    void DragMouse(int x, int y);
    void EnterWidget(Widget* widget);
    void LeaveWidget(Widget* widget);
    // Releases of each button bit held, at the last mouse position.
    void ReleaseButtons(Widget* widget, uint32_t buttons);
    static uint32_t ClickCodeBit(int clickCode);
};

} // namespace Zelk
