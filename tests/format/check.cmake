# Fails when any C or C++ source of the project differs from what clang-format makes of it.
file(GLOB_RECURSE files
  ${SOURCE}/include/*.h ${SOURCE}/platform/*.h ${SOURCE}/platform/*.cpp
  ${SOURCE}/frame/*.h ${SOURCE}/frame/*.cpp ${SOURCE}/curves/*.h ${SOURCE}/curves/*.cpp
  ${SOURCE}/typed/*.h ${SOURCE}/typed/*.cpp ${SOURCE}/analysis/*.h ${SOURCE}/analysis/*.cpp
  ${SOURCE}/io/*.h ${SOURCE}/io/*.cpp ${SOURCE}/tools/*.h ${SOURCE}/tools/*.cpp
  ${SOURCE}/tests/*.h ${SOURCE}/tests/*.cpp ${SOURCE}/tests/*.c ${SOURCE}/bench/*.h
  ${SOURCE}/bench/*.cpp ${SOURCE}/examples/*.c ${SOURCE}/examples/*.cpp ${SOURCE}/python/*.cpp)
list(LENGTH files n)
if(n EQUAL 0)
  message(FATAL_ERROR "no sources found under ${SOURCE}")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror --style=file ${files}
  WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "clang-format would change these sources (run clang-format -i on them):\n${err}")
endif()
message(STATUS "${n} sources are clang-format clean")
