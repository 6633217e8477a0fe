/*
 * Keeps a desktop of its own in memory: a stack of windows, bottom to top, with frames, composed
 * into one screen image. USER's calls change the stack and copy presented pixels into each
 * window's shown buffer; DesktopPointer turns pointer input into raising, dragging, frame actions
 * and USER's mouse reports. Changes of geometry, order or look ask for a full redraw through
 * Recompose, while presents queue small areas that DesktopCompose copies. Maximizing asked for by
 * a resize or a pin waits for DesktopReport, which also tells USER which window is active.
 * DesktopTakeChanges composes and hands over the changed areas.
 */
#include "backend/composed_desktop.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "backend/frame_accessible.h"
#include "gdi/region.h"
#include "gdi/surface.h"
#include "theme/frame_metrics.h"

// The one state that all functions here share; its windows are owned by this list and freed in
// DesktopDestroyWindow or DesktopReset.
Desktop desktop;

// The pixel buffers come from calloc, so they must go back through free, not delete.
void FreePixels::operator()(uint32_t* p) const { free(p); }

namespace {

// More presented areas than this waiting for the screen image are drawn
// whole: a display that never asks for its image (headless, played by the
// fuzzer) keeps no list that grows.
const size_t MostPendingAreas = 64;

// A presented area that the screen image does not show yet.
struct PendingArea {
    DesktopWindow* window;
    RECT area;  // of the screen
};
// Empty while desktop.recompose is set, and holds only windows still in desktop.windows, because
// destroying one goes through Recompose.
std::vector<PendingArea> pending;

// The cast is unchecked; it holds because DesktopCreateWindow makes a DesktopWindow for each
// handle it returns.
DesktopWindow* Own(BackendWindow* bw) { return static_cast<DesktopWindow*>(bw); }

// Asks the next DesktopCompose for a full redraw. The waiting areas are dropped since that redraw
// covers them, and since they may name a window or position that no longer holds.
void Recompose()
{
    desktop.recompose = true;
    pending.clear();
}

// The list runs from bottom to top, so the last visible window found is the topmost; null when
// none is visible.
DesktopWindow* TopVisible()
{
    DesktopWindow* top = nullptr;
    for (DesktopWindow* dw : desktop.windows)
        if (dw->visible) top = dw;
    return top;
}

// The client area grown by its frame and caption. With frame 4 and caption 18, a client origin of
// (104, 122) gives an outer corner of (100, 100).
RECT OuterOf(const DesktopWindow* dw)
{
    const FrameLook& l = dw->look;
    return RECT{dw->client.left - l.frame, dw->client.top - l.frame - l.caption, dw->client.right + l.frame,
                dw->client.bottom + l.frame};
}

// Call it after the client rectangle is written: it reports that rectangle to USER, which may call
// back into the desktop before this returns.
void Moved(DesktopWindow* dw)
{
    Recompose();
    UserClientMoved(dw->window, dw->client.left, dw->client.top, dw->client.right - dw->client.left,
                    dw->client.bottom - dw->client.top);
}

void Maximize(DesktopWindow* dw)
{
    dw->maximizePending = false;
    // A window already maximized keeps its earlier restored rectangle; otherwise maximizing again
    // after a screen resize would make the old screen's size the one to restore to.
    if (!dw->maximized) dw->restored = dw->client;
    dw->maximized = true;
    dw->client = LayOutFrame(MaximizedWindowRect(desktop.width, desktop.height, dw->look.frame), dw->look).client;
    // A screen shorter than the caption still leaves a row of client area.
    dw->client.bottom = std::max(dw->client.bottom, dw->client.top + 1);
    // The flag and the rectangle are both in place before USER hears of either; the state is
    // reported first, then the geometry.
    UserMaximizedChanged(dw->window, true);
    Moved(dw);
}

void Restore(DesktopWindow* dw)
{
    dw->maximized = false;
    dw->client = dw->restored;
    UserMaximizedChanged(dw->window, false);
    Moved(dw);
}

// To the top of the stack, with the windows it owns above it.
void Raise(DesktopWindow* dw)
{
    // Both passes keep the relative order. With the stack A, B, D, C, where D belongs to A,
    // raising A gives B, C, A, D. Only windows owned directly by dw come along.
    auto& all = desktop.windows;
    std::vector<DesktopWindow*> lifted;
    for (DesktopWindow* w : all)
        if (w == dw || w->owner == dw) lifted.push_back(w);
    std::vector<DesktopWindow*> order;
    for (DesktopWindow* w : all)
        if (w != dw && w->owner != dw) order.push_back(w);
    order.insert(order.end(), lifted.begin(), lifted.end());
    // Pressing in a window that is already on top changes nothing and so costs no full redraw.
    if (order != all) {
        all = order;
        Recompose();
    }
}

// The window a press on `dw` goes to: a disabled owner gives it to the
// dialog it waits for, as Windows brings the box forward.
DesktopWindow* ActingWindow(DesktopWindow* dw)
{
    if (!dw->hwnd || IsWindowEnabled(dw->hwnd)) return dw;
    // Searched from the top, so of several visible windows it owns the uppermost is taken. Null
    // when a disabled window has none.
    for (auto it = desktop.windows.rbegin(); it != desktop.windows.rend(); ++it)
        if ((*it)->owner == dw && (*it)->visible) return *it;
    return nullptr;
}

// Close, maximize and restore call USER, which may destroy the window in answer, so callers do not
// use dw after this.
void Act(DesktopWindow* dw, FrameAction action)
{
    switch (action) {
    case FrameAction::Close: UserCloseRequested(dw->window); break;
    case FrameAction::Maximize: Maximize(dw); break;
    case FrameAction::Restore: Restore(dw); break;
    case FrameAction::Move:
    case FrameAction::Size:
    case FrameAction::Minimize:
    case FrameAction::None: break;
    }
}

POINT ClientPoint(const DesktopWindow* dw, int x, int y) { return POINT{x - dw->client.left, y - dw->client.top}; }

FramePart PartAt(const DesktopWindow* dw, int x, int y)
{
    return FramePartAt(DesktopLayoutOf(dw), dw->look, dw->maximized, POINT{x, y});
}

void FramePointerEvent(PointerEvent kind, int x, int y)
{
    DesktopWindow* dw = desktop.framePressed;
    // A frame part is already held, so a second press, as from a finger beside the mouse, is
    // ignored.
    if (kind == PointerEvent::Press) return;
    if (kind == PointerEvent::Move) {
        if (desktop.moving) {
            // The pointer drags the caption; it stays on the screen, and so does the caption's top.
            POINT to = {std::clamp(x, 0, std::max(0, desktop.width - 1)), std::clamp(y, 0, std::max(0, desktop.height - 1))};
            LONG dx = to.x - desktop.moveFrom.x, dy = to.y - desktop.moveFrom.y;
            // Keeps the outer top from going above the screen: with the top at 10, a drag of -30
            // becomes -10.
            dy = std::max<LONG>(dy, -OuterOf(dw).top);
            if (dx == 0 && dy == 0) return;
            // Advances by the distance the window really moved, not to the pointer, so the grip on
            // the caption is kept. From y 20 a pointer at 0 asks for -20; if only -10 is allowed,
            // moveFrom becomes 10, and the window stays until the pointer is below 10 again.
            desktop.moveFrom = POINT{desktop.moveFrom.x + dx, desktop.moveFrom.y + dy};
            dw->client = RECT{dw->client.left + dx, dw->client.top + dy, dw->client.right + dx, dw->client.bottom + dy};
            // Only a window that is not maximized starts a drag, so its new place is also the one
            // to restore to.
            dw->restored = dw->client;
            Moved(dw);
        } else if (FramePointerMoved(desktop.framePointer, PartAt(dw, x, y))) {
            Recompose();
        }
        return;
    }
    // The hold ends before the action runs, so whatever USER does in answer finds no frame part
    // still pressed.
    desktop.framePressed = nullptr;
    desktop.moving = false;
    FrameAction action = FrameReleased(desktop.framePointer, PartAt(dw, x, y), DesktopFrameStateOf(dw));
    Recompose();
    Act(dw, action);
}

// Takes a left press: raises the window that should act, then gives the press to the client area
// or to the frame under the pointer.
void Press(int x, int y, uint32_t timeMs)
{
    DesktopWindow* under = DesktopWindowAt(x, y);
    if (!under) return;
    DesktopWindow* dw = ActingWindow(under);
    if (dw) Raise(dw);
    FramePart part = PartAt(under, x, y);
    // Set before the reports, so that a window destroyed while USER handles them is taken out of
    // grab again by DesktopDestroyWindow.
    if (part == FramePart::Client) {
        // USER decides what a disabled window does with it.
        desktop.grab = under;
        POINT c = ClientPoint(under, x, y);
        UserMouseMove(under->window, c.x, c.y);
        UserMouseButton(under->window, c.x, c.y, MouseButton::Left, true);
        return;
    }
    // The frame of a disabled window does nothing; the press has only brought its dialog forward,
    // if there is one.
    if (dw != under) return;
    FrameAction action = FramePressed(desktop.framePointer, part, DesktopFrameStateOf(dw), POINT{x, y}, timeMs);
    desktop.framePressed = dw;
    if (action == FrameAction::Move && !dw->maximized) {
        desktop.moving = true;
        desktop.moveFrom = POINT{x, y};
    }
    Recompose();
    // A move goes on with the pointer's later events; other actions that FramePressed returns are
    // carried out at the press.
    if (action != FrameAction::Move && action != FrameAction::Size) Act(dw, action);
}

// Draws the frame, then copies the last presented pixels over the client area, cut to the screen.
void ComposeWindow(Surface* screen, const DesktopWindow* dw)
{
    DrawWindowFrame(screen, DesktopLayoutOf(dw), dw->look, DesktopFrameStateOf(dw), dw->titleUtf8);
    // The framebuffer and the client area differ in size between a resize and USER's next
    // framebuffer, so only the common part is copied: 640 × 480 pixels in an 800 × 600 client fill
    // just its top left.
    RECT shown = RectIntersection(RECT{0, 0, dw->fbWidth, dw->fbHeight},
                              RECT{0, 0, dw->client.right - dw->client.left, dw->client.bottom - dw->client.top});
    RECT onScreen = RectIntersection(RECT{dw->client.left + shown.left, dw->client.top + shown.top,
                                      dw->client.left + shown.right, dw->client.top + shown.bottom},
                                 RECT{0, 0, screen->width, screen->height});
    // Also the way out for a window without a framebuffer: its size is 0 × 0 and shown is null.
    if (RectIsEmpty(onScreen)) return;
    for (LONG y = onScreen.top; y < onScreen.bottom; ++y)
        std::memcpy(&screen->bits[static_cast<size_t>(y) * screen->stride + onScreen.left],
                    &dw->shown[static_cast<size_t>(y - dw->client.top) * dw->fbWidth + onScreen.left - dw->client.left],
                    sizeof(uint32_t) * (onScreen.right - onScreen.left));
}

bool TakeSpare(DesktopWindow* dw, size_t count)
{
    // HeldPixelsServe counts pixels. A spare of 1920 × 1080 (2073600) serves 1024 × 768 (786432),
    // which is at least a quarter of it, but not 640 × 480 (307200, below 518400).
    const bool fits = dw->sparePixels && HeldPixelsServe(dw->spareCount, count);
    if (fits) {
        dw->pixels = std::move(dw->sparePixels);
        dw->shown = std::move(dw->spareShown);
        dw->fbCapacity = dw->spareCount;
        // Only what was presented shows; the pixels' contents are USER's.
        std::memset(dw->shown.get(), 0, count * sizeof(uint32_t));
    }
    // A spare that does not fit is freed here, before the caller allocates, so that both are not
    // held at once.
    dw->sparePixels.reset();
    dw->spareShown.reset();
    dw->spareCount = 0;
    return fits;
}

}  // namespace

