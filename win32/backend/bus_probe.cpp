#include "backend/bus_probe.h"

#include <dbus/dbus.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

#define BUSOLKA_DBUS_FUNCTIONS(X)                                                                                    \
    X(dbus_error_init) X(dbus_error_free) X(dbus_connection_open_private) X(dbus_bus_register)                        \
    X(dbus_connection_close) X(dbus_connection_unref) X(dbus_message_new_method_call)                                 \
    X(dbus_connection_send_with_reply_and_block) X(dbus_message_get_args) X(dbus_message_unref)

struct DbusApi {
#define BUSOLKA_DBUS_SLOT(name) decltype(&::name) name;
    BUSOLKA_DBUS_FUNCTIONS(BUSOLKA_DBUS_SLOT)
#undef BUSOLKA_DBUS_SLOT
};

// A session bus that does not answer within this is taken as none.
const int AnswerMs = 2000;

// The session bus as libdbus would find it, but never by autolaunch, which
// would start a bus of its own for us.
std::string SessionBusAddress()
{
    const char* given = getenv("DBUS_SESSION_BUS_ADDRESS");
    if (given && *given) return given;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return "";
    std::string path = std::string(runtime) + "/bus";
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return "";
    return "unix:path=" + path;
}

bool AskForA11yBus(const DbusApi& d, const std::string& address)
{
    DBusError error;
    d.dbus_error_init(&error);
    DBusConnection* session = d.dbus_connection_open_private(address.c_str(), &error);
    bool answered = false;
    if (session && d.dbus_bus_register(session, &error)) {
        DBusMessage* ask = d.dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
        DBusMessage* reply = ask ? d.dbus_connection_send_with_reply_and_block(session, ask, AnswerMs, &error) : nullptr;
        const char* a11yAddress = nullptr;
        answered = reply && d.dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &a11yAddress, DBUS_TYPE_INVALID) &&
                   a11yAddress && *a11yAddress;
        if (reply) d.dbus_message_unref(reply);
        if (ask) d.dbus_message_unref(ask);
    }
    if (session) {
        d.dbus_connection_close(session);
        d.dbus_connection_unref(session);
    }
    d.dbus_error_free(&error);
    return answered;
}

}  // namespace

bool AccessibilityBusAnswers()
{
    const char* off = getenv("NO_AT_BRIDGE");
    if (off && atoi(off) == 1) return false;
    // Named outright: atk-bridge connects to it without asking the session.
    const char* named = getenv("AT_SPI_BUS_ADDRESS");
    if (named && *named) return true;
    std::string address = SessionBusAddress();
    if (address.empty()) return false;

    void* library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    DbusApi d;
    bool complete = true;
#define BUSOLKA_DBUS_LOAD(name)                                                    \
    d.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    complete = complete && d.name;
    BUSOLKA_DBUS_FUNCTIONS(BUSOLKA_DBUS_LOAD)
#undef BUSOLKA_DBUS_LOAD
    bool answers = complete && AskForA11yBus(d, address);
    // Kept loaded: once used, libdbus holds process-wide state (its locks),
    // and atk-bridge would load it again anyway.
    return answers;
}
