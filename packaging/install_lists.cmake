# Puts the bundled list files into the program folder where they are missing, and never replaces
# one that is there: Cities.txt holds the cities the player has taught, and Countries.txt stays the
# pair of that Cities.txt (a city names its country by code), whether bundled or edited by hand;
# CityFacts.txt, which the game only reads, goes with the lists it was made for.
# The files stay out of install_manifest.txt, so removing the listed files keeps the player's lists.
# Runs at install time, inside cmake_install.cmake (cities_data_dir and cities_program_dir are set
# there); unlike file(INSTALL), file(COPY) needs DESTDIR added by hand.
block()
# A relative --prefix is taken from the current folder, as file(INSTALL) does.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(dir "$ENV{DESTDIR}${prefix}/${cities_program_dir}")
foreach(name Countries.txt Cities.txt CityFacts.txt CityAliases.txt)
  set(source "${cities_data_dir}/${name}")
  if(EXISTS "${dir}/${name}")
    message(STATUS "Kept (the player's list): ${dir}/${name}")
  elseif(NOT EXISTS "${source}")
    message(FATAL_ERROR "The bundled list ${source} is missing; it ships with the sources.")
  else()
    message(STATUS "Installing: ${dir}/${name}")
    file(COPY "${source}" DESTINATION "${dir}"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
endblock()
