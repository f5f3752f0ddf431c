#include "framework/core/DisplayHold.h"

#include "framework/core/StartFailure.h"
#include "framework/core/TickSource.h"

#include <X11/Xauth.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kFirstTcpPort = 6000;
constexpr int kMostReasonBytes = 1024;
// The longest real wait between two readings of the clock seam, so that a test's clock ends a
// wait as surely as the machine's does.
constexpr int kSliceMs = 10;
// The most one look of a watch counts, ten times the time between its looks.
constexpr long long kMostLookMs = 10 * kSliceMs;
constexpr long long kNanosPerMs = 1000000;
constexpr long long kNanosPerSecond = 1000 * kNanosPerMs;
// What of a peer's bytes is shown when they are no X reply.
constexpr std::size_t kMostShownBytes = 40;
const char kCookieName[] = "MIT-MAGIC-COOKIE-1";

// A time limit counted on the engine's tick source. SDL starts its tick count anew when it
// starts: a reading that went back keeps the time already counted.
class Deadline
{
public:
    explicit Deadline(int ms) : _ms(static_cast<unsigned>(ms)), _start(TickSource::Now())
    {
        _last = _start;
    }
    // Milliseconds left, 0 once passed.
    int Left()
    {
        const unsigned now = TickSource::Now();
        if (static_cast<int>(now - _last) < 0) {
            _start += now - _last;
        }
        _last = now;
        const unsigned elapsed = now - _start;
        return elapsed >= _ms ? 0 : static_cast<int>(_ms - elapsed);
    }

private:
    unsigned _ms;
    unsigned _start;
    unsigned _last;
};

// How long a thread was busy, as the kernel counts it: the nanoseconds it ran and waited for a
// processor (its schedstat). Where that cannot be read (no /proc), only the time it ran, from its
// processor clock, and where neither can, nothing. Made on the thread it reads.
class BusyTime
{
public:
    BusyTime() : _schedstat("/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/schedstat")
    {
        if (pthread_getcpuclockid(pthread_self(), &_clock) != 0) {
            _clock = -1;
        }
    }
    long long Nanoseconds() const;

private:
    const std::string _schedstat;
    clockid_t _clock = -1;
};

long long BusyTime::Nanoseconds() const
{
    char text[128] = {};
    const int fd = open(_schedstat.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        const ssize_t size = read(fd, text, sizeof text - 1);
        close(fd);
        unsigned long long ran = 0;
        unsigned long long queued = 0;
        if (size > 0 && std::sscanf(text, "%llu %llu", &ran, &queued) == 2) {
            return static_cast<long long>(ran + queued);
        }
    }
    timespec used{};
    if (_clock != -1 && clock_gettime(_clock, &used) == 0) {
        return used.tv_sec * kNanosPerSecond + used.tv_nsec;
    }
    return 0;
}

