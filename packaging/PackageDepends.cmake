# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack when it makes the package: the libraries that the program
# and its sound effect module link, as dpkg-shlibdeps names them, go before
# what they load at run time.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
include(${CPACK_BRINDOLIA_LINKED_LIST})

find_program(DPKG_SHLIBDEPS dpkg-shlibdeps REQUIRED)
# dpkg-shlibdeps reads a source package's control file, which this project
# has no use for: an empty one in a folder of its own will do.
set(work ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps)
file(REMOVE_RECURSE ${work})
file(WRITE ${work}/debian/control "")
set(args)
foreach(file IN LISTS BRINDOLIA_LINKED_FILES)
  list(APPEND args -e${file})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${DPKG_SHLIBDEPS} -O --warnings=0 ${args}
  WORKING_DIRECTORY ${work}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps failed: ${err}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
