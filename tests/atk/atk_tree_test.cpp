// The ATK objects that stand for the accessible tree, and the events they
// raise as it changes, read in-process through ATK, without a bus. The
// host's decorate stands in for USER: it hands over each test's tree.
#include <gtest/gtest.h>

#include <atk/atk.h>

#include <string>
#include <vector>

#include "backend/atk_api.h"
#include "backend/atk_tree.h"

namespace {

std::vector<AccessibleNode> scripted;
void Script(std::vector<AccessibleNode>& tree) { tree = scripted; }

struct Pressed {
    HWND hwnd;
    AccessiblePart part;
};
std::vector<Pressed> pressed;
bool Press(HWND hwnd, AccessiblePart part)
{
    pressed.push_back({hwnd, part});
    return true;
}

// The display shows the layer's screen twice the size, 100 pixels right.
RECT Shifted(HWND, const RECT& r) { return RECT{2 * r.left + 100, 2 * r.top, 2 * r.right + 100, 2 * r.bottom}; }

const AccessibleHost host = {.decorate = Script, .press = Press, .toDisplay = Shifted};

HWND Handle(uintptr_t n) { return reinterpret_cast<HWND>(n); }
const HWND MainHwnd = Handle(0x10), ZeroHwnd = Handle(0x11), AboutHwnd = Handle(0x12), BoxHwnd = Handle(0x20),
           YesHwnd = Handle(0x21), NoHwnd = Handle(0x22);

AccessibleNode Node(HWND hwnd, AccessibleRole role, const char* name, RECT bounds, std::vector<AccessibleNode> children = {})
{
    AccessibleNode n = {};
    n.hwnd = hwnd;
    n.role = role;
    n.name = name;
    n.bounds = bounds;
    n.enabled = true;
    n.children = std::move(children);
    if (role == AccessibleRole::PushButton) n.defaultAction = "Press";
    return n;
}

AccessibleNode MainWindow(bool enabled = true)
{
    AccessibleNode w = Node(MainHwnd, AccessibleRole::Window, "Бусолька", RECT{10, 20, 450, 620},
                            {Node(ZeroHwnd, AccessibleRole::PushButton, "0", RECT{18, 51, 159, 81}),
                             Node(AboutHwnd, AccessibleRole::PushButton, "О программе", RECT{159, 51, 300, 81})});
    w.enabled = enabled;
    for (AccessibleNode& c : w.children) c.enabled = enabled;
    return w;
}

AccessibleNode ExitBox()
{
    AccessibleNode box = Node(BoxHwnd, AccessibleRole::Dialog, "Exit", RECT{100, 200, 300, 320},
                              {Node(BoxHwnd, AccessibleRole::StaticText, "Закончить работу?", RECT{120, 230, 280, 250}),
                               Node(YesHwnd, AccessibleRole::PushButton, "Yes", RECT{120, 270, 195, 293}),
                               Node(NoHwnd, AccessibleRole::PushButton, "No", RECT{205, 270, 280, 293})});
    box.active = true;
    box.children[1].focused = box.children[1].isDefault = true;
    return box;
}

// Events as ATK's global listeners hear them, as atk-bridge would.
std::vector<std::string> events;

std::string NameOf(gpointer object)
{
    const char* name = atk_object_get_name(ATK_OBJECT(object));
    return name ? name : "(none)";
}

gboolean Heard(GSignalInvocationHint* hint, guint count, const GValue* values, gpointer)
{
    std::string e = g_signal_name(hint->signal_id);
    if (hint->detail) e += std::string(":") + g_quark_to_string(hint->detail);
    e += " " + NameOf(g_value_get_object(&values[0]));
    if (e.rfind("children-changed", 0) == 0 && count >= 3)
        e += " " + std::to_string(g_value_get_uint(&values[1])) + " " + NameOf(g_value_get_pointer(&values[2]));
    if (e.rfind("state-change", 0) == 0 && count >= 3)
        e += std::string(" ") + (g_value_get_boolean(&values[2]) ? "on" : "off");
    events.push_back(e);
    return TRUE;
}

std::vector<std::string> Taken()
{
    std::vector<std::string> out;
    out.swap(events);
    return out;
}

AtkObject* Root() { return atk_get_root(); }

AtkObject* Child(AtkObject* parent, int i)
{
    AtkObject* c = atk_object_ref_accessible_child(parent, i);
    if (c) g_object_unref(c);  // the tree keeps its own reference
    return c;
}

bool HasState(AtkObject* o, AtkStateType state)
{
    AtkStateSet* set = atk_object_ref_state_set(o);
    bool has = atk_state_set_contains_state(set, state);
    g_object_unref(set);
    return has;
}

struct AtkTreeTest : testing::Test {
    static void SetUpTestSuite()
    {
        if (!LoadAtkApi()) GTEST_SKIP() << "atk-bridge is not installed";
        CreateAtkTree(&host);
        for (const char* type : {"Gtk:AtkObject:children-changed", "Gtk:AtkObject:state-change",
                                 "Gtk:AtkObject:property-change", "Atk:AtkWindow:create", "Atk:AtkWindow:destroy",
                                 "Atk:AtkWindow:activate", "Atk:AtkWindow:deactivate"})
            atk_add_global_event_listener(Heard, type);
    }
    void SetUp() override
    {
        if (!atk.atk_bridge_adaptor_init) GTEST_SKIP() << "atk-bridge is not installed";
        scripted = {MainWindow()};
        scripted[0].active = true;
        scripted[0].children[0].focused = true;
        SyncAtkTree();
        events.clear();
        pressed.clear();
    }
    void TearDown() override
    {
        scripted.clear();
        if (atk.atk_bridge_adaptor_init) SyncAtkTree();
    }
};

TEST_F(AtkTreeTest, RolesNamesAndStatesAreWhatAtSpiReadersExpect)
{
    AtkObject* root = Root();
    EXPECT_EQ(atk_object_get_role(root), ATK_ROLE_APPLICATION);
    EXPECT_STREQ(atk_object_get_name(root), "busolka");
    EXPECT_EQ(atk_object_get_parent(root), nullptr);

    scripted.push_back(ExitBox());
    scripted[0].active = false;
    scripted[0].children[0].focused = false;
    AccessibleNode titleBar = Node(MainHwnd, AccessibleRole::TitleBar, "Бусолька", RECT{18, 28, 442, 51});
    titleBar.part = AccessiblePart::TitleBar;
    scripted[0].children.insert(scripted[0].children.begin(), titleBar);
    scripted[0].children.push_back(Node(Handle(0x13), AccessibleRole::Window, "", RECT{}));
    SyncAtkTree();

    ASSERT_EQ(atk_object_get_n_accessible_children(root), 2);
    AtkObject* frame = Child(root, 0);
    AtkObject* box = Child(root, 1);
    struct Case {
        AtkObject* object;
        AtkRole role;
        const char* name;
        AtkObject* parent;
        int index;
    };
    const Case cases[] = {
            {frame, ATK_ROLE_FRAME, "Бусолька", root, 0},
            {Child(frame, 0), ATK_ROLE_TITLE_BAR, "Бусолька", frame, 0},
            {Child(frame, 1), ATK_ROLE_PUSH_BUTTON, "0", frame, 1},
            {Child(frame, 2), ATK_ROLE_PUSH_BUTTON, "О программе", frame, 2},
            {Child(frame, 3), ATK_ROLE_PANEL, "", frame, 3},  // a control that is not a button
            {box, ATK_ROLE_ALERT, "Exit", root, 1},
            {Child(box, 0), ATK_ROLE_LABEL, "Закончить работу?", box, 0},
            {Child(box, 1), ATK_ROLE_PUSH_BUTTON, "Yes", box, 1},
            {Child(box, 2), ATK_ROLE_PUSH_BUTTON, "No", box, 2},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.object, nullptr) << c.name;
        EXPECT_EQ(atk_object_get_role(c.object), c.role) << c.name;
        EXPECT_STREQ(atk_object_get_name(c.object), c.name);
        EXPECT_EQ(atk_object_get_parent(c.object), c.parent) << c.name;
        EXPECT_EQ(atk_object_get_index_in_parent(c.object), c.index) << c.name;
        EXPECT_EQ(ATK_IS_ACTION(c.object), c.role == ATK_ROLE_PUSH_BUTTON) << c.name;
        EXPECT_EQ(ATK_IS_WINDOW(c.object), c.parent == root) << c.name;
        EXPECT_TRUE(ATK_IS_COMPONENT(c.object)) << c.name;
        EXPECT_TRUE(HasState(c.object, ATK_STATE_SHOWING)) << c.name;
    }

