# Runs the window pictures program into an empty FOLDER and fails unless it
# ends well and every EXPECTED picture is there and not empty.
file(REMOVE_RECURSE ${FOLDER})
execute_process(COMMAND ${PROGRAM} ${FOLDER} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "window_pictures ended with ${result}:\n${output}${errors}")
endif()
foreach(name IN LISTS EXPECTED)
  set(file ${FOLDER}/${name}.png)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "no picture ${file}:\n${output}")
  endif()
  file(SIZE ${file} size)
  if(size EQUAL 0)
    message(FATAL_ERROR "empty picture ${file}")
  endif()
endforeach()
