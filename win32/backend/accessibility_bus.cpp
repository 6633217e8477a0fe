// Joins lazily, at the first wait: the first frame is on the screen before
// the session is asked anything, so start-up costs the same with a bus or
// without. GLib's main context, which atk-bridge's connection runs on, is
// served inside the backend's own poll, on the program's one thread.
#include "backend/accessibility_bus.h"

#include <cerrno>
#include <vector>

#include "backend/atk_api.h"
#include "backend/atk_tree.h"
#include "backend/bus_probe.h"

static_assert(sizeof(GPollFD) == sizeof(pollfd) && G_IO_IN == POLLIN && G_IO_OUT == POLLOUT,
              "GLib's descriptors are poll()'s");

namespace {

enum class BusState { NotAsked, Off, Joined };

struct {
    const AccessibleHost* host;
    BusState state;
    GMainContext* context;
    std::vector<pollfd> fds;
} bus;

bool Join()
{
    if (!AccessibilityBusAnswers() || !LoadAtkApi()) return false;
    CreateAtkTree(bus.host);
    if (atk.atk_bridge_adaptor_init(nullptr, nullptr) != 0) return false;
    bus.context = atk.g_main_context_default();
    atk.g_main_context_acquire(bus.context);
    return true;
}

int Earlier(int a, int b) { return a < 0 ? b : b < 0 ? a : (a < b ? a : b); }

}  // namespace

void StartAccessibilityBus(const AccessibleHost* host)
{
    bus.host = host;
    bus.state = BusState::NotAsked;
}

int PollServingAccessibility(pollfd* fds, nfds_t count, int timeoutMs)
{
    if (bus.host && bus.state == BusState::NotAsked) bus.state = Join() ? BusState::Joined : BusState::Off;
    if (bus.state != BusState::Joined) return poll(fds, count, timeoutMs);

    SyncAtkTree();
    gint priority = 0;
    atk.g_main_context_prepare(bus.context, &priority);
    bus.fds.assign(fds, fds + count);
    gint glibTimeout = -1;
    gint wanted = 8, got;
    for (;;) {
        bus.fds.resize(count + static_cast<size_t>(wanted));
        got = atk.g_main_context_query(bus.context, priority, &glibTimeout,
                                       reinterpret_cast<GPollFD*>(bus.fds.data() + count), wanted);
        if (got <= wanted) break;
        wanted = got;
    }
    bus.fds.resize(count + static_cast<size_t>(got));

    int ready = poll(bus.fds.data(), bus.fds.size(), Earlier(timeoutMs, glibTimeout));
    int pollError = errno;
    GPollFD* glibFds = reinterpret_cast<GPollFD*>(bus.fds.data() + count);
    if (ready < 0)
        for (gint i = 0; i < got; ++i) glibFds[i].revents = 0;
    if (atk.g_main_context_check(bus.context, priority, glibFds, got)) atk.g_main_context_dispatch(bus.context);
    bool acted = RunAtkActions();

    int displayReady = 0;
    for (nfds_t i = 0; i < count; ++i) {
        fds[i].revents = ready < 0 ? 0 : bus.fds[i].revents;
        if (fds[i].revents) ++displayReady;
    }
    if (ready < 0 && !acted) {
        errno = pollError;
        return -1;
    }
    return displayReady;
}

void StopAccessibilityBus()
{
    if (bus.state == BusState::Joined) {
        atk.atk_bridge_adaptor_cleanup();
        atk.g_main_context_release(bus.context);
    }
    bus.state = BusState::Off;
    bus.host = nullptr;
}
