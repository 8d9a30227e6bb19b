# 32-bit x86 build on an amd64 Debian machine: the i686 cross compilers and
# Debian's i386 libraries installed beside the amd64 ones (multiarch). Qt's
# code generators (moc, rcc) are the amd64 host tools; they write the same
# sources for either target.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)

# The same root as the host: only the library folder differs.
set(CMAKE_FIND_ROOT_PATH /usr/lib/i386-linux-gnu /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_PREFIX_PATH /usr/lib/i386-linux-gnu/cmake)

set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The host's Qt supplies moc, rcc and uic.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# The cross driver looks for ld.lld only in its own search folders: point it
# at lld's real folder, which holds no assembler or other linker.
find_program(SCRIVORA_LD_LLD ld.lld)
if(SCRIVORA_LD_LLD)
  get_filename_component(lld_real "${SCRIVORA_LD_LLD}" REALPATH)
  get_filename_component(lld_dir "${lld_real}" DIRECTORY)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-B${lld_dir}")
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "-B${lld_dir}")
  set(CMAKE_MODULE_LINKER_FLAGS_INIT "-B${lld_dir}")
endif()
