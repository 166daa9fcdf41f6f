# Writes SHA256SUMS into the release folder ROOT (cmake -DROOT=<dir> -P
# dist_checksums.cmake): one line for every other file below it, sorted by
# path, in the form `sha256sum -c SHA256SUMS` checks ("<hash>  <path>").
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*)
list(REMOVE_ITEM files SHA256SUMS)
list(SORT files)
set(sums "")
foreach(file ${files})
  file(SHA256 ${ROOT}/${file} hash)
  string(APPEND sums "${hash}  ${file}\n")
endforeach()
file(WRITE ${ROOT}/SHA256SUMS "${sums}")
