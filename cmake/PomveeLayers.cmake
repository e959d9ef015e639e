# Each layer's target exports an include root that holds nothing but a link
# named after the layer, so `#include "ui/..."` resolves only in targets that
# link pomvee_ui: a lower layer reaching upwards fails to build. The folder is
# src/<layer> unless given (the programs' own app/).
function(pomvee_layer_headers target layer)
  set(folder ${PROJECT_SOURCE_DIR}/src/${layer})
  if(ARGC GREATER 2)
    set(folder ${ARGV2})
  endif()
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${folder} ${root}/${layer} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
