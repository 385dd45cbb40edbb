# The model library (scalora_model) sees no Qt and links none, checked on the
# target as built:
# - its link interface (what every program linking it gets) names no Qt;
# - the model tests, which link the model and GoogleTest only, need no Qt
#   library at run time;
# - every model source was compiled without a Qt include folder or definition,
#   and a file that includes a Qt header does not compile with those flags.
#
#   cmake -DMODEL_FACTS=<file written by file(GENERATE)> -DCOMPILE_COMMANDS=<json>
#         -DMODEL_TESTS=<program> -DPROBE=<source including a Qt header>
#         -P model_has_no_qt.cmake
cmake_minimum_required(VERSION 3.25)
foreach(input MODEL_FACTS COMPILE_COMMANDS MODEL_TESTS PROBE)
  if(NOT EXISTS "${${input}}")
    message(FATAL_ERROR "${input} (${${input}}) is not there")
  endif()
endforeach()
include(${MODEL_FACTS})  # MODEL_SOURCES, MODEL_LINK

set(qt_words "[Qq][Tt][0-9]|Qt::|QT_")
set(faults "")

# The link interface: libraries and link options of the target.
foreach(item IN LISTS MODEL_LINK)
  if(item MATCHES "${qt_words}")
    list(APPEND faults "the model links ${item}")
  endif()
endforeach()

# The libraries the model tests need at run time.
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${MODEL_TESTS}
     RESOLVED_DEPENDENCIES_VAR needed UNRESOLVED_DEPENDENCIES_VAR unresolved)
foreach(library IN LISTS needed unresolved)
  if(library MATCHES "${qt_words}")
    list(APPEND faults "the model tests need ${library}")
  endif()
endforeach()

# The compile commands of the model's sources.
file(READ ${COMPILE_COMMANDS} commands)
string(JSON count LENGTH "${commands}")
set(probe_command "")
set(compiled 0)
set(with_qt "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON source GET "${commands}" ${i} file)
  if(NOT source IN_LIST MODEL_SOURCES)
    continue()
  endif()
  math(EXPR compiled "${compiled} + 1")
  string(JSON command GET "${commands}" ${i} command)
  if(command MATCHES "${qt_words}")
    if(NOT with_qt)
      set(qt_command "${command}")
    endif()
    list(APPEND with_qt "${source}")
  endif()
  if(probe_command STREQUAL "")
    set(probe_command "${command}")
    string(JSON probe_folder GET "${commands}" ${i} directory)
    set(probe_source "${source}")
  endif()
endforeach()
if(with_qt)
  list(LENGTH with_qt n)
  list(GET with_qt 0 first)
  list(APPEND faults "${n} model sources are compiled with Qt flags, ${first} with: ${qt_command}")
endif()
list(LENGTH MODEL_SOURCES sources)
if(NOT compiled EQUAL sources)
  list(APPEND faults "${compiled} of the model's ${sources} sources are in ${COMPILE_COMMANDS}")
endif()

# The probe with the flags of a model source: the same command, checking the
# probe's syntax in place of compiling the source (and writing nothing).
if(NOT probe_command STREQUAL "")
  separate_arguments(words UNIX_COMMAND "${probe_command}")
  set(args "")
  set(skip_next FALSE)
  foreach(word IN LISTS words)
    if(skip_next)
      set(skip_next FALSE)
    elseif(word MATCHES "^-(o|c|MT|MF|MQ)$")
      set(skip_next TRUE)
    elseif(NOT word MATCHES "^-(MD|MMD)$" AND NOT word STREQUAL probe_source)
      list(APPEND args "${word}")
    endif()
  endforeach()
  execute_process(COMMAND ${args} -fsyntax-only ${PROBE} WORKING_DIRECTORY ${probe_folder}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(status EQUAL 0)
    list(JOIN args " " line)
    list(APPEND faults "a source including a Qt header compiles with the model's flags: ${line}")
  elseif(NOT out MATCHES "QtCore/QString")
    list(APPEND faults "the probe failed for another reason than its Qt header: ${out}")
  endif()
endif()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message("scalora_model: ${sources} sources compiled and linked without Qt")
