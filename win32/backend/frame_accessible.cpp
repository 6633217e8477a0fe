#include "backend/frame_accessible.h"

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

CaptionButtonName NameOf(AccessiblePart part)
{
    switch (part) {
    case AccessiblePart::Minimize: return CaptionButtonName::Minimize;
    case AccessiblePart::Maximize: return CaptionButtonName::Maximize;
    case AccessiblePart::Restore: return CaptionButtonName::Restore;
    default: return CaptionButtonName::Close;
    }
}

}  // namespace

void AddTitleBar(AccessibleNode& window, const FrameLayout& layout, const FrameLook& look, const FrameState& state,
                 UiLanguage language)
{
    if (RectIsEmpty(layout.bar)) return;
    std::vector<AccessibleNode> controls;
    controls.swap(window.children);
    // Each part is its window's node made over, which costs the page less
    // code than building nodes afresh.
    window.children.push_back(window);
    AccessibleNode& bar = window.children.back();
    bar.role = AccessibleRole::TitleBar;
    bar.part = AccessiblePart::TitleBar;
    bar.bounds = layout.bar;
    bar.focused = bar.active = false;
    const struct {
        AccessiblePart part;
        const RECT& drawn;
    } buttons[] = {
        {AccessiblePart::Minimize, layout.minimize},
        {state.maximized ? AccessiblePart::Restore : AccessiblePart::Maximize, layout.maximize},
        {AccessiblePart::Close, layout.close},
    };
    std::vector<AccessibleNode> parts;
    for (const auto& b : buttons) {
        if (RectIsEmpty(b.drawn)) continue;
        parts.push_back(bar);
        AccessibleNode& n = parts.back();
        n.role = AccessibleRole::PushButton;
        n.part = b.part;
        n.name = CaptionButtonNameIn(language, NameOf(b.part));
        n.defaultAction = "Press";
        n.bounds = b.drawn;
        n.enabled = window.enabled && !FrameButtonGreyed(look, state, ButtonOf(b.part));
    }
    bar.children.swap(parts);
    for (const AccessibleNode& c : controls) window.children.push_back(c);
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
    return shown ? FrameButtonClicked(button, state) : FrameAction::None;
}
