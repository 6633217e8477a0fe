#include "backend/frame_input.h"

#include <cstdlib>

namespace {

bool CanAct(FramePart part, const FrameState& state)
{
    switch (part) {
    case FramePart::Close: return !state.closeDisabled;
    case FramePart::Minimize: return !state.minimizeDisabled;
    case FramePart::Maximize: return !state.maximizeDisabled;
    default: return false;
    }
}

bool IsSizing(FramePart part) { return part >= FramePart::Left && part <= FramePart::BottomRight; }

FrameAction ActionOf(FramePart part, const FrameState& state)
{
    switch (part) {
    case FramePart::Close: return FrameAction::Close;
    case FramePart::Minimize: return FrameAction::Minimize;
    case FramePart::Maximize: return state.maximized ? FrameAction::Restore : FrameAction::Maximize;
    default: return FrameAction::None;
    }
}

}  // namespace

FrameAction FramePressed(FramePointer& p, FramePart part, const FrameState& state, POINT at, uint32_t timeMs)
{
    bool twice = p.haveLast && p.lastPart == part && timeMs - p.lastTime <= DoubleClickMs &&
                 std::abs(at.x - p.lastAt.x) <= DoubleClickBox / 2 && std::abs(at.y - p.lastAt.y) <= DoubleClickBox / 2;
    // A third press starts over, as WM_NCLBUTTONDBLCLK is followed by a plain press.
    p.haveLast = !twice;
    p.lastPart = part;
    p.lastTime = timeMs;
    p.lastAt = at;
    p.pushed = FramePart::None;
    p.over = false;
    if (part == FramePart::Caption) {
        if (!twice) return FrameAction::Move;
        if (state.maximized) return state.maximizeDisabled ? FrameAction::None : FrameAction::Restore;
        return state.maximizeDisabled ? FrameAction::None : FrameAction::Maximize;
    }
    if (part == FramePart::SystemMenu) return twice && !state.closeDisabled ? FrameAction::Close : FrameAction::None;
    if (IsSizing(part)) return state.maximized ? FrameAction::None : FrameAction::Size;
    if (CanAct(part, state)) {
        p.pushed = part;
        p.over = true;
    }
    return FrameAction::None;
}

bool FramePointerMoved(FramePointer& p, FramePart part)
{
    if (p.pushed == FramePart::None) return false;
    bool over = part == p.pushed;
    if (over == p.over) return false;
    p.over = over;
    return true;
}

FrameAction FrameReleased(FramePointer& p, FramePart part, const FrameState& state)
{
    FramePart pushed = p.pushed;
    p.pushed = FramePart::None;
    p.over = false;
    if (pushed == FramePart::None || part != pushed) return FrameAction::None;
    return FrameButtonClicked(pushed, state);
}

FrameAction FrameButtonClicked(FramePart button, const FrameState& state)
{
    return CanAct(button, state) ? ActionOf(button, state) : FrameAction::None;
}

void FramePointerCancel(FramePointer& p)
{
    p.pushed = FramePart::None;
    p.over = false;
}
