# Tests of the Windows build, run under Wine (64-bit, Debian's wine64): the
# engine's unit tests that need no display, the music tests on waveOut with a
# private null sound device, and the real quob.exe on Mesa under a private
# Xvfb. Wine keeps its state in wine-prefix/ of this build
# folder, made once before the first program runs (windows/wine_prefix.sh);
# one Wine session (a persistent wineserver and the Xvfb,
# tests/windows/wine_session.sh) serves every test.
find_package(GTest REQUIRED)
include(GoogleTest)
if(NOT QUOB_WINE)
    message(FATAL_ERROR "Wine (Debian's wine64) is needed to run the Windows tests")
endif()

set(QUOB_WINE_TEST_ENV
    WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix
    WINEDEBUG=-all
    # No Mono or Gecko installer prompts while the prefix is made.
    WINEDLLOVERRIDES=mscoree,mshtml=
    QUOB_WINE=${QUOB_WINE}
    QUOB_WINE_SESSION=${CMAKE_BINARY_DIR}/wine-session/session)
set(QUOB_WINE_RUN ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_run.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${QUOB_WINE_TEST_ENV} ${QUOB_WINE_RUN})

# The Wine session around every test: made first, ended last.
add_test(NAME wine.session.start COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_session.sh start)
add_test(NAME wine.session.stop COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_session.sh stop)
set_tests_properties(wine.session.start PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${QUOB_WINE_TEST_ENV}"
    TIMEOUT 300)
set_tests_properties(wine.session.stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${QUOB_WINE_TEST_ENV}")

# The test tone of the audio tests, made by the Linux build's make_tone.
set(QUOB_WINDOWS_TONE ${CMAKE_CURRENT_BINARY_DIR}/tone10.mp3)
add_custom_command(OUTPUT ${QUOB_WINDOWS_TONE}
    COMMAND ${CMAKE_COMMAND} -E copy ${QUOB_HOST_BUILD}/tests/tone10.mp3 ${QUOB_WINDOWS_TONE}
    DEPENDS ${QUOB_HOST_BUILD}/tests/tone10.mp3)
add_custom_target(quob_test_tone ALL DEPENDS ${QUOB_WINDOWS_TONE})

# With the timeline's tests that need no tool of the Linux build, and the
# show's link to the editor over Winsock on loopback.
add_executable(quob_unit_tests ${QUOB_UNIT_TEST_SOURCES}
    sync_test.cpp
    music_test.cpp
    track_camera_test.cpp
    link_show_test.cpp
)
add_dependencies(quob_unit_tests quob_test_tone)
target_link_libraries(quob_unit_tests PRIVATE quob_core GTest::gtest GTest::gtest_main)
target_compile_definitions(quob_unit_tests PRIVATE QUOB_TEST_TONE="${QUOB_WINDOWS_TONE}")
# Listed when CTest runs, so that building needs no Wine prefix.
gtest_discover_tests(quob_unit_tests TEST_PREFIX "wine." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QUOB_QUIET=1" FIXTURES_REQUIRED wine TIMEOUT 120)
# The music tests once more on waveOut, playing into the session's null sink
# in real time (they skip when the session has no sound device): run alone.
# Each property takes one value (see tests/CMakeLists.txt).
gtest_discover_tests(quob_unit_tests TEST_PREFIX "wine.sound." TEST_FILTER "Music.*" DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT QUOB_QUIET=1 ENVIRONMENT_MODIFICATION QUOB_TEST_SOUND=set:1 FIXTURES_REQUIRED wine
    TIMEOUT 120 RUN_SERIAL TRUE)

# The real program. The dialog and the show's screenshot need the one
# desktop: these run one at a time.
# The link case runs the Linux build's editor beside the Windows show;
# render_twice runs quob-render.exe twice into one path; author_resize reads
# the window with the Linux build's xsample.
foreach(case dialog_show dialog_exit missing_data link render_twice author_resize)
    add_test(NAME wine.program.${case} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/program_test.sh ${case})
    set_tests_properties(wine.program.${case} PROPERTIES
        ENVIRONMENT "${QUOB_WINE_TEST_ENV};QUOB_BIN=$<TARGET_FILE:quob>;QUOB_RUNNER=${QUOB_WINE_RUN};QUOB_SCREENSHOT=${CMAKE_CURRENT_BINARY_DIR}/wine_${case}.png;QUOB_EDITOR_BIN=${QUOB_HOST_BUILD}/quob-editor;QUOB_RENDER_BIN=$<TARGET_FILE:quob-render>;XSAMPLE_BIN=${QUOB_HOST_BUILD}/xsample"
        FIXTURES_REQUIRED wine RESOURCE_LOCK wine_desktop TIMEOUT 300)
endforeach()
