# A module the program loads on first use: a shared library of its own, so that the program starts
# without the libraries only the module links. It is built next to the executable, where the
# program looks first, and installed in lib/tarvex, where the installed program looks next.
# Its factory and its version are what shell/qt/ModuleFiles.h says; LoadModule loads it.
#
#   tarvex_add_module(<target>
#       SOURCES <file>...
#       LIBRARIES <library>...   linked by the module alone
#       MACRO <name>             the loader's definitions are <name>_FROM_BIN and <name>_FILE
#       DEFINITIONS <variable>   set to those definitions, for the loader's target
#       INSTALL_DIR <variable>)  set to where the module is installed, below the prefix
function(tarvex_add_module target)
    cmake_parse_arguments(PARSE_ARGV 1 MODULE "" "MACRO;DEFINITIONS;INSTALL_DIR"
                          "SOURCES;LIBRARIES")
    if(NOT MODULE_SOURCES OR NOT MODULE_MACRO OR NOT MODULE_DEFINITIONS OR NOT MODULE_INSTALL_DIR)
        message(FATAL_ERROR "tarvex_add_module(${target}): SOURCES, MACRO, DEFINITIONS and "
                            "INSTALL_DIR are required")
    endif()
    set(installDir ${CMAKE_INSTALL_LIBDIR}/tarvex)

    add_library(${target} MODULE ${MODULE_SOURCES})
    set_target_properties(${target} PROPERTIES PREFIX "")
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE ${MODULE_LIBRARIES})
    target_compile_definitions(${target} PRIVATE QT_NO_CONTEXTLESS_CONNECT)
    tarvex_target_settings(${target})
    install(TARGETS ${target} LIBRARY DESTINATION ${installDir})

    # Where the installed module lies as seen from the installed executable, and its file name.
    file(RELATIVE_PATH fromBin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/tarvex)
    set(${MODULE_DEFINITIONS}
        ${MODULE_MACRO}_FROM_BIN="${fromBin}"
        ${MODULE_MACRO}_FILE="$<TARGET_FILE_NAME:${target}>"
        PARENT_SCOPE)
    set(${MODULE_INSTALL_DIR} ${installDir}
        CACHE INTERNAL "Where the module ${target} is installed, below the prefix")
endfunction()
