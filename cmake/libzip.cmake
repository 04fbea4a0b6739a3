# libzip for the archivers, as the target zorpel::libzip: Debian's shared
# library, so that the fixes to a library that parses archives from anywhere
# reach the player with the system's updates. zlib comes with it: pkunzip
# inflates and pkzip deflates with zlib itself (docs/archivers.md).
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
find_package(ZLIB REQUIRED)
add_library(zorpel_libzip_shared INTERFACE)
target_link_libraries(zorpel_libzip_shared INTERFACE PkgConfig::LIBZIP ZLIB::ZLIB)
add_library(zorpel::libzip ALIAS zorpel_libzip_shared)
