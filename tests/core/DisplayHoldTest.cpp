#include "framework/core/DisplayHold.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A stand-in X display on TCP at 127.0.0.1, port 6000 + its number: each connection it takes is
// answered by the way given, told the connection's count from 1.
class FakeDisplay
{
public:
    enum Way { kAccept, kRefuse, kHangUp };

    explicit FakeDisplay(std::function<Way(int)> way) : _way(std::move(way))
    {
        for (int number = 300; number < 700 && _listener < 0; ++number) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(6000 + number));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                listen(fd, 16) == 0) {
                _listener = fd;
                _name = "127.0.0.1:" + std::to_string(number);
            } else {
                close(fd);
            }
        }
        _thread = std::thread([this] { Serve(); });
    }

    ~FakeDisplay()
    {
        shutdown(_listener, SHUT_RDWR);
        _thread.join();
        close(_listener);
        for (const int fd : _held) {
            close(fd);
        }
    }

    const std::string& Name() const { return _name; }
    int Connections() const { return _connections; }

private:
    void Serve()
    {
        for (;;) {
            const int fd = accept(_listener, nullptr, nullptr);
            if (fd < 0) {
                return;
            }
            const Way way = _way(++_connections);
            // The set-up request: 12 bytes, then the credential's name and data, padded.
            unsigned char head[12] = {};
            if (way != kHangUp && recv(fd, head, sizeof head, MSG_WAITALL) == sizeof head) {
                const int name = head[6] | head[7] << 8;
                const int data = head[8] | head[9] << 8;
                std::string rest((name + 3) / 4 * 4 + (data + 3) / 4 * 4, '\0');
                if (!rest.empty()) {
                    recv(fd, &rest[0], rest.size(), MSG_WAITALL);
                }
                Answer(fd, way);
            }
            if (way == kAccept) {
                _held.push_back(fd);
            } else {
                close(fd);
            }
        }
    }

    static void Answer(int fd, Way way)
    {
        if (way == kAccept) {
            // Only the head is read of a reply that takes the connection.
            const unsigned char taken[8] = {1, 0, 11, 0, 0, 0, 0, 0};
            send(fd, taken, sizeof taken, MSG_NOSIGNAL);
            return;
        }
        const std::string reason = "No protocol specified";
        std::string reply = {0, static_cast<char>(reason.size()),           11, 0, 0,
                             0, static_cast<char>((reason.size() + 3) / 4), 0};
        reply += reason;
        reply.append((4 - reason.size() % 4) % 4, '\0');
        send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    std::function<Way(int)> _way;
    int _listener = -1;
    std::string _name;
    std::atomic<int> _connections{0};
    std::vector<int> _held; // what it took, kept until the display ends
    std::thread _thread;
};

// No cookie of the machine's is shown to the fakes.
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
    bool _had = false;
    std::string _old;
};

// A server resetting as its last client left hangs up a connection or two: the hold asks again
// and holds the display once it takes one.
TEST_F(DisplayHoldTest, AConnectionHungUpIsAskedAgainUntilTheDisplayTakesOne)
{
    FakeDisplay display([](int n) { return n <= 2 ? FakeDisplay::kHangUp : FakeDisplay::kAccept; });
    ASSERT_FALSE(display.Name().empty());
    std::string why = "left over";
    EXPECT_EQ(DisplayHold::Take(display.Name().c_str(), &why), DisplayHold::kHeld);
    EXPECT_EQ(why, "");
    EXPECT_EQ(display.Connections(), 3);
    // Held: asked no more.
    EXPECT_EQ(DisplayHold::Take(display.Name().c_str(), &why), DisplayHold::kHeld);
    EXPECT_EQ(display.Connections(), 3);
}

// A display that hangs up every connection is asked until the deadline, then told as hung up.
TEST_F(DisplayHoldTest, ADisplayThatHangsUpEveryConnectionIsToldOnceTheDeadlinePasses)
{
    FakeDisplay display([](int) { return FakeDisplay::kHangUp; });
    std::string why;
    EXPECT_EQ(DisplayHold::Take(display.Name().c_str(), &why), DisplayHold::kHungUp);
    EXPECT_GT(display.Connections(), 1) << "a hang-up is asked again";
    EXPECT_TRUE(Contains(why, "the display \"" + display.Name() + "\" hung up every connection"))
        << why;
}

// A refusal does not change: it is not asked again but by Xlib once, whose own line is kept
// from standard error, and the display's words are told with the cause.
TEST_F(DisplayHoldTest, ARefusalIsToldWithTheDisplaysWordsAndNotAskedAgain)
{
    FakeDisplay display([](int) { return FakeDisplay::kRefuse; });
    std::string why;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(DisplayHold::Take(display.Name().c_str(), &why), DisplayHold::kRefused);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(display.Connections(), 2) << "the hold's own, and Xlib's";
    EXPECT_TRUE(Contains(why, "refused the connection: this user has no authorization")) << why;
    EXPECT_TRUE(Contains(why, "(No protocol specified)")) << why;
    EXPECT_TRUE(Contains(why, "XAUTHORITY")) << why;
}

// Nothing listening, and no display named, are told at once in words of their own.
TEST_F(DisplayHoldTest, NothingListeningAndNoDisplayAreToldInTheirOwnWords)
{
    std::string free;
    {
        // A number whose port was free a moment ago, and which nothing takes in between.
        FakeDisplay display([](int) { return FakeDisplay::kAccept; });
        free = display.Name();
    }
    std::string why;
    EXPECT_EQ(DisplayHold::Take(free.c_str(), &why), DisplayHold::kNothingListens);
    EXPECT_EQ(why, "the display \"" + free + "\" cannot be reached: no X server listens on it");
    EXPECT_EQ(DisplayHold::Take("", &why), DisplayHold::kNoDisplay);
    EXPECT_TRUE(Contains(why, "DISPLAY is not set")) << why;
    EXPECT_EQ(DisplayHold::Take(nullptr, &why), DisplayHold::kNoDisplay);
}

} // namespace
