# Converts one generated file with the converter and with bench/peer.awk;
# two independent readings of the same format must give the same bytes.
set(input ${DIR}/agree_view.txt)
execute_process(COMMAND ${GEN} 2M ${input} --seed 3 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gen_viewtext failed: ${rc}")
endif()
execute_process(COMMAND ${CONVERT} --yes --output ${DIR}/agree_convert.csv ${input}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tomrel32-convert failed: ${rc}")
endif()
execute_process(COMMAND ${MAWK} -f ${PEER} ${input} ${input}
  OUTPUT_FILE ${DIR}/agree_peer.csv RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mawk failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DIR}/agree_convert.csv ${DIR}/agree_peer.csv
  RESULT_VARIABLE differ)
file(REMOVE ${input} ${DIR}/agree_convert.csv ${DIR}/agree_peer.csv)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "converter and peer.awk disagree on the generated file")
endif()
