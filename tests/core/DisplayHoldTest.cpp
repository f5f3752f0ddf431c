#include "framework/core/DisplayHold.h"

#include "framework/core/TickSource.h"
#include "tests/support/FakeClock.h"

#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The system's resolver, counted: the hold's look-ups are the only ones the tests of this file
// make while they count.
std::atomic<int> g_lookups{0};

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** found)
{
    using Resolver = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto resolver = reinterpret_cast<Resolver>(dlsym(RTLD_NEXT, "getaddrinfo"));
    ++g_lookups;
    return resolver(node, service, hints, found);
}

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string Card16(unsigned value)
{
    return {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff)};
}

std::string Card32(unsigned value)
{
    return Card16(value & 0xffff) + Card16(value >> 16);
}

std::string Padded(const std::string& data)
{
    return data + std::string((4 - data.size() % 4) % 4, '\0');
}

// An X server's set-up reply that takes the connection: screens screens of one depth and one
// visual each, little-endian as the hold asks, of the protocol's version (11). Spoilt for tests:
// each depth names visualsNamed visuals, and extra bytes follow the parts (counted in the
// reply's length).
std::string Success(int screens, unsigned version = 11, unsigned visualsNamed = 1,
                    std::size_t extra = 0)
{
    const std::string vendor = "Fake display";
    std::string body = Card32(1) + Card32(0x00200000) + Card32(0x001FFFFF) + Card32(0) +
                       Card16(static_cast<unsigned>(vendor.size())) + Card16(65535);
    body += {static_cast<char>(screens), 1, 0, 0, 32, 32, 8, static_cast<char>(255)};
    body += Card32(0) + Padded(vendor);
    body += std::string{24, 32, 32, 0, 0, 0, 0, 0}; // one pixmap format
    for (int screen = 0; screen < screens; ++screen) {
        body += Card32(0x100) + Card32(0x20) + Card32(0xFFFFFF) + Card32(0) + Card32(0) +
                Card16(640) + Card16(480) + Card16(169) + Card16(127) + Card16(1) + Card16(1) +
                Card32(0x21) + std::string{0, 0, 24, 1};
        body += std::string{24, 0} + Card16(visualsNamed) + Card32(0); // one depth, one visual
        body += Card32(0x21) + std::string{4, 8} + Card16(256) + Card32(0xFF0000) +
                Card32(0x00FF00) + Card32(0x0000FF) + Card32(0);
    }
    body += std::string(extra, '\0');
    return std::string{1, 0} + Card16(version) + Card16(0) +
           Card16(static_cast<unsigned>(body.size() / 4)) + body;
}

// An X server's refusal with its reason, of the protocol's version; its head names the reason's
// length, or lengthNamed when that is not negative.
std::string Refusal(const std::string& reason, unsigned version = 11, int lengthNamed = -1)
{
    const int length = lengthNamed >= 0 ? lengthNamed : static_cast<int>(reason.size());
    return std::string{0, static_cast<char>(length)} + Card16(version) + Card16(0) +
           Card16(static_cast<unsigned>(Padded(reason).size() / 4)) + Padded(reason);
}

// What a stand-in display does with one connection: reads the client's set-up request (its
// credential kept) unless told not to, sends bytes, runs between and sends later, then closes
// the connection or keeps it open until the display ends, answering the client's requests as
// an X server would when told to serve.
struct Act
{
    std::string bytes;
    bool keepOpen = false;
    bool readSetup = true;
    std::function<void()> between = nullptr;
    std::string later = "";
    bool serve = false;
};

// The requests Xlib's open makes that have replies.
constexpr unsigned char kGetProperty = 20, kGetInputFocus = 43, kQueryExtension = 98;

// A stand-in X display on TCP at the loopback address, port 6000 + its number; each connection
// it takes is answered by act, told the connection's count from 1 and the credential data the
// client showed. family AF_INET6 listens on ::1 (no name when it cannot).
class FakeDisplay
{
public:
    using Acting = std::function<Act(int connection, const std::string& cookie)>;

