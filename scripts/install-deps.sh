#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent: only packages that dpkg does not report as installed are fetched.
set -euo pipefail

packages=(
  # build and run
  build-essential cmake ninja-build pkg-config ccache lld clang libclang-rt-14-dev
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite libqt5svg5-dev libqt5webkit5-dev
  qtmultimedia5-dev libqt5multimedia5-plugins libqt5opengl5-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  libyuv-dev libpng-dev zlib1g-dev libssl-dev gsoap libgsoap-dev
  libboost-dev libboost-system-dev libboost-date-time-dev libboost-thread-dev
  libjsoncpp-dev rapidjson-dev librapidxml-dev libinih-dev libqrencode-dev
  libxlsxwriter-dev libspandsp-dev fonts-dejavu-core libgif-dev qttranslations5-l10n
  libgl-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libxml2-dev xvfb xauth x11-utils libgl1-mesa-dri libegl-mesa0 mesa-utils
  ffmpeg libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libgstrtspserver-1.0-dev
  gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly xlsx2csv python3-openpyxl
  iproute2 util-linux dbus-daemon libzbar-dev xdotool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
