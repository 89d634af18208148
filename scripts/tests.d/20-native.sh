# Native core and host tests under AddressSanitizer and UBSan (ctest).
source "$(dirname "$0")/../env.sh"
cd "$QV_BUILD/native" && ctest --output-on-failure -j "$QV_JOBS"
