#include "backend/atk_tree.h"

#include <string>
#include <utility>
#include <vector>

#include "backend/atk_api.h"

namespace {

// One published node. Its object lives as long as atk-bridge holds it; the
// record goes with the window, and the object then answers as defunct.
struct Record {
    AtkObject* object;
    AccessibleNode node;  // without its children, which are `children`
    Record* parent;       // null for the application
    std::vector<Record*> children;
};

struct NodeObject {
    AtkObject atk;
    Record* record;
};

struct {
    const AccessibleHost* host;
    GType objectType, windowType, buttonType;
    Record root;
    Record* focused;
    std::vector<std::pair<HWND, AccessiblePart>> actions;
} tree;

const char* const ApplicationName = "busolka";
const char* const ActionName = "click";

Record* RecordOf(gpointer object) { return reinterpret_cast<NodeObject*>(object)->record; }

bool IsRoot(const Record* r) { return r == &tree.root; }
bool IsTopLevel(const Record* r) { return r->parent && IsRoot(r->parent); }

const Record* TopLevelOf(const Record* r)
{
    while (r->parent && !IsRoot(r->parent)) r = r->parent;
    return r;
}

AtkRole RoleOf(const Record* r)
{
    if (IsRoot(r)) return ATK_ROLE_APPLICATION;
    switch (r->node.role) {
    case AccessibleRole::Window: return IsTopLevel(r) ? ATK_ROLE_FRAME : ATK_ROLE_PANEL;
    // Windows' only dialogs here are message boxes, which AT-SPI calls alerts.
    case AccessibleRole::Dialog: return ATK_ROLE_ALERT;
    case AccessibleRole::StaticText: return ATK_ROLE_LABEL;
    case AccessibleRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::TitleBar: return ATK_ROLE_TITLE_BAR;
    }
    return ATK_ROLE_UNKNOWN;
}

RECT OnDisplay(const Record* r)
{
    const AccessibleHost* host = tree.host;
    return host && host->toDisplay ? host->toDisplay(TopLevelOf(r)->node.hwnd, r->node.bounds) : r->node.bounds;
}

// AtkObject's methods.

const gchar* GetName(AtkObject* o)
{
    Record* r = RecordOf(o);
    if (!r) return nullptr;
    return IsRoot(r) ? ApplicationName : r->node.name.c_str();
}

AtkRole GetRole(AtkObject* o)
{
    Record* r = RecordOf(o);
    return r ? RoleOf(r) : ATK_ROLE_INVALID;
}

AtkObject* GetParent(AtkObject* o)
{
    Record* r = RecordOf(o);
    return r && r->parent ? r->parent->object : nullptr;
}

gint GetChildCount(AtkObject* o)
{
    Record* r = RecordOf(o);
    return r ? static_cast<gint>(r->children.size()) : 0;
}

AtkObject* RefChild(AtkObject* o, gint i)
{
    Record* r = RecordOf(o);
    if (!r || i < 0 || static_cast<size_t>(i) >= r->children.size()) return nullptr;
    return static_cast<AtkObject*>((atk.g_object_ref)(r->children[i]->object));
}

gint GetIndexInParent(AtkObject* o)
{
    Record* r = RecordOf(o);
    if (!r || !r->parent) return -1;
    const std::vector<Record*>& siblings = r->parent->children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == r) return static_cast<gint>(i);
    return -1;
}

