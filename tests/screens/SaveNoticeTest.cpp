// A disk that fails during play: the player is told on a board, keeps playing, loses nothing, and
// is told once when saving works again.
#include "ScreensFixture.h"
#include "ui/HomeLayer.h"
#include "ui/SaveNotice.h"
#include "ui/TipBoard.h"

namespace {

class SaveNoticeTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        store()->close();
        eng::UserDefault::simulateDiskFault(eng::WriteProblem::None);  // the failing disk's stand-in
        ASSERT_TRUE(store()->open(tmp.file("store.sqlite")));
        eng::Services::resetAll(eng::Services::Stage::Service);
        SaveNotice::install();
    }
    void TearDown() override {
        eng::UserDefault::simulateDiskFault(eng::WriteProblem::None);
        store()->setWriteHealthListener(nullptr);
        ScreensFixture::TearDown();
    }
    static TipBoard* notice() {
        return dynamic_cast<TipBoard*>(running()->getChildByName(SaveNotice::kBoardName));
    }
    static std::string noticeText() { return notice() ? text(notice(), "Text_1") : ""; }
};

TEST_F(SaveNoticeTest, AFailedSaveIsShownAndWrittenAtTheNextChange) {
    eng::Director::getInstance()->replaceScene(HomeLayer::createScene());
    frames(2);
    const int gold = profile()->getGoldNum();
    const struct {
        eng::WriteProblem problem;
        const char* why;
    } cases[] = {{eng::WriteProblem::IoError, "the disk reported an error"},
                 {eng::WriteProblem::DiskFull, "the disk is full"},
                 {eng::WriteProblem::ReadOnly, "the save file is read-only"}};
    int earned = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        eng::UserDefault::simulateDiskFault(c.problem);
        profile()->addGold(500);  // a reward while the disk fails
        levels()->setLevelStarNum(1, 3);
        earned += 500;
        ASSERT_NE(notice(), nullptr);
        EXPECT_NE(noticeText().find("Your progress could not be saved: " + std::string(c.why)),
                  std::string::npos)
            << noticeText();
        tap(find(notice(), "Button_ok"));
        frames(1);
        EXPECT_EQ(notice(), nullptr);
        profile()->addGold(1);  // more play on the failing disk: no second board
        earned += 1;
        EXPECT_EQ(notice(), nullptr);
        EXPECT_EQ(profile()->getGoldNum(), gold + earned);  // the game goes on with what was earned
        EXPECT_EQ(levels()->getLevelStarNum(1), 3);         // read back from the store meanwhile

        eng::UserDefault::simulateDiskFault(eng::WriteProblem::None);
        profile()->setUndoNum(7);  // the next change writes what could not be written
        ASSERT_NE(notice(), nullptr);
        EXPECT_EQ(noticeText(), "Your progress is being saved again.");
        tap(find(notice(), "Button_ok"));
        profile()->setUndoNum(8);
        EXPECT_EQ(notice(), nullptr);  // said once

        restart();  // nothing was lost
        EXPECT_EQ(profile()->getGoldNum(), gold + earned);
        EXPECT_EQ(levels()->getLevelStarNum(1), 3);
        levels()->setLevelStarNum(1, 0);
        SaveNotice::install();
    }
}

}  // namespace