// Frees all windows without a report to USER; handles given out earlier are invalid afterwards.
void DesktopReset(int width, int height, bool canMinimize)
{
    for (DesktopWindow* dw : desktop.windows) delete dw;
    desktop = Desktop{};
    desktop.width = width;
    desktop.height = height;
    desktop.canMinimize = canMinimize;
    Recompose();
}

void DesktopResize(int width, int height)
{
    desktop.width = width;
    desktop.height = height;
    // Only marked here: USER gets the new geometry from the next DesktopReport, not from inside
    // the resize.
    for (DesktopWindow* dw : desktop.windows)
        if (dw->maximized || dw->pinned) dw->maximizePending = true;
    Recompose();
}

BackendWindow* DesktopCreateWindow(Window* window, const BackendWindowSpec& spec)
{
    DesktopWindow* dw = new DesktopWindow{};
    dw->window = window;
    dw->hwnd = spec.hwnd;
    dw->owner = static_cast<DesktopWindow*>(spec.owner);
    dw->titleUtf8 = spec.titleUtf8 ? spec.titleUtf8 : "";
    dw->look = FrameLookOf(spec.style, spec.dialog);
    // USER placed the client area by these metrics, so they win over the style's.
    dw->look.frame = spec.frame;
    dw->look.caption = spec.caption;
    dw->dialog = spec.dialog;
    dw->closable = true;
    // Without a position, the outer corner lands at the screen's origin: frame 4 and caption 18
    // put the client at (4, 22).
    int x = spec.positioned ? spec.x : spec.frame, y = spec.positioned ? spec.y : spec.frame + spec.caption;
    dw->client = RECT{x, y, x + spec.width, y + spec.height};
    dw->restored = dw->client;
    desktop.windows.push_back(dw);
    return dw;
}

