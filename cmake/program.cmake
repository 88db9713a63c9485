# What the project gives each program that it ships: its warnings, its
# optimization and its hardening.
function(project_program target)
  project_warnings(${target})
  project_optimize(${target})
  project_harden(${target})
endfunction()
