# Run by cpack on the staged files before they are packed, after they were stripped:
# the programs also lose their .comment section (the compilers' names and versions),
# which Debian's packages do not ship.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
    if(IS_SYMLINK "${file}")
        continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")  # ELF
        execute_process(COMMAND "${CPACK_MOFU_STRIP}" --remove-section=.comment "${file}"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