// Ends the program with the line of a display that does not answer once the thread that made it
// (inside Xlib or SDL, which wait without limit) has waited the deadline's time on something
// other than a processor: between two looks, the time on the tick source less the time that
// thread was busy (BusyTime). A look's share is at most kMostLookMs: a longer gap is the watch
// itself kept from looking (a starved or stopped process), which says nothing of the wait. Done
// before then, it does nothing. Whichever of the two comes first wins: past a fired watch the
// main thread never goes on (the process is ending). A thread for it that cannot be made leaves
// the ask unwatched, as it was before there were watches: a start is not ended for a bound.
class Watch
{
public:
    Watch(int ms, std::string detail)
        : _ms(static_cast<long long>(ms) * kNanosPerMs), _detail(std::move(detail)),
          _last(TickSource::Now()), _lastBusy(_busy.Nanoseconds())
    {
        try {
            _thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            _state = kDone;
        }
    }
    ~Watch()
    {
        if (!_thread.joinable()) {
            return;
        }
        {
            std::lock_guard<std::mutex> lock(_mutex);
            int armed = kArmed;
            if (!_state.compare_exchange_strong(armed, kDone)) {
                for (;;) {
                    pause();
                }
            }
        }
        _wake.notify_all();
        _thread.join();
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

private:
    enum { kArmed, kDone, kFired };

    void Run();

    const long long _ms; // the deadline, in nanoseconds
    const std::string _detail;
    const BusyTime _busy; // the watched thread's
    unsigned _last;       // the tick of the last look
    long long _lastBusy;  // the watched thread's busy time at the last look
    long long _waited = 0;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::atomic<int> _state{kArmed};
    std::thread _thread;
};

struct HoldState
{
    int fd = -1;                // the hold: a connection of ours the display took
    Display* display = nullptr; // or Xlib's, where the display refused ours and took Xlib's
    bool released = false;      // the window had its chance: a loss from now on is in play
    std::string name;           // the display taken, for the line of its loss
    sockaddr_storage peer{};    // where the hold's connection reached it, for Lost
    socklen_t peerSize = 0;
    std::unique_ptr<Watch> watch; // while SDL opens the held display
};

HoldState& State()
{
    static HoldState state;
    return state;
}

// Standard error as it was, while OpenQuietly has it caught (else -1): an end told meanwhile
// puts it back first.
std::atomic<int>& QuietSaved()
{
    static std::atomic<int> saved{-1};
    return saved;
}

void PutBackStderr()
{
    const int saved = QuietSaved().exchange(-1);
    if (saved >= 0) {
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
}

void Watch::Run()
{
    std::unique_lock<std::mutex> lock(_mutex);
    while (_state.load() == kArmed) {
        const unsigned now = TickSource::Now();
        // A tick count started anew (SDL's, as SDL starts) counts nothing for that step.
        const long long step = static_cast<int>(now - _last) > 0 ? now - _last : 0;
        _last = now;
        const long long busy = _busy.Nanoseconds();
        // Busy time the clock has not yet shown (its steps are whole milliseconds) is taken off
        // the next steps: over the watch, the sum is the clock's time less the busy time.
        _waited += std::min(step * kNanosPerMs - (busy - _lastBusy), kMostLookMs * kNanosPerMs);
        _lastBusy = busy;
        if (_waited >= _ms) {
            int armed = kArmed;
            if (_state.compare_exchange_strong(armed, kFired)) {
                lock.unlock();
                PutBackStderr();
                StartFailure::EndNow(StartFailure::kCannotStart, _detail);
            }
            return;
        }
        _wake.wait_for(lock, std::chrono::milliseconds(kSliceMs));
    }
}

// Where a display name points, as Xlib reads "[protocol/]host:number[.screen]", or a socket's
// path.
struct Place
{
    std::string host;
    std::string path; // a socket's own path, named in full
    int number = 0;
    int screen = 0;
    int family = AF_UNSPEC;
    bool local = false;  // the machine's own socket
    bool tcpToo = false; // then TCP on this machine: the name gave neither host nor protocol
};

// A whole number of at most five digits.
bool Number(const std::string& text, int* number)
{
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    *number = std::stoi(text);
    return true;
}

bool Parse(const std::string& name, Place* place)
{
    if (name.empty()) {
        return false;
    }
    if (name[0] == '/') {
        // A socket named by its path, screen after a dot when the whole is no file.
        place->path = name;
        place->local = true;
        const std::size_t dot = name.rfind('.');
        struct stat info
        {
        };
        if (stat(name.c_str(), &info) != 0 && dot != std::string::npos &&
            name.find('/', dot) == std::string::npos) {
            place->path = name.substr(0, dot);
            return Number(name.substr(dot + 1), &place->screen);
        }
        return true;
    }
    std::string rest = name;
    std::string protocol;
    const std::size_t slash = rest.rfind('/');
    if (slash != std::string::npos) {
        protocol = rest.substr(0, slash);
        rest = rest.substr(slash + 1);
    }
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string::npos || (colon > 0 && rest[colon - 1] == ':')) {
        // No number, or DECnet's "host::number", which Xlib here does not open either.
        return false;
    }
    place->host = rest.substr(0, colon);
    std::string number = rest.substr(colon + 1);
    const std::size_t dot = number.find('.');
    if (dot != std::string::npos) {
        if (!Number(number.substr(dot + 1), &place->screen)) {
            return false;
        }
        number = number.substr(0, dot);
    }
    if (!Number(number, &place->number)) {
        return false;
    }
    const std::string& host = place->host;
    const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
    if (bracketed) {
        place->host = host.substr(1, host.size() - 2);
    }
    const bool six = bracketed || place->host.find(':') != std::string::npos;
    if (place->host.find_first_of("[]") != std::string::npos) {
        return false;
    }
    if (protocol == "inet6" || six) {
        place->family = AF_INET6;
    } else if (protocol == "inet") {
        place->family = AF_INET;
    }
    if (!protocol.empty() && protocol != "unix" && protocol != "tcp" && protocol != "inet" &&
        protocol != "inet6") {
        return false;
    }
    if (six && protocol == "inet") {
        return false;
    }
    place->local = !six && (protocol == "unix" ||
                            (protocol.empty() && (place->host.empty() || place->host == "unix")));
    place->tcpToo = protocol.empty() && place->host.empty();
    return true;
}

// Waits for events on fd until the deadline: whether they came.
bool WaitFor(int fd, short events, Deadline* deadline)
{
    for (;;) {
        // What came by the deadline counts, though it is read after it.
        const int left = deadline->Left();
        pollfd wanted{fd, events, 0};
        const int ready = poll(&wanted, 1, left < kSliceMs ? left : kSliceMs);
        if (ready > 0) {
            return true;
        }
        if ((ready < 0 && errno != EINTR) || left == 0) {
            return false;
        }
    }
}

enum class Reach { kTook, kNothing, kUnreachable, kTimedOut };

Reach Connect(int family, const sockaddr* address, socklen_t length, Deadline* deadline, int* fd,
              std::string* said)
{
    *fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (*fd < 0) {
        *said = std::strerror(errno);
        return Reach::kUnreachable;
    }
    int error = 0;
    if (connect(*fd, address, length) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            if (!WaitFor(*fd, POLLOUT, deadline)) {
                close(*fd);
                *fd = -1;
                return Reach::kTimedOut;
            }
            socklen_t size = sizeof error;
            getsockopt(*fd, SOL_SOCKET, SO_ERROR, &error, &size);
        }
    }
    if (error == 0) {
        return Reach::kTook;
    }
    close(*fd);
    *fd = -1;
    if (error == ENOENT || error == ECONNREFUSED) {
        return Reach::kNothing;
    }
    if (error == EAGAIN) {
        // A local socket whose queue is full: the server takes no connection for now.
        return Reach::kTimedOut;
    }
    *said = std::strerror(error);
    return Reach::kUnreachable;
}

