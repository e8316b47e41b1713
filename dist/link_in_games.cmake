# Run by cpack on the staged files before they are packed: Debian keeps the commands
# of games in /usr/games, so the link moves there from /usr/bin. Both folders sit in
# /usr, so the link's relative target stays right.
file(GLOB_RECURSE staged_links LIST_DIRECTORIES false
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/mofu")
foreach(link IN LISTS staged_links)
    get_filename_component(bin_dir "${link}" DIRECTORY)
    get_filename_component(prefix "${bin_dir}" DIRECTORY)
    file(MAKE_DIRECTORY "${prefix}/games")
    file(RENAME "${link}" "${prefix}/games/mofu")
    file(GLOB left_in_bin "${bin_dir}/*")
    if(NOT left_in_bin)
        file(REMOVE_RECURSE "${bin_dir}")
    endif()
endforeach()
