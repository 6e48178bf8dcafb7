# Every third-party library the build uses is found here (installed by scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED CONFIG)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
# The reference game server and the SDK tests (the split build: link the library, see toolchain notes).
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
if(GOLF_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(GOLF_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
# The art generator draws text with the DejaVu faces through FreeType.
pkg_check_modules(CAIROFT REQUIRED IMPORTED_TARGET cairo-ft freetype2)
# JNI (the platform bridge to a Java runtime): plain find_package(JNI) misses JDK 17, so JAVA_HOME
# comes from javac when it is not set. Only the headers are needed at build time; libjvm is opened
# at run time (its build-time path is the default).
if(NOT DEFINED JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(GOLF_JAVAC javac REQUIRED)
  get_filename_component(_golf_javac "${GOLF_JAVAC}" REALPATH)
  get_filename_component(_golf_jdk_bin "${_golf_javac}" DIRECTORY)
  get_filename_component(JAVA_HOME "${_golf_jdk_bin}" DIRECTORY)
endif()
find_package(JNI REQUIRED)
find_package(Java REQUIRED COMPONENTS Development)
