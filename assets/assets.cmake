# Scalora's pictures: logo, background, process diagram, picture buttons,
# toolbar icons and the application icon, all SVG, compiled into the program
# as Qt resources under ":/assets/<file>". The windows read them through Qt's
# SVG image plugin (Debian package libqt6svg6) at run time; the document
# composer draws the logo and the background with Qt6::Svg, which the platform
# links (src/platform/sources.cmake).
#
# Usage, from a CMakeLists.txt that builds a Qt target with AUTORCC on:
#   include(${CMAKE_SOURCE_DIR}/assets/assets.cmake)
#   target_sources(scalora PRIVATE ${SCALORA_ASSETS_QRC})
# Add the resource file to the executable (or to each test program that shows
# the windows). In a static library the resources are only registered after a
# Q_INIT_RESOURCE(assets) call.

set(SCALORA_ASSETS_QRC ${CMAKE_CURRENT_LIST_DIR}/assets.qrc)

# The program installs the icon with its desktop entry (src/app/sources.cmake).
