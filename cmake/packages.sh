# Sourced by ./play and ./test: makes sure the Debian packages the build needs are present.
LIANA_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libbox2d-dev libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core
  nlohmann-json3-dev libgtest-dev libbenchmark-dev libimgui-dev
)

# The libFuzzer runtime that goes with the installed clang++ (libclang-rt-N-dev), or nothing when
# there is no clang++: the fuzz target is built only where clang itself is present.
liana_fuzz_packages() {
  command -v clang++ >/dev/null 2>&1 || return 0
  local major
  major=$(clang++ --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
  [ -n "$major" ] && echo "libclang-rt-${major}-dev"
}

liana_ensure_packages() {
  local missing=()
  local pkg
  for pkg in "${LIANA_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing missing packages: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2 || {
      echo "apt-get could not install: ${missing[*]}" >&2
      return 1
    }
  else
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}
