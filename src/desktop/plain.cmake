# The desktop's decisions over plain facts, without Qt, so that the Windows
# cross build of the plain C++ parts builds and tests them too. On Windows the
# library also gathers those facts from the system.
add_library(pomvee_desktop_facts ${CMAKE_CURRENT_LIST_DIR}/busy_facts.cpp)
if(WIN32)
  target_sources(pomvee_desktop_facts PRIVATE ${CMAKE_CURRENT_LIST_DIR}/window_facts_windows.cpp)
  target_link_libraries(pomvee_desktop_facts PRIVATE dwmapi shell32 user32)
endif()
pomvee_layer_headers(pomvee_desktop_facts desktop)
target_link_libraries(pomvee_desktop_facts PRIVATE pomvee_warnings)
