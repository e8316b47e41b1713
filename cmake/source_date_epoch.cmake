# The one time every stamped output of the build carries (the built-in resources, the
# package's files), so that two builds of the same sources give the same bytes:
# SOURCE_DATE_EPOCH when the environment sets it, else the time of the last commit,
# else (a tree outside git) the release date.
set(MOFU_FALLBACK_SOURCE_DATE_EPOCH 1797379200)  # 2026-12-16 00:00 UTC

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(MOFU_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
    find_package(Git QUIET)
    set(MOFU_SOURCE_DATE_EPOCH "")
    if(GIT_FOUND)
        execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                        OUTPUT_VARIABLE MOFU_SOURCE_DATE_EPOCH
                        OUTPUT_STRIP_TRAILING_WHITESPACE
                        ERROR_QUIET RESULT_VARIABLE git_result)
        if(NOT git_result EQUAL 0)
            set(MOFU_SOURCE_DATE_EPOCH "")
        endif()
    endif()
    if(NOT MOFU_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        set(MOFU_SOURCE_DATE_EPOCH ${MOFU_FALLBACK_SOURCE_DATE_EPOCH})
    endif()
endif()
if(NOT MOFU_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds, not '${MOFU_SOURCE_DATE_EPOCH}'")
endif()
message(STATUS "Time stamp of the build's outputs: ${MOFU_SOURCE_DATE_EPOCH}")
