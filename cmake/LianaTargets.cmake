# Collects the C++ sources of one folder (not recursive); new files are picked up at build time.
function(liana_glob_sources out dir)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
