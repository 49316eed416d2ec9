# The ZOL benchmark links the codec and zlib, whose inflate it is measured against.
find_package(ZLIB REQUIRED)
target_link_libraries(bench_Zol PRIVATE orvex_zol_codec ZLIB::ZLIB)
