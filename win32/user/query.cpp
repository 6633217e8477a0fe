#include "user/user_query.h"

#include "user/controls.h"
#include "user/geometry.h"
#include "user/window.h"

Window* UserMainWindow()
{
    for (Window* w : TopLevelWindows())
        if (!IsMessageBox(w)) return w;
    return nullptr;
}

std::vector<Window*> UserVisibleTopLevels()
{
    std::vector<Window*> out;
    for (Window* w : TopLevelWindows())
        if (IsVisibleOnScreen(w)) out.push_back(w);
    return out;
}

bool UserChildCentre(Window* topLevel, int id, POINT* centre)
{
    if (!topLevel) return false;
    for (Window* c : topLevel->children) {
        if (c->id != id) continue;
        centre->x = (c->rect.left + c->rect.right) / 2;
        centre->y = (c->rect.top + c->rect.bottom) / 2;
        return true;
    }
    return false;
}

RECT UserClientScreenRect(Window* w) { return ClientScreenRect(w); }
