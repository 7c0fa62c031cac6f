#!/usr/bin/env bash
# Installs the Debian packages of the groups named (all groups when none is named), skipping those
# already installed. Only root can install; anyone else is told which packages are missing.
#
#   scripts/install-deps.sh [GROUP...]
#   scripts/install-deps.sh --list        the groups and their packages
#
# Every script that needs packages calls this one with its groups; the lists are in
# scripts/lib/deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/deps.sh
source scripts/lib/deps.sh

# packages_of GROUP: the name of the array that holds the group's packages.
packages_of() { echo "QUINTARA_${1^^}_PACKAGES"; }

list_groups() {
    local group name
    for group in "${QUINTARA_PACKAGE_GROUPS[@]}"; do
        name="$(packages_of "$group")[@]"
        local -a list=("${!name}")
        printf '  %-8s %s\n' "$group" "${list[*]}"
    done
}

case "${1:-}" in
    -h | --help)
        sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
        echo
        echo "groups:"
        list_groups
        exit 0
        ;;
    --list)
        list_groups
        exit 0
        ;;
esac

groups=("$@")
[ "${#groups[@]}" -gt 0 ] || groups=("${QUINTARA_PACKAGE_GROUPS[@]}")
packages=()
for group in "${groups[@]}"; do
    if [[ " ${QUINTARA_PACKAGE_GROUPS[*]} " != *" $group "* ]]; then
        echo "install-deps: no group \"$group\"; the groups:" >&2
        list_groups >&2
        exit 2
    fi
    name="$(packages_of "$group")[@]"
    packages+=("${!name}")
done
quintara_install_deps "${packages[@]}"
