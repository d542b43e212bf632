# Shared settings for every target of the project: warnings on our own code,
# and the precompiled Qt headers that keep a clean build fast on two cores.

set(VELMOR_WARNINGS -Wall -Wextra -Wno-unused-parameter)

function(velmor_target target)
  target_compile_options(${target} PRIVATE ${VELMOR_WARNINGS})
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
  if(NOT target STREQUAL "velmor_pch")
    target_precompile_headers(${target} REUSE_FROM velmor_pch)
  endif()
endfunction()

# One object library owns the precompiled header; every other target reuses it.
add_library(velmor_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(velmor_pch PUBLIC Qt6::Widgets Qt6::PrintSupport)
target_compile_options(velmor_pch PRIVATE ${VELMOR_WARNINGS})
target_compile_definitions(velmor_pch PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
target_precompile_headers(velmor_pch PRIVATE
  <QString> <QStringList> <QList> <QHash> <QMap> <QVariant> <QDate> <QDateTime>
  <QObject> <QWidget> <QDebug> <QByteArray>
  <memory> <vector> <string> <optional> <functional> <algorithm>)
