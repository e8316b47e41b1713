# The compiler and linker flags Debian builds its own packages with, all hardening
# features on: fortify, stack protector strong, relro and bindnow, and the format checks
# (PIE is the compiler's default). dpkg-buildflags gives them, as it
# does for Debian's packages; -ffile-prefix-map keeps the checkout's path out of the objects.
# Fortify needs the optimiser, so builds without it (Debug) take everything else; builds
# under the sanitizers take none, as AddressSanitizer replaces the same library calls.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
option(MOFU_DEBIAN_FLAGS "Build with Debian's hardening flags (dpkg-buildflags)" ON)
set(MOFU_HARDENED_FORTIFY OFF)
set(MOFU_HARDENED OFF)

if(MOFU_DEBIAN_FLAGS AND DPKG_BUILDFLAGS AND NOT MOFU_SANITIZE AND NOT MOFU_FUZZ)
    function(mofu_dpkg_buildflags kind out)
        execute_process(
            COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    DEB_BUILD_PATH=${PROJECT_SOURCE_DIR} "${DPKG_BUILDFLAGS}" --get ${kind}
            WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        set(${out} ${flags} PARENT_SCOPE)
    endfunction()
    mofu_dpkg_buildflags(CPPFLAGS cpp_flags)
    mofu_dpkg_buildflags(CFLAGS c_flags)
    mofu_dpkg_buildflags(CXXFLAGS cxx_flags)
    mofu_dpkg_buildflags(LDFLAGS ld_flags)

    if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
        set(MOFU_HARDENED_FORTIFY ON)
        # The build type's own -O and -g come after these on the command line and win.
        list(REMOVE_ITEM c_flags -g -O2)
        list(REMOVE_ITEM cxx_flags -g -O2)
    else()
        # Without the optimiser: no fortify (it needs it), and the debugger keeps the
        # build's own paths and level.
        list(FILTER cpp_flags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
        list(FILTER c_flags EXCLUDE REGEX "^(-g.*|-O.*|-ffile-prefix-map=.*)$")
        list(FILTER cxx_flags EXCLUDE REGEX "^(-g.*|-O.*|-ffile-prefix-map=.*)$")
    endif()
    add_compile_options("$<$<COMPILE_LANGUAGE:C>:${cpp_flags};${c_flags}>"
                        "$<$<COMPILE_LANGUAGE:CXX>:${cpp_flags};${cxx_flags}>")
    add_link_options(${ld_flags})
    set(MOFU_HARDENED ON)
    message(STATUS "Debian's build flags: ${cpp_flags} ${cxx_flags} ${ld_flags}")
endif()
