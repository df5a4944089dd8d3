#!/bin/sh
# Installs every Debian package the build and the tests need. Safe to run twice.
set -e
export DEBIAN_FRONTEND=noninteractive
SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
    build-essential cmake ninja-build pkg-config ccache \
    qtbase5-dev libqt5svg5-dev libqt5webkit5-dev \
    zlib1g-dev libbz2-dev libiberty-dev libhunspell-dev \
    gcc-arm-none-eabi binutils-arm-none-eabi libnewlib-arm-none-eabi libstdc++-arm-none-eabi-newlib \
    clang-14 clang-format-14 lld lld-14 llvm-14 \
    libxml2-utils libpugixml-dev libgtest-dev libgmock-dev libbenchmark-dev libkf5config-dev \
    socat libdwarf-dev xdg-utils iproute2 srecord \
    qemu-system-arm gdb-multiarch gdbserver openocd \
    duktape duktape-dev pforth gforth xxd \
    xvfb xauth xdotool openbox fonts-dejavu-core pngcheck qtbase5-examples \
    hunspell hunspell-en-us clang-tools-14 python3-pygments libkf5syntaxhighlighting-dev \
    libclang-14-dev libclang1-14 libclang-common-14-dev universal-ctags clangd-14 \
    bzip2 \
    imagemagick qttools5-dev-tools x11-utils xclip \
    libcapstone-dev python3-crcmod libqscintilla2-qt5-dev \
    diffutils patch git \
    poppler-utils file locales \
    qtbase5-doc-html libsqlite3-dev nginx-light \
    libdigest-crc-perl \
    bsdextrautils \
    ripgrep \
    curl libcurl4-openssl-dev \
    device-tree-compiler \
    bc \
    vim-tiny fzf python3-pyte tmux \
    python3-feedparser