    explicit FakeDisplay(Acting act, int family = AF_INET) : _act(std::move(act))
    {
        // Reusable: a port whose connections of an earlier display wait out their close (the
        // display closed them first) is taken again, and one another program listens on is not.
        for (int number = 300; number < 700 && _listener < 0; ++number) {
            const int fd = Bound(family, number, true);
            if (fd >= 0 && listen(fd, 16) == 0) {
                _listener = fd;
                _number = number;
            } else if (fd >= 0) {
                close(fd);
            }
        }
        if (_listener >= 0) {
            _name = (family == AF_INET6 ? "[::1]:" : "127.0.0.1:") + std::to_string(_number);
            _thread = std::thread([this] { Serve(); });
        }
    }

    ~FakeDisplay()
    {
        if (_listener >= 0) {
            shutdown(_listener, SHUT_RDWR);
            const int serving = _serving.exchange(-2);
            if (serving >= 0) {
                shutdown(serving, SHUT_RDWR);
            }
            _thread.join();
            close(_listener);
        }
        for (const int fd : _held) {
            close(fd);
        }
    }

    // A socket bound to the display port of number: with reusable, despite connections on it
    // that wait out their close; without, also one that keeps every listener off the port.
    static int Bound(int family, int number, bool reusable)
    {
        const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        if (reusable) {
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        }
        sockaddr_storage storage{};
        socklen_t size = 0;
        const auto port = htons(static_cast<uint16_t>(6000 + number));
        if (family == AF_INET6) {
            auto* address = reinterpret_cast<sockaddr_in6*>(&storage);
            address->sin6_family = AF_INET6;
            address->sin6_port = port;
            address->sin6_addr = in6addr_loopback;
            size = sizeof *address;
        } else {
            auto* address = reinterpret_cast<sockaddr_in*>(&storage);
            address->sin_family = AF_INET;
            address->sin_port = port;
            address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            size = sizeof *address;
        }
        if (bind(fd, reinterpret_cast<sockaddr*>(&storage), size) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }

    const std::string& Name() const { return _name; }
    int Number() const { return _number; }
    int Connections() const { return _connections; }

private:
    void Serve()
    {
        for (;;) {
            const int fd = accept(_listener, nullptr, nullptr);
            if (fd < 0) {
                return;
            }
            const int connection = ++_connections;
            // The set-up request: 12 bytes, then the credential's name and data, padded.
            unsigned char head[12] = {};
            std::string cookie;
            Act act = _act(connection, "");
            if (act.readSetup && recv(fd, head, sizeof head, MSG_WAITALL) == sizeof head) {
                const int name = head[6] | head[7] << 8;
                const int data = head[8] | head[9] << 8;
                std::string rest((name + 3) / 4 * 4 + (data + 3) / 4 * 4, '\0');
                if (!rest.empty() && recv(fd, &rest[0], rest.size(), MSG_WAITALL) ==
                                         static_cast<ssize_t>(rest.size())) {
                    cookie = rest.substr((name + 3) / 4 * 4, data);
                }
                act = _act(connection, cookie);
            }
            send(fd, act.bytes.data(), act.bytes.size(), MSG_NOSIGNAL);
            if (act.between) {
                act.between();
            }
            send(fd, act.later.data(), act.later.size(), MSG_NOSIGNAL);
            int idle = -1;
            if (act.serve && _serving.compare_exchange_strong(idle, fd)) {
                Answer(fd);
            }
            if (act.keepOpen) {
                _held.push_back(fd);
            } else {
                close(fd);
            }
        }
    }

    // Answers each request that has a reply with an empty one (no such extension, no such
    // property, no focus), as far as Xlib's open needs, until the connection ends.
    static void Answer(int fd)
    {
        unsigned sequence = 0;
        unsigned char head[4] = {};
        while (recv(fd, head, sizeof head, MSG_WAITALL) == sizeof head) {
            ++sequence;
            const std::size_t size = (head[2] | head[3] << 8) * std::size_t{4};
            std::string rest(size > sizeof head ? size - sizeof head : 0, '\0');
            if (!rest.empty() &&
                recv(fd, &rest[0], rest.size(), MSG_WAITALL) != static_cast<ssize_t>(rest.size())) {
                return;
            }
            if (head[0] == kGetProperty || head[0] == kGetInputFocus ||
                head[0] == kQueryExtension) {
                const std::string reply =
                    std::string{1, 0} + Card16(sequence & 0xffff) + Card32(0) + std::string(24, 0);
                send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
        }
    }

    Acting _act;
    int _listener = -1;
    std::atomic<int> _serving{-1}; // the connection served, -2 once the display ends
    int _number = 0;
    std::string _name;
    std::atomic<int> _connections{0};
    std::vector<int> _held; // what it kept, until the display ends
    std::thread _thread;
};

Act Accept()
{
    return {Success(1), true};
}

// The one clock, standing still but where the test moves it, counting its readings: a test waits
// for the code under test to read it (a watch's look, a wait's slice) rather than for a time.
class CountingClock
{
public:
    CountingClock() : _previous(TickSource::Get())
    {
        Now() = 0;
        Reads() = 0;
        TickSource::Set(&Read);
    }
    ~CountingClock() { TickSource::Set(_previous); }
    CountingClock(const CountingClock&) = delete;
    CountingClock& operator=(const CountingClock&) = delete;

    static void Advance(unsigned ms) { Now() += ms; }
    // Sleeps (as a thread waiting on a display does) until the clock was read more times from
    // now, without waking before.
    static void AwaitReads(int more)
    {
        std::unique_lock<std::mutex> lock(Mutex());
        const int target = Reads() + more;
        Target() = target;
        Woken().wait(lock, [target] { return Reads() >= target; });
    }

private:
    static unsigned Read()
    {
        if (++Reads() == Target()) {
            std::lock_guard<std::mutex> lock(Mutex());
            Woken().notify_all();
        }
        return Now();
    }
    static std::atomic<unsigned>& Now()
    {
        static std::atomic<unsigned> now{0};
        return now;
    }
    static std::atomic<int>& Reads()
    {
        static std::atomic<int> reads{0};
        return reads;
    }
    static std::atomic<int>& Target()
    {
        static std::atomic<int> target{-1};
        return target;
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::condition_variable& Woken()
    {
        static std::condition_variable woken;
        return woken;
    }

    TickSource::Reader _previous;
};

// No cookie of the machine's is shown to the fakes, and the one clock stands still unless a test
// moves it: no wait ends but by the display's acts or the test's.
struct DisplayHoldTest : ::testing::Test
{
    void SetUp() override
    {
        const char* old = std::getenv("XAUTHORITY");
        _had = old != nullptr;
        _old = _had ? old : "";
        setenv("XAUTHORITY", "/nonexistent/authority", 1);
    }
    void TearDown() override
    {
        DisplayHold::Release();
        if (_had) {
            setenv("XAUTHORITY", _old.c_str(), 1);
        } else {
            unsetenv("XAUTHORITY");
        }
    }
    testsupport::FakeClock clock{5000};
    bool _had = false;
    std::string _old;
};

// A server resetting as its last client left hangs up a connection or two: the hold asks again
// and holds the display once it takes one.
TEST_F(DisplayHoldTest, AConnectionHungUpIsAskedAgainUntilTheDisplayTakesOne)
{
    FakeDisplay display([](int n, const std::string&) {
        return n <= 2 ? Act{"", false, false} : Accept();
    });
    ASSERT_FALSE(display.Name().empty());
    std::string why = "left over";
    EXPECT_EQ(DisplayHold::Take(display.Name().c_str(), &why), DisplayHold::kHeld);
    EXPECT_EQ(why, "");
    EXPECT_EQ(display.Connections(), 3);
    // Held: asked no more.
    EXPECT_EQ(DisplayHold::Take(display.Name().c_str(), &why), DisplayHold::kHeld);
    EXPECT_EQ(display.Connections(), 3);
}

// A display that hangs up every connection is asked until the deadline, read on the one clock,
// then told as hung up.
TEST_F(DisplayHoldTest, ADisplayThatHangsUpEveryConnectionIsToldOnceTheDeadlinePasses)
{
    FakeDisplay display([this](int, const std::string&) {
        clock.Advance(DisplayHold::kDeadlineMs / 4 + 1);
        return Act{"", false, false};
    });
    std::string why;
    EXPECT_EQ(DisplayHold::Take(display.Name().c_str(), &why), DisplayHold::kHungUp);
    EXPECT_GE(display.Connections(), 2) << "a hang-up is asked again";
    EXPECT_LE(display.Connections(), 4) << "no try starts past the deadline";
    EXPECT_TRUE(Contains(why, "the display \"" + display.Name() + "\" hung up every connection"))
        << why;
}

// A refusal does not change: it is not asked again but by Xlib once, whose own line is kept
// from standard error, and the display's words are told with the cause.
TEST_F(DisplayHoldTest, ARefusalIsToldWithTheDisplaysWordsAndNotAskedAgain)
{
    FakeDisplay display(
        [](int, const std::string&) { return Act{Refusal("No protocol specified")}; });
    std::string why;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(DisplayHold::Take(display.Name().c_str(), &why), DisplayHold::kRefused);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(display.Connections(), 2) << "the hold's own, and Xlib's";
    EXPECT_TRUE(Contains(why, "refused the connection: this user has no authorization")) << why;
    EXPECT_TRUE(Contains(why, "(No protocol specified)")) << why;
    EXPECT_TRUE(Contains(why, "XAUTHORITY")) << why;
}

// The hold shows the cookie Xlib would show, from the authority file XAUTHORITY names: a display
// that demands it takes the hold's own connection, and Xlib is not asked.
TEST_F(DisplayHoldTest, TheCookieOfTheAuthorityFileIsShownAndTakenAtOnce)
{
    const std::string cookie = "0123456789abcdef";
    FakeDisplay display([&cookie](int n, const std::string& shown) {
        return n == 1 && shown == cookie ? Accept()
                                         : Act{Refusal("Invalid MIT-MAGIC-COOKIE-1 key")};
    });
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    // The file's entry: family (local), address (the host name), display number, the cookie's
    // name and data, each length a big-endian 16-bit number.
    const auto field = [](const std::string& text) {
        return std::string{static_cast<char>(text.size() >> 8), static_cast<char>(text.size())} +
               text;
    };
    const std::string path = "display_hold_authority";
    std::ofstream(path, std::ios::binary) << std::string{1, 0} + field(host) +
                                                 field(std::to_string(display.Number())) +
                                                 field("MIT-MAGIC-COOKIE-1") + field(cookie);
    setenv("XAUTHORITY", path.c_str(), 1);
    std::string why;
    EXPECT_EQ(DisplayHold::Take(display.Name().c_str(), &why), DisplayHold::kHeld) << why;
    EXPECT_EQ(display.Connections(), 1);
    std::remove(path.c_str());
}

// A socket listening at path, or -1.
int ListenAt(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A server resetting as its last client left refuses connections for a moment: after this
// start's display took a try, a refusal is asked again until it listens once more. The display
// is a socket named by its path, in a folder of the test's own: nothing else can take it while
// nothing listens there.
TEST_F(DisplayHoldTest, ARefusalAfterTheDisplayTookATryIsAskedAgain)
{
    char folder[] = "/tmp/display-hold-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    static std::string path;
    path = std::string(folder) + "/X0";
    static std::atomic<int> listener{-1};
    listener = ListenAt(path);
    ASSERT_GE(listener.load(), 0);
    std::thread server([] {
        // The first connection is hung up as the server stops listening: resetting.
        int fd = accept(listener, nullptr, nullptr);
        close(listener.exchange(-1));
        unlink(path.c_str());
        close(fd);
        int again = -1;
        while ((again = listener.load()) < 0) {
            std::this_thread::yield();
        }
        // Listening again: the next connection is taken.
        fd = accept(again, nullptr, nullptr);
        unsigned char request[12] = {};
        recv(fd, request, sizeof request, MSG_WAITALL);
        const std::string reply = Success(1);
        send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        close(fd);
    });
    // The clock moves a little at each reading; well within the deadline the server listens
    // again, on the hold's own thread, once it was refused: only a hold that asks again finds it.
    static std::atomic<unsigned> now{0};
    static std::atomic<unsigned> listenedAgainAt{0};
    now = 0;
    listenedAgainAt = 0;
    TickSource::Set([]() -> unsigned {
        const unsigned at = now.fetch_add(1) + 1;
        if (listener.load() < 0 && listenedAgainAt == 0 && at >= 40) {
            listenedAgainAt = at;
            listener = ListenAt(path);
        }
        return at;
    });
    std::string why;
    const DisplayHold::Answer answer = DisplayHold::Take(path.c_str(), &why);
    TickSource::Set(nullptr);
    if (listener.load() < 0) {
        // Never asked again: the server is let end with a connection of the test's own.
        listener = ListenAt(path);
        const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
        close(client);
        server.join();
    } else {
        server.join();
    }
    EXPECT_EQ(answer, DisplayHold::kHeld) << why;
    EXPECT_GT(listenedAgainAt.load(), 0u) << "refused until it listened again";
    close(listener);
    unlink(path.c_str());
    rmdir(folder);
}

// Nothing listening, no display named and a name that is none are told at once in words of
// their own.
TEST_F(DisplayHoldTest, NothingListeningAndNoDisplayAreToldInTheirOwnWords)
{
    // A port bound by the test and never listened on: nothing listens, and nothing else can
    // take it meanwhile.
    int number = 300;
    int bound = -1;
    for (; number < 700 && bound < 0; ++number) {
        bound = FakeDisplay::Bound(AF_INET, number, false);
    }
    ASSERT_GE(bound, 0);
    const std::string free = "127.0.0.1:" + std::to_string(number - 1);
    std::string why;
    EXPECT_EQ(DisplayHold::Take(free.c_str(), &why), DisplayHold::kNothingListens);
    EXPECT_EQ(why, "the display \"" + free + "\" cannot be reached: no X server listens on it");
    close(bound);
    EXPECT_EQ(DisplayHold::Take("", &why), DisplayHold::kNoDisplay);
    EXPECT_TRUE(Contains(why, "DISPLAY is not set")) << why;
    EXPECT_EQ(DisplayHold::Take(nullptr, &why), DisplayHold::kNoDisplay);
    for (const char* name : {"localhost", "host::0", "bogus/host:0", ":x", "[::1:0"}) {
        EXPECT_EQ(DisplayHold::Take(name, &why), DisplayHold::kNotAName) << name;
        EXPECT_TRUE(Contains(why, "is no display name")) << why;
    }
}

// What answers on a display and is no X server (its bytes are no X set-up reply) is told as
// that, at once, whether it keeps the connection open or closes it, and Xlib, which would wait
// without limit on it, is not asked. An X server's refusal without a reason is no word on
// authorization, and one that never answers is told once the deadline passes.
TEST_F(DisplayHoldTest, EachAnswerIsToldForWhatItIs)
{
    std::string random;
    unsigned seed = 7;
    for (int i = 0; i < 64; ++i) {
        seed = seed * 1103515245u + 12345u;
        random.push_back(static_cast<char>(seed >> 16));
    }
    random[0] = static_cast<char>(0x8f);
    struct Case
    {
        const char* what;
        Act act;
        bool moveClock; // the test's clock passes the deadline once the display took the try
        DisplayHold::Answer answer;
        int connections; // the display's, Xlib's included
        const char* told;
        const char* notTold;
    };
    const Case cases[] = {
        {"an SSH banner, kept open",
         {"SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n", true},
         false,
         DisplayHold::kNotX,
         1,
         "is not an X server: what answers there is something else (it "
         "said \"SSH-2.0-OpenSSH_9.2p1 Debian-2\")",
         nullptr},
        {"random bytes, kept open",
         {random, true},
         false,
         DisplayHold::kNotX,
         1,
         "is not an X server",
         "(it said"},
        {"an HTTP error, closed",
         {"HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n"},
         false,
         DisplayHold::kNotX,
         1,
         "(it said \"HTTP/1.1 400 Bad Request\")",
         "authorization"},
        {"random bytes, closed",
         {random},
         false,
         DisplayHold::kNotX,
         1,
         "is not an X server",
         "authorization"},
        {"three bytes, closed",
         {"abc"},
         false,
         DisplayHold::kNotX,
         1,
         "is not an X server",
         nullptr},
        {"a refusal with no reason",
         {Refusal("")},
         false,
         DisplayHold::kRefused,
         2,
         "refused the connection without giving a reason",
         "authorization"},
        // An X reply's head and parts that do not hold together are no X server's.
        {"a success of another protocol version",
         {Success(1, 10), true},
         false,
         DisplayHold::kNotX,
         1,
         "is not an X server",
         nullptr},
        {"a refusal of another protocol version",
         {Refusal("No protocol specified", 12)},
         false,
         DisplayHold::kNotX,
         1,
         "is not an X server",
         "authorization"},
        {"a refusal whose reason is not as long as its head says",
         {Refusal("No protocol specified", 11, 25)},
         false,
         DisplayHold::kNotX,
         1,
         "is not an X server",
         "authorization"},
        {"a success whose parts end before its length",
         {Success(1, 11, 1, 4), true},
         false,
         DisplayHold::kNotX,
         1,
         "is not an X server",
         nullptr},
        {"a success whose depth names more visuals than it has",
         {Success(1, 11, 2), true},
         false,
         DisplayHold::kNotX,
         1,
         "is not an X server",
         nullptr},
        {"a success of no screen",
         {Success(0), true},
         false,
         DisplayHold::kNotX,
         1,
         "is not an X server",
         nullptr},
        {"nothing, kept open",
         {"", true},
         true,
         DisplayHold::kNoAnswer,
         1,
         "does not answer (no answer within 1.5 s)",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDisplay display([&](int, const std::string&) {
            if (c.moveClock) {
                clock.Advance(DisplayHold::kDeadlineMs);
            }
            return c.act;
        });
        std::string why;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(DisplayHold::Take(display.Name().c_str(), &why), c.answer) << why;
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(display.Connections(), c.connections);
        EXPECT_TRUE(Contains(why, "the display \"" + display.Name() + "\" ")) << why;
        EXPECT_TRUE(Contains(why, c.told)) << why;
        if (c.notTold != nullptr) {
            EXPECT_FALSE(Contains(why, c.notTold)) << why;
        }
        DisplayHold::Release();
    }
}

// An X server's reply that stops part way through its head, whichever of its first bytes came,
// is a display that does not answer once the deadline passes, or one that hung up when it closed
// the connection there; one whose head comes in pieces is read whole and held. The clock passes
// the deadline once the hold took what came: it read the clock twice more, or asked again.
TEST_F(DisplayHoldTest, AReplyThatStopsPartWayIsNoAnswerAndOneInPiecesIsHeld)
{
    CountingClock counting;
    for (const std::string& reply : {Success(1), Refusal("No protocol specified")}) {
        for (std::size_t cut = 1; cut < 8; ++cut) {
            for (const bool keepOpen : {true, false}) {
                SCOPED_TRACE((reply[0] == 1 ? "a success cut after " : "a refusal cut after ") +
                             std::to_string(cut) + (keepOpen ? ", kept open" : ", closed"));
                FakeDisplay display([&](int n, const std::string&) {
                    if (keepOpen) {
                        return Act{reply.substr(0, cut), true, true, [] {
                                       CountingClock::AwaitReads(2);
                                       CountingClock::Advance(DisplayHold::kDeadlineMs);
                                   }};
                    }
                    if (n > 1) {
                        CountingClock::Advance(DisplayHold::kDeadlineMs);
                    }
                    return Act{reply.substr(0, cut)};
                });
                std::string why;
                EXPECT_EQ(DisplayHold::Take(display.Name().c_str(), &why),
                          keepOpen ? DisplayHold::kNoAnswer : DisplayHold::kHungUp)
                    << why;
                EXPECT_TRUE(Contains(why, keepOpen ? "does not answer (no answer within 1.5 s)"
                                                   : "hung up every connection"))
                    << why;
                EXPECT_EQ(display.Connections(), keepOpen ? 1 : 2);
            }
        }
    }

    // The rest is sent once the hold read the clock twice more: it has taken the first piece
    // and waits for the next.
    const std::string reply = Success(1);
    FakeDisplay display([&reply](int, const std::string&) {
        return Act{reply.substr(0, 3), true, true, [] { CountingClock::AwaitReads(2); },
                   reply.substr(3)};
    });
    std::string why;
    EXPECT_EQ(DisplayHold::Take(display.Name().c_str(), &why), DisplayHold::kHeld) << why;
    EXPECT_EQ(display.Connections(), 1);
}

// An X server with one screen, asked for its screen 5, is told as lacking it; its screen 0 is
// held.
TEST_F(DisplayHoldTest, AScreenTheServerLacksIsToldAsSuch)
{
    FakeDisplay display([](int, const std::string&) { return Accept(); });
    std::string why;
    EXPECT_EQ(DisplayHold::Take((display.Name() + ".5").c_str(), &why), DisplayHold::kNoScreen);
    EXPECT_EQ(why, "the display \"" + display.Name() +
                       ".5\" names a screen its X server does not have (it has 1 screen, "
                       "numbered 0)");
    EXPECT_EQ(display.Connections(), 1) << "Xlib is not asked";
    EXPECT_EQ(DisplayHold::Take((display.Name() + ".0").c_str(), &why), DisplayHold::kHeld);
    EXPECT_EQ(display.Connections(), 2);
}

// IPv6 names are reached by the hold itself, within its deadline, in each way Xlib reads them.
TEST_F(DisplayHoldTest, IPv6NamesAreReachedByTheHold)
{
    FakeDisplay display([](int, const std::string&) { return Accept(); }, AF_INET6);
    if (display.Name().empty()) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    const std::string number = std::to_string(display.Number());
    int connections = 0;
    for (const std::string& name :
         {"[::1]:" + number, "inet6/::1:" + number, "inet6/[::1]:" + number + ".0", "::1:" + number,
          "tcp/[::1]:" + number}) {
        SCOPED_TRACE(name);
        std::string why;
        EXPECT_EQ(DisplayHold::Take(name.c_str(), &why), DisplayHold::kHeld) << why;
        EXPECT_EQ(display.Connections(), ++connections) << "the hold's own, not Xlib's";
        DisplayHold::Release();
    }
    std::string why;
    EXPECT_EQ(DisplayHold::Take(("inet/::1:" + number).c_str(), &why), DisplayHold::kNotAName);
}

// How long this thread was busy, in milliseconds, as the watch reads it: the time it ran or
// waited for a processor, or without /proc the time it ran.
long long BusyMs()
{
    const std::string path =
        "/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/schedstat";
    unsigned long long ran = 0;
    unsigned long long queued = 0;
    std::ifstream in(path);
    if (in >> ran >> queued) {
        return static_cast<long long>((ran + queued) / 1000000);
    }
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return used.tv_sec * 1000LL + used.tv_nsec / 1000000;
}

// SDL's open of a held display that stops answering ends the program with the game's line once
// the opening thread waited the deadline's time: here asleep, as Xlib waits on its socket, while
// the clock moves a second at each of the watch's looks. A watch that has not ended it after a
// hundred looks never will: the test ends then, and fails at once.
TEST_F(DisplayHoldTest, AnAskThatOutlastsTheDeadlineEndsTheProgram)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            FakeDisplay silent([](int, const std::string&) { return Accept(); });
            std::string words;
            DisplayHold::Take(silent.Name().c_str(), &words);
            CountingClock counting;
            DisplayHold::StartAsking();
            for (int look = 0; look < 100; ++look) {
                CountingClock::Advance(1000);
                CountingClock::AwaitReads(2);
            }
            std::fprintf(stderr, "the watch let the ask wait a hundred seconds\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "^The game cannot start: the display \"127\\.0\\.0\\.1:[0-9]+\" does not answer \\(no "
        "answer within 1\\.5 s\\)\n$");
}

// Only time the opening thread waited counts. A watch kept from looking (a starved or stopped
// process) counts a little of that gap, however long. Time the thread was busy (it ran, or a
// busy machine kept it waiting for a processor) does not count, even where the watch's look
// finds it asleep: here it is busy while the clock stands still, then the clock shows that time
// and the deadline's time less a tenth, a step at each look while it sleeps.
TEST_F(DisplayHoldTest, OnlyTimeTheAskingThreadWaitedCounts)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    FakeDisplay display([](int, const std::string&) { return Accept(); });
    std::string why;
    ASSERT_EQ(DisplayHold::Take(display.Name().c_str(), &why), DisplayHold::kHeld);
    EXPECT_EXIT(
        {
            CountingClock counting;
            DisplayHold::StartAsking();
            CountingClock::Advance(10 * DisplayHold::kDeadlineMs);
            CountingClock::AwaitReads(3);
            DisplayHold::DoneAsking();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^$")
        << "a gap the watch could not look in";

    EXPECT_EXIT(
        {
            CountingClock counting;
            DisplayHold::StartAsking();
            const long long began = BusyMs();
            while (BusyMs() - began < 400) {
            }
            const long long shown = BusyMs() - began + DisplayHold::kDeadlineMs - 100;
            constexpr int kStep = 50;
            for (long long at = 0; at < shown; at += kStep) {
                CountingClock::Advance(kStep);
                CountingClock::AwaitReads(2);
            }
            DisplayHold::DoneAsking();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^$")
        << "time the thread was busy";
}

// A watch whose thread cannot be made (the process may make no more) leaves the ask unwatched:
// the start goes on, with standard error its own again after Xlib's open.
TEST_F(DisplayHoldTest, AWatchWhoseThreadCannotBeMadeLeavesTheAskUnwatched)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    const auto noThreads = [] {
        // A stack larger than any address space: no thread can be made.
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, std::size_t{1} << 50);
        pthread_setattr_default_np(&attributes);
        pthread_attr_destroy(&attributes);
    };
    EXPECT_EXIT(
        {
            FakeDisplay display(
                [](int, const std::string&) { return Act{Refusal("No protocol specified")}; });
            noThreads();
            std::string words;
            const DisplayHold::Answer answer = DisplayHold::Take(display.Name().c_str(), &words);
            std::fprintf(stderr, "%s, asked %d times\n", words.c_str(), display.Connections());
            std::exit(answer == DisplayHold::kRefused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "^the display \"127\\.0\\.0\\.1:[0-9]+\" refused the connection: this user has no "
        "authorization to use it \\(No protocol specified\\).*, asked 2 times\n$");
    EXPECT_EXIT(
        {
            FakeDisplay display([](int, const std::string&) { return Accept(); });
            std::string words;
            const DisplayHold::Answer answer = DisplayHold::Take(display.Name().c_str(), &words);
            noThreads();
            DisplayHold::StartAsking();
            DisplayHold::DoneAsking();
            std::fprintf(stderr, "asked on\n");
            std::exit(answer == DisplayHold::kHeld ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^asked on\n$");
}

// A held display whose server went away before SDL opened it is told as lost; one still there
// is not.
// Asked where the hold reached it, not of the resolver again, which may wait without limit.
TEST_F(DisplayHoldTest, ADisplayGoneSinceItWasHeldIsLost)
{
    std::string why;
    {
        FakeDisplay display([](int, const std::string&) { return Accept(); });
        int lookups = g_lookups;
        ASSERT_EQ(DisplayHold::Take(display.Name().c_str(), &why), DisplayHold::kHeld);
        ASSERT_GT(g_lookups, lookups) << "the resolver is not counted";
        lookups = g_lookups;
        EXPECT_FALSE(DisplayHold::Lost(&why));
        EXPECT_EQ(g_lookups, lookups) << "the resolver asked again";
    }
    EXPECT_TRUE(DisplayHold::Lost(&why));
    EXPECT_TRUE(Contains(why, "closed the connection (its X server ended or was reset) while the "
                              "game started"))
        << why;
}

// Where the display refused the hold's own connection and took Xlib's, the hold is Xlib's, and
// its loss is found all the same. Xlib's close of a lost display would end the process its own
// way: the test's ends first.
TEST_F(DisplayHoldTest, ADisplayHeldByXlibIsLostToo)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            auto display = std::make_unique<FakeDisplay>([](int n, const std::string&) {
                return n == 1 ? Act{Refusal("Invalid MIT-MAGIC-COOKIE-1 key")}
                              : Act{Success(1), true, true, nullptr, "", true};
            });
            std::string why;
            const bool held =
                DisplayHold::Take(display->Name().c_str(), &why) == DisplayHold::kHeld;
            const int connections = display->Connections();
            const bool lostWhileThere = DisplayHold::Lost(&why);
            display.reset();
            const bool lostOnceGone = DisplayHold::Lost(&why);
            std::fprintf(stderr,
                         "held %d after %d connections, lost %d while there, %d once gone: %s\n",
                         held, connections, lostWhileThere, lostOnceGone, why.c_str());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^held 1 after 2 connections, lost 0 while there, 1 once gone: the display "
        "\"127\\.0\\.0\\.1:[0-9]+\" closed the connection \\(its X server ended or was reset\\) "
        "while the game started\n$");
}

} // namespace
