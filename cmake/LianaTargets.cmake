# Collects the C++ sources of one folder and its subfolders; new files are picked up at build time.
function(liana_glob_sources out dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Links a program with the engine and the gameplay components. Components register themselves
# from static initialisers, so static libraries are linked whole, and shared ones are kept even
# where the program names none of their symbols.
function(liana_link_engine target)
  target_link_libraries(${target} PRIVATE liana_game)
  get_target_property(platform_kind liana_platform TYPE)
  if(platform_kind STREQUAL "STATIC_LIBRARY")
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_liana_platform WHOLE_ARCHIVE)
  else()
    target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
  endif()
  get_target_property(game_kind liana_game TYPE)
  if(game_kind STREQUAL "STATIC_LIBRARY")
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_liana_game WHOLE_ARCHIVE)
  endif()
endfunction()