void DesktopDestroyWindow(BackendWindow* bw)
{
    DesktopWindow* dw = Own(bw);
    auto& all = desktop.windows;
    all.erase(std::remove(all.begin(), all.end(), dw), all.end());
    // Windows it owned stay and lose their owner, so that no owner pointer outlives its window.
    for (DesktopWindow* other : all)
        if (other->owner == dw) other->owner = nullptr;
    // Forgotten without a deactivation report, since USER must get no report for a window that has
    // gone.
    if (desktop.reportedActive == dw) desktop.reportedActive = nullptr;
    if (desktop.grab == dw) desktop.grab = nullptr;
    if (desktop.framePressed == dw) {
        desktop.framePressed = nullptr;
        desktop.moving = false;
        FramePointerCancel(desktop.framePointer);
    }
    delete dw;
    Recompose();
}

void DesktopSetTitle(BackendWindow* bw, const char* titleUtf8)
{
    Own(bw)->titleUtf8 = titleUtf8 ? titleUtf8 : "";
    Recompose();
}

void DesktopSetClosable(BackendWindow* bw, bool closable)
{
    Own(bw)->closable = closable;
    Recompose();
}

void DesktopShow(BackendWindow* bw, bool visible, bool maximized)
{
    DesktopWindow* dw = Own(bw);
    dw->visible = visible;
    if (!dw->pinned) dw->maximized = maximized;
    // A pinned window shown before it was maximized gets its size from the next DesktopReport.
    if (dw->pinned && visible && !dw->maximized) dw->maximizePending = true;
    Recompose();
}

