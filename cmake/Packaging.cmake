# The Debian package: `cpack -G DEB` in a configured build tree (scripts/package.sh makes a
# release build for it). Its library dependencies are read from the binaries (dpkg-shlibdeps);
# what the program loads at run time without linking it is listed here.
set(CPACK_PACKAGE_NAME tribunex)
set(CPACK_PACKAGE_VENDOR "Vandoro")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Marcador de fútbol en vivo y Oru, la mascota, en la barra superior")
set(CPACK_PACKAGE_DESCRIPTION
    "Tribunex pone en la barra superior del escritorio un marcador y una franja animada del campo.\n"
    "Los partidos llegan de una simulación, de un partido grabado que viene con el programa o de un\n"
    "partido en vivo. Cada jugada suena y se ve con bocadillos de cómic y escenas en pixel art; cada\n"
    "gol, con una celebración de tu equipo. Al lado vive Oru, una pequeña mascota con humores, trajes\n"
    "y avisos de tu calendario.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Equipo de Tribunex <equipo@tribunex.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, not linked: GStreamer's decoders (MP3 from the good plugins), the
# fonts the texts and their emoji are drawn with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-dejavu-core, fonts-noto-color-emoji")
# The desktop's own event sounds, and opening a notice's link in the calendar.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "sound-theme-freedesktop, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")

include(CPack)
