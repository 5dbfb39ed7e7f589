// A link that opens no browser shows its address (and leaves it on the clipboard).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/Platform.h"
#include "engine/services/TempDir.h"
#include "engine/ui/Button.h"
#include "game/menus/Cobalt_MainMenu.h"
#include "game/menus/LinkNotice.h"
#include "MenuRig.h"

namespace {

using namespace game;

class LinkNoticeTest : public test::MenuRig {
protected:
    void TearDown() override {
        eng::UrlOpener::setLauncher({});
        eng::Clipboard::setHook({});
        test::MenuRig::TearDown();
    }
    void failLaunches() {
        eng::UrlOpener::setLauncher([this](const std::string&, const std::string& url) {
            launched.push_back(url);
            return false;
        });
    }
    bool shown() {
        LinkNotice* n = LinkNotice::current();
        return n && n->Toast && n->Toast->activeInHierarchy();
    }
    std::string address() { return LinkNotice::current()->Address->text; }
    std::string message() { return LinkNotice::current()->Message->text; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0f / 60);
    }
    std::vector<std::string> launched;
};

// MORE GAMES on the main menu with no opener: the notice names the address and the address is
// on the clipboard; the message says where it is only when a system clipboard took it.
TEST_F(LinkNoticeTest, ALinkThatOpensNoBrowserShowsItsAddressAndPutsItOnTheClipboard) {
    failLaunches();
    auto* go = eng::GameObject::create("MainMenu");
    auto* menu = go->addComponent<Cobalt_MainMenu>();
    menu->OtherGameStoreLink = "https://store.example.com/robo-racer";
    frames(1);
    menu->OtherGameLink();
    ASSERT_TRUE(shown());
    EXPECT_EQ(launched, std::vector<std::string>{"https://store.example.com/robo-racer"});
    EXPECT_EQ(address(), "https://store.example.com/robo-racer");
    EXPECT_EQ(eng::Clipboard::text(), "https://store.example.com/robo-racer");
    EXPECT_EQ(message(), "No browser opened. The address is:") << "no system clipboard here";

    std::string onClipboard;
    eng::Clipboard::setHook([&](const std::string& t) {
        onClipboard = t;
        return true;
    });
    eng::UrlOpener::open("https://roboshift.example.com/privacy");
    EXPECT_EQ(address(), "https://roboshift.example.com/privacy") << "the newest address replaces the old";
    EXPECT_EQ(onClipboard, "https://roboshift.example.com/privacy");
    EXPECT_EQ(message(), "No browser opened. The address is on the clipboard:");
}

TEST_F(LinkNoticeTest, TheNoticeClosesOnATouchOrAfterSixSecondsEvenWhilePaused) {
    failLaunches();
    eng::UrlOpener::open("https://store.example.com/robo-racer");
    ASSERT_TRUE(shown());
    LinkNotice::current()->Toast->getComponent<eng::Button>()->Click();
    EXPECT_FALSE(shown());

    eng::Time::setTimeScale(0.0f);
    eng::UrlOpener::open("https://store.example.com/robo-racer");
    frames(5 * 60);
    EXPECT_TRUE(shown());
    frames(61);
    EXPECT_FALSE(shown());
    eng::Time::setTimeScale(1.0f);
}

TEST_F(LinkNoticeTest, NoNoticeForAnOpenedLinkOrARefusedAddress) {
    eng::UrlOpener::setLauncher([](const std::string&, const std::string&) { return true; });
    eng::UrlOpener::open("https://store.example.com/robo-racer");
    failLaunches();
    for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "https://a.example.com/x y"}) eng::UrlOpener::open(refused);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(launched.empty()) << "a refused address never reaches the opener";
}

// The real opener: one that starts but finds no browser exits with a failure, and the next
// frame after its exit shows the notice.
TEST_F(LinkNoticeTest, AnOpenerThatFindsNoBrowserShowsTheNoticeWhenItExits) {
    testutil::TempDir bin;
    {
        std::ofstream opener(bin.path() / "xdg-open");
        opener << "#!/bin/sh\nexit 3\n";
    }
    std::filesystem::permissions(bin.path() / "xdg-open", std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", bin.path().c_str(), 1);
    EXPECT_TRUE(eng::UrlOpener::open("https://store.example.com/robo-racer")) << "the opener did start";
    setenv("PATH", oldPath.c_str(), 1);
    // The opener is a real process: give it up to ten seconds of wall time to exit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!shown() && std::chrono::steady_clock::now() < deadline) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(shown());
    EXPECT_EQ(address(), "https://store.example.com/robo-racer");
}

} // namespace
