# The audio benchmark encodes its music with libvorbisenc and decodes it through the plug-in.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
target_link_libraries(bench_Audio PRIVATE PkgConfig::BENCH_VORBISENC)
target_compile_definitions(bench_Audio PRIVATE ORVEX_BENCH_PLUGIN_DIR="${ORVEX_PLUGIN_DIR}")
add_dependencies(bench_Audio audio_vorbis)
