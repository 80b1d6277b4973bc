# Installs the build into a fresh folder and checks that the desktop files land where a desktop
# looks for them. Run with -DBUILD_DIR=... -DPREFIX=... [-DAPPSTREAMCLI=...].
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    share/tarvex/sounds/click.wav
    share/tarvex/sounds/BOOM.wav
    share/applications/tarvex.desktop
    share/metainfo/${APPSTREAM_ID}.metainfo.xml
    ${SOUND_BACKEND}
    ${ODDS_MODULE})
foreach(size 16 32 48 64 128)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/tarvex.png)
endforeach()
foreach(file IN LISTS expected)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

# The metadata, its desktop entry and its icon, as a software centre reads them together.
if(APPSTREAMCLI)
    execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net ${PREFIX} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "appstreamcli validate-tree failed: ${result}")
    endif()
endif()
message(STATUS "installed tree checked: ${PREFIX}")
