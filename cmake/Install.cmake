# cmake --install: the programs in bin/, their data where the programs look
# for it (share/tintlathe, share/locale), and the desktop's files.
install(TARGETS tintlathe tintlathe-render RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# Started by the programs for --engine fast; not a command of its own.
install(TARGETS tintlathe-fast-worker RUNTIME DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}/tintlathe")

set(TINTLATHE_INSTALL_DATA "${CMAKE_INSTALL_DATADIR}/tintlathe")
# Only what ships: outputs of earlier runs stay behind.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/Samples" DESTINATION "${TINTLATHE_INSTALL_DATA}"
  PATTERN "output*" EXCLUDE)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/Resource" DESTINATION "${TINTLATHE_INSTALL_DATA}")
# The script guide, where the about page's link expects it (beside Resource/).
install(FILES "${PROJECT_SOURCE_DIR}/docs/script-guide.md" DESTINATION "${TINTLATHE_INSTALL_DATA}/docs")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/images" "${PROJECT_SOURCE_DIR}/docs/examples"
  DESTINATION "${TINTLATHE_INSTALL_DATA}/docs")
# bash-completion loads it on first use of the command.
install(FILES "${PROJECT_SOURCE_DIR}/data/bash-completion/tintlathe-render"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")
install(PROGRAMS "${PROJECT_SOURCE_DIR}/scripts/frame-chunks.sh" "${PROJECT_SOURCE_DIR}/scripts/slurm-render.sh"
  DESTINATION "${TINTLATHE_INSTALL_DATA}/scripts")

foreach(lang IN LISTS TINTLATHE_LANGUAGES)
  install(FILES "${TINTLATHE_LOCALE_DIR}/${lang}/LC_MESSAGES/Tintlathe.mo"
    DESTINATION "${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES")
endforeach()

set(TINTLATHE_APP_ID org.tintlathe.tintlathe)
install(FILES "${PROJECT_SOURCE_DIR}/data/${TINTLATHE_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
# The .tintlathe file type, for the desktop entry's MimeType.
install(FILES "${PROJECT_SOURCE_DIR}/data/${TINTLATHE_APP_ID}.mime.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages" RENAME "${TINTLATHE_APP_ID}.xml")
install(FILES "${PROJECT_SOURCE_DIR}/data/${TINTLATHE_APP_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES "${PROJECT_SOURCE_DIR}/data/icons/tintlathe-${size}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
    RENAME "${TINTLATHE_APP_ID}.png")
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
install(FILES "${TINTLATHE_PACKAGE_FILES}/tintlathe.1.gz" "${TINTLATHE_PACKAGE_FILES}/tintlathe-render.1.gz"
  DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${PROJECT_SOURCE_DIR}/data/debian/copyright" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/tintlathe")
install(FILES "${TINTLATHE_PACKAGE_FILES}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/tintlathe"
  RENAME changelog.Debian.gz)
# Where lintian is wrong about this package; each override says why.
install(FILES "${PROJECT_SOURCE_DIR}/data/debian/lintian-overrides" DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
  RENAME tintlathe)
# The compiler's version notes (.comment) are of no use in an installed
# program; Debian's own packaging tools drop them too.
find_program(TINTLATHE_OBJCOPY objcopy)
if(TINTLATHE_OBJCOPY)
  install(CODE "foreach(program tintlathe tintlathe-render)
    execute_process(COMMAND \"${TINTLATHE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
  endforeach()")
endif()

# cpack -G DEB: a package for /usr whose dependencies dpkg-shlibdeps reads
# from the binaries. The programs find their data relative to themselves, so
# the prefix baked in at configure time need not be /usr.
set(CPACK_PACKAGE_NAME tintlathe)
set(CPACK_PACKAGE_VENDOR "Tintlathe")
set(CPACK_PACKAGE_CONTACT "Tintlathe developers <tintlathe@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "write a per-pixel Lua function and see the image at once")
set(CPACK_PACKAGE_DESCRIPTION "Tintlathe turns the body of a Lua function called for every pixel into an
image shown as you type, and saves it or a numbered sequence as PNG, JPEG
or BMP. tintlathe-render renders the same scripts without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# MP4 and WebM export run ffmpeg; GIF export and everything else work without it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
# Without a font for Japanese its labels are drawn as boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-ipafont-gothic | fonts-vlgothic | fonts-takao-gothic")
# Debian revision 1 of the program's own version; data/debian/changelog
# names the same.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
