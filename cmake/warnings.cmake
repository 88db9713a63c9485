# The project builds warning-free under this set; presets turn warnings into
# errors so a new one cannot slip in.
function(project_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
endfunction()
