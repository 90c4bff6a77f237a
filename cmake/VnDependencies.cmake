# Every dependency comes from Debian packages installed by scripts/install-deps.sh.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavcodec libavformat libavutil libswscale libswresample)
pkg_check_modules(SPANDSP REQUIRED IMPORTED_TARGET spandsp)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)

find_path(LIBYUV_INCLUDE_DIR libyuv.h REQUIRED)
find_library(LIBYUV_LIBRARY yuv REQUIRED)
if(NOT TARGET vn::yuv)
  add_library(vn::yuv UNKNOWN IMPORTED)
  set_target_properties(vn::yuv PROPERTIES IMPORTED_LOCATION ${LIBYUV_LIBRARY}
                        INTERFACE_INCLUDE_DIRECTORIES ${LIBYUV_INCLUDE_DIR})
endif()

# The player's video view and sound layers use Qt even in an SDK-only build.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network Sql Xml Svg Multimedia OpenGL Test DBus)
if(NOT VN_SDK_ONLY)
  # The device web pages (a library loaded on demand) show our pages in Qt WebKit.
  find_package(Qt5 REQUIRED COMPONENTS WebKit WebKitWidgets)
  # The QR code of a device's P2P ID; the tests read the symbols back with zbar.
  pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
  if(VN_BUILD_TESTS)
    pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
  endif()
endif()

if(VN_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(VN_BUILD_BENCH AND VN_BUILD_TESTS AND NOT VN_SDK_ONLY)
  find_package(benchmark REQUIRED)
endif()

# ONVIF SDK: Boost.Asio with system and date_time, and the gSOAP runtime and code generator.
find_package(Boost 1.74 REQUIRED COMPONENTS system date_time)
pkg_check_modules(GSOAP REQUIRED IMPORTED_TARGET gsoapssl++)
find_program(VN_SOAPCPP2 soapcpp2 REQUIRED)
