# Model sources: standard C++ only.
target_sources(scalora_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/report_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/summary_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dosing_pump_block_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph_model.cpp
)

if(SCALORA_BUILD_UI)
  # Qt sources: the windows, in ui/.
  target_sources(scalora_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ui/coagulant_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/print_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/report_pages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/summary_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/quotation_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/dosing_pump_block.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/graph_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/dechlor_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/biocide_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/cleaning_page.cpp
  )
endif()
