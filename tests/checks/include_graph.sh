#!/usr/bin/env bash
# include_graph.sh [BUILD_DIR]
#
# Checks the includes of the production sources (every .h and .cpp outside a
# tests/ folder) against the layering below, and prints each include that
# breaks it; fails when there is one. Quoted includes are resolved as the
# compiler does: beside the including file, then in the include folders of
# the build (BUILD_DIR/compile_commands.json; default: build/).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}

# Who may not include whom. Paths are folders from the repository root; a
# file under FROM may not include a file under any folder after it.
#   FROM             MAY NOT INCLUDE
deny_rules=(
  "platform/os       platform/classlib"
  "platform          mevo20 ledra20 unlaunch bakmov20 peers"
  "mevo20            ledra20 unlaunch bakmov20 peers"
  "ledra20           mevo20 unlaunch bakmov20 peers"
  "unlaunch          mevo20 ledra20 bakmov20 peers"
  "bakmov20          mevo20 ledra20 unlaunch peers"
  "peers             mevo20 ledra20 unlaunch bakmov20"
  "mevo20/engine     mevo20/entry mevo20/mailsys mevo20/ui"
  "mevo20/mailsys    mevo20/entry mevo20/ui"
)

# Each library's folders from the top down: a folder includes only itself and
# the folders after it. The order is strict: of two neighbours, only the
# upper one may include the lower (the two mevo20 rules above are part of
# the conduit's order). The conduit's folders are listed once, in the order
# its CMakeLists.txt builds them (KD_MEVO20_PARTS); its tool sits above them
# and its message store below.
mevo20_parts=$(sed -n 's/^set(KD_MEVO20_PARTS \(.*\))$/\1/p' "$root/mevo20/CMakeLists.txt")
if [ -z "$mevo20_parts" ]; then
  echo "include_graph: no set(KD_MEVO20_PARTS ...) in mevo20/CMakeLists.txt" >&2
  exit 2
fi
layer_orders=(
  "mevo20  tool $mevo20_parts store"
  "ledra20 tool tables dates core"
)

# The published headers of the sync manager's libraries, which the conduit
# is built against as it would be against the real ones.
peer_interfaces=(peers/conmgr20/conmgr20.h peers/conmgr20/sync_host.h peers/kvlog20/kvlog20.h)

# The OS layer's folders tell its clients apart:
#   platform/os/win32.h, host_ext.h  what the deliverables include: the Win32
#                                    names and the host extensions (api.h beside
#                                    them is the visibility both rest on)
#   platform/os/win32/               the headers of the Win32 API that win32.h
#                                    gathers; on Windows the system's take their place
#   platform/os/internal/            what only the platform, the peers and the
#                                    tests use
#   platform/os/linux/ common/ windows/, kernel32/, startup/  the implementations
# The deliverables reach the OS layer through its two top headers only.
deliverables=(mevo20 ledra20 unlaunch bakmov20)
os_seam=(platform/os/win32.h platform/os/host_ext.h)
# The class library reaches it through the headers at the top of
# platform/os, the Win32 API's own (platform/os/win32/), and three of the
# platform's seams: the presenter of dialogs, path spelling and the code
# page's table. On Windows the first are the system's, the rest the OS
# layer's Windows build.
classlib_seam_folders=(platform/os/win32)
classlib_seam=(platform/os/win32.h platform/os/api.h platform/os/host_ext.h platform/os/internal/presenter.h
               platform/os/internal/paths.h platform/os/internal/cp1252_table.h)
# The headers of the Win32 API stand on their own: they include one another
# and the visibility macro, nothing of the platform's own.
win32_headers=platform/os/win32
win32_seam=(platform/os/api.h)
# The implementations keep no headers of their own: nothing outside their
# folders includes what lies in them.
os_implementations=(platform/os/linux platform/os/common platform/os/windows platform/os/startup platform/os/kernel32)

# ---- resolving includes

