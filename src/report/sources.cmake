# Model sources: standard C++ only.
target_sources(scalora_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/report_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/summary_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dosing_pump_block_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph_model.cpp
)

if(SCALORA_BUILD_UI)
  # Qt sources: windows (and, in platform/, the layer under them).
  target_sources(scalora_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/coagulant_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/newprint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/report_pages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/summary_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/quotation_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dosing_pump_block.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graph_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dechlor_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/biocide_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cleaning_page.cpp
  )
endif()
