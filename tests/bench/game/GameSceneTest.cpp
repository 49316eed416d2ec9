// The game benchmark's screens, drawn by the game and by the hand-written program, give the same
// pictures.
#include <gtest/gtest.h>

#include "GameScene.h"

TEST(GameScene, GameAndHandWrittenProgramDrawTheSameBoardAndCover) {
    std::string why;
    gamescene::Stage* stage = gamescene::TheStage(why);
    ASSERT_NE(stage, nullptr) << why;
    for (gamescene::Screen screen : {gamescene::Screen::Board, gamescene::Screen::Cover}) {
        ASSERT_EQ(gamescene::Show(*stage, screen), "");
        EXPECT_LE(gamescene::LargestDifference(*stage, screen), 1)
            << (screen == gamescene::Screen::Board ? "board" : "cover");
    }
}
