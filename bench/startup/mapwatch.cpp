// Times a program from its start to the mapping of its first window, then reports its peak
// resident memory:
//
//   mapwatch [--settle-ms N] [--timeout-ms N] [--] command [arguments...]
//       prints "map_ms=<x> peak_kb=<y>"
//   mapwatch --wait-wm [--timeout-ms N]
//       returns once a window manager runs on the display
//
// The watch is on the root window's SubstructureNotify, selected before the fork, so no map can
// be missed. A map counts when the mapped top-level, or a window inside it (a window manager
// reparents the program's window into its frame), carries the child's _NET_WM_PID.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

struct Options {
    int settleMs = 300;
    int timeoutMs = 20000;
    bool waitWm = false;
    std::vector<char*> command;  // null-terminated for execvp
};

[[noreturn]] void Fail(std::string_view message) {
    std::fprintf(stderr, "mapwatch: %.*s\n", static_cast<int>(message.size()), message.data());
    std::exit(1);
}

[[noreturn]] void Usage() {
    std::fputs(
        "usage: mapwatch [--settle-ms N] [--timeout-ms N] [--] command [arguments...]\n"
        "       mapwatch --wait-wm [--timeout-ms N]\n",
        stderr);
    std::exit(2);
}

int ParseCount(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 3'600'000) Usage();
    return static_cast<int>(value);
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--settle-ms" && i + 1 < argc) {
            options.settleMs = ParseCount(argv[++i]);
        } else if (arg == "--timeout-ms" && i + 1 < argc) {
            options.timeoutMs = ParseCount(argv[++i]);
        } else if (arg == "--wait-wm") {
            options.waitWm = true;
        } else if (arg == "--") {
            ++i;
            break;
        } else if (arg.starts_with("-")) {
            Usage();
        } else {
            break;
        }
    }
    for (; i < argc; ++i) options.command.push_back(argv[i]);
    if (options.waitWm != options.command.empty()) Usage();
    options.command.push_back(nullptr);
    return options;
}

template <class T>
struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

class Display {
  public:
    Display() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_))
            Fail("cannot open the X display (is DISPLAY set?)");
        // The child must not inherit the connection.
        const int fd = xcb_get_file_descriptor(connection_);
        fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        pidAtom_ = Intern("_NET_WM_PID");
        wmCheckAtom_ = Intern("_NET_SUPPORTING_WM_CHECK");
    }
    ~Display() { xcb_disconnect(connection_); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    xcb_connection_t* Connection() const { return connection_; }
    xcb_window_t Root() const { return root_; }

    void WatchTopLevelMaps() {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        Reply<xcb_generic_error_t> error(xcb_request_check(
            connection_,
            xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask)));
        if (error) Fail("cannot select SubstructureNotify on the root window");
    }

    std::optional<uint32_t> Cardinal(xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type) const {
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1), nullptr));
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
            return std::nullopt;
        return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    }

    // True if the window or a window inside it, down to `depth` levels, has that _NET_WM_PID.
    bool BelongsTo(xcb_window_t window, pid_t pid, int depth) const {
        if (Cardinal(window, pidAtom_, XCB_ATOM_CARDINAL) == static_cast<uint32_t>(pid))
            return true;
        if (depth == 0) return false;
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!tree) return false;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        for (int i = 0; i < count; ++i)
            if (BelongsTo(children[i], pid, depth - 1)) return true;
        return false;
    }

    bool WindowManagerRunning() const {
        const auto check = Cardinal(root_, wmCheckAtom_, XCB_ATOM_WINDOW);
        // The check window names itself; a stale property left by a dead manager does not.
        return check && Cardinal(*check, wmCheckAtom_, XCB_ATOM_WINDOW) == check;
    }

  private:
    xcb_atom_t Intern(const char* name) const {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr));
        if (!reply) Fail("cannot intern an atom");
        return reply->atom;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;
    xcb_atom_t wmCheckAtom_ = 0;
};

class Child {
  public:
    explicit Child(const std::vector<char*>& command) {
        pid_ = fork();
        if (pid_ < 0) Fail("fork failed");
        if (pid_ == 0) {
            // Keep this program's standard output for its one result line.
            dup2(STDERR_FILENO, STDOUT_FILENO);
            execvp(command[0], command.data());
            std::perror(command[0]);
            _exit(127);
        }
    }
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }

    bool Exited() {
        if (reaped_) return true;
        int status = 0;
        reaped_ = waitpid(pid_, &status, WNOHANG) == pid_;
        return reaped_;
    }

    // Politely first; a program that ignores SIGTERM for a second is killed.
    void Stop() {
        if (Exited()) return;
        kill(pid_, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(1);
        while (Clock::now() < deadline) {
            if (Exited()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        reaped_ = true;
    }

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

std::optional<long> PeakResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return std::nullopt;
}

int WaitForWindowManager(Display& display, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!display.WindowManagerRunning()) {
        if (Clock::now() >= deadline) Fail("no window manager appeared on the display");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

struct Sample {
    double mapMs = 0;
    long peakKb = 0;
};

// The measurement proper; on failure, the reason. The caller stops the child either way.
std::variant<Sample, std::string_view> Watch(Display& display, Child& child,
                                             Clock::time_point start, const Options& options) {
    xcb_connection_t* connection = display.Connection();
    const auto deadline = start + std::chrono::milliseconds(options.timeoutMs);

    std::optional<Clock::time_point> mapped;
    while (!mapped) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(connection)) {
            Reply<xcb_generic_event_t> event(raw);
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
            const Clock::time_point seen = Clock::now();
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            // A window manager's frame holds a plate that holds the program's window.
            if (map->event == display.Root() && display.BelongsTo(map->window, child.Pid(), 3)) {
                mapped = seen;
                break;
            }
        }
        if (mapped) break;
        if (xcb_connection_has_error(connection)) return "lost the X connection";
        if (child.Exited()) return "the program ended before it mapped a window";
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return "no window of the program was mapped in time";
        pollfd fd{.fd = xcb_get_file_descriptor(connection), .events = POLLIN, .revents = 0};
        poll(&fd, 1, static_cast<int>(std::min<long>(left.count(), 20)));
    }

    // Lets the program finish what it does right after its first paint before memory is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(options.settleMs));
    if (child.Exited()) return "the program ended before its memory could be read";
    const std::optional<long> peakKb = PeakResidentKb(child.Pid());
    if (!peakKb) return "cannot read VmHWM from /proc";
    return Sample{Milliseconds(*mapped - start).count(), *peakKb};
}

int Measure(Display& display, const Options& options) {
    display.WatchTopLevelMaps();
    const Clock::time_point start = Clock::now();
    Child child(options.command);
    const auto result = Watch(display, child, start, options);
    child.Stop();
    if (const auto* failure = std::get_if<std::string_view>(&result)) Fail(*failure);
    const Sample& sample = std::get<Sample>(result);
    std::printf("map_ms=%.1f peak_kb=%ld\n", sample.mapMs, sample.peakKb);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    Display display;
    if (options.waitWm) return WaitForWindowManager(display, options.timeoutMs);
    return Measure(display, options);
}
