# Run by cpack before it packs (CPACK_PRE_BUILD_SCRIPTS): every file and
# folder it is about to pack takes the release's time, and the permissions
# of its kind (folders and programs rwxr-xr-x, the rest rw-r--r--), where
# the build's times and the builder's umask would otherwise make each
# package unlike the last.
file(GLOB_RECURSE staged LIST_DIRECTORIES TRUE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
if(staged)
  execute_process(COMMAND chmod u=rwX,go=rX ${staged} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND touch -h -d @$ENV{SOURCE_DATE_EPOCH} ${staged} COMMAND_ERROR_IS_FATAL ANY)
endif()
