# CPack: a Debian package of the native tool (its install rules: bin/teletext,
# its man page and the copyright file below), made by scripts/package.

# share/doc/teletext/copyright in Debian's machine-readable format: the
# project's MIT licence, and CLI11's BSD-3-Clause licence, as CLI11 is
# compiled into the tool. A licence text goes in with each line indented by
# one space and a blank line written " .", as the format asks.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE teletext_licence)
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" teletext_licence "${teletext_licence}")
string(REGEX REPLACE "\n$" "" teletext_licence "${teletext_licence}")
string(REPLACE "\n\n" "\n.\n" teletext_licence "${teletext_licence}")
string(REPLACE "\n" "\n " teletext_licence "${teletext_licence}")
file(WRITE ${CMAKE_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: teletext
Upstream-Contact: teletext tool maintainers <teletext@localhost>

Files: *
Copyright: 2027 The teletext module developers
License: Expat

Files: CLI11 (compiled into bin/teletext)
Copyright: 2017-2021 University of Cincinnati, developed by Henry Schreiner
 under NSF AWARD 1414736
License: BSD-3-clause

License: Expat
 ${teletext_licence}

License: BSD-3-clause
 Redistribution and use in source and binary forms, with or without
 modification, are permitted provided that the following conditions
 are met:
 1. Redistributions of source code must retain the above copyright
    notice, this list of conditions and the following disclaimer.
 2. Redistributions in binary form must reproduce the above copyright
    notice, this list of conditions and the following disclaimer in the
    documentation and/or other materials provided with the distribution.
 3. Neither the name of the University nor the names of its contributors
    may be used to endorse or promote products derived from this software
    without specific prior written permission.
 .
 THIS SOFTWARE IS PROVIDED BY THE REGENTS AND CONTRIBUTORS ``AS IS'' AND
 ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE
 IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE
 ARE DISCLAIMED.  IN NO EVENT SHALL THE REGENTS OR CONTRIBUTORS BE LIABLE
 FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL
 DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS
 OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION)
 HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT
 LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY
 OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF
 SUCH DAMAGE.
")
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION share/doc/teletext)

# A native package's changelog, in Debian's format and compressed with
# gzip -9n (no name or time stamp inside): Debian asks every package for one.
set(teletext_maintainer "teletext tool maintainers <teletext@example.org>")
file(WRITE ${CMAKE_BINARY_DIR}/changelog
"teletext (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}: the teletext tool and its man page.

 -- ${teletext_maintainer}  Mon, 04 Jan 2027 00:00:00 +0000
")
execute_process(COMMAND gzip -9n
    INPUT_FILE ${CMAKE_BINARY_DIR}/changelog OUTPUT_FILE ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION share/doc/teletext)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME teletext)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "plays teletext from MPEG transport streams through the teletext module")
set(CPACK_PACKAGE_DESCRIPTION
    "teletext reads an MPEG transport stream (a recording, a pipe, a FIFO or
UDP/RTP) and plays its teletext through the teletext module: it lists and shows
pages, writes subtitles as SubRip or WebVTT and pages as HTML, and serves
them live to a browser over HTTP.")
set(CPACK_PACKAGE_CONTACT "${teletext_maintainer}")
# The binary as Debian ships it: without its symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# The C++ runtime and libc, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
