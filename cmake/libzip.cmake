# libzip for the archivers, as the target zorpel::libzip.
#
# When scripts/deps.sh has fetched Debian's source of the installed libzip,
# it is built here once per build tree as a static library without a crypto
# backend, and linked with static zlib and libbzip2: the shared libzip of
# Debian loads OpenSSL's libcrypto, whose start-up (mapping and binding at
# load) costs every pkunzip run more than a small listing does
# (docs/performance.md). Without the source the shared library is used.
# Either way zlib comes with it: pkunzip inflates with zlib itself.
file(GLOB zorpel_libzip_sources LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/third_party/libzip-*)
list(FILTER zorpel_libzip_sources INCLUDE REGEX "/libzip-[0-9.]+$")
list(SORT zorpel_libzip_sources)
list(POP_BACK zorpel_libzip_sources zorpel_libzip_source)

if(zorpel_libzip_source AND EXISTS ${zorpel_libzip_source}/CMakeLists.txt)
  set(prefix ${CMAKE_BINARY_DIR}/libzip)
  set(library ${prefix}/lib/libzip.a)
  if(NOT EXISTS ${library} OR ${zorpel_libzip_source}/CMakeLists.txt IS_NEWER_THAN ${library})
    message(STATUS "Building libzip from ${zorpel_libzip_source}")
    set(options
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DCMAKE_INSTALL_PREFIX=${prefix}
      -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF
      -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF
      -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=ON -DENABLE_LZMA=OFF
      -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF)
    execute_process(COMMAND ${CMAKE_COMMAND} -Wno-dev -S ${zorpel_libzip_source} -B ${prefix}/build ${options}
                    OUTPUT_QUIET RESULT_VARIABLE configured)
    if(configured EQUAL 0)
      execute_process(COMMAND ${CMAKE_COMMAND} --build ${prefix}/build --target install -j
                      OUTPUT_QUIET RESULT_VARIABLE built)
    endif()
    if(NOT configured EQUAL 0 OR NOT built EQUAL 0)
      message(FATAL_ERROR "Building libzip from ${zorpel_libzip_source} failed")
    endif()
  endif()
  find_library(zorpel_static_z NAMES libz.a REQUIRED)
  find_library(zorpel_static_bz2 NAMES libbz2.a REQUIRED)
  add_library(zorpel::libzip STATIC IMPORTED GLOBAL)
  set_target_properties(zorpel::libzip PROPERTIES
    IMPORTED_LOCATION ${library}
    INTERFACE_INCLUDE_DIRECTORIES ${prefix}/include
    INTERFACE_LINK_LIBRARIES "${zorpel_static_bz2};${zorpel_static_z}")
else()
  pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
  add_library(zorpel_libzip_shared INTERFACE)
  target_link_libraries(zorpel_libzip_shared INTERFACE PkgConfig::LIBZIP z)
  add_library(zorpel::libzip ALIAS zorpel_libzip_shared)
endif()
