# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in the build folder makes
# zelpaq_VERSION_ARCH.deb of what `cmake --install` installs, stripped, with
# its run-time dependencies computed by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelpaq)
set(CPACK_PACKAGE_VENDOR "zelpaq developers")
set(CPACK_PACKAGE_CONTACT "zelpaq developers <dev@zelpaq.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programmer for POCSAG alphanumeric pagers")
# Debian's long description: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [[
Reads, edits and writes the 128-byte configuration of POCSAG alphanumeric
pagers: receive IDs, logo, language, alarm, display and alert options,
message types, baud rate and RF polarity. It keeps it in .psg files and talks
to the pager over a two-wire link on the PC's parallel port (ppdev or raw
port I/O). A virtual pager stands in for the hardware.
.
This package holds the window (zelpaq) and the command line (zelpaq-cli).]])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Only what the programs link is a dependency; a shell without bash-completion
# simply completes nothing.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS bash-completion)
# The window's own texts are built in; Qt's (standard buttons, file dialogs)
# come in the user's language from Qt's translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
include(CPack)
