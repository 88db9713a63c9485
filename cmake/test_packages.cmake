# Looks for GoogleTest and Google Benchmark, and says in one message what is
# missing, what that leaves out, and how to get it: someone who only wants
# the programs must not be stopped here.
find_package(GTest QUIET)
find_package(benchmark QUIET)

set(missing_parts "")
set(missing_debian_packages "")
if(NOT GTest_FOUND)
  list(APPEND missing_parts "GoogleTest (Debian package libgtest-dev): the tests are not built")
  list(APPEND missing_debian_packages libgtest-dev)
endif()
if(NOT benchmark_FOUND)
  list(APPEND missing_parts "Google Benchmark (Debian package libbenchmark-dev): the benchmark is not built")
  list(APPEND missing_debian_packages libbenchmark-dev)
endif()
if(missing_parts)
  list(JOIN missing_parts "\n  " parts_text)
  list(JOIN missing_debian_packages " " packages_text)
  message(WARNING "Not found:\n  ${parts_text}\n"
    "The programs build without them. Install them with "
    "`apt-get install ${packages_text}`, or run `bash .ci/run`, which "
    "installs everything and runs every test.")
endif()
