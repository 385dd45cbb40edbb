# Model sources: standard C++ only.
target_sources(scalora_model PRIVATE
)

if(SCALORA_BUILD_UI)
  # Qt sources: the layer the windows stand on.
  target_sources(scalora_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/commondialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DocComposer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DocPreview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/forms.cpp
    ${CMAKE_CURRENT_LIST_DIR}/msgbox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system.cpp
    ${CMAKE_CURRENT_LIST_DIR}/units.cpp
  )

  # The pictures, compiled into the windows' library (registered by
  # scl::ui::InitAssets()).
  if(EXISTS ${CMAKE_SOURCE_DIR}/assets/assets.qrc)
    include(${CMAKE_SOURCE_DIR}/assets/assets.cmake OPTIONAL)
    target_sources(scalora_ui PRIVATE ${CMAKE_SOURCE_DIR}/assets/assets.qrc)
    target_compile_definitions(scalora_ui PRIVATE SCALORA_HAVE_ASSETS)
  endif()
endif()

if(SCALORA_BUILD_UI)
  # The document composer draws SVG pictures (the logo and the background).
  find_package(Qt6 REQUIRED COMPONENTS Svg GLOBAL)
  target_link_libraries(scalora_ui PUBLIC Qt6::Svg)
endif()