Reach ConnectPath(const std::string& path, bool abstract, Deadline* deadline, int* fd,
                  std::string* said)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Linux's abstract name is the path after a NUL, as Xlib tries first.
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset > sizeof address.sun_path) {
        *said = std::strerror(ENAMETOOLONG);
        return Reach::kUnreachable;
    }
    std::memcpy(address.sun_path + offset, path.c_str(), path.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    return Connect(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length, deadline, fd,
                   said);
}

// Host names are looked up by the system's resolver, whose own bound holds there.
Reach ConnectTcp(const Place& place, Deadline* deadline, int* fd, std::string* said)
{
    addrinfo hints{};
    hints.ai_family = place.family;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string host = place.host.empty() ? "localhost" : place.host;
    const std::string port = std::to_string(kFirstTcpPort + place.number);
    const int error = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (error != 0) {
        *said = gai_strerror(error);
        return Reach::kUnreachable;
    }
    Reach reach = Reach::kNothing;
    for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
        reach = Connect(at->ai_family, at->ai_addr, at->ai_addrlen, deadline, fd, said);
        if (reach == Reach::kTook || reach == Reach::kTimedOut) {
            break;
        }
    }
    freeaddrinfo(found);
    return reach;
}

// Connects as Xlib does: the abstract local socket, the local path, then TCP.
Reach ConnectTo(const Place& place, Deadline* deadline, int* fd, std::string* said)
{
    if (!place.path.empty()) {
        return ConnectPath(place.path, false, deadline, fd, said);
    }
    if (place.local) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(place.number);
        Reach reach = ConnectPath(path, true, deadline, fd, said);
        if (reach != Reach::kNothing) {
            return reach;
        }
        reach = ConnectPath(path, false, deadline, fd, said);
        if (reach != Reach::kNothing || !place.tcpToo) {
            return reach;
        }
    }
    return ConnectTcp(place, deadline, fd, said);
}

