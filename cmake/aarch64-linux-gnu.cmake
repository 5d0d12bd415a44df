# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-building the core and the command line for arm64 (a 64-bit Raspberry
# Pi) on a Debian PC: the compilers of crossbuild-essential-arm64 and the
# arm64 development packages through multiarch (packages.txt's [cross-arm64]
# set), found under /usr/lib/aarch64-linux-gnu. The tests run under
# qemu-user, which CMAKE_CROSSCOMPILING_EMULATOR hands to ctest.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# pkg-config reads the arm64 packages' files only. libftdi1-dev cannot be
# installed for a second architecture (its libftdi1-config program is not
# multiarch), so the arm64 library of libftdi1-2:arm64 is described by a file
# of our own, with the header of the native libftdi1-dev, the same on every
# architecture; a real arm64 libftdi1.pc comes first where there is one.
set(ENV{PKG_CONFIG_LIBDIR}
    "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig:${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu")

# The programs run on the arm64 C and C++ libraries of multiarch
# (libc6:arm64, libstdc++6:arm64), where the arm64 loader looks by itself.
# Not with -L PREFIX: qemu then serves any absolute path that exists under
# PREFIX from there, "/" included, so a program that walks to a file from the
# root folder (as the image files do) would find no /dev, /proc or /tmp.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
