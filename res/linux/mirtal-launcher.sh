#!/bin/sh
# Starts Mirtal in the caller's data folder: the folder named by MIRTAL_DATA,
# or ~/Mirtal, made when missing. Mirtal keeps its databases there.
data="${MIRTAL_DATA:-$HOME/Mirtal}"
mkdir -p "$data" && cd "$data" || exit 1
here="$(dirname "$(readlink -f "$0")")"
exec "$here/../lib/mirtal/mirtal" "$@"
