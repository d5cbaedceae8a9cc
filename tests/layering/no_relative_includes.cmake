# cmake -DROOTS=<folder>|<folder>... -P no_relative_includes.cmake
# Fails when a source or header under ROOTS includes a path with "..": such an include
# reaches another library's folder from the including file's own folder, past the include
# roots that hold the layering.
string(REPLACE "|" ";" roots "${ROOTS}")
set(found "")
foreach(root ${roots})
  file(GLOB_RECURSE files ${root}/*.h ${root}/*.hpp ${root}/*.cpp ${root}/*.c)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.[/\\\\]")
    foreach(l ${lines})
      string(APPEND found "\n  ${f}: ${l}")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "includes that climb out of their folder:${found}")
endif()
