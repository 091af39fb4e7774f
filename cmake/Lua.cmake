# Lua 5.2.4, built in the tree: the upstream sources in third_party/lua-5.2.4
# stay as released; the fixes in its patches/ folder (applied in the order of
# patches/series) are applied at configure time to a copy in the build folder.
# tests/lua-tree-test.sh checks both halves.

set(TINTLATHE_LUA_UPSTREAM "${PROJECT_SOURCE_DIR}/third_party/lua-5.2.4")
set(TINTLATHE_LUA_PATCHED "${PROJECT_BINARY_DIR}/third_party/lua-5.2.4")

find_program(TINTLATHE_PATCH patch REQUIRED)
if(NOT CMAKE_LIBRARY_ARCHITECTURE)
  message(FATAL_ERROR "No library architecture (such as x86_64-linux-gnu) for Lua's package.cpath")
endif()
file(STRINGS "${TINTLATHE_LUA_UPSTREAM}/patches/series" TINTLATHE_LUA_PATCHES REGEX "^[^#]")
file(GLOB _lua_upstream_files LIST_DIRECTORIES false "${TINTLATHE_LUA_UPSTREAM}/src/*")
set(_lua_patch_files)
foreach(_patch IN LISTS TINTLATHE_LUA_PATCHES)
  list(APPEND _lua_patch_files "${TINTLATHE_LUA_UPSTREAM}/patches/${_patch}")
endforeach()
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${TINTLATHE_LUA_UPSTREAM}/patches/series" ${_lua_patch_files} ${_lua_upstream_files})

# Patched in a staging folder, then copied only where a file changed, so that
# configuring again does not rebuild the interpreter.
set(_lua_stage "${PROJECT_BINARY_DIR}/third_party/lua-5.2.4-stage")
file(REMOVE_RECURSE "${_lua_stage}")
file(MAKE_DIRECTORY "${_lua_stage}")
file(COPY "${TINTLATHE_LUA_UPSTREAM}/src" DESTINATION "${_lua_stage}")
foreach(_patch IN LISTS _lua_patch_files)
  execute_process(
    COMMAND "${TINTLATHE_PATCH}" -p1 --batch --forward --no-backup-if-mismatch -i "${_patch}"
    WORKING_DIRECTORY "${_lua_stage}"
    RESULT_VARIABLE _lua_patch_status
    OUTPUT_VARIABLE _lua_patch_output
    ERROR_VARIABLE _lua_patch_output)
  if(NOT _lua_patch_status EQUAL 0)
    message(FATAL_ERROR "Lua patch ${_patch} does not apply:\n${_lua_patch_output}")
  endif()
endforeach()
file(GLOB _lua_staged_files LIST_DIRECTORIES false RELATIVE "${_lua_stage}/src" "${_lua_stage}/src/*")
file(MAKE_DIRECTORY "${TINTLATHE_LUA_PATCHED}/src")
foreach(_file IN LISTS _lua_staged_files)
  file(COPY_FILE "${_lua_stage}/src/${_file}" "${TINTLATHE_LUA_PATCHED}/src/${_file}" ONLY_IF_DIFFERENT)
endforeach()
file(REMOVE_RECURSE "${_lua_stage}")

set(TINTLATHE_LUA_SOURCES)
foreach(_file lapi lcode lctype ldebug ldo ldump lfunc lgc llex lmem lobject lopcodes
              lparser lstate lstring ltable ltm lundump lvm lzio
              lauxlib lbaselib lbitlib lcorolib ldblib liolib lmathlib loslib lstrlib
              ltablib loadlib linit)
  list(APPEND TINTLATHE_LUA_SOURCES "${TINTLATHE_LUA_PATCHED}/src/${_file}.c")
endforeach()

# tintlathe_lua_library(NAME [OPTIONS <extra compile options>])
# As Debian's liblua5.2 is built (make linux with LUA_COMPAT_ALL, gnu99): the
# same functions, number formats and messages. Compiled as C, so that a Lua
# error is a longjmp, not a C++ exception.
function(tintlathe_lua_library name)
  cmake_parse_arguments(ARG "" "" "OPTIONS" ${ARGN})
  add_library(${name} STATIC ${TINTLATHE_LUA_SOURCES})
  set_target_properties(${name} PROPERTIES
    LINKER_LANGUAGE C C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS ON
    POSITION_INDEPENDENT_CODE ON)
  target_compile_definitions(${name} PRIVATE LUA_COMPAT_ALL LUA_USE_LINUX
    DEB_HOST_MULTIARCH="${CMAKE_LIBRARY_ARCHITECTURE}")
  # The project's arithmetic: no fused multiply-add. Lua 5.2 lets its string
  # and number hashes wrap around in int, and converts out-of-range numbers to
  # integers with a plain cast (what x86 gives is what scripts have always
  # seen): under the sanitizers those two checks stay off for Lua alone.
  target_compile_options(${name} PRIVATE -ffp-contract=off ${ARG_OPTIONS}
    -fno-sanitize=signed-integer-overflow,float-cast-overflow)
  target_include_directories(${name} SYSTEM PUBLIC "${TINTLATHE_LUA_PATCHED}/src")
  target_link_libraries(${name} PUBLIC m ${CMAKE_DL_LIBS})
endfunction()

tintlathe_lua_library(tintlathe_lua)
