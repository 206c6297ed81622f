#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Quindle need,
# but only those that are missing, so repeated runs cost nothing.
set -euo pipefail
# fonts-dejavu-core and fonts-urw-base35: the sans-serif families that stand
# in for the layouts' "Lucida Grande" and "Helvetica". python3: the tests read
# saved presets with plistlib too, and check the layers. clang-format: the tests
# check the formatting. exfat-fuse and exfatprogs: the tests rename on an exFAT
# volume mounted through FUSE, as camera cards and USB sticks often are.
# openbox and xdotool: the window manager that the tests of minimising and
# placing windows run under, and the hand that drives it. dbus-daemon and
# at-spi2-core: a test reads the windows through the accessibility bus, as a
# screen reader does. faketime: a test runs the program with its clock set
# before 1970. qt6-wayland: Qt's Wayland plugin, without which a Wayland
# session with no X server cannot run Quindle. weston: the compositor the
# tests of windows in a Wayland session run under. sshfs and openssh-server:
# a test renames on sshfs to a private sshd of this machine, as a network
# mount often is, where a rename goes by a hard link. orca: the tests run the
# screen reader itself, whose listening to every key changes when the program
# gets it, and read what it speaks from its log. procps: pidwait, by which a
# test waits for another Orca of the user to end, as Orca runs alone.
packages=(cmake make g++ qt6-base-dev libgl-dev googletest libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xauth fonts-dejavu-core fonts-urw-base35
          desktop-file-utils python3 clang-format exfat-fuse exfatprogs
          openbox xdotool dbus-daemon at-spi2-core faketime qt6-wayland weston
          sshfs openssh-server orca procps)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
