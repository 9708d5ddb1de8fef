# Debian's source packages for the builds that compile their libraries themselves (scripts/web.sh,
# scripts/windows.sh); sourced, not run. The caller sets SOURCE_FILES (lines "package version file
# sha256", the checksums from the packages' .dsc files), sources_folder (where the files are
# kept, so that later builds need no network) and a fail function.

# Debian 12's deb-src lines in a private list, so that the machine's apt configuration is left
# as it is.
private_apt_options()
{
  local apt=$sources_folder/apt
  mkdir -p "$apt/lists/partial"
  local key=/usr/share/keyrings/debian-archive-keyring.gpg
  cat >"$apt/sources.list" <<LIST
deb-src [signed-by=$key] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$key] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$key] http://deb.debian.org/debian-security bookworm-security main
LIST
  echo "-o Dir::Etc::SourceList=$apt/sources.list -o Dir::Etc::SourceParts=/nonexistent -o Dir::State::Lists=$apt/lists"
}

checksum_ok()
{
  [ -f "$1" ] && [ "$(sha256sum "$1" | cut -d' ' -f1)" = "$2" ]
}

# Downloads the source packages whose files are not yet here with their checksums.
fetch_sources()
{
  local entry package version file sum wanted=()
  mkdir -p "$sources_folder"
  for entry in "${SOURCE_FILES[@]}"; do
    read -r package version file sum <<<"$entry"
    checksum_ok "$sources_folder/$file" "$sum" || wanted+=("$package=$version")
  done
  [ ${#wanted[@]} -eq 0 ] && return 0
  mapfile -t wanted < <(printf '%s\n' "${wanted[@]}" | sort -u)
  local options
  options=$(private_apt_options)
  echo "Fetching Debian source packages: ${wanted[*]}"
  # shellcheck disable=SC2086
  as_root apt-get $options update -qq || fail "apt-get update of the deb-src list failed"
  # apt stops on an upstream signature file that the archive no longer holds; the files it needs
  # are downloaded by then and checked below. What it says goes to a log.
  # shellcheck disable=SC2086
  (cd "$sources_folder" && as_root apt-get $options source --download-only -qq "${wanted[@]}") \
    >"$sources_folder/apt-source.log" 2>&1 || true
  for entry in "${SOURCE_FILES[@]}"; do
    read -r package version file sum <<<"$entry"
    checksum_ok "$sources_folder/$file" "$sum" ||
      fail "$file is missing or does not match its checksum (apt's output in $sources_folder/apt-source.log)"
  done
}

# unpack_with_patches <orig tarball> <debian tarball> <folder to unpack into>: the upstream
# sources with Debian's patches applied in the order of their series; prints the source folder.
unpack_with_patches()
{
  local orig=$sources_folder/$1 debian=$sources_folder/$2 into=$3
  mkdir -p "$into"
  tar -xf "$orig" -C "$into"
  local source
  source=$(find "$into" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  tar -xf "$debian" -C "$source"
  local patch
  if [ -f "$source/debian/patches/series" ]; then
    while read -r patch _; do
      [ -n "$patch" ] && [ "${patch#\#}" = "$patch" ] || continue
      patch -d "$source" -p1 -s <"$source/debian/patches/$patch"
    done <"$source/debian/patches/series"
  fi
  echo "$source"
}
