# A manual page as plain text with CR LF line ends, for Windows:
#   cmake -DGROFF=groff -DPAGE=restore.1 -DTEXT=restore.txt -P text_manual.cmake
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou -ww ${PAGE}
                OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(status OR warnings)
  message(FATAL_ERROR "${PAGE}: ${warnings}")
endif()
string(REGEX REPLACE "^\n+" "" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
