# The audio benchmark encodes its music with the audio tests' fixture writer (libvorbisenc) and decodes
# it through the plug-in.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
target_sources(bench_Audio PRIVATE ${PROJECT_SOURCE_DIR}/tests/audio/support/AudioTestSupport.cpp)
target_include_directories(bench_Audio PRIVATE ${PROJECT_SOURCE_DIR}/tests/audio/support)
target_link_libraries(bench_Audio PRIVATE PkgConfig::BENCH_VORBISENC)
target_compile_definitions(bench_Audio PRIVATE ORVEX_BENCH_PLUGIN_DIR="${ORVEX_PLUGIN_DIR}")
add_dependencies(bench_Audio audio_vorbis)
