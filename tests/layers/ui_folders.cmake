# The folders of src/ui form a ladder: a file includes headers of its own
# folder and of folders on lower rungs only, so no folder reaches up and no two
# folders include each other. A folder missing from the ladder fails as well:
# a new folder must be given its rung here.
#
#   cmake -DUI_DIR=<src/ui> -P ui_folders.cmake
set(rung_kit 0)         # painter, style, text box, accessibility, Qt helpers, timers
set(rung_screen 1)      # the pet screen's scene, sprites and stage
set(rung_sound 1)       # cues and their player
set(rung_navigation 2)  # what the buttons do on each screen
set(rung_game 3)
set(rung_pages 3)
set(rung_notify 3)
set(rung_device 4)      # the composed device
set(rung_controller 4)  # the owner of the running pet
set(rung_app 5)         # the wiring of the two programs

if(NOT IS_DIRECTORY "${UI_DIR}")
  message(FATAL_ERROR "UI_DIR is not a folder: ${UI_DIR}")
endif()
file(GLOB_RECURSE sources RELATIVE "${UI_DIR}" "${UI_DIR}/*.h" "${UI_DIR}/*.cpp")
set(edges 0)
set(faults "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" from "${source}")
  if(NOT DEFINED rung_${from})
    list(APPEND faults "${source}: folder '${from}' has no rung")
    continue()
  endif()
  file(STRINGS "${UI_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+[\"<]ui/")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "ui/([^/]+)/" _ "${line}")
    set(to "${CMAKE_MATCH_1}")
    math(EXPR edges "${edges} + 1")
    if(to STREQUAL from)
      continue()
    endif()
    if(NOT DEFINED rung_${to})
      list(APPEND faults "${source} includes '${to}', a folder with no rung")
    elseif(NOT rung_${to} LESS rung_${from})
      list(APPEND faults "${source} (${from}, rung ${rung_${from}}) includes ${to} (rung ${rung_${to}})")
    endif()
  endforeach()
endforeach()
if(edges EQUAL 0)
  message(FATAL_ERROR "no #include \"ui/...\" line found under ${UI_DIR}")
endif()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "include edges against the ladder of src/ui:\n  ${text}")
endif()
message(STATUS "${edges} includes of ui/ headers, all on the ladder")
