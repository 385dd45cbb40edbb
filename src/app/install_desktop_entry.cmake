# Run by `cmake --install`: writes the desktop entry with the installed
# program's full path in Exec and TryExec, taken from the prefix given at
# install time (`--prefix` included), so that the desktop finds the program
# whether or not the prefix's bin folder is on PATH. A staged install
# (DESTDIR) writes under DESTDIR and names the program where it will stand.
# Set before it: SCALORA_ENTRY_TEMPLATE, SCALORA_ENTRY_OUT, SCALORA_INSTALL_BINDIR,
# SCALORA_INSTALL_DATADIR.
set(bindir "${SCALORA_INSTALL_BINDIR}")
if(NOT IS_ABSOLUTE "${bindir}")
  set(bindir "${CMAKE_INSTALL_PREFIX}/${bindir}")
endif()
get_filename_component(program "${bindir}/scalora" ABSOLUTE)

# Exec: inside double quotes a double quote, backquote, dollar sign and
# backslash take a backslash; then the entry's string rules double every
# backslash, and a per cent sign is written twice. The launcher gives the
# file's path as an argument of its own (%f). TryExec is a plain string:
# only its backslashes are doubled.
set(quoted "${program}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(SCALORA_EXEC "\"${quoted}\" %f")
string(REPLACE "\\" "\\\\" SCALORA_TRY_EXEC "${program}")

configure_file("${SCALORA_ENTRY_TEMPLATE}" "${SCALORA_ENTRY_OUT}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${SCALORA_INSTALL_DATADIR}/applications" TYPE FILE
     FILES "${SCALORA_ENTRY_OUT}")