include_dirs=()
if [ -f "$build/compile_commands.json" ]; then
  while read -r dir; do
    case "$dir" in "$root"/*) include_dirs+=("${dir#"$root"/}") ;; esac
  done < <(grep -o -- '-I[^ "]*' "$build/compile_commands.json" | cut -c3- | sort -u)
else
  echo "include_graph: no $build/compile_commands.json; include folders unknown" >&2
  exit 2
fi

under() {  # under PATH FOLDER: PATH lies in FOLDER
  [[ "$1" == "$2"/* ]]
}

in_list() {  # in_list WORD LIST...
  local word=$1 item
  shift
  for item in "$@"; do [ "$item" = "$word" ] && return 0; done
  return 1
}

normal=""
normalize() {  # normalize PATH: sets normal to PATH without "." and ".." steps
  local part parts=() IFS=/
  for part in $1; do
    case "$part" in
      "" | .) ;;
      ..) ((${#parts[@]})) && unset 'parts[${#parts[@]}-1]' ;;
      *) parts+=("$part") ;;
    esac
  done
  normal="${parts[*]}"
}

target=""
resolve() {  # resolve FILE INCLUDE: sets target to the repository path of the included file, or ""
  local dir
  target=""
  for dir in "${1%/*}" "${include_dirs[@]}"; do
    if [ -f "$dir/$2" ]; then
      normalize "$dir/$2"
      target=$normal
      return
    fi
  done
}

index=""
order_index() {  # order_index PATH LIBRARY FOLDER...: sets index to the place of PATH's folder among the FOLDERs, or ""
  local folder=${1#"$2"/} i=0 item
  folder=${folder%%/*}
  shift 2
  index=""
  for item in "$@"; do
    [ "$item" = "$folder" ] && index=$i
    i=$((i + 1))
  done
}

# ---- the check

violations=0
files=0
includes=0

broken=""
check() {  # check FILE TARGET: sets broken to the first rule the include breaks, or ""
  local rule from forbidden folder deliverable mine
  broken=""
  for rule in "${deny_rules[@]}"; do
    read -r from forbidden <<<"$rule"
    under "$1" "$from" || continue
    for folder in $forbidden; do
      if under "$2" "$folder" && ! in_list "$2" "${peer_interfaces[@]}"; then
        broken="$from may not include $folder"
        return
      fi
    done
  done
  for deliverable in "${deliverables[@]}"; do
    if under "$1" "$deliverable" && under "$2" platform/os && ! in_list "$2" "${os_seam[@]}"; then
      broken="a deliverable reaches the OS layer through ${os_seam[*]} only"
      return
    fi
  done
  if under "$1" platform/classlib && under "$2" platform/os && ! in_list "$2" "${classlib_seam[@]}" &&
    ! under "$2" "${classlib_seam_folders[0]}"; then
    broken="the class library reaches the OS layer through ${classlib_seam_folders[*]}/ and ${classlib_seam[*]} only"
    return
  fi
  if under "$1" "$win32_headers" && under "$2" platform/os && ! under "$2" "$win32_headers" &&
    ! in_list "$2" "${win32_seam[@]}"; then
    broken="the headers in $win32_headers/ include only each other and ${win32_seam[*]}"
    return
  fi
  for folder in "${os_implementations[@]}"; do
    if under "$2" "$folder" && ! under "$1" "$folder"; then
      broken="nothing outside $folder/ includes what lies in it"
      return
    fi
  done
  local order library folders
  for order in "${layer_orders[@]}"; do
    read -r library folders <<<"$order"
    under "$1" "$library" && under "$2" "$library" || continue
    # shellcheck disable=SC2086  # the folders are words
    order_index "$1" "$library" $folders
    mine=$index
    # shellcheck disable=SC2086
    order_index "$2" "$library" $folders
    if [ -n "$mine" ] && [ -n "$index" ] && [ "$index" -lt "$mine" ]; then
      broken="the folders of $library include only those after them: $folders"
      return
    fi
  done
}

cd "$root" || exit 2
while read -r file; do
  files=$((files + 1))
  while read -r included; do
    resolve "$file" "$included"
    [ -n "$target" ] || continue  # outside the repository (system, GoogleTest, ...)
    includes=$((includes + 1))
    check "$file" "$target"
    if [ -n "$broken" ]; then
      echo "$file: includes $target ($broken)"
      violations=$((violations + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find platform mevo20 ledra20 unlaunch bakmov20 peers \( -name '*.h' -o -name '*.cpp' \) -not -path '*/tests/*' | sort)

if [ "$violations" -gt 0 ]; then
  echo "include graph: $violations includes break the layering ($files files, $includes includes of the project's own files)"
  exit 1
fi
echo "include graph: $files files, $includes includes of the project's own files, layering kept"
