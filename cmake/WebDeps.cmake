# The browser build's libraries, under the names the native build gets from find_package and
# pkg-config: SDL2, Bullet, SQLite and libunibreak built with emscripten by scripts/build-web, the header-only
# libraries from Debian's packages, a GLES 3 header in place of libepoxy, and no libcurl (HTTP
# goes through the browser's fetch).
set(SHELFSHOT_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Libraries built for the browser (scripts/build-web)")
set(web_inc "${SHELFSHOT_WEB_DEPS}/include")
set(web_lib "${SHELFSHOT_WEB_DEPS}/lib")
if(NOT EXISTS "${web_lib}/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${SHELFSHOT_WEB_DEPS}: run scripts/build-web")
endif()

function(web_interface name)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(W_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDES}")
  endif()
  if(W_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${W_LIBS}")
  endif()
  if(W_DEFINES)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${W_DEFINES}")
  endif()
  if(W_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_OPTIONS "${W_OPTIONS}")
  endif()
endfunction()

web_interface(SDL2::SDL2 INCLUDES "${web_inc}/SDL2" LIBS "${web_lib}/libSDL2.a")
web_interface(PkgConfig::BULLET INCLUDES "${web_inc}/bullet"
  LIBS "${web_lib}/libBulletDynamics.a;${web_lib}/libBulletCollision.a;${web_lib}/libLinearMath.a")
web_interface(PkgConfig::UNIBREAK INCLUDES "${web_inc}" LIBS "${web_lib}/libunibreak.a")
web_interface(SQLite::SQLite3 INCLUDES "${web_inc}" LIBS "${web_lib}/libsqlite3.a")
web_interface(fmt::fmt INCLUDES "${web_inc}" DEFINES "FMT_HEADER_ONLY=1")
web_interface(spdlog::spdlog INCLUDES "${web_inc}" DEFINES "SPDLOG_HEADER_ONLY;SPDLOG_NO_TLS")
web_interface(PkgConfig::TOMLPP INCLUDES "${web_inc}")
web_interface(nlohmann_json::nlohmann_json INCLUDES "${web_inc}")
web_interface(PkgConfig::EPOXY INCLUDES "${CMAKE_SOURCE_DIR}/web/include")
web_interface(PkgConfig::CURL)
web_interface(Threads::Threads)
set(GLM_INCLUDE_DIR "${web_inc}")
set(STB_INCLUDE_DIR "${web_inc}/stb")

# Exceptions carry the asset errors; symmetric transfer between routines needs tail calls.
# WebAssembly's own exceptions, not emscripten's JavaScript emulation of them, which sends every
# call that may unwind (any with a destructor to run) through a JavaScript wrapper: the .wasm is
# a tenth smaller (the still booth's frame rate is the same within its noise, bench/web-fps).
# Every browser with tail calls has them.
add_compile_options(-fwasm-exceptions -mtail-call)
# Older libc++ has coroutines only as std::experimental (see engine/routine/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
# emscripten's CMSG_NXTHDR compares a size_t with a long; SNTP is not used in the browser.
set_source_files_properties(src/engine/net/SntpClock.cpp PROPERTIES COMPILE_OPTIONS -Wno-sign-compare)
# EM_ASM's JavaScript names its arguments $0, $1, ...
set_source_files_properties(src/engine/platform/HostWeb.cpp src/sdk/notifications/BrowserNotifierWeb.cpp
                            src/engine/audio/AudioDeviceWeb.cpp
                            PROPERTIES COMPILE_OPTIONS -Wno-dollar-in-identifier-extension)
add_link_options(-fwasm-exceptions -mtail-call)

# emscripten's linker (wasm-ld) takes whole archives as GNU ld does; CMake does not know it.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
