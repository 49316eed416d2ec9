# The wave decoder's fuzz target holds the plug-in's own source. Its seeds are wave files made with
# the audio tests' fixture writers.
target_sources(fuzz_wav PRIVATE ${PROJECT_SOURCE_DIR}/plugins/wav/WavDecoder.cpp)
target_include_directories(fuzz_wav PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

find_package(PkgConfig REQUIRED)
pkg_check_modules(FUZZ_WAV_SEEDS REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
orvex_fuzz_seed_writer(wav COMMENT "Writing wave seeds"
                       SOURCES ${PROJECT_SOURCE_DIR}/tests/audio/support/AudioTestSupport.cpp
                       INCLUDE ${PROJECT_SOURCE_DIR}/tests/audio/support
                       LINK orvex_foundation PkgConfig::FUZZ_WAV_SEEDS)
set(FUZZ_MAX_LEN 262144)
