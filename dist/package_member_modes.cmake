# Run by cpack after it has packed. The members of a .deb (an ar archive) carry the
# modes of the files cpack made them from, which follow the umask: set them to 0644.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.deb$")
        execute_process(COMMAND perl "${CPACK_MOFU_DIST_DIR}/ar_member_modes.pl" "${package}"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