void DesktopSetClientRect(BackendWindow* bw, int x, int y, int width, int height)
{
    DesktopWindow* dw = Own(bw);
    if (dw->pinned) {
        // The display keeps it maximized and says so, as a window manager would.
        dw->maximized = false;
        // The rectangle asked for is not kept; the next DesktopReport sends USER the maximized
        // geometry again.
        dw->maximizePending = true;
        return;
    }
    dw->client = RECT{x, y, x + width, y + height};
    // While the window is maximized, the rectangle to restore to stays as it was.
    if (!dw->maximized) dw->restored = dw->client;
    Recompose();
}

bool DesktopCreateFramebuffer(BackendWindow* bw, int width, int height, Framebuffer* fb)
{
    DesktopWindow* dw = Own(bw);
    // Widened before multiplying, so that a large size does not overflow int.
    size_t count = static_cast<size_t>(width) * height;
    if (!TakeSpare(dw, count)) {
        dw->pixels.reset(static_cast<uint32_t*>(calloc(count, sizeof(uint32_t))));
        dw->shown.reset(static_cast<uint32_t*>(calloc(count, sizeof(uint32_t))));
        dw->fbCapacity = count;
    }
    // The two buffers are needed together: if either allocation failed, both go and the window is
    // left without pixels.
    if (!dw->pixels || !dw->shown) {
        dw->pixels.reset();
        dw->shown.reset();
        dw->fbWidth = dw->fbHeight = 0;
        dw->fbCapacity = 0;
        return false;
    }
    dw->fbWidth = width;
    dw->fbHeight = height;
    Recompose();
    *fb = Framebuffer{dw->pixels.get(), width, height, width};
    return true;
}

