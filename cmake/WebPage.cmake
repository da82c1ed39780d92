# The browser build's game: shelfshot.js and shelfshot.wasm with the assets packed beside them in
# shelfshot.data, our own page (emcc's page generation is not used), the web pages the game
# links to, the app manifest and the service worker (scripts/finish-web, which also compresses
# the files beside themselves), all in build/web/.
set(web_out "${CMAKE_SOURCE_DIR}/build/web")
set_target_properties(shelfshot PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${web_out}")
target_link_options(shelfshot PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  # SDL's sound calls these emscripten helpers (its own port would add them)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-deps.json"
  -sFETCH=1 -lidbfs.js -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  --pre-js "${CMAKE_SOURCE_DIR}/web/shell.js"
  --preload-file "${CMAKE_BINARY_DIR}/assets@/assets")
set_property(TARGET shelfshot APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.js")
add_custom_command(TARGET shelfshot POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/index.html" "${web_out}/index.html"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/assets/web" "${web_out}/assets/web"
  COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/scripts/finish-web" "${CMAKE_SOURCE_DIR}" "${web_out}"
  COMMENT "The page, the linked web pages, the manifest and the service worker into build/web")
set_property(TARGET shelfshot APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/index.html"
  "${CMAKE_SOURCE_DIR}/web/sw.js" "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest")
