# Each layer's target exports an include root that holds nothing but a link
# named after the layer, so `#include "ui/..."` resolves only in targets that
# link pomvee_ui: a lower layer reaching upwards fails to build.
function(pomvee_layer_headers target layer)
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
