# The content build: content/ becomes <build>/game/bundles/*.bundle and config.bin beside the game.
#
#   content/Res/**/X.svg        rendered by rsvg-convert    -> "Assets/Pellmont/Res/**/X.png"
#                               and written again for a fast decode by tools/pngrepack
#   content/Res/**/X.png        taken as it is              -> "Assets/Pellmont/Res/**/X.png"
#   content/Res/**/X.prefab     a template (JSON)           -> "Assets/Pellmont/Res/**/X.prefab"
#   content/Res/**/X.anim       avatar animation data       -> "Assets/Pellmont/Res/**/X.anim"
#   content/Audio/X.json        synthesised by tools/synth  -> "Assets/Pellmont/Res/Audio/X.mp3"
#
# Every step is a build rule of its own, so an unchanged source costs nothing; the bundler runs when
# any of its inputs changed and rewrites only the bundles whose bytes changed.
set(VELTRANE_CONTENT_DIR ${CMAKE_SOURCE_DIR}/content)
set(VELTRANE_CONTENT_WORK ${CMAKE_BINARY_DIR}/content)
set(VELTRANE_BUNDLE_DIR ${CMAKE_BINARY_DIR}/game/bundles)
set(VELTRANE_CONTENT_VERSION 1)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(content_inputs "")
set(content_listing "")

file(GLOB_RECURSE content_svgs CONFIGURE_DEPENDS ${VELTRANE_CONTENT_DIR}/Res/*.svg)
foreach(svg ${content_svgs})
  file(RELATIVE_PATH rel ${VELTRANE_CONTENT_DIR} ${svg})
  string(REGEX REPLACE "\\.svg$" ".png" rel_png ${rel})
  set(png ${VELTRANE_CONTENT_WORK}/${rel_png})
  get_filename_component(png_dir ${png} DIRECTORY)
  # Rendered, then written again for a fast decode (tools/pngrepack): the same pixels.
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
    COMMAND ${RSVG_CONVERT} --format=png --output=${png}.rendered ${svg}
    COMMAND pngrepack ${png}.rendered ${png}
    COMMAND ${CMAKE_COMMAND} -E remove ${png}.rendered
    DEPENDS ${svg} pngrepack
    COMMENT "Rendering ${rel}"
    VERBATIM)
  list(APPEND content_inputs ${png})
  string(APPEND content_listing "Assets/Pellmont/${rel_png}\t${png}\n")
endforeach()

file(GLOB_RECURSE content_files CONFIGURE_DEPENDS
  ${VELTRANE_CONTENT_DIR}/Res/*.png ${VELTRANE_CONTENT_DIR}/Res/*.prefab ${VELTRANE_CONTENT_DIR}/Res/*.anim)
foreach(file ${content_files})
  file(RELATIVE_PATH rel ${VELTRANE_CONTENT_DIR} ${file})
  list(APPEND content_inputs ${file})
  string(APPEND content_listing "Assets/Pellmont/${rel}\t${file}\n")
endforeach()

file(GLOB content_recipes CONFIGURE_DEPENDS ${VELTRANE_CONTENT_DIR}/Audio/*.json)
if(content_recipes AND TARGET synth)
  foreach(recipe ${content_recipes})
    get_filename_component(sound ${recipe} NAME_WE)
    set(wav ${VELTRANE_CONTENT_WORK}/Audio/${sound}.wav)
    add_custom_command(OUTPUT ${wav}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTRANE_CONTENT_WORK}/Audio
      COMMAND synth ${recipe} ${wav}
      DEPENDS ${recipe} synth
      COMMENT "Synthesising ${sound}"
      VERBATIM)
    list(APPEND content_inputs ${wav})
    string(APPEND content_listing "Assets/Pellmont/Res/Audio/${sound}.mp3\t${wav}\n")
  endforeach()
elseif(content_recipes)
  message(WARNING "content/Audio has sound recipes but there is no synth tool; sounds are left out")
endif()

# Rewritten only when the listing changes, so an unchanged configure does not rerun the bundler.
file(CONFIGURE OUTPUT ${VELTRANE_CONTENT_WORK}/content.list CONTENT "${content_listing}" @ONLY)

add_custom_command(OUTPUT ${VELTRANE_BUNDLE_DIR}/config.bin
  COMMAND bundler --list ${VELTRANE_CONTENT_WORK}/content.list --out ${VELTRANE_BUNDLE_DIR}
          --version ${VELTRANE_CONTENT_VERSION}
  DEPENDS bundler ${content_inputs} ${VELTRANE_CONTENT_WORK}/content.list
  COMMENT "Building the bundles and the asset catalogue"
  VERBATIM)
add_custom_target(content ALL DEPENDS ${VELTRANE_BUNDLE_DIR}/config.bin)

add_dependencies(veltrane content)
# The data-wide resource test reads the built catalogue.
if(TARGET src_Asset_tests)
  add_dependencies(src_Asset_tests content)
endif()
# So do the game's tests, which run over the built content.
foreach(t src_Game_tests src_Platform_tests src_Bot_tests)
  if(TARGET ${t})
    add_dependencies(${t} content)
  endif()
endforeach()
if(TARGET tools_bundler_tests)
  target_link_libraries(tools_bundler_tests PRIVATE veltrane_bundler)
endif()
if(TARGET tools_pngrepack_tests)
  target_link_libraries(tools_pngrepack_tests PRIVATE pngrepack_core)
endif()
