# The installed tree, and the Debian package of the same tree. Included by
# the top-level CMakeLists.txt after every program's target is defined.
#
#   PREFIX/bin/                     the nine programs
#   PREFIX/share/tavo/lkr/          the linker command files of lkr/
#   PREFIX/share/tavo/examples/     examples/: start-up and register
#                                   modules, the samples, their Makefile
#   PREFIX/share/tavo/examples/math/  the bench's run-time math routines,
#                                   as starting points for a program's own
#   PREFIX/share/doc/tavo/          guide.md (doc/guide.md) and README.md
#   PREFIX/share/man/man1/          one page per program (doc/man/)
#
# make install and make package build only the programs (KV_PROGRAMS,
# kv_programs), not the tests, and then install: the install step itself
# does not build "all", which would build every test as well.
include(GNUInstallDirs)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(KV_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/tavo)
set(KV_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavo)

# The programs find each other through their own location
# (/proc/self/exe), so none of them needs a path compiled in; none links a
# library of the build tree, so none has an RPATH to strip either.
install(TARGETS ${KV_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY ${CMAKE_SOURCE_DIR}/lkr/ DESTINATION ${KV_INSTALL_DATADIR}/lkr
        FILES_MATCHING PATTERN "*.lkr")

# Tests or build rules that sit beside the examples are not the user's.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${KV_INSTALL_DATADIR}/examples
        PATTERN "*_test.*" EXCLUDE
        PATTERN "CMakeLists.txt" EXCLUDE)

# The math routines stay where the bench keeps them; the user gets a copy.
file(GLOB KV_TRADLIB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/e2e/tradlib_*.asm)
install(FILES ${CMAKE_SOURCE_DIR}/e2e/mathlib.c ${CMAKE_SOURCE_DIR}/e2e/floatlib.c ${KV_TRADLIB_SOURCES}
        DESTINATION ${KV_INSTALL_DATADIR}/examples/math)

# The guide is installed once it exists in the tree.
install(FILES ${CMAKE_SOURCE_DIR}/doc/guide.md DESTINATION ${KV_INSTALL_DOCDIR} OPTIONAL)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${KV_INSTALL_DOCDIR})

# One page per program; kvcc-traditional.1 is a symbolic link to the page
# of both compiler builds and is installed as one.
file(GLOB KV_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/doc/man/*.1)
install(FILES ${KV_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package tavo-toolchain (make package): the same tree under
# /usr, the programs stripped of their debug information. Its dependencies
# are the shared libraries the programs link (popt; FLTK and the X and font
# libraries it needs; the C and C++ run-times), as dpkg-shlibdeps finds
# them with their versions on the system that builds the package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavo-toolchain)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_CONTACT "Tavo toolchain developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "C compiler, assembler, librarian, linker and converters for Tavo 8-bit microcontrollers")
set(CPACK_PACKAGE_DESCRIPTION
    "The compiler kvcc (kvcc-extended, kvcc-traditional) with its preprocessor kvcpp,\nthe assembler kvasmwin, the librarian kvlib, the linker _kvlink and the converters\nkv2hex and kv2cod, with linker command files, examples, manual pages and a guide.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# The tree installed into a scratch directory: its files, and a program
# made with the installed programs alone.
add_test(NAME install_tree
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
                 ${KV_PROGRAMS})
