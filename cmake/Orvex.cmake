# Helpers shared by every folder's CMakeLists.txt.

# Adds every immediate sub-folder of DIR that has a CMakeLists.txt.
function(orvex_add_subdirectories dir)
    file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
            add_subdirectory(${dir}/${child})
        endif()
    endforeach()
endfunction()

# orvex_add_library(target [LINK libs...]): one engine folder, every .cpp in it, engine/ as include root.
function(orvex_add_library target)
    cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/engine)
        target_link_libraries(${target} PUBLIC ${ARG_LINK})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/engine)
        target_link_libraries(${target} INTERFACE ${ARG_LINK})
    endif()
endfunction()

# orvex_add_plugin(target FILE Kind.Name SOURCES ... [LINK ...] [DIR folder]):
# a shared object named exactly FILE.so in the plug-in folder (or DIR), exports by default visibility.
function(orvex_add_plugin target)
    cmake_parse_arguments(ARG "" "FILE;DIR" "SOURCES;LINK" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${ORVEX_PLUGIN_DIR})
    endif()
    add_library(${target} MODULE ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".so" OUTPUT_NAME ${ARG_FILE}
                                               LIBRARY_OUTPUT_DIRECTORY ${ARG_DIR})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/engine)
    if(ARG_LINK)
        target_link_libraries(${target} PRIVATE ${ARG_LINK})
    endif()
endfunction()

# orvex_add_tests(area [LINK libs...] [LABELS labels...] [PROPERTIES name value...]): every <Name>Test.cpp
# in the current folder becomes its own test program test_<area>_<Name>, so one area's files do not
# hold up another's. PROPERTIES are added to every test the programs hold.
function(orvex_add_tests area)
    cmake_parse_arguments(ARG "" "" "LINK;LABELS;PROPERTIES" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
    foreach(file IN LISTS tests)
        get_filename_component(name ${file} NAME_WE)
        string(REGEX REPLACE "Test$" "" name ${name})
        set(target test_${area}_${name})
        add_executable(${target} ${file})
        target_link_libraries(${target} PRIVATE orvex_test_fixtures ${ARG_LINK} GTest::gtest GTest::gtest_main GTest::gmock)
        set(props ENVIRONMENT "ORVEX_DIALOGS=stderr")
        if(ARG_LABELS)
            list(APPEND props LABELS "${ARG_LABELS}")
        endif()
        if("display" IN_LIST ARG_LABELS)
            # Runs under the test run's own X server (see tests/CMakeLists.txt).
            target_sources(${target} PRIVATE $<TARGET_OBJECTS:orvex_test_display>)
            list(APPEND props FIXTURES_REQUIRED xvfb)
        endif()
        list(APPEND props ${ARG_PROPERTIES})
        gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin DISCOVERY_TIMEOUT 60
                             PROPERTIES ${props})
    endforeach()
endfunction()