AtkStateSet* RefStateSet(AtkObject* o)
{
    AtkStateSet* set = atk.atk_state_set_new();
    Record* r = RecordOf(o);
    if (!r) {
        atk.atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    if (IsRoot(r)) return set;
    const AccessibleNode& n = r->node;
    atk.atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    atk.atk_state_set_add_state(set, ATK_STATE_SHOWING);
    if (n.enabled) {
        atk.atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk.atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    // A caption button never takes the focus, as on Windows.
    if (n.role == AccessibleRole::PushButton && n.part == AccessiblePart::Whole)
        atk.atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
    if (r == tree.focused) atk.atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    if (n.isDefault) atk.atk_state_set_add_state(set, ATK_STATE_DEFAULT);
    if (IsTopLevel(r) && n.active) atk.atk_state_set_add_state(set, ATK_STATE_ACTIVE);
    if (n.role == AccessibleRole::Dialog) atk.atk_state_set_add_state(set, ATK_STATE_MODAL);
    return set;
}

void ObjectClassInit(gpointer klass, gpointer)
{
    AtkObjectClass* c = static_cast<AtkObjectClass*>(klass);
    c->get_name = GetName;
    c->get_role = GetRole;
    c->get_parent = GetParent;
    c->get_n_children = GetChildCount;
    c->ref_child = RefChild;
    c->get_index_in_parent = GetIndexInParent;
    c->ref_state_set = RefStateSet;
}

// AtkComponent: where a node is, in the display's pixels.

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords)
{
    Record* r = RecordOf(component);
    RECT b = r ? OnDisplay(r) : RECT{};
    POINT origin = {0, 0};
    if (r && coords == ATK_XY_WINDOW) {
        RECT w = OnDisplay(TopLevelOf(r));
        origin = POINT{w.left, w.top};
    } else if (r && coords == ATK_XY_PARENT && r->parent && !IsRoot(r->parent)) {
        RECT p = OnDisplay(r->parent);
        origin = POINT{p.left, p.top};
    }
    if (x) *x = b.left - origin.x;
    if (y) *y = b.top - origin.y;
    if (width) *width = b.right - b.left;
    if (height) *height = b.bottom - b.top;
}

void ComponentInit(gpointer iface, gpointer)
{
    static_cast<AtkComponentIface*>(iface)->get_extents = GetExtents;
}

// AtkAction: a button's click, run later, outside GLib's dispatch, since
// what it does may open a modal box that waits on the bus itself.

gboolean DoAction(AtkAction* action, gint i)
{
    Record* r = RecordOf(action);
    if (!r || i != 0 || !r->node.enabled) return FALSE;
    tree.actions.emplace_back(r->node.hwnd, r->node.part);
    return TRUE;
}

gint GetActionCount(AtkAction*) { return 1; }

const gchar* GetActionName(AtkAction*, gint i) { return i == 0 ? ActionName : nullptr; }

// The name Windows gives the default action.
const gchar* GetLocalizedActionName(AtkAction* action, gint i)
{
    Record* r = RecordOf(action);
    return r && i == 0 ? r->node.defaultAction.c_str() : nullptr;
}

void ActionInit(gpointer iface, gpointer)
{
    AtkActionIface* a = static_cast<AtkActionIface*>(iface);
    a->do_action = DoAction;
    a->get_n_actions = GetActionCount;
    a->get_name = GetActionName;
    a->get_localized_name = GetLocalizedActionName;
}

// AtkUtil: what atk-bridge asks of the toolkit.

AtkObject* GetRoot() { return tree.root.object; }
const gchar* GetToolkitName() { return ApplicationName; }
const gchar* GetToolkitVersion() { return BUSOLKA_VERSION; }

GType RegisterType(const char* name, GInterfaceInitFunc component, GInterfaceInitFunc action, bool window)
{
    GTypeInfo info = {};
    info.class_size = sizeof(AtkObjectClass);
    info.class_init = ObjectClassInit;
    info.instance_size = sizeof(NodeObject);
    GType type = atk.g_type_register_static(atk.atk_object_get_type(), name, &info, GTypeFlags(0));
    const GInterfaceInfo withComponent = {component, nullptr, nullptr}, withAction = {action, nullptr, nullptr},
                         none = {};
    if (component) atk.g_type_add_interface_static(type, atk.atk_component_get_type(), &withComponent);
    if (action) atk.g_type_add_interface_static(type, atk.atk_action_get_type(), &withAction);
    // AtkWindow has no methods: its signals are the window events.
    if (window) atk.g_type_add_interface_static(type, atk.atk_window_get_type(), &none);
    return type;
}

AtkObject* NewObject(GType type, Record* r)
{
    AtkObject* o = static_cast<AtkObject*>(atk.g_object_new(type, nullptr));
    reinterpret_cast<NodeObject*>(o)->record = r;
    return o;
}

// Keeping the tree in line.

bool SameNode(const AccessibleNode& a, const AccessibleNode& b)
{
    return a.hwnd == b.hwnd && a.part == b.part && a.role == b.role;
}

void Notify(Record* r, AtkStateType state, bool on) { atk.atk_object_notify_state_change(r->object, state, on); }

void Release(Record* r)
{
    for (Record* c : r->children) Release(c);
    if (tree.focused == r) tree.focused = nullptr;
    Notify(r, ATK_STATE_DEFUNCT, true);
    reinterpret_cast<NodeObject*>(r->object)->record = nullptr;
    atk.g_object_unref(r->object);
    delete r;
}

// Raises what changed between a node as published and as it is now.
void Update(Record* r, AccessibleNode now)
{
    AccessibleNode was = std::move(r->node);
    r->node = std::move(now);
    if (was.name != r->node.name) atk.g_object_notify(static_cast<GObject*>(static_cast<void*>(r->object)), "accessible-name");
    if (was.enabled != r->node.enabled) {
        Notify(r, ATK_STATE_ENABLED, r->node.enabled);
        Notify(r, ATK_STATE_SENSITIVE, r->node.enabled);
    }
    if (was.isDefault != r->node.isDefault) Notify(r, ATK_STATE_DEFAULT, r->node.isDefault);
    if (IsTopLevel(r) && was.active != r->node.active) {
        Notify(r, ATK_STATE_ACTIVE, r->node.active);
        atk.g_signal_emit_by_name(r->object, r->node.active ? "activate" : "deactivate");
    }
}

void SyncChildren(Record* parent, std::vector<AccessibleNode>& nodes, bool announce);

Record* Create(Record* parent, AccessibleNode node)
{
    Record* r = new Record{nullptr, std::move(node), parent, {}};
    std::vector<AccessibleNode> children = std::move(r->node.children);
    r->node.children.clear();
    GType type = IsTopLevel(r) ? tree.windowType
                 : r->node.role == AccessibleRole::PushButton ? tree.buttonType
                                                              : tree.objectType;
    r->object = NewObject(type, r);
    // A new node's children come with it: one event announces them all.
    SyncChildren(r, children, false);
    return r;
}

void SyncChildren(Record* parent, std::vector<AccessibleNode>& nodes, bool announce)
{
    std::vector<Record*> old = std::move(parent->children);
    std::vector<Record*> kept(nodes.size(), nullptr);
    std::vector<bool> matched(old.size(), false);
    for (size_t i = 0; i < nodes.size(); ++i)
        for (size_t j = 0; j < old.size(); ++j)
            if (!matched[j] && SameNode(old[j]->node, nodes[i])) {
                matched[j] = true;
                kept[i] = old[j];
                break;
            }

    // Removed from the last, so that each index is the one the reader knows.
    parent->children = old;
    for (size_t j = old.size(); j-- > 0;) {
        if (matched[j]) continue;
        Record* gone = old[j];
        parent->children.erase(parent->children.begin() + static_cast<long>(j));
        if (IsTopLevel(gone)) atk.g_signal_emit_by_name(gone->object, "destroy");
        if (announce) atk.g_signal_emit_by_name(parent->object, "children-changed::remove", static_cast<guint>(j), gone->object);
        Release(gone);
    }

    // The new list stands whole before anything is announced or looked into,
    // since a reader may ask for the children while an event goes out.
    std::vector<Record*> added;
    std::vector<std::vector<AccessibleNode>> grandchildren(nodes.size());
    parent->children.clear();
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (kept[i]) {
            grandchildren[i] = std::move(nodes[i].children);
            nodes[i].children.clear();
            Update(kept[i], std::move(nodes[i]));
            parent->children.push_back(kept[i]);
        } else {
            Record* r = Create(parent, std::move(nodes[i]));
            parent->children.push_back(r);
            added.push_back(r);
        }
    }
    if (announce)
        for (Record* r : added) {
            guint index = static_cast<guint>(GetIndexInParent(r->object));
            atk.g_signal_emit_by_name(parent->object, "children-changed::add", index, r->object);
            if (IsTopLevel(r)) {
                atk.g_signal_emit_by_name(r->object, "create");
                if (r->node.active) atk.g_signal_emit_by_name(r->object, "activate");
            }
        }
    for (size_t i = 0; i < nodes.size(); ++i)
        if (kept[i]) SyncChildren(kept[i], grandchildren[i], announce);
}

