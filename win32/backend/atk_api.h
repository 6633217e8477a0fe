// The parts of GLib, ATK and atk-bridge that the accessibility bus needs,
// reached through dlopen: a program that no screen reader watches never
// loads them, and a system without them runs the program as before. The
// headers give the types; every call goes through this table.
#pragma once
#include <atk-bridge.h>
#include <atk/atk.h>

#define BUSOLKA_ATK_FUNCTIONS(X)                                                                                  \
    X(g_free) X(g_strdup) X(g_type_register_static) X(g_type_add_interface_static) X(g_type_class_ref)             \
    X(g_type_class_peek_parent) X(g_object_new) X(g_object_ref) X(g_object_unref) X(g_object_notify)                \
    X(g_signal_emit_by_name) X(g_main_context_default) X(g_main_context_acquire) X(g_main_context_release)          \
    X(g_main_context_prepare) X(g_main_context_query) X(g_main_context_check) X(g_main_context_dispatch)            \
    X(atk_object_get_type) X(atk_component_get_type) X(atk_action_get_type) X(atk_window_get_type)                   \
    X(atk_util_get_type) X(atk_state_set_new) X(atk_state_set_add_state) X(atk_object_notify_state_change)           \
    X(atk_bridge_adaptor_init) X(atk_bridge_adaptor_cleanup)

struct AtkApi {
#define BUSOLKA_ATK_SLOT(name) decltype(&::name) name;
    BUSOLKA_ATK_FUNCTIONS(BUSOLKA_ATK_SLOT)
#undef BUSOLKA_ATK_SLOT
};

// Filled by LoadAtkApi.
extern AtkApi atk;

// Loads atk-bridge and what it needs; false, quietly, where any is missing.
bool LoadAtkApi();
