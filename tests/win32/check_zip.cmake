# Whether the Windows zip holds both programs and the readme: cmake -DZIP=FILE -P check_zip.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${ZIP} OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read ${ZIP}")
endif()
foreach(entry orvinta.exe orvinta-scan.exe README.txt)
  if(NOT listing MATCHES "(^|\n)orvinta-[0-9.]+-windows-x64/${entry}(\n|$)")
    message(FATAL_ERROR "${ZIP} lacks ${entry}:\n${listing}")
  endif()
endforeach()
