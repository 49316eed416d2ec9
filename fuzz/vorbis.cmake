# The Ogg Vorbis decoder's fuzz target holds the plug-in's own source and links libvorbisfile. Its
# seeds are short tones encoded with the audio tests' fixture writer.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FUZZ_VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
target_sources(fuzz_vorbis PRIVATE ${PROJECT_SOURCE_DIR}/plugins/vorbis/VorbisDecoder.cpp)
target_include_directories(fuzz_vorbis PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(fuzz_vorbis PRIVATE PkgConfig::FUZZ_VORBISFILE)

pkg_check_modules(FUZZ_VORBIS_SEEDS REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
orvex_fuzz_seed_writer(vorbis COMMENT "Writing Ogg Vorbis seeds"
                       SOURCES ${PROJECT_SOURCE_DIR}/tests/audio/support/AudioTestSupport.cpp
                       INCLUDE ${PROJECT_SOURCE_DIR}/tests/audio/support
                       LINK orvex_foundation PkgConfig::FUZZ_VORBIS_SEEDS)
set(FUZZ_MAX_LEN 262144)
