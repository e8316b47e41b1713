# Run by cpack on the staged files before they are packed: folders 0755, files 0644 or
# 0755 as they are executable, whatever the umask of the build or of cpack. Links are
# left alone (chmod does not follow them when it walks a tree).
execute_process(COMMAND chmod -R u+rw,go-w,a+rX "${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
                COMMAND_ERROR_IS_FATAL ANY)
