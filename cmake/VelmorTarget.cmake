# Shared settings for every target of the project: warnings on our own code, the
# precompiled headers (used where no compiler cache is, see CMakeLists.txt), and
# the include directory each library exposes.
#
# Two layers are kept apart by the build itself. The core libraries link Qt Core
# only and reuse a precompiled header without any Gui or Widgets class, so a core
# source that includes a widget header does not compile. Each library exposes only
# its own headers (linked into build/include/<library>/), so a library can include
# the headers of the libraries it links and of no other.

set(VELMOR_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# velmor_target(target [CORE]): CORE for the libraries and programs that need no screen.
function(velmor_target target)
  cmake_parse_arguments(V "CORE" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE ${VELMOR_WARNINGS})
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
  if(V_CORE)
    target_precompile_headers(${target} REUSE_FROM velmor_pch_core)
  else()
    target_precompile_headers(${target} REUSE_FROM velmor_pch)
  endif()
endfunction()

# Links each header listed among the target's sources into the target's own include
# root under the path it has in the source tree, and makes that root the target's
# public include directory: "common/Posting.h" is found by whoever links the library
# that lists it, and by nobody else.
function(velmor_expose_headers target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(sourceDir ${target} SOURCE_DIR)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.h$")
      get_filename_component(absolute ${source} ABSOLUTE BASE_DIR ${sourceDir})
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${absolute})
      get_filename_component(folder ${root}/${relative} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${absolute} ${root}/${relative} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# velmor_library(name [CORE] SOURCES ... [LINKS ...] [PRIVATE_LINKS ...])
function(velmor_library name)
  cmake_parse_arguments(L "CORE" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_link_libraries(${name} PUBLIC ${L_LINKS} PRIVATE ${L_PRIVATE_LINKS})
  velmor_expose_headers(${name})
  if(L_CORE)
    velmor_target(${name} CORE)
  else()
    velmor_target(${name})
  endif()
endfunction()

set(VELMOR_PCH_CORE_HEADERS
  <QString> <QStringList> <QList> <QHash> <QMap> <QVariant> <QDate> <QDateTime>
  <QObject> <QDebug> <QByteArray>
  <memory> <vector> <string> <optional> <functional> <algorithm>)

# One object library owns each precompiled header; every other target reuses one.
# Each links the least Qt module of its layer: a target may define more Qt module
# macros than its header was built with (PrintSupport, Test), never fewer, or GCC
# passes the precompiled header over.
add_library(velmor_pch_core OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(velmor_pch_core PUBLIC Qt6::Core)
target_compile_options(velmor_pch_core PRIVATE ${VELMOR_WARNINGS})
target_compile_definitions(velmor_pch_core PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
target_precompile_headers(velmor_pch_core PRIVATE ${VELMOR_PCH_CORE_HEADERS})

add_library(velmor_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(velmor_pch PUBLIC Qt6::Widgets)
target_compile_options(velmor_pch PRIVATE ${VELMOR_WARNINGS})
target_compile_definitions(velmor_pch PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
target_precompile_headers(velmor_pch PRIVATE ${VELMOR_PCH_CORE_HEADERS} <QWidget>)
