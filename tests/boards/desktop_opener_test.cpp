// The support mail and the store page on the desktop: only mailto: and http(s) addresses reach
// the desktop's handler, as its one argument and through no shell; without a handler the player
// is told where to write.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "BoardsFixture.h"
#include "platform/ClientCtrl.h"
#include "platform/DesktopOpener.h"
#include "ui/AddressBoard.h"

using platform::DesktopOpener;
using platform::OpenResult;

namespace {

class DesktopOpenerTest : public BoardsFixture {
protected:
    void SetUp() override {
        BoardsFixture::SetUp();
        DesktopOpener::setNoHandler([this](const std::string& a) { unopened.push_back(a); });
    }
    void TearDown() override {
        DesktopOpener::setProgram("");
        DesktopOpener::setNoHandler(nullptr);
        BoardsFixture::TearDown();
    }
    // A stand-in handler: writes each argument on its own line, then exits with `code`.
    std::string fakeHandler(int code) {
        const std::string path = tmp.file("fake-open");
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << tmp.file("args")
                            << "'; done\nexit " << code << "\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }
    long argLines() const {
        const std::string seen = argsSeen();
        return std::count(seen.begin(), seen.end(), '\n');
    }
    std::string argsSeen() const {
        std::ifstream in(tmp.file("args"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Frames at the wall clock's pace (the handler is a real process) until `done`, at most 5 s.
    static void framesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            eng::Director::getInstance()->mainLoop(1.f / 60);
            ::usleep(10000);
        }
    }
    static void frames(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            eng::Director::getInstance()->mainLoop(1.f / 60);
    }
    std::vector<std::string> unopened;
};

TEST_F(DesktopOpenerTest, OnlyMailAndWebAddressesAreOpenable) {
    const struct {
        const char* address;
        bool openable;
    } cases[] = {
        {"mailto:support@example.invalid", true},
        {"https://store.example.invalid/app/golf?id=1", true},
        {"HTTP://store.example.invalid", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.invalid", false},
        {"mailto:", false},
        {"mailto:nobody", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://-x.invalid", false},
        {"--help", false},
        {"https://a.invalid/x y", false},
        {"https://a.invalid/\n--help", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopOpener::isOpenableAddress(c.address), c.openable) << c.address;
}

TEST_F(DesktopOpenerTest, ContactUsAndTheStorePageReachTheHandlerAsOneArgument) {
    DesktopOpener::setProgram(fakeHandler(0));
    ClientCtrl::share()->contactUs();
    framesUntil([this] { return argsSeen().size() > 0; });
    ClientCtrl::share()->rateUs();
    framesUntil([this] { return argLines() >= 2; });
    // What a shell would split or run stays one argument, as it is.
    EXPECT_EQ(DesktopOpener::open("https://store.example.invalid/?a=1;b=$(id)&c='d'"), OpenResult::Started);
    framesUntil([this] { return argLines() >= 3; });
    EXPECT_EQ(argsSeen(),
              "mailto:support@example.invalid\nhttps://store.example.invalid/app/golf\n"
              "https://store.example.invalid/?a=1;b=$(id)&c='d'\n");
    EXPECT_TRUE(unopened.empty());
}

TEST_F(DesktopOpenerTest, WithoutAHandlerThePlayerIsToldWhereToWrite) {
    // No such program.
    DesktopOpener::setProgram(tmp.file("no-such-program"));
    EXPECT_EQ(DesktopOpener::open("mailto:support@example.invalid"), OpenResult::NoHandler);
    // A handler that finds nothing to open with.
    DesktopOpener::setProgram(fakeHandler(3));
    EXPECT_EQ(DesktopOpener::open("https://store.example.invalid/app/golf"), OpenResult::Started);
    framesUntil([this] { return unopened.size() >= 2; });
    EXPECT_EQ(unopened, (std::vector<std::string>{"mailto:support@example.invalid",
                                                  "https://store.example.invalid/app/golf"}));
    EXPECT_EQ(AddressBoard::textFor("mailto:support@example.invalid"),
              "No mail program is set up on this computer. Write to us at support@example.invalid.");
    // Anything else is refused before any program runs.
    unopened.clear();
    EXPECT_EQ(DesktopOpener::open("file:///etc/passwd"), OpenResult::Refused);
    frames(0.3f);
    EXPECT_TRUE(unopened.empty());
    EXPECT_EQ(argsSeen(), "https://store.example.invalid/app/golf\n");
}

}  // namespace
