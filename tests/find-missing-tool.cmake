# cmake [-D LATE=ON] -P find-missing-tool.cmake: find_tool asked for programs that no system
# has, as configure would on missing tools, so that it must stop, naming each once, who needs it
# and its package, and installing each package once: two programs of one package, the first
# asked for twice (as project() reads a toolchain file twice), and one of another, before the
# check of them all (stop_if_tools_missing); or with LATE one program after it, where find_tool
# must stop at once.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/find-tool.cmake)
if(LATE)
  stop_if_tools_missing()
  find_tool(MISSING circle-rectangle-no-such-program circle-rectangle-no-such-package-b
    "The stand-in needs")
else()
  find_tool(MISSING circle-rectangle-no-such-program circle-rectangle-no-such-package-b
    "The stand-in needs")
  find_tool(MISSING circle-rectangle-no-such-program circle-rectangle-no-such-package-b
    "The stand-in needs")
  find_tool(MISSING_TOO circle-rectangle-no-such-program-too circle-rectangle-no-such-package-b
    "The stand-in needs")
  find_tool(MISSING_ELSEWHERE circle-rectangle-no-such-program-elsewhere
    circle-rectangle-no-such-package-a "The stand-in needs")
  stop_if_tools_missing()
endif()
message("find_tool went on without it")