    AtkObject* yes = Child(box, 1);
    AtkObject* no = Child(box, 2);
    EXPECT_TRUE(HasState(yes, ATK_STATE_FOCUSED));
    EXPECT_TRUE(HasState(yes, ATK_STATE_DEFAULT));
    EXPECT_TRUE(HasState(yes, ATK_STATE_FOCUSABLE));
    EXPECT_FALSE(HasState(no, ATK_STATE_FOCUSED));
    EXPECT_FALSE(HasState(no, ATK_STATE_DEFAULT));
    EXPECT_TRUE(HasState(box, ATK_STATE_ACTIVE));
    EXPECT_TRUE(HasState(box, ATK_STATE_MODAL));
    EXPECT_FALSE(HasState(frame, ATK_STATE_ACTIVE));
    EXPECT_FALSE(HasState(frame, ATK_STATE_FOCUSED));

    EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(yes)), 1);
    EXPECT_STREQ(atk_action_get_name(ATK_ACTION(yes), 0), "click");
    EXPECT_STREQ(atk_action_get_localized_name(ATK_ACTION(yes), 0), "Press");
}

TEST_F(AtkTreeTest, ExtentsAreOnTheDisplayAndRelativeWhereAsked)
{
    AtkObject* frame = Child(Root(), 0);
    AtkObject* zero = Child(frame, 0);
    gint x, y, w, h;
    atk_component_get_extents(ATK_COMPONENT(zero), &x, &y, &w, &h, ATK_XY_SCREEN);
    EXPECT_EQ(x, 2 * 18 + 100);
    EXPECT_EQ(y, 2 * 51);
    EXPECT_EQ(w, 2 * 141);
    EXPECT_EQ(h, 2 * 30);
    atk_component_get_extents(ATK_COMPONENT(zero), &x, &y, &w, &h, ATK_XY_WINDOW);
    EXPECT_EQ(x, 2 * (18 - 10));
    EXPECT_EQ(y, 2 * (51 - 20));
    atk_component_get_extents(ATK_COMPONENT(frame), &x, &y, &w, &h, ATK_XY_WINDOW);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 2 * 440);
}

