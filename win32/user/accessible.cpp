#include "user/accessible.h"

#include "codepages.h"
#include "user/controls.h"
#include "user/focus.h"
#include "user/geometry.h"
#include "user/stock_texts.h"
#include "user/window.h"

namespace {

AccessibleObserver observer;

RECT Offset(RECT r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

AccessibleNode NodeOf(Window* w, AccessibleRole role, const std::string& text, RECT bounds)
{
    AccessibleNode n = {};
    n.hwnd = HandleOf(w);
    n.role = role;
    n.name = Utf8Of(Cp1251, text);
    n.bounds = bounds;
    n.enabled = IsEnabledForInput(w);
    return n;
}

// A child's controls, with `origin` the screen position of its parent's client area.
void AddChildren(AccessibleNode& node, Window* parent, POINT origin)
{
    for (Window* c : parent->children) {
        if (!(c->style & WS_VISIBLE)) continue;
        RECT bounds = Offset(c->rect, origin.x, origin.y);
        bool button = c->cls && c->cls->proc == ButtonProc;
        // A push button is named by its caption without the mnemonic's marker.
        AccessibleNode n = NodeOf(c, button ? AccessibleRole::PushButton : AccessibleRole::Window,
                                  button ? CaptionWithoutMnemonic(c->text) : c->text, bounds);
        if (button) n.defaultAction = "Press";
        n.focused = FocusWindow() == c;
        n.isDefault = button && IsDefaultPushButton(c);
        AddChildren(n, c, POINT{bounds.left, bounds.top});
        node.children.push_back(n);
    }
}

}  // namespace

std::vector<AccessibleNode> UserAccessibleTree()
{
    std::vector<AccessibleNode> tree;
    for (Window* w : TopLevelWindows()) {
        if (!IsVisibleOnScreen(w)) continue;
        bool box = IsMessageBox(w);
        AccessibleNode n = NodeOf(w, box ? AccessibleRole::Dialog : AccessibleRole::Window, w->text, w->rect);
        n.focused = FocusWindow() == w;
        n.active = w->active;
        RECT client = ClientScreenRect(w);
        std::string text;
        RECT area;
        if (box && MessageBoxText(w, &text, &area)) {
            AccessibleNode label = NodeOf(w, AccessibleRole::StaticText, text, Offset(area, client.left, client.top));
            n.children.push_back(label);
        }
        AddChildren(n, w, POINT{client.left, client.top});
        tree.push_back(n);
    }
    return tree;
}

bool UserDoDefaultAction(HWND hwnd)
{
    Window* w = WindowFromHandle(hwnd);
    if (!w || !w->cls || w->cls->proc != ButtonProc || !IsVisibleOnScreen(w) || !IsEnabledForInput(w)) return false;
    SendMessageA(hwnd, BM_CLICK, 0, 0);
    return true;
}

void SetAccessibleObserver(AccessibleObserver o) { observer = o; }

void NotifyAccessible(AccessibleChange change, Window* w)
{
    if (observer) observer(change, HandleOf(w));
}
