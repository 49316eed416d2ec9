// The renderer benchmark's frame, drawn through the engine's own paths and by the plain program, gives
// the same picture.
#include <gtest/gtest.h>

#include "RenderScene.h"

TEST(RenderScene, EngineAndPlainProgramDrawTheSamePicture) {
    renderscene::Stage* stage = renderscene::TheStage();
    ASSERT_NE(stage, nullptr) << "no display, no OpenGL context or a picture that did not load";
    EXPECT_LE(renderscene::LargestDifference(*stage), 1);
}
