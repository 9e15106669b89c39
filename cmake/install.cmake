# Installation as desktop users expect it: the game, its content, a desktop entry, the icon as
# SVG and PNG sizes, and AppStream metainfo with screenshots made by the headless game, all in
# the usual places under the prefix. The installed game finds its content beside its prefix.
include(GNUInstallDirs)

set(NR_APP_ID org.nuttyroads.NuttyRoads)
set(NR_ICON_SVG "${CMAKE_SOURCE_DIR}/content/art/app/nutty-roads.svg")

# Relative to the executable's folder, so a prefix chosen at install time works as well.
file(RELATIVE_PATH NR_INSTALLED_CONTENT "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/nutty-roads/content")
target_compile_definitions(engine PRIVATE NR_INSTALLED_CONTENT="${NR_INSTALLED_CONTENT}")

set(desktop_outputs)
find_program(NR_RSVG_CONVERT rsvg-convert)
if(NR_RSVG_CONVERT)
  foreach(size 16 24 32 48 64 128 256 512)
    set(dir "${CMAKE_BINARY_DIR}/icons/${size}x${size}")
    add_custom_command(OUTPUT "${dir}/${NR_APP_ID}.png"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
      COMMAND "${NR_RSVG_CONVERT}" -w ${size} -h ${size} -o "${dir}/${NR_APP_ID}.png" "${NR_ICON_SVG}"
      DEPENDS "${NR_ICON_SVG}" VERBATIM)
    list(APPEND desktop_outputs "${dir}/${NR_APP_ID}.png")
    install(FILES "${dir}/${NR_APP_ID}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
  endforeach()
else()
  message(WARNING "rsvg-convert (package librsvg2-bin) not found: no PNG icons are installed")
endif()

# The store's pictures of the game, drawn by the game itself headless: level 1 being built,
# then driven along its recorded solution.
set(shots "${CMAKE_BINARY_DIR}/screenshots")
add_custom_command(OUTPUT "${shots}/level-edit.png" "${shots}/level-game.png"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${shots}/data"
  COMMAND nutty-roads --headless --data-dir "${shots}/data" --scene Level --level 1
          --size 1920x1080 --frames 45 --screenshot "${shots}/level-edit.png"
  COMMAND nutty-roads --headless --data-dir "${shots}/data" --scene Level --level 1
          --size 1920x1080 --frames 200 --screenshot "${shots}/level-game.png"
          --script "${CMAKE_SOURCE_DIR}/content/levels/level_01.solution.json"
  DEPENDS nutty-roads "${CMAKE_SOURCE_DIR}/content/levels/level_01.solution.json" VERBATIM)
list(APPEND desktop_outputs "${shots}/level-edit.png" "${shots}/level-game.png")
add_custom_target(desktop_files ALL DEPENDS ${desktop_outputs})

configure_file("${CMAKE_SOURCE_DIR}/dist/linux/${NR_APP_ID}.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/${NR_APP_ID}.metainfo.xml" @ONLY)

install(TARGETS nutty-roads RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/content/"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/nutty-roads/content" PATTERN "*.md" EXCLUDE)
install(FILES "${CMAKE_SOURCE_DIR}/dist/linux/${NR_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${NR_ICON_SVG}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${NR_APP_ID}.svg")
install(FILES "${CMAKE_BINARY_DIR}/${NR_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${shots}/level-edit.png" "${shots}/level-game.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/nutty-roads/screenshots")
