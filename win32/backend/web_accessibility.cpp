// The browser's mirror of the accessible tree: the canvas says nothing to a
// screen reader, so elements that only assistive technology perceives stand
// over it, one for each window and control, with its role and name, where the
// window is. They stay in the page's accessibility tree (no display:none,
// hidden or aria-hidden) but show nothing and take no pointer input.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "backend/web_internal.h"

namespace {

// What the page shows now, and at what size, so that an unchanged tree is not built again.
std::string published;
double publishedCssPerPixel;

// Nodes as [role, name, hwnd, left, top, right, bottom, focused, enabled, part, children].
// The message box is an alert dialog, described by its text; a title bar is
// a group of its caption buttons, named by the title.
EM_JS(void, JsMirror, (const char* json, double cssPerPixel), {
    let root = document.getElementById('accessible');
    if (!root) {
        root = document.createElement('div');
        root.id = 'accessible';
        root.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;overflow:visible';
        document.body.appendChild(root);
    }
    const roles = ['region', 'alertdialog', '', 'button', 'group'];
    let focus = null;
    const build = (node, parent, originX, originY) => {
        const role = node[0], name = node[1], hwnd = node[2], l = node[3], t = node[4], r = node[5], b = node[6];
        const e = document.createElement('div');
        e.style.cssText = 'position:absolute;opacity:0;pointer-events:none;overflow:hidden;white-space:pre;' +
                          'left:' + (l - originX) * cssPerPixel + 'px;top:' + (t - originY) * cssPerPixel + 'px;' +
                          'width:' + (r - l) * cssPerPixel + 'px;height:' + (b - t) * cssPerPixel + 'px';
        if (roles[role]) e.setAttribute('role', roles[role]);
        if (role === 2) {
            e.textContent = name;
            e.id = 'text' + hwnd;
        } else {
            e.setAttribute('aria-label', name);
        }
        if (role === 1) {
            e.setAttribute('aria-modal', 'true');
            e.setAttribute('aria-describedby', 'text' + hwnd);
        }
        if (role === 3) {
            e.tabIndex = -1;
            if (!node[8]) e.setAttribute('aria-disabled', 'true');
            e.addEventListener('click', () => Module._busolka_press(hwnd, node[9]));
        }
        if (node[7]) focus = e;
        for (const c of node[10]) build(c, e, l, t);
        parent.appendChild(e);
    };
    const tree = JSON.parse(UTF8ToString(json));
    root.replaceChildren();
    for (const n of tree) build(n, root, 0, 0);
    if (focus) focus.focus({preventScroll: true});
});

void AppendString(std::string& out, const std::string& s)
{
    out += '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

void AppendNode(std::string& out, const AccessibleNode& n)
{
    char numbers[128];
    out += '[' + std::to_string(static_cast<int>(n.role)) + ',';
    AppendString(out, n.name);
    snprintf(numbers, sizeof numbers, ",%lu,%ld,%ld,%ld,%ld,%d,%d,%d,[", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(n.hwnd)),
             static_cast<long>(n.bounds.left), static_cast<long>(n.bounds.top), static_cast<long>(n.bounds.right),
             static_cast<long>(n.bounds.bottom), n.focused ? 1 : 0, n.enabled ? 1 : 0, static_cast<int>(n.part));
    out += numbers;
    for (size_t i = 0; i < n.children.size(); ++i) {
        if (i) out += ',';
        AppendNode(out, n.children[i]);
    }
    out += "]]";
}

}  // namespace

void PublishAccessibleTree()
{
    std::string json = "[";
    std::vector<AccessibleNode> tree = UserAccessibleTree();
    // The page shows the desktop's frames, title bars and all.
    DesktopDecorateAccessible(tree);
    for (size_t i = 0; i < tree.size(); ++i) {
        if (i) json += ',';
        AppendNode(json, tree[i]);
    }
    json += "]";
    // A logical pixel is scale device pixels, ratio of which make a CSS pixel.
    double cssPerPixel = web.scale / web.ratio;
    if (json == published && cssPerPixel == publishedCssPerPixel) return;
    published = json;
    publishedCssPerPixel = cssPerPixel;
    JsMirror(json.c_str(), cssPerPixel);
}
