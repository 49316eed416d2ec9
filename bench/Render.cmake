# The renderer benchmark draws into a window of its own: it needs a display. Its frame (RenderScene.cpp)
# is also drawn by a display test, which checks that both ways of drawing give the same picture.
target_sources(bench_Render PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/RenderScene.cpp)
target_link_libraries(bench_Render PRIVATE orvex_render orvex_platform)
