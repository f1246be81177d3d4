# cmake -P find-missing-tool.cmake: find_tool asked for a program that no system has, so that it
# must stop, naming who needs it and its package, as configure would on a missing tool.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/find-tool.cmake)
find_tool(MISSING circle-rectangle-no-such-program circle-rectangle-no-such-package
  "The stand-in needs")
message("find_tool went on without it")
