# Runs make_lists into a scratch folder and compares what it writes with the committed files.
# Variables: make_lists, corrections, data, out.
file(REMOVE_RECURSE "${out}")
file(MAKE_DIRECTORY "${out}")
execute_process(COMMAND "${make_lists}" "${out}" "${corrections}" RESULT_VARIABLE failed
                OUTPUT_VARIABLE printed ERROR_VARIABLE problem)
if(failed)
  message(FATAL_ERROR "make_lists failed: ${problem}")
endif()
foreach(name Countries.txt Cities.txt CityFacts.txt CityAliases.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${out}/${name}" "${data}/${name}"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "data/${name} is not what tools/make-lists.sh makes now; run it and commit the result")
  endif()
endforeach()
message(STATUS "${printed}")
