#include "backend/frame_accessible.h"

#include "codepages.h"
#include "gdi/region.h"

namespace {

// The button of the frame that a part names.
FramePart ButtonOf(AccessiblePart part)
{
    switch (part) {
    case AccessiblePart::Minimize: return FramePart::Minimize;
    case AccessiblePart::Maximize:
    case AccessiblePart::Restore: return FramePart::Maximize;
    case AccessiblePart::Close: return FramePart::Close;
    case AccessiblePart::Whole:
    case AccessiblePart::TitleBar: break;
    }
    return FramePart::None;
}

StockText NameOf(AccessiblePart part)
{
    switch (part) {
    case AccessiblePart::Minimize: return StockText::Minimize;
    case AccessiblePart::Maximize: return StockText::Maximize;
    case AccessiblePart::Restore: return StockText::Restore;
    default: return StockText::Close;
    }
}

AccessibleNode PartNode(const AccessibleNode& window, AccessibleRole role, AccessiblePart part, std::string name,
                        const RECT& bounds)
{
    AccessibleNode n = {};
    n.hwnd = window.hwnd;
    n.role = role;
    n.part = part;
    n.name = std::move(name);
    n.bounds = bounds;
    n.enabled = window.enabled;
    return n;
}

}  // namespace

void AddTitleBar(AccessibleNode& window, const FrameLayout& layout, const FrameLook& look, const FrameState& state,
                 UiLanguage language)
{
    if (RectIsEmpty(layout.bar)) return;
    AccessibleNode bar = PartNode(window, AccessibleRole::TitleBar, AccessiblePart::TitleBar, window.name, layout.bar);
    const struct {
        AccessiblePart part;
        const RECT& drawn;
    } buttons[] = {
        {AccessiblePart::Minimize, layout.minimize},
        {state.maximized ? AccessiblePart::Restore : AccessiblePart::Maximize, layout.maximize},
        {AccessiblePart::Close, layout.close},
    };
    for (const auto& b : buttons) {
        if (RectIsEmpty(b.drawn)) continue;
        AccessibleNode n = PartNode(window, AccessibleRole::PushButton, b.part,
                                    Utf8Of(Cp1251, StockTextIn(language, NameOf(b.part))), b.drawn);
        n.defaultAction = "Press";
        n.enabled = window.enabled && !FrameButtonGreyed(look, state, ButtonOf(b.part));
        bar.children.push_back(n);
    }
    window.children.insert(window.children.begin(), bar);
}

FrameAction FrameActionOfPart(AccessiblePart part, const FrameLook& look, const FrameState& state)
{
    FramePart button = ButtonOf(part);
    bool shown = false;
    switch (button) {
    case FramePart::Close: shown = look.closeBox; break;
    case FramePart::Minimize: shown = look.minMaxBoxes; break;
    // Maximize and Restore share a button, which shows one of them.
    case FramePart::Maximize: shown = look.minMaxBoxes && (part == AccessiblePart::Restore) == state.maximized; break;
    default: break;
    }
    if (!shown) return FrameAction::None;
    FramePointer pointer = {};
    FramePressed(pointer, button, state, POINT{0, 0}, 0);
    return FrameReleased(pointer, button, state);
}