// The cookie Xlib would show this display, found as Xlib finds it; null when there is none.
Xauth* Cookie(int fd, const Place& place)
{
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    unsigned short family = FamilyLocal;
    std::string address;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0) {
        if (peer.ss_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(&peer);
            const char* bytes = reinterpret_cast<const char*>(&in->sin_addr);
            if (static_cast<unsigned char>(bytes[0]) != 127) {
                family = FamilyInternet;
                address.assign(bytes, sizeof in->sin_addr);
            }
        } else if (peer.ss_family == AF_INET6) {
            const auto* in = reinterpret_cast<const sockaddr_in6*>(&peer);
            if (!IN6_IS_ADDR_LOOPBACK(&in->sin6_addr)) {
                family = FamilyInternet6;
                address.assign(reinterpret_cast<const char*>(&in->sin6_addr), sizeof in->sin6_addr);
            }
        }
    }
    if (family == FamilyLocal) {
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) != 0) {
            return nullptr;
        }
        address = host;
    }
    const std::string number = std::to_string(place.number);
    char* names[] = {const_cast<char*>(kCookieName)};
    int lengths[] = {static_cast<int>(sizeof kCookieName - 1)};
    return XauGetBestAuthByAddr(family, static_cast<unsigned short>(address.size()), address.data(),
                                static_cast<unsigned short>(number.size()), number.c_str(), 1,
                                names, lengths);
}

bool SendAll(int fd, const std::string& bytes, Deadline* deadline)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!WaitFor(fd, POLLOUT, deadline)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

enum class Read { kAll, kClosed, kTimedOut };

// Reads size bytes into `into`; *got says how many came (all of them on kAll).
Read ReadAll(int fd, char* into, std::size_t size, Deadline* deadline, std::size_t* got)
{
    *got = 0;
    while (*got < size) {
        const ssize_t n = recv(fd, into + *got, size - *got, 0);
        if (n > 0) {
            *got += static_cast<std::size_t>(n);
        } else if (n == 0) {
            return Read::kClosed;
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN) {
            if (!WaitFor(fd, POLLIN, deadline)) {
                return Read::kTimedOut;
            }
        } else {
            return Read::kClosed;
        }
    }
    return Read::kAll;
}

void AddCard16(std::string* bytes, std::size_t value)
{
    bytes->push_back(static_cast<char>(value & 0xff));
    bytes->push_back(static_cast<char>((value >> 8) & 0xff));
}

void AddPadded(std::string* bytes, const char* data, std::size_t size)
{
    bytes->append(data, size);
    bytes->append((4 - size % 4) % 4, '\0');
}

// Little-endian, as asked for by the request's first byte.
unsigned Card16(const unsigned char* at)
{
    return at[0] | static_cast<unsigned>(at[1]) << 8;
}

// The number of screens a success reply's body (what follows its 8-byte head) describes, or -1
// when the body is not one: each part's length must fit the body exactly.
int Screens(const std::string& body)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
    const std::size_t size = body.size();
    constexpr std::size_t kFixed = 32, kFormat = 8, kScreen = 40, kDepth = 8, kVisual = 24;
    if (size < kFixed) {
        return -1;
    }
    const std::size_t vendor = Card16(bytes + 16);
    const int screens = bytes[20];
    const std::size_t formats = bytes[21];
    std::size_t at = kFixed + (vendor + 3) / 4 * 4 + formats * kFormat;
    for (int screen = 0; screen < screens; ++screen) {
        if (at + kScreen > size) {
            return -1;
        }
        const int depths = bytes[at + kScreen - 1];
        at += kScreen;
        for (int depth = 0; depth < depths; ++depth) {
            if (at + kDepth > size) {
                return -1;
            }
            at += kDepth + Card16(bytes + at + 2) * kVisual;
        }
    }
    return at == size && screens > 0 ? screens : -1;
}

// What a peer sent that is no X reply, as far as it is text: for the line that tells it.
std::string Shown(const std::string& bytes)
{
    std::string shown;
    for (const char c : bytes) {
        if (c == '\r' || c == '\n' || shown.size() == kMostShownBytes) {
            break;
        }
        if (c < ' ' || c > '~') {
            return std::string();
        }
        shown.push_back(c);
    }
    return shown;
}

enum class Reply { kAccepted, kRefused, kHungUp, kTimedOut, kNotX };

