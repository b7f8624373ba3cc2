# Debian packages the build, the programs and the tests need; sourced by the other scripts.
# Installs the missing ones when run as root, otherwise names them and stops.

ZEDRA_PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  hershey-fonts-data console-data
  xvfb xauth xdotool socat
)

zedra_install_packages() {
  local missing=()
  local p
  for p in "${ZEDRA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: ${missing[*]}"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}

# Configures and builds the project in $1 with build type $2.
zedra_build() {
  local dir=$1 type=$2
  cmake -S "$ZEDRA_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" >/dev/null &&
    cmake --build "$dir" -j"$(nproc)"
}
