# Collects the C++ sources of one folder and its subfolders; new files are picked up at build time.
function(liana_glob_sources out dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Links a program with the engine and the gameplay components. Components register themselves
# from static initialisers, so both libraries are linked whole.
function(liana_link_engine target)
  target_link_libraries(${target} PRIVATE liana_game)
  set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_liana_platform WHOLE_ARCHIVE)
  if(TARGET liana_game)
    get_target_property(kind liana_game TYPE)
    if(kind STREQUAL "STATIC_LIBRARY")
      set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_liana_game WHOLE_ARCHIVE)
    endif()
  endif()
endfunction()
