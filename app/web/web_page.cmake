# The browser build: gearward.html, .js, .wasm and the packed content (.data) in build/web/site.
add_executable(gearward web_main.cpp)
gw_setup_target(gearward)
# EM_ASM's JavaScript names its arguments $0, $1...
target_compile_options(gearward PRIVATE -Wno-dollar-in-identifier-extension)
target_link_libraries(gearward PRIVATE gw_app)
set(GW_WEB_SITE ${CMAKE_BINARY_DIR}/site)
set_target_properties(gearward PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${GW_WEB_SITE})
# SDL's audio calls JavaScript helpers (library_functions.json) that emscripten links only when
# asked; one of them resumes the sound on the page's first touch or key, as browsers require.
# Packed at the paths the game opens: its content, and the UI's fonts.
set(GW_FONT_DIR /usr/share/fonts/truetype/dejavu)
target_link_options(gearward PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web
  # Debian's emscripten calls its HTML minifier in a way that fails; the page is small anyway.
  -sMINIFY_HTML=0
  -lidbfs.js
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/web/library_functions.json
  "SHELL:--shell-file ${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html"
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content/data@/content/data"
  "SHELL:--preload-file ${GW_FONT_DIR}/DejaVuSans.ttf@${GW_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${GW_FONT_DIR}/DejaVuSans-Bold.ttf@${GW_FONT_DIR}/DejaVuSans-Bold.ttf")
set_property(TARGET gearward APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js
  ${CMAKE_CURRENT_SOURCE_DIR}/web/library_functions.json)
