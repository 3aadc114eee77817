# Writes the desktop entry with the launcher's absolute path in Exec: a desktop session whose PATH
# lacks <prefix>/bin (~/.local/bin is often added only at the next login) still starts the game.
# Runs at install time, inside cmake_install.cmake, which sets the cities_* variables.

# Exec quoting: backslash before " ` $ \ inside double quotes, %% for %, then the backslashes
# doubled once more because the whole value is a desktop-entry string.
function(cities_desktop_exec path out)
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${path}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  set(${out} "\"${quoted}\"" PARENT_SCOPE)
endfunction()

block(PROPAGATE CMAKE_INSTALL_MANIFEST_FILES)
# A relative --prefix is taken from the current folder, as file(INSTALL) does.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
cities_desktop_exec("${prefix}/${cities_bin_dir}/cities" CITIES_EXEC)
set(CITIES_APP_ID "${cities_app_id}")
set(entry "${prefix}/${cities_applications_dir}/${cities_app_id}.desktop")
message(STATUS "Installing: $ENV{DESTDIR}${entry}")
configure_file("${cities_desktop_template}" "$ENV{DESTDIR}${entry}" @ONLY)
# The manifest lists paths without DESTDIR, like the entries file(INSTALL) makes.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
endblock()
