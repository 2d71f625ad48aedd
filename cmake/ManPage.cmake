# Writes the man page from dist/kravenholt.6.in with the command's own help in it, then gzips it.
# cmake -DKRAVENHOLT=<binary> -DTEMPLATE=<.6.in> -DOUT=<.6.gz> -DVERSION=... -P ManPage.cmake
function(kh_help var)
  execute_process(COMMAND ${KRAVENHOLT} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE rc
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "kravenholt ${ARGN} --help failed: ${rc}")
  endif()
  # Roff: a backslash is \e, a minus \-, and a line may not start with a control character.
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

kh_help(HELP_MAIN)
kh_help(HELP_APP app)
kh_help(HELP_PLAY play)
kh_help(HELP_SAVE save)
kh_help(HELP_REPORT report)
get_filename_component(_dir ${OUT} DIRECTORY)
get_filename_component(_name ${OUT} NAME_WLE)
configure_file(${TEMPLATE} ${_dir}/${_name} @ONLY)
execute_process(COMMAND gzip -9nf ${_dir}/${_name} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip of the man page failed: ${rc}")
endif()
