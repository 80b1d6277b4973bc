# `format` rewrites every C++ source in place; `check-format` fails on any difference.
find_program(CLANG_FORMAT_EXE NAMES clang-format clang-format-14)
if(CLANG_FORMAT_EXE)
    file(GLOB_RECURSE TARVEX_FORMAT_SOURCES CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/sheet/*.[ch]pp ${PROJECT_SOURCE_DIR}/sheet/*.h
        ${PROJECT_SOURCE_DIR}/view/*.[ch]pp ${PROJECT_SOURCE_DIR}/view/*.h
        ${PROJECT_SOURCE_DIR}/rules/*.[ch]pp ${PROJECT_SOURCE_DIR}/rules/*.h
        ${PROJECT_SOURCE_DIR}/log/*.[ch]pp ${PROJECT_SOURCE_DIR}/log/*.h
        ${PROJECT_SOURCE_DIR}/attacks/*.[ch]pp ${PROJECT_SOURCE_DIR}/attacks/*.h
        ${PROJECT_SOURCE_DIR}/shell/*.[ch]pp ${PROJECT_SOURCE_DIR}/shell/*.h
        ${PROJECT_SOURCE_DIR}/resources/*.[ch]pp ${PROJECT_SOURCE_DIR}/resources/*.h
        ${PROJECT_SOURCE_DIR}/headless/*.[ch]pp ${PROJECT_SOURCE_DIR}/headless/*.h
        ${PROJECT_SOURCE_DIR}/tests/*.[ch]pp ${PROJECT_SOURCE_DIR}/tests/*.h
        ${PROJECT_SOURCE_DIR}/bench/*.[ch]pp ${PROJECT_SOURCE_DIR}/bench/*.h)
    add_custom_target(format COMMAND ${CLANG_FORMAT_EXE} -i ${TARVEX_FORMAT_SOURCES}
                      COMMENT "clang-format on all sources")
    add_custom_target(check-format COMMAND ${CLANG_FORMAT_EXE} --dry-run --Werror ${TARVEX_FORMAT_SOURCES}
                      COMMENT "clang-format check")
endif()