void DesktopPresentFramebuffer(BackendWindow* bw, const RECT* rects, int count)
{
    DesktopWindow* dw = Own(bw);
    for (int i = 0; i < count; ++i) {
        const RECT& r = rects[i];
        for (LONG y = r.top; y < r.bottom; ++y) {
            // A framebuffer's rows are fbWidth pixels apart, without padding, in pixels and shown
            // alike.
            size_t at = static_cast<size_t>(y) * dw->fbWidth + r.left;
            std::memcpy(&dw->shown[at], &dw->pixels[at], sizeof(uint32_t) * (r.right - r.left));
        }
        // The copy into shown is enough here: a hidden window is drawn from it once visible, and a
        // full redraw reads it anyway.
        if (!dw->visible || desktop.recompose) continue;
        // With 64 areas waiting, the next one replaces them all by one full redraw.
        if (pending.size() >= MostPendingAreas) {
            Recompose();
            continue;
        }
        pending.push_back(PendingArea{dw, RECT{dw->client.left + r.left, dw->client.top + r.top, dw->client.left + r.right,
                                               dw->client.top + r.bottom}});
    }
}

void DesktopDestroyFramebuffer(BackendWindow* bw)
{
    DesktopWindow* dw = Own(bw);
    // Without this test, a call with no framebuffer would overwrite a good spare with null.
    if (dw->pixels) {
        dw->sparePixels = std::move(dw->pixels);
        dw->spareShown = std::move(dw->shown);
        // The capacity is kept rather than the size in use, so a large buffer reused for a small
        // window still counts in full.
        dw->spareCount = dw->fbCapacity;
    }
    dw->pixels.reset();
    dw->shown.reset();
    dw->fbWidth = dw->fbHeight = 0;
    dw->fbCapacity = 0;
    Recompose();
}

// Sends USER what the desktop decided by itself, and returns whether there was anything to send.
// The topmost visible window counts as the active one.
bool DesktopReport()
{
    bool reported = false;
    // Runs over a copy, because Maximize calls USER, which may change the list meanwhile.
    for (DesktopWindow* dw : std::vector<DesktopWindow*>(desktop.windows))
        if (dw->maximizePending) Maximize(dw), reported = true;
    DesktopWindow* top = TopVisible();
    if (top != desktop.reportedActive) {
        DesktopWindow* old = desktop.reportedActive;
        // Recorded before the reports, so a nested call does not report the same change again, and
        // destroying the new window during them clears it.
        desktop.reportedActive = top;
        if (old) UserActivated(old->window, false);
        if (top) UserActivated(top->window, true);
        reported = true;
    }
    return reported;
}

