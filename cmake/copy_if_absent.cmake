# cmake -DSRC=<file> -DDST=<file> -P copy_if_absent.cmake: copies only when DST does not exist yet.
if(NOT EXISTS "${DST}")
  file(COPY_FILE "${SRC}" "${DST}")
endif()
