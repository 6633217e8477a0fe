# Creates or updates the Wine prefix named by WINEPREFIX. Wineboot's output
# goes to LOG: the wine server it starts outlives it and would otherwise keep
# the test's output open.
execute_process(COMMAND ${WINEBOOT} -i OUTPUT_FILE ${LOG} ERROR_FILE ${LOG} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(READ ${LOG} log)
  message(FATAL_ERROR "wineboot -i failed (${result}):\n${log}")
endif()
# wineboot returns while the server still finishes the prefix; a program
# started in that gap may never show its window.
if(WINESERVER)
  execute_process(COMMAND ${WINESERVER} -w)
endif()
