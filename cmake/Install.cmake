# cmake --install: the programs in bin/, their data where the programs look
# for it (share/tintlathe, share/locale), and the desktop's files. Two
# components, one package each: "render" (tintlathe-render, the renderer with
# the samples, the guide and the farm scripts; no GUI library) and "window"
# (tintlathe, the window with its desktop files, on top of the renderer's).
install(TARGETS tintlathe-render RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT render)
install(TARGETS tintlathe RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT window)
# Started by the programs for --engine fast; not a command of its own.
install(TARGETS tintlathe-fast-worker RUNTIME DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}/tintlathe" COMPONENT render)

set(TINTLATHE_INSTALL_DATA "${CMAKE_INSTALL_DATADIR}/tintlathe")
# Only what ships: outputs of earlier runs stay behind.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/Samples" DESTINATION "${TINTLATHE_INSTALL_DATA}" COMPONENT render
  PATTERN "output*" EXCLUDE)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/Resource" DESTINATION "${TINTLATHE_INSTALL_DATA}" COMPONENT window)
# The script guide, where the about page's link expects it (beside Resource/).
install(FILES "${PROJECT_SOURCE_DIR}/docs/script-guide.md" DESTINATION "${TINTLATHE_INSTALL_DATA}/docs"
  COMPONENT render)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/images" "${PROJECT_SOURCE_DIR}/docs/examples"
  DESTINATION "${TINTLATHE_INSTALL_DATA}/docs" COMPONENT render)
# bash-completion loads it on first use of the command.
install(FILES "${PROJECT_SOURCE_DIR}/data/bash-completion/tintlathe-render"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" COMPONENT render)
install(PROGRAMS "${PROJECT_SOURCE_DIR}/scripts/frame-chunks.sh" "${PROJECT_SOURCE_DIR}/scripts/slurm-render.sh"
  DESTINATION "${TINTLATHE_INSTALL_DATA}/scripts" COMPONENT render)

foreach(lang IN LISTS TINTLATHE_LANGUAGES)
  install(FILES "${TINTLATHE_LOCALE_DIR}/${lang}/LC_MESSAGES/Tintlathe.mo"
    DESTINATION "${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES" COMPONENT window)
endforeach()

set(TINTLATHE_APP_ID org.tintlathe.tintlathe)
install(FILES "${PROJECT_SOURCE_DIR}/data/${TINTLATHE_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT window)
# The .tintlathe file type, for the desktop entry's MimeType.
install(FILES "${PROJECT_SOURCE_DIR}/data/${TINTLATHE_APP_ID}.mime.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages" RENAME "${TINTLATHE_APP_ID}.xml" COMPONENT window)
install(FILES "${PROJECT_SOURCE_DIR}/data/${TINTLATHE_APP_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT window)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES "${PROJECT_SOURCE_DIR}/data/icons/tintlathe-${size}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
    RENAME "${TINTLATHE_APP_ID}.png" COMPONENT window)
endforeach()

# Debian wants manual pages and the changelog compressed, without the time
# in the gzip header, so a rebuild gives the same bytes.
find_program(TINTLATHE_GZIP gzip REQUIRED)
set(TINTLATHE_PACKAGE_FILES "${CMAKE_CURRENT_BINARY_DIR}/package")
set(_compressed)
foreach(source IN ITEMS man/tintlathe.1 man/tintlathe-render.1 debian/changelog)
  get_filename_component(_name "${source}" NAME)
  set(_output "${TINTLATHE_PACKAGE_FILES}/${_name}.gz")
  add_custom_command(OUTPUT "${_output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${TINTLATHE_PACKAGE_FILES}"
    COMMAND "${TINTLATHE_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/data/${source}" > "${_output}"
    DEPENDS "${PROJECT_SOURCE_DIR}/data/${source}"
    VERBATIM)
  list(APPEND _compressed "${_output}")
endforeach()
add_custom_target(tintlathe_package_files ALL DEPENDS ${_compressed})
install(FILES "${TINTLATHE_PACKAGE_FILES}/tintlathe-render.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1"
  COMPONENT render)
install(FILES "${TINTLATHE_PACKAGE_FILES}/tintlathe.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1"
  COMPONENT window)
# Each package its copyright, changelog and lintian overrides (where lintian
# is wrong about it; each override says why), under its own name.
foreach(package_component IN ITEMS "tintlathe-render;render" "tintlathe;window")
  list(GET package_component 0 _package)
  list(GET package_component 1 _component)
  install(FILES "${PROJECT_SOURCE_DIR}/data/debian/copyright" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${_package}"
    COMPONENT ${_component})
  install(FILES "${TINTLATHE_PACKAGE_FILES}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${_package}"
    RENAME changelog.Debian.gz COMPONENT ${_component})
  set(_overrides "${TINTLATHE_PACKAGE_FILES}/${_package}.lintian-overrides")
  set(TINTLATHE_PACKAGE ${_package})
  configure_file("${PROJECT_SOURCE_DIR}/data/debian/lintian-overrides" "${_overrides}" @ONLY)
  install(FILES "${_overrides}" DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides" RENAME ${_package}
    COMPONENT ${_component})
endforeach()
# The compiler's version notes (.comment) are of no use in an installed
# program; Debian's own packaging tools drop them too.
find_program(TINTLATHE_OBJCOPY objcopy)
if(TINTLATHE_OBJCOPY)
  foreach(package_component IN ITEMS "tintlathe-render;render" "tintlathe;window")
    list(GET package_component 0 _program)
    list(GET package_component 1 _component)
    install(CODE "execute_process(COMMAND \"${TINTLATHE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${_program}\")" COMPONENT ${_component})
  endforeach()
  install(CODE "execute_process(COMMAND \"${TINTLATHE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/tintlathe/tintlathe-fast-worker\")"
    COMPONENT render)
endif()

# cpack -G DEB: two packages for /usr whose dependencies dpkg-shlibdeps reads
# from the binaries: tintlathe-render (no GUI library, for render nodes and
# containers) and tintlathe (the window), which needs the renderer's package
# of the same version for its samples and guide. The programs find their data
# relative to themselves, so the prefix baked in at configure time need not
# be /usr.
set(CPACK_PACKAGE_NAME tintlathe)
set(CPACK_PACKAGE_VENDOR "Tintlathe")
set(CPACK_PACKAGE_CONTACT "Tintlathe developers <tintlathe@users.noreply.github.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL render window)
set(CPACK_DEBIAN_PACKAGE_SOURCE tintlathe)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# MP4 and WebM export run ffmpeg; GIF export and everything else work without it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
# Debian revision 1 of the program's own version; data/debian/changelog
# names the same.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

set(CPACK_DEBIAN_RENDER_PACKAGE_NAME tintlathe-render)
set(CPACK_DEBIAN_RENDER_DESCRIPTION "render per-pixel Lua scripts to images without a display
tintlathe-render turns the body of a Lua function called for every pixel
into PNG, JPEG or BMP files, numbered sequences and animations, with no
window and no GUI library, for render nodes, containers and scripts. It
gives the same bytes as the Tintlathe window. The samples, the script
guide and the render-farm scripts come with it.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME tintlathe)
# The first line of each description is its package's summary.
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "write a per-pixel Lua function and see the image at once
Tintlathe turns the body of a Lua function called for every pixel into an
image shown as you type, and saves it or a numbered sequence as PNG, JPEG
or BMP, or an animation. The renderer without a window is in the
tintlathe-render package.")
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS
  "tintlathe-render (= ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")
# Without a font for Japanese its labels are drawn as boxes.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-ipafont-gothic | fonts-vlgothic | fonts-takao-gothic")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
