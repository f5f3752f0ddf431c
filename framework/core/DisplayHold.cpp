#include "framework/core/DisplayHold.h"

#include "framework/core/StartFailure.h"

#include <X11/Xauth.h>
#include <X11/Xlib.h>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFirstTcpPort = 6000;
constexpr int kMostReasonBytes = 1024;
const char kCookieName[] = "MIT-MAGIC-COOKIE-1";

struct HoldState
{
    int fd = -1;                // the hold: a connection of ours the display took
    Display* display = nullptr; // or Xlib's, where the display refused ours and took Xlib's
    bool released = false;      // the window had its chance: a loss from now on is in play
    std::string name;           // the display taken, for the line of its loss
};

HoldState& State()
{
    static HoldState state;
    return state;
}

// Where a display name points, as Xlib reads "[protocol/]host:number[.screen]".
struct Place
{
    std::string host;
    int number = 0;
    bool local = false;  // the machine's own socket
    bool tcpToo = false; // then TCP on this machine: the name gave neither host nor protocol
};

bool Parse(const std::string& name, Place* place)
{
    std::string rest = name;
    std::string protocol;
    const std::size_t colon = rest.rfind(':');
    const std::size_t slash = rest.find('/');
    if (name.empty() || name[0] == '/' || colon == std::string::npos) {
        return false;
    }
    if (slash != std::string::npos && slash < colon) {
        protocol = rest.substr(0, slash);
        rest = rest.substr(slash + 1);
    }
    const std::size_t at = rest.rfind(':');
    place->host = rest.substr(0, at);
    // IPv6 and DECnet names are left to Xlib.
    if (place->host.find(':') != std::string::npos || place->host.find('[') != std::string::npos) {
        return false;
    }
    const std::string number = rest.substr(at + 1, rest.find('.', at) - at - 1);
    if (number.empty() || number.size() > 5 ||
        number.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    place->number = std::stoi(number);
    if (!protocol.empty() && protocol != "unix" && protocol != "tcp" && protocol != "inet" &&
        protocol != "inet6") {
        return false;
    }
    place->local =
        protocol == "unix" || (protocol.empty() && (place->host.empty() || place->host == "unix"));
    place->tcpToo = protocol.empty() && place->host.empty();
    return true;
}

int MsLeft(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for events on fd until the deadline: whether they came.
bool WaitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd wanted{fd, events, 0};
        const int ready = poll(&wanted, 1, MsLeft(deadline));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

enum class Reach { kTook, kNothing, kUnreachable, kTimedOut };

Reach Connect(int family, const sockaddr* address, socklen_t length, Clock::time_point deadline,
              int* fd, std::string* said)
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

Reach ConnectLocal(const Place& place, bool abstract, Clock::time_point deadline, int* fd,
                   std::string* said)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(place.number);
    // Linux's abstract name is the path after a NUL, as Xlib tries first.
    const std::size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, path.c_str(), path.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    return Connect(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length, deadline, fd,
                   said);
}

// Host names are looked up by the system's resolver, whose own bound holds there.
Reach ConnectTcp(const Place& place, Clock::time_point deadline, int* fd, std::string* said)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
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
Reach ConnectTo(const Place& place, Clock::time_point deadline, int* fd, std::string* said)
{
    if (place.local) {
        Reach reach = ConnectLocal(place, true, deadline, fd, said);
        if (reach != Reach::kNothing) {
            return reach;
        }
        reach = ConnectLocal(place, false, deadline, fd, said);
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

bool SendAll(int fd, const std::string& bytes, Clock::time_point deadline)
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

Read ReadAll(int fd, char* into, std::size_t size, Clock::time_point deadline)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = recv(fd, into + got, size - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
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

enum class Reply { kAccepted, kRefused, kHungUp, kTimedOut };

// The X connection set-up, as Xlib opens it, with the cookie Xlib would show.
Reply Handshake(int fd, const Place& place, Clock::time_point deadline, std::string* said)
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
    const Read read = ReadAll(fd, reinterpret_cast<char*>(head), sizeof head, deadline);
    if (read != Read::kAll) {
        return read == Read::kClosed ? Reply::kHungUp : Reply::kTimedOut;
    }
    if (head[0] == 1) {
        return Reply::kAccepted;
    }
    // A refusal's reason follows its head; a "failed" one gives its length in the head's second
    // byte.
    std::size_t size = (static_cast<std::size_t>(head[6]) | (head[7] << 8)) * 4;
    if (head[0] == 0 && head[1] < size) {
        size = head[1];
    }
    std::string reason(size < kMostReasonBytes ? size : kMostReasonBytes, '\0');
    if (ReadAll(fd, &reason[0], reason.size(), deadline) == Read::kAll) {
        *said = reason.c_str();
    }
    return Reply::kRefused;
}

// What Xlib says when it cannot open display, kept from standard error: it prints the
// server's refusal itself on each try, and the program's own line is to be the one told.
Display* OpenQuietly(const char* display, std::string* said)
{
    std::fflush(stderr);
    FILE* catcher = std::tmpfile();
    const int saved = catcher != nullptr ? dup(STDERR_FILENO) : -1;
    if (saved < 0) {
        if (catcher != nullptr) {
            std::fclose(catcher);
        }
        return XOpenDisplay(display);
    }
    dup2(fileno(catcher), STDERR_FILENO);
    Display* const opened = XOpenDisplay(display);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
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

// Lost the display: Xlib calls this from inside its own call and would exit with 1 if it
// returned, after its own line.
int OnLost(Display*)
{
    const HoldState& state = State();
    StartFailure::EndNow(StartFailure::kDisplayLost,
                         "the display \"" + state.name +
                             "\" closed the connection (its X server ended or was reset)" +
                             (state.released ? "" : " while the game started"));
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
    std::string said;
    Place place;
    if (!Parse(display, &place)) {
        // A name only Xlib reads: asked once.
        state.display = OpenQuietly(display, &said);
        if (state.display != nullptr) {
            return kHeld;
        }
        *why = Why(kUnreachable, display, said);
        return kUnreachable;
    }

    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
    bool took = false;
    bool hungUp = false;
    Answer answer = kNoAnswer;
    for (;;) {
        int fd = -1;
        said.clear();
        const Reach reach = ConnectTo(place, deadline, &fd, &said);
        bool again = false;
        if (reach == Reach::kTook) {
            took = true;
            const Reply reply = Handshake(fd, place, deadline, &said);
            if (reply == Reply::kAccepted) {
                state.fd = fd;
                return kHeld;
            }
            close(fd);
            if (reply == Reply::kRefused) {
                // Xlib may show a credential this does not know: it is asked once, and what it
                // says of a refusal is the display's last word.
                std::string xlibSaid;
                state.display = OpenQuietly(display, &xlibSaid);
                if (state.display != nullptr) {
                    return kHeld;
                }
                *why = Why(kRefused, display, xlibSaid.empty() ? said : xlibSaid);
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
        } else {
            answer = reach == Reach::kTimedOut ? kNoAnswer : kUnreachable;
        }
        if (!again || MsLeft(deadline) <= kPauseMs) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
    }
    *why = Why(answer, display, said);
    return answer;
}

void DisplayHold::Release()
{
    HoldState& state = State();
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
    case kNothingListens:
        return named + " cannot be reached: no X server listens on it";
    case kUnreachable:
        return named + " cannot be reached" + saying;
    case kNoAnswer:
        return named + " does not answer (no answer within " + Seconds(kDeadlineMs) + ")";
    case kHungUp:
        return named + " hung up every connection before answering, for " + Seconds(kDeadlineMs) +
               " (its X server may be ending)";
    case kRefused:
        break;
    }
    // Servers' words for a credential refused: "Authorization required, but no authorization
    // protocol specified", "No protocol specified" (older ones), "Invalid MIT-MAGIC-COOKIE-1 key".
    const bool authorization = said.empty() || said.find("uthoriz") != std::string::npos ||
                               said.find("protocol specified") != std::string::npos ||
                               said.find("COOKIE") != std::string::npos;
    if (!authorization) {
        return named + " refused the connection" + saying;
    }
    return named + " refused the connection: this user has no authorization to use it" + saying +
           "; XAUTHORITY may need to name the display's authority file, as when the game is "
           "started with su or sudo";
}
