# cmake -DCHECK=web/check_wasm_size.cmake -DWORK=folder -P wasm_budget_test.cmake: the site's
# build stops once a module (zukei.wasm, zukei-threads.wasm) reaches its budget, saying which,
# by how much and what makes room, and goes on below it. Modules of a few bytes stand in for
# them, in a folder of the test's own.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
# module|size|limit|whether it stops|what it says
set(cases
    "zukei.wasm|99|100|0|zukei.wasm: 99 bytes, 1 under its budget of 100"
    "zukei.wasm|100|100|1|zukei.wasm is 100 bytes: it must stay under 100 (1 bytes too many)"
    "zukei.wasm|130|100|1|zukei.wasm is 130 bytes: it must stay under 100 (31 bytes too many)"
    "zukei-threads.wasm|99|100|0|zukei-threads.wasm: 99 bytes, 1 under its budget of 100"
    "zukei-threads.wasm|101|100|1|zukei-threads.wasm is 101 bytes: it must stay under 100 (2 bytes too many)")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 module)
  list(GET case 1 size)
  list(GET case 2 limit)
  list(GET case 3 stops)
  list(GET case 4 says)
  string(REPEAT "x" ${size} bytes)
  file(WRITE "${WORK}/${module}" "${bytes}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DWASM=${WORK}/${module} -DLIMIT=${limit}
                          -P "${CHECK}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
  set(stopped 1)
  if(result EQUAL 0)
    set(stopped 0)
  endif()
  if(NOT stopped EQUAL stops)
    message(FATAL_ERROR "${size} bytes against ${limit}: exit ${result}\n${said}")
  endif()
  string(FIND "${said}" "${says}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${size} bytes against ${limit} does not say \"${says}\":\n${said}")
  endif()
  if(stops AND NOT said MATCHES "zukei_for_size.*ASYNCIFY_REMOVE")
    message(FATAL_ERROR "${size} bytes against ${limit} does not say what makes room:\n${said}")
  endif()
endforeach()
