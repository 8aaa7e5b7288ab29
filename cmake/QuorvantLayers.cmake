# The layers of the product, lowest first, and what each may use besides itself. An include or a
# link goes only downwards: quorvant_library refuses a dependency against this table when the build
# is configured, and CheckLayers.cmake (the test layers_tests) refuses an include against it.
# README.md ("Layers") says what each layer is for.
set(QUORVANT_LAYERS support settings core alarm framework ui)
set(QUORVANT_LAYER_USES_support "")
set(QUORVANT_LAYER_USES_settings support)
set(QUORVANT_LAYER_USES_core settings support)
set(QUORVANT_LAYER_USES_alarm core settings support)
# The framework knows no timers, settings or sound: it stands on support alone.
set(QUORVANT_LAYER_USES_framework support)
set(QUORVANT_LAYER_USES_ui alarm framework core settings support)
# Programs of their own, which use nothing of Quorvant's.
set(QUORVANT_STANDALONE bringwindow packaging resources)
foreach(folder IN LISTS QUORVANT_STANDALONE)
    set(QUORVANT_LAYER_USES_${folder} "")
endforeach()

# The layer of a path inside the source tree: its first folder.
function(quorvant_layer_of path out)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    string(REGEX REPLACE "/.*" "" layer "${relative}")
    set(${out} ${layer} PARENT_SCOPE)
endfunction()
