# The Debian package (CITIES_DEBIAN_PACKAGE=ON, made by scripts/package-deb.sh with `cpack -G DEB`):
# laid out as Debian lays out games. The command is /usr/games/cities, a link into the program
# folder /usr/lib/games/cities, which holds the executable and its lists (the game reads them
# beside itself; each player's own copies live in the user's data folder, since /usr is never
# written). The copyright, the Debian changelog and the manual page go where Debian wants them.
# Included by packaging/CMakeLists.txt after the install rules, which it shares.

# The manual page and the changelog, compressed as Debian keeps them: no name or time stamp in
# the gzip header, so that the package is the same from the same sources.
set(debian_dir ${CMAKE_CURRENT_SOURCE_DIR}/debian)
set(gz_dir ${CMAKE_CURRENT_BINARY_DIR}/debian)
file(MAKE_DIRECTORY ${gz_dir})
foreach(pair "cities.6:cities.6.gz" "changelog:changelog.Debian.gz")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  execute_process(COMMAND gzip -9nc INPUT_FILE ${debian_dir}/${source} OUTPUT_FILE ${gz_dir}/${target}
                  COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian_dir}/${source})
endforeach()
install(FILES ${gz_dir}/cities.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${debian_dir}/copyright ${gz_dir}/changelog.Debian.gz ${PROJECT_SOURCE_DIR}/data/SOURCES
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cities)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_CONTACT "The Cities developers <cities-game@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Russian word game of cities against the computer")
# The synopsis is the summary above; this is the extended description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Города (Cities): the player and the computer name cities in turn, each
 beginning with the last letter of the one before, against a time limit.
 The program knows the cities of the world by their Russian names and can be
 taught the ones it does not know; each player keeps the cities taught in a
 list of their own. All texts are Russian.")
# The libraries' packages, from the executable (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The desktop entry and the lists are written by install scripts that add DESTDIR themselves and
# need the real prefix (/usr) in CMAKE_INSTALL_PREFIX.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
