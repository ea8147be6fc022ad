# CPack: a Debian package of the native tool (its install rules: bin/teletext
# and its man page), made by scripts/package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME teletext)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "plays teletext from MPEG transport streams through the teletext module")
set(CPACK_PACKAGE_CONTACT "teletext tool maintainers <teletext@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# The C++ runtime and libc, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
