# Run at install time, when the prefix is known (cpack installs under /usr):
# the manual page names the files where they really are. Compressed without a
# time stamp, so the same build gives the same bytes. Written in a folder of this
# run's own, as two installs from one build may run at once.
set(MOFU_PROGRAM_DIR "${CMAKE_INSTALL_PREFIX}/${MOFU_PROGRAM_SUBDIR}")
string(RANDOM LENGTH 12 run)
set(work "${MOFU_MAN_WORK}/man-${run}")
configure_file("${MOFU_MAN_SOURCE}" "${work}/mofu.6" @ONLY)
execute_process(COMMAND gzip -9 -n -c mofu.6
                WORKING_DIRECTORY "${work}"
                OUTPUT_FILE "${work}/mofu.6.gz"
                COMMAND_ERROR_IS_FATAL ANY)
file(INSTALL "${work}/mofu.6.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/${MOFU_MAN_SUBDIR}")
file(REMOVE_RECURSE "${work}")