TEST_F(AtkTreeTest, TheExitBoxComesAndGoesTwiceWithTheEventsScreenReadersFollow)
{
    AtkObject* frame = Child(Root(), 0);
    AtkObject* firstBox = nullptr;
    for (int round = 0; round < 2; ++round) {
        // The box opens: the owner is disabled and deactivated, the box's first button has the focus.
        scripted = {MainWindow(false), ExitBox()};
        SyncAtkTree();
        AtkObject* box = Child(Root(), 1);
        ASSERT_NE(box, nullptr);
        EXPECT_NE(box, firstBox) << "a new box is a new object";
        if (!firstBox) firstBox = static_cast<AtkObject*>(g_object_ref(box));
        std::vector<std::string> opened = Taken();
        // The window's own changes, the box with the window events, the controls', the focus.
        const std::vector<std::string> expectedOpen = {
                "state-change:enabled Бусолька off",
                "state-change:sensitive Бусолька off",
                "state-change:active Бусолька off",
                "deactivate Бусолька",
                "children-changed:add busolka 1 Exit",
                "create Exit",
                "activate Exit",
                "state-change:enabled 0 off",
                "state-change:sensitive 0 off",
                "state-change:enabled О программе off",
                "state-change:sensitive О программе off",
                "state-change:focused 0 off",
                "state-change:focused Yes on",
        };
        EXPECT_EQ(opened, expectedOpen) << "round " << round;
        EXPECT_EQ(Child(Root(), 0), frame) << "the main window keeps its object";

        // Closed: the box goes, then the focus comes back to where it was.
        scripted = {MainWindow()};
        scripted[0].active = true;
        scripted[0].children[0].focused = true;
        SyncAtkTree();
        std::vector<std::string> closed = Taken();
        ASSERT_GE(closed.size(), 3u);
        EXPECT_EQ(closed[0], "destroy Exit");
        EXPECT_EQ(closed[1], "children-changed:remove busolka 1 Exit");
        EXPECT_EQ(closed.back(), "state-change:focused 0 on");
        EXPECT_EQ(atk_object_get_n_accessible_children(Root()), 1);
        EXPECT_TRUE(HasState(Child(frame, 0), ATK_STATE_FOCUSED));
        EXPECT_TRUE(HasState(frame, ATK_STATE_ACTIVE));
    }
    // What a reader still holds of a box that has gone answers as defunct.
    EXPECT_TRUE(HasState(firstBox, ATK_STATE_DEFUNCT));
    EXPECT_EQ(atk_object_get_name(firstBox), nullptr);
    EXPECT_EQ(atk_object_get_n_accessible_children(firstBox), 0);
    g_object_unref(firstBox);
}