Record* FindFocused(Record* r)
{
    for (Record* c : r->children) {
        // The deepest node that has the focus: a control over its window.
        if (Record* inner = FindFocused(c)) return inner;
        if (c->node.focused) return c;
    }
    return nullptr;
}

}  // namespace

void CreateAtkTree(const AccessibleHost* host)
{
    tree.host = host;
    tree.objectType = RegisterType("BusolkaAccessible", ComponentInit, nullptr, false);
    tree.windowType = RegisterType("BusolkaAccessibleWindow", ComponentInit, nullptr, true);
    tree.buttonType = RegisterType("BusolkaAccessibleButton", ComponentInit, ActionInit, false);
    // AtkWindow's signals exist once a class implementing it is set up; the
    // bridge looks them up as it starts listening, maybe before any window.
    atk.g_type_class_ref(tree.windowType);
    GType applicationType = RegisterType("BusolkaAccessibleApplication", nullptr, nullptr, false);
    tree.root.object = NewObject(applicationType, &tree.root);

    AtkUtilClass* util = static_cast<AtkUtilClass*>(atk.g_type_class_ref(atk.atk_util_get_type()));
    util->get_root = GetRoot;
    util->get_toolkit_name = GetToolkitName;
    util->get_toolkit_version = GetToolkitVersion;
}

void SyncAtkTree()
{
    std::vector<AccessibleNode> nodes = UserAccessibleTree();
    if (tree.host && tree.host->decorate) tree.host->decorate(nodes);
    SyncChildren(&tree.root, nodes, true);
    Record* focused = FindFocused(&tree.root);
    if (focused == tree.focused) return;
    Record* was = tree.focused;
    tree.focused = focused;
    if (was) Notify(was, ATK_STATE_FOCUSED, false);
    if (focused) Notify(focused, ATK_STATE_FOCUSED, true);
}

bool RunAtkActions()
{
    if (tree.actions.empty()) return false;
    std::vector<std::pair<HWND, AccessiblePart>> actions;
    actions.swap(tree.actions);
    for (const auto& [hwnd, part] : actions) {
        if (part == AccessiblePart::Whole)
            UserDoDefaultAction(hwnd);
        else if (tree.host && tree.host->press)
            tree.host->press(hwnd, part);
    }
    return true;
}