// The kinds of set-up reply, its first byte.
enum : unsigned char { kFailed = 0, kSuccess = 1, kAuthenticate = 2 };

// Whether the first got bytes of a reply's 8-byte head can begin an X server's set-up reply:
// a kind, then (success and failed) the protocol's version 11.0; authenticate's next byte is 0.
bool HeadBegins(const unsigned char* head, std::size_t got)
{
    if (got == 0) {
        return true;
    }
    if (head[0] == kAuthenticate) {
        return got < 2 || head[1] == 0;
    }
    return head[0] <= kSuccess && (got < 3 || head[2] == 11) && (got < 4 || head[3] == 0);
}

// The X connection set-up, as Xlib opens it, with the cookie Xlib would show. Only a reply that
// parses as the protocol's is an X server's: a success whose parts fit its length (*screens
// gets its count), a failure or a demand to authenticate with its reason (*said gets it).
// Anything else is no X server's, whatever it is, and *said gets it where it is text.
Reply Handshake(int fd, const Place& place, Deadline* deadline, std::string* said, int* screens)
{
    std::string request = "l";
    request.push_back('\0');
    AddCard16(&request, 11); // the protocol's version, 11.0
    AddCard16(&request, 0);
    Xauth* cookie = Cookie(fd, place);
    const std::size_t nameSize = cookie != nullptr ? cookie->name_length : 0;
    const std::size_t dataSize = cookie != nullptr ? cookie->data_length : 0;
    AddCard16(&request, nameSize);
    AddCard16(&request, dataSize);
    AddCard16(&request, 0);
    if (cookie != nullptr) {
        AddPadded(&request, cookie->name, nameSize);
        AddPadded(&request, cookie->data, dataSize);
        XauDisposeAuth(cookie);
    }
    if (!SendAll(fd, request, deadline)) {
        return WaitFor(fd, POLLIN | POLLHUP, deadline) ? Reply::kHungUp : Reply::kTimedOut;
    }
    unsigned char head[8] = {};
    std::size_t got = 0;
    const Read read = ReadAll(fd, reinterpret_cast<char*>(head), sizeof head, deadline, &got);
    const std::string headBytes(reinterpret_cast<const char*>(head), got);
    const auto notX = [&]() {
        // What else came at once, for the line.
        char more[kMostShownBytes] = {};
        const ssize_t n = recv(fd, more, sizeof more, MSG_DONTWAIT);
        *said = Shown(headBytes + std::string(more, n > 0 ? static_cast<std::size_t>(n) : 0));
        return Reply::kNotX;
    };
    if (!HeadBegins(head, got)) {
        return notX();
    }
    if (read != Read::kAll) {
        // What came of the head is an X server's so far: a slow one, or one ending.
        return read == Read::kClosed ? Reply::kHungUp : Reply::kTimedOut;
    }
    const std::size_t length = Card16(head + 6) * std::size_t{4};
    const bool success = head[0] == kSuccess;
    const bool failed = head[0] == kFailed && (head[1] + 3u) / 4 * 4 == length;
    const bool authenticate = head[0] == kAuthenticate;
    if (!success && !failed && !authenticate) {
        return notX();
    }
    std::string body(length, '\0');
    const Read rest = length > 0 ? ReadAll(fd, &body[0], length, deadline, &got) : Read::kAll;
    if (rest == Read::kTimedOut) {
        return Reply::kTimedOut;
    }
    if (rest != Read::kAll) {
        return notX();
    }
    if (success) {
        *screens = Screens(body);
        return *screens > 0 ? Reply::kAccepted : notX();
    }
    body.resize(failed ? head[1] : std::strlen(body.c_str()));
    if (body.size() > kMostReasonBytes) {
        body.resize(kMostReasonBytes);
    }
    *said = body;
    return Reply::kRefused;
}

