# Prints the workflow presets of CMakePresets.json in their order, a line
# each: the workflow's name, then the configure preset of its first step,
# whose build folder it works in (cmake -P .ci/workflows.cmake). .ci/run
# runs those that share a folder one after another; cmake --workflow
# --list-presets names the workflows, but not their folders.
file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json presets)
string(JSON count LENGTH "${presets}" workflowPresets)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${presets}" workflowPresets ${i} name)
  string(JSON configure GET "${presets}" workflowPresets ${i} steps 0 name)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${name} ${configure}")
endforeach()
