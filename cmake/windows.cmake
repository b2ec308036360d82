# The Windows build's own targets, beside the engine and the program of src/.
#
# data/ holds the same bytes on every build: the Windows build takes it from a
# Linux build of the same source, whose tools generated it.
set(QUOB_HOST_BUILD "" CACHE PATH "A Linux build folder of this source, its data/ made")
if(NOT EXISTS "${QUOB_HOST_BUILD}/data/demobiisi_v33.mp3")
    message(FATAL_ERROR "QUOB_HOST_BUILD must name a Linux build folder whose data/ is made "
                        "(cmake --build build --target quob_data)")
endif()
add_custom_target(quob_data ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUOB_HOST_BUILD}/data ${QUOB_DATA_DIR}
    COMMENT "Taking data/ from the Linux build")

add_subdirectory(tools/render)
