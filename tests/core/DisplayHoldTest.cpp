#include "framework/core/DisplayHold.h"

#include "framework/core/TickSource.h"
#include "tests/support/FakeClock.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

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
// visual each, little-endian as the hold asks.
std::string Success(int screens)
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
        body += std::string{24, 0} + Card16(1) + Card32(0); // one depth, one visual
        body += Card32(0x21) + std::string{4, 8} + Card16(256) + Card32(0xFF0000) +
                Card32(0x00FF00) + Card32(0x0000FF) + Card32(0);
    }
    return std::string{1, 0} + Card16(11) + Card16(0) +
           Card16(static_cast<unsigned>(body.size() / 4)) + body;
}

// An X server's refusal with its reason.
std::string Refusal(const std::string& reason)
{
    return std::string{0, static_cast<char>(reason.size())} + Card16(11) + Card16(0) +
           Card16(static_cast<unsigned>(Padded(reason).size() / 4)) + Padded(reason);
}

// What a stand-in display does with one connection: reads the client's set-up request (its
// credential kept) unless told not to, sends bytes, then closes the connection or keeps it
// open until the display ends.
struct Act
{
    std::string bytes;
    bool keepOpen = false;
    bool readSetup = true;
};

// A stand-in X display on TCP at the loopback address, port 6000 + its number; each connection
// it takes is answered by act, told the connection's count from 1 and the credential data the
// client showed. family AF_INET6 listens on ::1 (no name when it cannot).
class FakeDisplay
{
public:
    using Acting = std::function<Act(int connection, const std::string& cookie)>;

    explicit FakeDisplay(Acting act, int family = AF_INET) : _act(std::move(act))
    {
        for (int number = 300; number < 700 && _listener < 0; ++number) {
            const int fd = Bound(family, number, false);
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
            _thread.join();
            close(_listener);
        }
        for (const int fd : _held) {
            close(fd);
        }
    }

    // A socket bound to the display port of number (never listening on it): with reusable, a
    // listener may share the port while nothing else can take it.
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
            if (act.keepOpen) {
                _held.push_back(fd);
            } else {
                close(fd);
            }
        }
    }

    Acting _act;
    int _listener = -1;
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

// SDL's open of a held display that stops answering ends the program by the deadline with the
// game's line; an open done before it, or one that runs rather than waits, leaves the program
// running.
TEST_F(DisplayHoldTest, AnAskThatOutlastsTheDeadlineEndsTheProgram)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    FakeDisplay display([](int, const std::string&) { return Accept(); });
    std::string why;
    ASSERT_EQ(DisplayHold::Take(display.Name().c_str(), &why), DisplayHold::kHeld);
    DisplayHold::StartAsking();
    clock.Advance(DisplayHold::kDeadlineMs - 1);
    DisplayHold::DoneAsking();
    clock.Advance(DisplayHold::kDeadlineMs);

    // Time the asking thread runs (or waits for a processor, on a busy machine) is no wait on
    // the display: the watch looks several times past the deadline while it runs, and lets it.
    static std::atomic<int> looks{0};
    static std::atomic<unsigned> ticks{0};
    TickSource::Set([]() -> unsigned {
        ++looks;
        return ticks.load();
    });
    DisplayHold::StartAsking();
    const int before = looks.load();
    ticks += 3 * DisplayHold::kDeadlineMs;
    while (looks.load() < before + 3) {
    }
    DisplayHold::DoneAsking();
    TickSource::Set(nullptr);
    DisplayHold::Release();

    EXPECT_EXIT(
        {
            FakeDisplay silent([](int, const std::string&) { return Accept(); });
            std::string words;
            DisplayHold::Take(silent.Name().c_str(), &words);
            DisplayHold::StartAsking();
            // As Xlib inside its open: waits, here until the watch ends the process, while the
            // clock moves on (a minute bounds a watch that never does).
            for (int i = 0; i < 6000; ++i) {
                clock.Advance(DisplayHold::kDeadlineMs / 10);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "The game cannot start: the display \"127\\.0\\.0\\.1:[0-9]+\" does not answer \\(no "
        "answer within 1\\.5 s\\)");
}

// A held display whose server went away before SDL opened it is told as lost; one still there
// is not.
TEST_F(DisplayHoldTest, ADisplayGoneSinceItWasHeldIsLost)
{
    std::string why;
    {
        FakeDisplay display([](int, const std::string&) { return Accept(); });
        ASSERT_EQ(DisplayHold::Take(display.Name().c_str(), &why), DisplayHold::kHeld);
        EXPECT_FALSE(DisplayHold::Lost(&why));
    }
    EXPECT_TRUE(DisplayHold::Lost(&why));
    EXPECT_TRUE(Contains(why, "closed the connection (its X server ended or was reset) while the "
                              "game started"))
        << why;
}

} // namespace
