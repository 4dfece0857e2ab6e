# Read by cpack for each package it makes (CPACK_PROJECT_CONFIG_FILE). The
# Debian package strips the programs itself and puts their debug information
# into a package of its own (quillmore-dbgsym, a .ddeb), as the distribution
# ships it; the archive ships them stripped and without it.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_STRIP_FILES ON)
endif()
