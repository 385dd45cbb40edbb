# Run by `cmake --install`: after the desktop entry, the MIME type and the icon
# are in place, the prefix's MIME and desktop databases and its icon cache are
# brought up to date, so that ".scl" files show as Scalora projects with their
# icon at once. Each tool is optional; a staged install (DESTDIR) leaves the
# refresh to the package that installs it.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
set(data "${CMAKE_INSTALL_PREFIX}/${SCALORA_INSTALL_DATADIR}")

function(refresh tool folder)
  find_program(tool_path ${tool} NO_CACHE)
  if(tool_path AND IS_DIRECTORY "${data}/${folder}")
    message(STATUS "Refreshing: ${tool} ${data}/${folder}")
    execute_process(COMMAND ${tool_path} ${ARGN} "${data}/${folder}")
  endif()
endfunction()

refresh(update-mime-database mime)
refresh(update-desktop-database applications)
refresh(gtk-update-icon-cache icons/hicolor -q -t -f)