// What Xlib says when it cannot open display, kept from standard error: it prints the
// server's refusal itself on each try, and the program's own line is to be the one told. Xlib
// waits without limit: a watch ends the program by the deadline.
Display* OpenQuietly(const char* display, Deadline* deadline, std::string* said)
{
    const int left = deadline->Left();
    if (left == 0) {
        return nullptr;
    }
    std::fflush(stderr);
    FILE* catcher = std::tmpfile();
    const int saved = catcher != nullptr ? dup(STDERR_FILENO) : -1;
    Display* opened = nullptr;
    if (saved < 0) {
        if (catcher != nullptr) {
            std::fclose(catcher);
        }
        Watch watch(left, DisplayHold::Why(DisplayHold::kNoAnswer, display, ""));
        return XOpenDisplay(display);
    }
    dup2(fileno(catcher), STDERR_FILENO);
    QuietSaved().store(saved);
    {
        Watch watch(left, DisplayHold::Why(DisplayHold::kNoAnswer, display, ""));
        opened = XOpenDisplay(display);
    }
    PutBackStderr();
    std::rewind(catcher);
    char text[kMostReasonBytes] = {};
    const std::size_t size = std::fread(text, 1, sizeof text - 1, catcher);
    std::fclose(catcher);
    std::string words;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= ' ') {
            words.push_back(text[i]);
        } else if (c == '\n' && !words.empty() && words.back() != ' ') {
            words += "; ";
        }
    }
    while (!words.empty() && (words.back() == ' ' || words.back() == ';')) {
        words.pop_back();
    }
    *said = words;
    return opened;
}

std::string LostWords(const HoldState& state)
{
    return "the display \"" + state.name +
           "\" closed the connection (its X server ended or was reset)" +
           (state.released ? "" : " while the game started");
}

// Lost the display: Xlib calls this from inside its own call and would exit with 1 if it
// returned, after its own line.
int OnLost(Display*)
{
    StartFailure::EndNow(StartFailure::kDisplayLost, LostWords(State()));
}

std::string Seconds(int ms)
{
    const std::string tenths = std::to_string(ms / 100);
    return tenths.substr(0, tenths.size() - 1) + (tenths.size() > 1 ? "" : "0") + "." +
           tenths.back() + " s";
}

} // namespace

DisplayHold::Answer DisplayHold::Take(const char* display, std::string* why)
{
    why->clear();
    HoldState& state = State();
    if (state.fd >= 0 || state.display != nullptr) {
        return kHeld;
    }
    if (display == nullptr || display[0] == '\0') {
        *why = Why(kNoDisplay, "", "");
        return kNoDisplay;
    }
    state.name = display;
    state.released = false;
    state.peerSize = 0;
    std::string said;
    Place place;
    if (!Parse(display, &place)) {
        *why = Why(kNotAName, display, "");
        return kNotAName;
    }

    Deadline deadline(kDeadlineMs);
    bool took = false;
    bool hungUp = false;
    Answer answer = kNoAnswer;
    for (;;) {
        int fd = -1;
        said.clear();
        const Reach reach = ConnectTo(place, &deadline, &fd, &said);
        bool again = false;
        if (reach == Reach::kTook) {
            took = true;
            state.peerSize = sizeof state.peer;
            if (getpeername(fd, reinterpret_cast<sockaddr*>(&state.peer), &state.peerSize) != 0) {
                state.peerSize = 0;
            }
            int screens = 0;
            const Reply reply = Handshake(fd, place, &deadline, &said, &screens);
            if (reply == Reply::kAccepted && place.screen < screens) {
                state.fd = fd;
                return kHeld;
            }
            close(fd);
            if (reply == Reply::kAccepted) {
                *why =
                    Why(kNoScreen, display,
                        "it has " + std::to_string(screens) +
                            (screens == 1 ? " screen, numbered 0" : " screens, numbered from 0"));
                return kNoScreen;
            }
            if (reply == Reply::kNotX) {
                *why = Why(kNotX, display, said);
                return kNotX;
            }
            if (reply == Reply::kRefused) {
                // An X server answered. Xlib may show a credential this does not know: it is
                // asked once. Its words repeat the server's reason, which is told.
                std::string xlibSaid;
                state.display = OpenQuietly(display, &deadline, &xlibSaid);
                if (state.display != nullptr) {
                    return kHeld;
                }
                *why = Why(kRefused, display, said);
                return kRefused;
            }
            hungUp = hungUp || reply == Reply::kHungUp;
            // Hung up: the server may be resetting as its last client left. A try the deadline
            // ended after a hang-up was one more of the same.
            answer = hungUp ? kHungUp : kNoAnswer;
            again = reply == Reply::kHungUp;
        } else if (reach == Reach::kNothing) {
            answer = kNothingListens;
            // Refused after the display took a try of this start: a reset, not an absence.
            again = took;
        } else if (reach == Reach::kTimedOut) {
            answer = hungUp ? kHungUp : kNoAnswer;
        } else {
            answer = kUnreachable;
        }
        if (!again || deadline.Left() <= kPauseMs) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
    }
    *why = Why(answer, display, said);
    return answer;
}

