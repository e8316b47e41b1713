# Run at install time, when the prefix is known (cpack installs under /usr):
# the manual page names the files where they really are. Compressed without a
# time stamp, so the same build gives the same bytes.
set(MOFU_PROGRAM_DIR "${CMAKE_INSTALL_PREFIX}/${MOFU_PROGRAM_SUBDIR}")
configure_file("${MOFU_MAN_SOURCE}" "${MOFU_MAN_WORK}/mofu.6" @ONLY)
execute_process(COMMAND gzip -9 -n -c mofu.6
                WORKING_DIRECTORY "${MOFU_MAN_WORK}"
                OUTPUT_FILE "${MOFU_MAN_WORK}/mofu.6.gz"
                COMMAND_ERROR_IS_FATAL ANY)
file(INSTALL "${MOFU_MAN_WORK}/mofu.6.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/${MOFU_MAN_SUBDIR}")
