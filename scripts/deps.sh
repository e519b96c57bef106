# Installs the Debian packages the build and the tests need, when any is missing.
# Sourced by the start and test scripts.
tolbrane_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  poppler-utils fonts-liberation fonts-dejavu-core faketime
  btrfs-progs exfatprogs exfat-fuse ntfs-3g acl e2fsprogs
)

tolbrane_install_missing() {
  local missing=()
  for package in "${tolbrane_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

tolbrane_build() { # folder, extra cmake arguments...
  local folder="$1"
  shift
  cmake -S "$tolbrane_root" -B "$tolbrane_root/$folder" -G Ninja "$@" >/dev/null
  cmake --build "$tolbrane_root/$folder" -j "$(nproc)"
}
