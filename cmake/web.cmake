# The web build (Emscripten): the headless layers as programs that Node.js runs. They work on the
# real file system (the build folder's dat/, the work folders) as the native ones do, catch the
# same C++ exceptions, and grow their memory as a long run needs. The module is compiled before
# main starts, so `node program.js` needs no flags.
if(NOT LUMARE_HEADLESS)
  message(FATAL_ERROR "The web build has no Qt and no SDL: configure it with -DLUMARE_HEADLESS=ON")
endif()
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
