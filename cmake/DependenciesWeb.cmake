# Third-party libraries of the browser build: SDL2 and SDL2_mixer built for WebAssembly by
# scripts/web.sh into GW_WEB_DEPS, the header-only ones from the Debian packages.
set(GW_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH "Where scripts/web.sh built the libraries")
# Only ours: emscripten's cache has an SDL2 port's config that would download the library.
foreach(lib SDL2 SDL2_mixer)
  find_package(${lib} CONFIG REQUIRED PATHS "${GW_WEB_DEPS}/prefix/lib/cmake/${lib}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endforeach()
foreach(lib SDL2 SDL2_mixer)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()

# glm, nlohmann_json and stb are headers in /usr/include, which the wasm compiler must not see
# whole (glibc's headers are there): web.sh links each library's folder into one of its own.
set(GW_WEB_HEADERS "${GW_WEB_DEPS}/include")
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${GW_WEB_HEADERS}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${GW_WEB_HEADERS}")

# Debian builds stb's code into a shared library; here it is compiled once, without our warnings.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/stb_code.c CONTENT "// stb's code for the browser build.
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#include <stb_image_write.h>
")
add_library(gw_stb_code STATIC ${CMAKE_BINARY_DIR}/stb_code.c)
target_include_directories(gw_stb_code SYSTEM PUBLIC "${GW_WEB_HEADERS}/stb")
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_link_libraries(PkgConfig::STB INTERFACE gw_stb_code)
# GL comes with emscripten.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)

add_library(gw_bullet INTERFACE)
add_library(gw_recast INTERFACE)
if(GW_WITH_BULLET OR GW_WITH_DETOUR)
  message(FATAL_ERROR "the browser build has neither Bullet nor Detour: configure it with the web preset")
endif()

# The game reports bad content and saves through exceptions it catches.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Emscripten's libc++ has C++20 coroutines only under std::experimental; the compiler takes them from there.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/web_compat/coroutine CONTENT "// <coroutine> over libc++'s experimental one.
#pragma once
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
")
include_directories(BEFORE SYSTEM ${CMAKE_BINARY_DIR}/web_compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)