TEST_F(AtkTreeTest, ChangesOfNameAndEnabledAreRaised)
{
    scripted[0].name = "Busolka";
    scripted[0].children[1].enabled = false;
    SyncAtkTree();
    const std::vector<std::string> expected = {"property-change:accessible-name Busolka",
                                               "state-change:enabled О программе off",
                                               "state-change:sensitive О программе off"};
    EXPECT_EQ(Taken(), expected);
    SyncAtkTree();
    EXPECT_TRUE(Taken().empty()) << "nothing changed, nothing raised";
}

TEST_F(AtkTreeTest, ActionsRunOnlyAfterTheBusIsServedAndOnlyWhereEnabled)
{
    AccessibleNode close = Node(MainHwnd, AccessibleRole::PushButton, "Close", RECT{400, 28, 434, 46});
    close.part = AccessiblePart::Close;
    AccessibleNode minimize = Node(MainHwnd, AccessibleRole::PushButton, "Minimize", RECT{330, 28, 364, 46});
    minimize.part = AccessiblePart::Minimize;
    minimize.enabled = false;  // drawn greyed
    scripted[0].children.push_back(minimize);
    scripted[0].children.push_back(close);
    SyncAtkTree();
    AtkObject* frame = Child(Root(), 0);
    AtkObject* closeButton = Child(frame, 3);
    AtkObject* minimizeButton = Child(frame, 2);

    EXPECT_FALSE(HasState(closeButton, ATK_STATE_FOCUSABLE)) << "a caption button never takes the focus";
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(minimizeButton), 0));
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(closeButton), 1)) << "a button has one action";
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(closeButton), 0));
    EXPECT_TRUE(pressed.empty()) << "nothing runs inside the bus's call";
    EXPECT_TRUE(RunAtkActions());
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].hwnd, MainHwnd);
    EXPECT_EQ(pressed[0].part, AccessiblePart::Close);
    EXPECT_FALSE(RunAtkActions());
}

}  // namespace
