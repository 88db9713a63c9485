# Run by cpack once it has packed (CPACK_POST_BUILD_SCRIPTS): SHA256SUMS,
# beside the packages, over every release file, as sha256sum -c reads it.
# cpack calls it once a generator, with that generator's package still in
# its staging folder (CPACK_PACKAGE_FILES) and the others' already in the
# packages' folder, so the last call sums them all.
set(release_files "")
file(GLOB placed "${CPACK_PACKAGE_DIRECTORY}/calendar*.zip" "${CPACK_PACKAGE_DIRECTORY}/calendar*.deb"
  "${CPACK_PACKAGE_DIRECTORY}/calendar*.tar.gz")
foreach(file IN LISTS placed CPACK_PACKAGE_FILES)
  cmake_path(GET file FILENAME name)
  set(path_of_${name} "${file}")
  list(APPEND release_files "${name}")
endforeach()
list(REMOVE_DUPLICATES release_files)
list(SORT release_files)
set(sums "")
foreach(name IN LISTS release_files)
  file(SHA256 "${path_of_${name}}" sum)
  string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE "${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS" "${sums}")