void DisplayHold::StartAsking()
{
    HoldState& state = State();
    if ((state.fd >= 0 || state.display != nullptr) && !state.watch) {
        state.watch = std::make_unique<Watch>(kDeadlineMs, Why(kNoAnswer, state.name, ""));
    }
}

void DisplayHold::DoneAsking()
{
    State().watch.reset();
}

bool DisplayHold::Lost(std::string* why)
{
    HoldState& state = State();
    const int fd = state.fd >= 0              ? state.fd
                   : state.display != nullptr ? ConnectionNumber(state.display)
                                              : -1;
    if (fd < 0) {
        return false;
    }
    bool lost = false;
    pollfd closed{fd, POLLIN, 0};
    char byte = 0;
    if (poll(&closed, 1, 0) > 0) {
        lost = (closed.revents & (POLLHUP | POLLERR)) != 0 ||
               recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }
    if (!lost && state.peerSize > 0) {
        // Its server gone before it closed ours: nothing listens there now. Asked where the
        // hold reached it, so that the resolver is not asked again.
        Deadline deadline(kDeadlineMs);
        int probe = -1;
        std::string said;
        const Reach reach = Connect(state.peer.ss_family, reinterpret_cast<sockaddr*>(&state.peer),
                                    state.peerSize, &deadline, &probe, &said);
        if (probe >= 0) {
            close(probe);
        }
        lost = reach == Reach::kNothing;
    }
    if (lost) {
        *why = LostWords(state);
    }
    return lost;
}

void DisplayHold::Release()
{
    HoldState& state = State();
    state.watch.reset();
    if (state.fd >= 0) {
        close(state.fd);
        state.fd = -1;
    }
    if (state.display != nullptr) {
        // A display lost by now is lost while the game starts: Xlib finds it here.
        Display* const display = state.display;
        state.display = nullptr;
        XCloseDisplay(display);
    }
    state.released = true;
}

void DisplayHold::EndWhenLost()
{
    XSetIOErrorHandler(OnLost);
}

std::string DisplayHold::Why(Answer answer, const std::string& display, const std::string& said)
{
    const std::string named = "the display \"" + display + "\"";
    const std::string saying = said.empty() ? std::string() : " (" + said + ")";
    switch (answer) {
    case kHeld:
        return std::string();
    case kNoDisplay:
        return "there is no display (DISPLAY is not set); start it from a desktop session";
    case kNotAName:
        return named + " is no display name the game can open (one is [host]:number[.screen])";
    case kNothingListens:
        return named + " cannot be reached: no X server listens on it";
    case kUnreachable:
        return named + " cannot be reached" + saying;
    case kNoAnswer:
        return named + " does not answer (no answer within " + Seconds(kDeadlineMs) + ")";
    case kHungUp:
        return named + " hung up every connection before answering, for " + Seconds(kDeadlineMs) +
               " (its X server may be ending)";
    case kNotX:
        return named + " is not an X server: what answers there is something else" +
               (said.empty() ? std::string() : " (it said \"" + said + "\")");
    case kNoScreen:
        return named + " names a screen its X server does not have" + saying;
    case kRefused:
        break;
    }
    if (said.empty()) {
        return named + " refused the connection without giving a reason";
    }
    // Servers' words for a credential refused: "Authorization required, but no authorization
    // protocol specified", "No protocol specified" (older ones), "Invalid MIT-MAGIC-COOKIE-1 key".
    const bool authorization = said.find("uthoriz") != std::string::npos ||
                               said.find("protocol specified") != std::string::npos ||
                               said.find("COOKIE") != std::string::npos;
    if (!authorization) {
        return named + " refused the connection" + saying;
    }
    return named + " refused the connection: this user has no authorization to use it" + saying +
           "; XAUTHORITY may need to name the display's authority file, as when the game is "
           "started with su or sudo";
}
