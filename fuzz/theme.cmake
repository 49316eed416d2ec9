# The GUI theme loader's fuzz target reads the theme's pictures with the renderer's readers; its seed is
# the stand-in theme package, written by the same source built as a small program.
target_link_libraries(fuzz_theme PRIVATE orvex_render orvex_theme_images)
orvex_fuzz_seed_writer(theme LINK orvex_theme_images COMMENT "Writing theme package seeds")
set(FUZZ_MAX_LEN 65536)
