# Whether a Windows zip holds both programs in each of its program folders, and the readme:
#   cmake -DZIP=FILE -DFOLDERS="orvinta-1.3-windows-x64" -P check_zip.cmake
# FOLDERS is a list of program folders inside the zip; the readme lies in the first folder's
# top (the zip's one top folder).
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${ZIP} OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read ${ZIP}")
endif()
list(GET FOLDERS 0 first)
string(REGEX REPLACE "/.*" "" top "${first}")
set(entries ${top}/README.txt)
foreach(folder ${FOLDERS})
  list(APPEND entries ${folder}/orvinta.exe ${folder}/orvinta-scan.exe)
endforeach()
foreach(entry ${entries})
  string(REPLACE "." "\\." pattern "${entry}")
  if(NOT listing MATCHES "(^|\n)${pattern}(\n|$)")
    message(FATAL_ERROR "${ZIP} lacks ${entry}:\n${listing}")
  endif()
endforeach()