void DesktopPointer(PointerEvent kind, int x, int y, uint32_t timeMs)
{
    if (kind == PointerEvent::RightClick) {
        // A right click is dropped while the left button is held in a client area or on a frame.
        DesktopWindow* under = desktop.grab || desktop.framePressed ? nullptr : DesktopWindowAt(x, y);
        if (!under || PartAt(under, x, y) != FramePart::Client) return;
        if (DesktopWindow* dw = ActingWindow(under)) Raise(dw);
        POINT c = ClientPoint(under, x, y);
        UserMouseMove(under->window, c.x, c.y);
        UserMouseButton(under->window, c.x, c.y, MouseButton::Right, true);
        UserMouseButton(under->window, c.x, c.y, MouseButton::Right, false);
        return;
    }
    // Once a frame part is pressed, that frame takes each event up to the release, wherever the
    // pointer goes.
    if (desktop.framePressed) return FramePointerEvent(kind, x, y);
    if (kind == PointerEvent::Press) {
        // The left button goes down once, whether the mouse or a finger or
        // both press it.
        if (!desktop.grab) Press(x, y, timeMs);
        return;
    }
    // During a grab, the window that took the press gets the events even outside its area, so
    // coordinates may be negative: a client at (100, 100) and a pointer at (90, 120) give (-10,
    // 20).
    DesktopWindow* target = desktop.grab ? desktop.grab : DesktopWindowAt(x, y);
    if (!target) return;
    POINT c = ClientPoint(target, x, y);
    UserMouseMove(target->window, c.x, c.y);
    // It comes up only if it went down in a client area.
    if (kind == PointerEvent::Release && desktop.grab) {
        desktop.grab = nullptr;
        UserMouseButton(target->window, c.x, c.y, MouseButton::Left, false);
    }
}

// Unpinning changes no geometry; the window stays maximized until something restores or sizes it.
void DesktopPin(DesktopWindow* dw, bool pinned)
{
    dw->pinned = pinned;
    if (pinned) dw->maximizePending = true;
}

// Sizes from the display's side: the client's top left corner stays, any pin or waiting maximize
// is lifted, and USER is told at once rather than in DesktopReport.
void DesktopSizeClient(DesktopWindow* dw, int width, int height)
{
    dw->pinned = false;
    dw->maximizePending = false;
    dw->maximized = false;
    dw->client.right = dw->client.left + width;
    dw->client.bottom = dw->client.top + height;
    dw->restored = dw->client;
    UserMaximizedChanged(dw->window, false);
    Moved(dw);
}

// Hits include the frame, not just the client area; the uppermost visible window wins.
DesktopWindow* DesktopWindowAt(int x, int y)
{
    for (auto it = desktop.windows.rbegin(); it != desktop.windows.rend(); ++it)
        if ((*it)->visible && RectContains(OuterOf(*it), POINT{x, y})) return *it;
    return nullptr;
}

// The lowest window in the stack that is not a dialog, whether visible or not.
DesktopWindow* DesktopMainWindow()
{
    for (DesktopWindow* dw : desktop.windows)
        if (!dw->dialog) return dw;
    return nullptr;
}

DesktopWindow* DesktopTopDialog()
{
    DesktopWindow* box = nullptr;
    for (DesktopWindow* dw : desktop.windows)
        if (dw->dialog && dw->visible) box = dw;
    return box;
}

FrameLayout DesktopLayoutOf(const DesktopWindow* dw) { return LayOutFrame(OuterOf(dw), dw->look); }

FrameState DesktopFrameStateOf(const DesktopWindow* dw)
{
    FrameState s = {};
    // Taken from the stack, not from reportedActive, so the caption is drawn active even before
    // USER has been told.
    s.active = dw == TopVisible();
    s.maximized = dw->maximized;
    s.closeDisabled = !dw->closable;
    // A box the style leaves out is drawn greyed beside the other, and does nothing.
    s.minimizeDisabled = !desktop.canMinimize || !dw->look.minimizeBox;
    s.maximizeDisabled = dw->pinned || !dw->look.maximizeBox;
    s.pushed = desktop.framePressed == dw ? ShownPushed(desktop.framePointer) : FramePart::None;
    return s;
}

namespace {

// Hidden windows are not found, so they get no title bar node and their frame parts cannot be
// pressed.
DesktopWindow* ShownWindowOf(HWND hwnd)
{
    for (DesktopWindow* dw : desktop.windows)
        if (dw->visible && dw->hwnd == hwnd) return dw;
    return nullptr;
}

}  // namespace

void DesktopDecorateAccessible(std::vector<AccessibleNode>& tree)
{
    for (AccessibleNode& n : tree)
        if (const DesktopWindow* dw = ShownWindowOf(n.hwnd))
            AddTitleBar(n, DesktopLayoutOf(dw), dw->look, DesktopFrameStateOf(dw), UserUiLanguage());
}

// Carries out a frame part's action directly, without the press and release a pointer needs; false
// when nothing was done.
bool DesktopPressFramePart(HWND hwnd, AccessiblePart part)
{
    DesktopWindow* dw = ShownWindowOf(hwnd);
    // While its box is open a window's frame does nothing, as for a click.
    if (!dw || ActingWindow(dw) != dw) return false;
    FrameAction action = FrameActionOfPart(part, dw->look, DesktopFrameStateOf(dw));
    // Minimizing has nowhere to go on these screens.
    if (action == FrameAction::None || action == FrameAction::Minimize) return false;
    Act(dw, action);
    return true;
}

void DesktopRecompose() { Recompose(); }

// Brings the screen image up to date: a full redraw when one is asked for, otherwise only the
// waiting areas.
void DesktopCompose()
{
    size_t size = static_cast<size_t>(desktop.width) * desktop.height;
    if (desktop.screen.size() != size) Recompose();
    Surface s = {nullptr, desktop.width, desktop.height, desktop.width, {0, 0, 0, 0}};
    if (desktop.recompose) {
        desktop.recompose = false;
        pending.clear();
        desktop.screen.assign(size, DesktopPixel);
        s.bits = desktop.screen.data();
        for (DesktopWindow* dw : desktop.windows)
            if (dw->visible) ComposeWindow(&s, dw);
        // One area for the whole screen replaces those collected so far, which lie inside it.
        desktop.changed.assign(1, RECT{0, 0, desktop.width, desktop.height});
        return;
    }
    // What was presented goes straight on, unless a window above covers it.
    s.bits = desktop.screen.data();
    for (const PendingArea& p : pending) {
        // Found in each case, since pending names no destroyed window; the search for covering
        // windows starts just above it.
        auto self = std::find(desktop.windows.begin(), desktop.windows.end(), p.window);
        for (auto above = self + 1; above != desktop.windows.end(); ++above)
            if ((*above)->visible && !RectIsEmpty(RectIntersection(p.area, OuterOf(*above)))) {
                // This empties the list being walked, so the loop must be left at once. The second
                // call finds recompose set and takes the full redraw, so it goes no deeper.
                Recompose();
                return DesktopCompose();
            }
        const DesktopWindow* dw = p.window;
        // The part of the client area that has pixels. The window may have been given a smaller
        // framebuffer than its client, and rows beyond it must not be read.
        RECT kept = {dw->client.left, dw->client.top, dw->client.left + std::min<LONG>(dw->fbWidth, dw->client.right - dw->client.left),
                     dw->client.top + std::min<LONG>(dw->fbHeight, dw->client.bottom - dw->client.top)};
        RECT area = RectIntersection(RectIntersection(p.area, kept), RECT{0, 0, desktop.width, desktop.height});
        if (RectIsEmpty(area)) continue;
        for (LONG y = area.top; y < area.bottom; ++y)
            std::memcpy(&desktop.screen[static_cast<size_t>(y) * desktop.width + area.left],
                        &dw->shown[static_cast<size_t>(y - dw->client.top) * dw->fbWidth + area.left - dw->client.left],
                        sizeof(uint32_t) * (area.right - area.left));
        desktop.changed.push_back(area);
    }
    pending.clear();
}

// Whatever the caller's vector held is discarded; it comes back empty when nothing changed. The
// swap lets the two vectors reuse each other's memory.
void DesktopTakeChanges(std::vector<RECT>& areas)
{
    DesktopCompose();
    areas.swap(desktop.changed);
    desktop.changed.clear();
}
